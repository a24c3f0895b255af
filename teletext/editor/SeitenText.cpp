/*
 * Converts between Qt strings and the code-page bytes of a page, with UTF-8 in a std::string as
 * the step between; UI texts enter Qt as UTF-8 too.
 */
#include "teletext/editor/SeitenText.h"

#include "common/texts/Language.h"
#include "platform/TextCodec.h"

namespace kavro::teletext::editor {

QString UiText(int nr) { return QString::fromStdString(texts::GetLangText(nr)); }

QString AusSeitenBytes(const std::string& bytes) {
  return QString::fromStdString(platform::decodeToUtf8(bytes, SeitenCodePage()));
}

std::string InSeitenBytes(const QString& text) { return InSeitenCodePage(text.toStdString()); }

}  // namespace kavro::teletext::editor
