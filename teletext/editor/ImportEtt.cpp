/*
 * Places the text rows of a one-page file by the row number each entry carries, so entries may
 * come in any order.
 */
#include "teletext/editor/ImportEtt.h"

#include <algorithm>
#include <array>

namespace kavro::teletext::editor {

void EttLeser::ReadPage(LeserZiel& z) {
  std::array<std::uint8_t, kEttGroesse> b{};
  const std::size_t n = datei_.Lies(b.data(), b.size());
  Ende = true;  // one page per file
  Gelesen = n > kSpalten;
  if (!Gelesen) return;
  // 200 bytes hold (200 - 43) / 42 = 3 whole entries, so a count byte of 10 still gives 3.
  const std::size_t ganz = n >= kEttErster ? (n - kEttErster) / kEttEintrag : 0;
  const std::size_t anzahl = std::min<std::size_t>(b[0], ganz);
  for (std::size_t i = 0; i < anzahl; ++i) {
    const std::uint8_t* e = b.data() + kEttErster + i * kEttEintrag;
    const int zeile = e[1] & 0x1F;
    if (e[0] != 14 || zeile < 1 || zeile > kTextZeilen) continue;
    for (int s = 0; s < kSpalten; ++s)
      z.seite.Zellen[static_cast<std::size_t>((zeile - 1) * kSpalten + s)].Zeichen = static_cast<std::uint8_t>(e[2 + s] & 0x7F);
  }
}

}  // namespace kavro::teletext::editor
