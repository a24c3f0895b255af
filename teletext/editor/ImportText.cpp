#include "teletext/editor/ImportText.h"

#include <utility>

#include "teletext/ZtEditor.h"

namespace kavro::teletext::editor {

namespace {
constexpr std::size_t kTextBlock = 2000;
constexpr int kLetzteZeile = (kTextZeilen - 1) * kSpalten;  // 880
}  // namespace

std::uint8_t TextZeichen(std::uint8_t c, bool dos) {
  if (dos) {
    for (std::size_t i = 0; i < kDosZeichen.size(); ++i)
      if (c == kDosZeichen[i]) c = kDosNachAnsi[i];
  }
  switch (c) {
    case '{':
    case '[': return '(';
    case ']':
    case '}': return ')';
    case '|':
    case '\\': return '/';
    default: return c;
  }
}

TextLeser::TextLeser(ImportDatei datei, bool dos, std::uint8_t farben)
    : datei_(std::move(datei)), dos_(dos), attr_(static_cast<std::uint16_t>(farben * 256)) {}

TextLeser::TextLeser(const std::string& text, std::uint8_t farben)
    : puffer_(text.substr(0, text.find('\0'))), attr_(static_cast<std::uint16_t>(farben * 256)) {}

std::optional<std::uint8_t> TextLeser::NextChar() {
  if (pos_ >= puffer_.size()) {
    if (!datei_) return std::nullopt;
    puffer_.resize(kTextBlock);
    const std::size_t n = datei_->Lies(reinterpret_cast<std::uint8_t*>(puffer_.data()), kTextBlock);
    puffer_.resize(n);
    pos_ = 0;
    if (n == 0) return std::nullopt;
  }
  return static_cast<std::uint8_t>(puffer_[pos_++]);
}

void TextLeser::ReadPage(LeserZiel& z) {
  TZtEditEngine& e = z.engine;
  for (int i = 0; i < kTextBytes; ++i) z.seite.Zellen[static_cast<std::size_t>(i)] = TafelZelle{194, attr_};
  // Laid out, the empty rows carry the colours' codes; the cursor stands on
  // the first cell of row 0 that takes text, as it will on every new row.
  e.ReflowPage();
  const int startSpalte = e.CursorSpalte;
  const int startZelle = e.Cursor();
  while (e.Cursor() < kTextBytes) {
    std::optional<std::uint8_t> getippt = std::exchange(uebertrag_, std::nullopt);
    if (!getippt) {
      const auto n = NextChar();
      if (!n) {
        Ende = true;
        break;
      }
      getippt = zeilenEnden_.Zeichen(TextZeichen(*n, dos_));
      if (!getippt) continue;
    }
    const std::uint8_t c = *getippt;
    if (c == 11 || c == 13) {
      if (e.CursorZeile >= kLetzteZeile) break;
      e.HandleKey(taste::Steuer(taste::Enter));
    } else if (c == 12 || c == 14) {
      break;
    } else if (c == 32) {
      if (e.CursorSpalte > startSpalte) e.HandleKey(taste::Zeichen(c));
      else if (e.CursorSpalte == startSpalte) e.HandleKey(taste::Steuer(taste::Tab));
    } else {
      const int vorher = e.Cursor();
      e.HandleKey(taste::Zeichen(c));
      // The engine refuses a word longer than the room of a row; the text
      // file's word is broken onto a new line instead of losing its rest.
      if (c > 32 && e.Cursor() == vorher && e.CursorSpalte > startSpalte) {
        if (e.CursorZeile >= kLetzteZeile) {
          uebertrag_ = c;
          break;
        }
        e.HandleKey(taste::Steuer(taste::Enter));
        e.HandleKey(taste::Zeichen(c));
      }
    }
  }
  Gelesen = e.Cursor() > startZelle;
}

}  // namespace kavro::teletext::editor
