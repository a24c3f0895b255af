/*
 * Reads one whole record per call and leaves the renumbering of lone sub-pages to FinishImport.
 */
#include "teletext/editor/ImportOpera.h"

#include <array>

#include "teletext/LeBytes.h"

namespace kavro::teletext::editor {

void OperaLeser::ReadPage(LeserZiel& z) {
  std::array<std::uint8_t, kOperaSatz> satz{};
  const std::size_t n = datei_.Lies(satz.data(), satz.size());
  Ende = datei_.AmEnde();
  Gelesen = n == satz.size() && satz[0] != 0xFF;
  if (!Gelesen) return;
  SatzZeilen(satz.data(), 28, 40, z.seite.Zellen);
  // A plain binary number, not hexadecimal digits: 0x0096 is page 150.
  z.seite.Tafel.TafelNr = le::get16(satz, 0);
  z.unterNr = satz[2];
}

}  // namespace kavro::teletext::editor
