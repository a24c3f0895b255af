#include "teletext/editor/SeitenText.h"

#include "common/texts/Language.h"
#include "teletext/ZtDef.h"

namespace kavro::teletext::editor {

QString UiText(int nr) { return QString::fromStdString(texts::GetLangText(nr)); }

platform::CodePage SeitenCodePage() {
  switch (ztSettings().Zeichensatz) {
    case 1: return platform::CodePage::Cp1250;
    case 2: return platform::CodePage::Cp1251;
    default: return platform::CodePage::Cp1252;
  }
}

QString AusSeitenBytes(const std::string& bytes) {
  return QString::fromStdString(platform::decodeToUtf8(bytes, SeitenCodePage()));
}

std::string InSeitenBytes(const QString& text) {
  std::string bytes;
  for (const QChar c : text) {
    auto b = platform::encodeFromUtf8(QString(c).toStdString(), SeitenCodePage());
    bytes += b && b.value().size() == 1 ? b.value() : std::string("?");
  }
  return bytes;
}

}  // namespace kavro::teletext::editor
