#include "teletext/editor/ImportOpera.h"

#include <array>

#include "teletext/LeBytes.h"

namespace kavro::teletext::editor {

void OperaLeser::ReadPage(ImportZiel& z) {
  std::array<std::uint8_t, kOperaSatz> satz{};
  const std::size_t n = datei_.Lies(satz.data(), satz.size());
  Ende = datei_.AmEnde();
  Gelesen = n == satz.size() && satz[0] != 0xFF;
  if (!Gelesen) return;
  for (int r = 1; r <= kTextZeilen; ++r) {
    const std::size_t von = 28 + 40 * static_cast<std::size_t>(r);
    for (int s = 0; s < kSpalten; ++s)
      z.seite.Zellen[static_cast<std::size_t>((r - 1) * kSpalten + s)].Zeichen = satz[von + static_cast<std::size_t>(s)];
  }
  z.seite.Tafel.TafelNr = le::get16(satz, 0);
  z.unterNr = satz[2];
}

}  // namespace kavro::teletext::editor
