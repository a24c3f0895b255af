#pragma once
// Page texts (titles) are bytes of the installation's code page: Western,
// Eastern or Cyrillic by the font set (SeitenCodePage). Fields show and
// take them as Qt text; the editor windows take UI texts by number.
#include <QString>
#include <string>

#include "teletext/editor/ImportLeser.h"

namespace kavro::teletext::editor {

// UI text `nr` in the current UI language.
QString UiText(int nr);

QString AusSeitenBytes(const std::string& bytes);
// Characters the code page cannot hold become '?'.
std::string InSeitenBytes(const QString& text);

}  // namespace kavro::teletext::editor
