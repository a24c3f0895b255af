/*
 * Translates choices in the short and long block menus into the value and mask that the block
 * action applies to each cell. The functions are pure: they only compute a result from their
 * arguments.
 */
#include "teletext/editor/BlockMenuWerte.h"

#include <array>
#include <cctype>

#include "teletext/ZtDef.h"

namespace kavro::teletext::editor {

BlockWahl KurzErgebnis(KurzWahl wahl) {
  switch (wahl) {
    // Clears bits 0 to 2 and bit 7; the colours and the bits 0x0008 and 0x0020 stay as they are.
    case KurzWahl::Normal: return {0, 0xFF78};
    case KurzWahl::DoppelAn: return {0x0001, 0xFFFE};
    case KurzWahl::BlinkAn: return {0x0002, 0xFFFD};
    case KurzWahl::VerdecktAn: return {0x0004, 0xFFFB};
    case KurzWahl::GetrenntAn: return {0x0020, 0xFFDF};
    case KurzWahl::BoxAn: return {0x0008, 0xFFF7};
    case KurzWahl::DoppelAus: return {0, 0xFFFE};
    case KurzWahl::BlinkAus: return {0, 0xFFFD};
    case KurzWahl::VerdecktAus: return {0, 0xFFFB};
    case KurzWahl::GetrenntAus: return {0, 0xFFDF};
    case KurzWahl::BoxAus: return {0, 0xFFF7};
    case KurzWahl::Kopieren: return {64, 0};
    case KurzWahl::Ausschneiden: return {128, 0};
    case KurzWahl::Abbruch: return {0, 0};
  }
  return {};
}

BlockWahl KurzFarbe(int vordergrund, int hintergrund) {
  // Foreground 3 on background 4 gives 0x4300. The mask clears both colour fields and bit 7, so a
  // cell with 0x0701 becomes 0x4301.
  return {static_cast<std::uint16_t>((hintergrund & 7) * 4096 + (vordergrund & 7) * 256), 0x887F};
}

std::optional<FarbPaar> KurzFarbKlick(int x, int y, int breite, int hoehe, bool schwarzErlaubt) {
  const int spalten = schwarzErlaubt ? 8 : 7;
  // The size test also keeps the divisions below from dividing by zero.
  if (breite < spalten || hoehe < 8 || x < 0 || y < 0) return std::nullopt;
  // Without black the columns start at colour position 1. At width 75 each of the seven columns is
  // 10 wide, so x = 25 gives position 3, while x = 72 falls into the leftover pixels and gives 8,
  // which is rejected.
  int spalte = x / (breite / spalten) + (schwarzErlaubt ? 0 : 1);
  int zeile = y / (hoehe / 8);
  if (spalte > 7 || zeile > 7) return std::nullopt;
  return FarbPaar{FarbReihenfolge[static_cast<std::size_t>(spalte)], FarbReihenfolge[static_cast<std::size_t>(zeile)]};
}

std::optional<KurzWahl> KurzAltTaste(char taste, int uiSprache, bool mosaikAktiv, bool untertitelAktiv) {
  // toupper is undefined for negative values other than EOF, hence the unsigned cast.
  const char t = static_cast<char>(std::toupper(static_cast<unsigned char>(taste)));
  if (uiSprache == 0) {
    switch (t) {
      case 'G': return mosaikAktiv ? std::optional(KurzWahl::GetrenntAn) : std::nullopt;
      case 'K': return KurzWahl::BlinkAn;
      case 'N': return KurzWahl::Normal;
      case 'P': return KurzWahl::DoppelAn;
      case 'U': return untertitelAktiv ? std::optional(KurzWahl::BoxAn) : std::nullopt;
      case 'V': return KurzWahl::VerdecktAn;
      default: return std::nullopt;
    }
  }
  switch (t) {
    case 'A': return KurzWahl::BlinkAn;
    case 'D': return KurzWahl::DoppelAn;
    case 'G': return mosaikAktiv ? std::optional(KurzWahl::GetrenntAn) : std::nullopt;
    case 'N': return KurzWahl::Normal;
    case 'U': return untertitelAktiv ? std::optional(KurzWahl::BoxAn) : std::nullopt;
    case 'V': return KurzWahl::VerdecktAn;
    default: return std::nullopt;
  }
}

BlockWahl LangErgebnis(const LangAuswahl& a) {
  if (a.Kopieren) return {64, 0};
  if (a.Ausschneiden) return {128, 0};
  std::uint16_t wert = 0;
  // Bit 7 is cleared even when all groups are neutral, so the result is never the empty choice.
  std::uint16_t maske = 0xFF7F;
  if (a.FarbeSetzen) {
    wert = static_cast<std::uint16_t>(((a.Hintergrund & 7) * 16 + (a.Vordergrund & 7)) * 256);
    maske &= 0x88FF;
  }
  const std::array<std::pair<Dreiweg, std::uint16_t>, 5> gruppen{
      {{a.Doppel, 0x0001}, {a.Blinken, 0x0002}, {a.Verdeckt, 0x0004}, {a.Getrennt, 0x0020}, {a.Box, 0x0008}}};
  for (const auto& [stellung, bit] : gruppen) {
    // Switching on needs no change to the mask, as the OR sets the bit anyway. Blinken on and Box
    // off give value 0x0002 and mask 0xFF77.
    if (stellung == Dreiweg::An) wert |= bit;
    if (stellung == Dreiweg::Aus) maske &= static_cast<std::uint16_t>(~bit);
  }
  return {wert, maske};
}

}  // namespace kavro::teletext::editor
