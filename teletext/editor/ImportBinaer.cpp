/*
 * Turns the next bytes of a file into page cells, keeping the count read so that a short block is
 * still usable.
 */
#include "teletext/editor/ImportBinaer.h"

namespace kavro::teletext::editor {

BinaerBlock LiesBlock(ImportDatei& datei) {
  BinaerBlock b;
  b.gelesen = datei.Lies(b.bytes.data(), b.bytes.size());
  return b;
}

void BlockInZellen(const BinaerBlock& block, TafelZellen& zellen) {
  for (std::size_t i = kBlockKopf; i < kBlockGroesse; ++i) {
    // With 100 bytes read, cells 0..59 get characters and cells 60..919 get row ends.
    const std::uint8_t c = i < block.gelesen ? static_cast<std::uint8_t>(block.bytes[i] & 0x7F) : kZeichenZeilenende;
    zellen[i - kBlockKopf].Zeichen = c;
  }
}

void BinaerLeser::ReadPage(LeserZiel& z) {
  const BinaerBlock b = LiesBlock(datei_);
  Gelesen = b.IstSeite();
  if (Gelesen) BlockInZellen(b, z.seite.Zellen);
  Ende = datei_.AmEnde();
}

}  // namespace kavro::teletext::editor
