#include "teletext/editor/ImportAbruf.h"

#include "teletext/LeBytes.h"

namespace kavro::teletext::editor {

int AbrufSprache(int zeichensatz, std::uint8_t option, std::uint8_t satz) {
  if (satz > 2 || option > 7) return 0;
  for (int n = 0; n <= 8; ++n)
    if (NationalOptionBits(zeichensatz, n) == option) return n;
  return 0;
}

void AbrufLeser::ReadPage(LeserZiel& z) {
  const BinaerBlock b = LiesBlock(datei_);
  Ende = datei_.AmEnde();
  Gelesen = false;
  if (!b.IstSeite()) return;
  // A number with a digit A..F reads as page 0, which the import run skips
  // with every other number a page file may not hold.
  const int nr = HexAlsDezimal(le::get16(b.bytes, 0)).value_or(0);
  if (nr >= 190 && nr <= 199) return;
  Gelesen = true;
  BlockInZellen(b, z.seite.Zellen);
  z.seite.Tafel.TafelNr = static_cast<std::uint16_t>(nr);
  z.unterNr = b.bytes[2];
  z.seite.Tafel.Sprache = static_cast<std::uint8_t>(AbrufSprache(zeichensatz_, b.bytes[3], b.bytes[4]));
}

}  // namespace kavro::teletext::editor
