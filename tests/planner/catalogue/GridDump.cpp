/*
 * Turns a catalogue grid into text and compares such text with a stored file, so that one
 * assertion covers a whole loaded grid. GridDump() writes a head line and then one line per row,
 * and GleichGolden() takes that text and either checks it against the golden file or replaces the
 * file. The dump's format is part of every stored file: changing a label or the order of fields
 * means writing them all anew.
 */
#include "GridDump.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kavro::planner::catalogue::test {

namespace {
std::string Hex(std::int32_t farbe) {
  char puffer[16];
  std::snprintf(puffer, sizeof puffer, "%06X", static_cast<unsigned>(farbe) & 0xFFFFFFu);
  // Negative values are written in decimal, because the 24-bit mask would turn -1 into FFFFFF, the
  // same as a real colour; 255 becomes 0000FF.
  return farbe < 0 ? std::to_string(farbe) : puffer;
}
}  // namespace

std::string GridDump(const KatalogGrid& grid) {
  std::ostringstream aus;
  aus << "rows=" << grid.RowCount() << " fixed=" << grid.FixedRows << " visible=" << grid.Visible << "\n";
  for (int r = 0; r < grid.RowCount(); ++r) {
    const common::TTabObjekt* o = grid.Objekt(r);
    // The order of the tests matters: row 0 is a title with or without an object, and the null
    // check has to come before o->block is read.
    aus << r << (r == 0 ? " T" : !o ? " -" : o->block ? " K" : " I") << " h=" << grid.RowHeight(r);
    if (o) {
      aus << " id=" << o->blockid << " dat=" << o->DatenID << " dbid=" << o->id << " nr=" << o->BildNr;
      aus << " sign=" << (o->Plus ? "+" : "") << (o->Minus ? "-" : "") << " shown=" << o->Sichtbar
          << " loaded=" << o->ZeilenGeladen << " V=" << o->MarkeV << " P=" << o->MarkeP << " B=" << o->MarkeB
          << " colour=" << Hex(o->Farbe) << "/" << Hex(o->SchriftFarbe) << " zeit=" << o->Zeit
          << " ende=" << o->EndeImBlock << " fps=" << o->iFPS;
      if (o->Player != 0) aus << " player=" << o->Player;
      if (o->Audio) aus << " audio=" << static_cast<int>(o->AudioNr);
      if (o->Logo != 0) aus << " logo=" << o->Logo;
      if (o->NichtImGeraet) aus << " nichtImGeraet";
      if (o->ArchivUngleich) aus << " archivUngleich";
    }
    aus << " |";
    for (int s = 0; s < grid.ColCount(); ++s) aus << grid.Cell(s, r) << "|";
    aus << "\n";
  }
  return aus.str();
}

::testing::AssertionResult GleichGolden(const std::string& dump, const std::string& name) {
  const std::filesystem::path datei = std::filesystem::path(KAVRO_CATALOGUE_GOLDEN) / (name + ".txt");
  // The variable's mere presence counts, even with an empty value. The run then passes without
  // comparing anything.
  if (std::getenv("KAVRO_GOLDEN_UPDATE")) {
    std::ofstream(datei, std::ios::binary) << dump;
    return ::testing::AssertionSuccess();
  }
  std::ifstream ein(datei, std::ios::binary);
  if (!ein) return ::testing::AssertionFailure() << "golden file missing: " << datei;
  std::ostringstream erwartet;
  erwartet << ein.rdbuf();
  if (erwartet.str() == dump) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "grid differs from " << datei << "\n--- expected\n"
                                       << erwartet.str() << "--- got\n"
                                       << dump;
}

}  // namespace kavro::planner::catalogue::test
