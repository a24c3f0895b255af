#pragma once
// Page texts (titles) are bytes of the installation's code page: Western,
// Eastern or Cyrillic by the font set. Fields show and take them as Qt text.
#include <QString>
#include <string>

#include "platform/TextCodec.h"

namespace kavro::teletext::editor {

// UI text `nr` in the current UI language.
QString UiText(int nr);

// The code page of the font set in use.
platform::CodePage SeitenCodePage();

QString AusSeitenBytes(const std::string& bytes);
// Characters the code page cannot hold become '?'.
std::string InSeitenBytes(const QString& text);

}  // namespace kavro::teletext::editor
