/*
 * Answers questions about the current device from the shared Zustand(): its players, its memory
 * list and its page files. PlatzbedarfBerechnen does more than read, since it saves the open
 * thumbnail table and releases and retakes the hold on its file along the way. StandardLogoPruefen
 * finds the item in the memory list first and judges size and format from that entry.
 */
#include "common/GeraeteChecks.h"

#include <cstdio>
#include <filesystem>
#include <set>

#include "common/DataSets.h"
#include "common/FirmwareGrenzen.h"
#include "common/GeraeteSpeicherSuche.h"
#include "common/Log.h"
#include "common/texts/Sprache.h"
#include "common/texts/Variablen.h"

namespace kavro::common {

namespace {

bool FirmwareHexadezimal(std::int32_t devCode) {
  switch (devCode) {
    case 192: case 193: case 196: case 197: case 200: case 201: case 204: case 205:
    case 208: case 209: case 210: case 211:
      return true;
    default:
      return false;
  }
}

// Size of the thumbnail table's file with its changes written: the hold on
// the file is released for the save and taken again.
std::int64_t ThumbnailTabellenGroesse() {
  TDataSets* form = DatenForm();
  if (!form) return 0;
  DataSet& thumbs = form->dSetThumbs();
  if (thumbs.fileName().empty()) return 0;
  (void)form->sperren(thumbs, false);
  if (thumbs.active()) {
    auto gespeichert = thumbs.saveToFile();
    if (!gespeichert) LogSchreiben("Thumbnail table could not be saved: " + gespeichert.error().text);
  }
  // The error-code form does not throw, so the hold is taken again below even when the file cannot
  // be measured; the size then counts as 0.
  std::error_code ec;
  const auto groesse = std::filesystem::file_size(thumbs.fileName(), ec);
  (void)form->sperren(thumbs, true);
  return ec ? 0 : static_cast<std::int64_t>(groesse);
}

}  // namespace

// Firmware 0x041C gives "4.1C" for a code in the hexadecimal table and "4.28" for the others. The
// longest text, "255.255", fits the buffer.
std::string FirmwareVersionInString(std::uint16_t firmware, std::int32_t devCode) {
  char text[16];
  std::snprintf(text, sizeof text, FirmwareHexadezimal(devCode) ? "%d.%.2X" : "%d.%.2d", firmware >> 8,
                firmware & 0xFF);
  return text;
}

bool IstStandardbild(std::int32_t datenID) {
  for (const RPlayer& p : Zustand().Player)
    if (p.Standardbild == datenID) return true;
  return false;
}

std::int32_t KanalbildVorschauBreite() { return Zustand().oKavro.GrafikFormat == 256 ? 265 : 354; }

void KanalbildGroesse(bool eigenesLayout, std::int32_t& erste, std::int32_t& zweite) {
  const bool sd43 = Zustand().oKavro.GrafikFormat == 256;
  if (eigenesLayout) {
    erste = sd43 ? 500 : 900;
    zweite = sd43 ? 768 : 1920;
  } else {
    erste = sd43 ? 768 : 1446;
    zweite = sd43 ? 768 : 1920;
  }
}

bool ClipGrenzeErreicht(std::int32_t n) {
  const KavroZustand& z = Zustand();
  if (z.oKavro.DevCode != 211) return false;
  // A set, because players sharing one picture may deduct it only once. With 998 items in memory,
  // n = 4 and two distinct pictures the count is 1000, which already reaches the limit.
  std::set<std::int32_t> standardbilder;
  for (const RPlayer& p : z.Player)
    if (p.Standardbild > 0) standardbilder.insert(p.Standardbild);
  const auto anzahl = static_cast<std::int64_t>(z.Geraetespeicher.size()) + n -
                      static_cast<std::int64_t>(standardbilder.size());
  return anzahl >= ClipGrenze;
}

std::int64_t PlatzbedarfBerechnen(const std::vector<std::string>& dateien) {
  const KavroZustand& z = Zustand();
  const std::int64_t cluster = z.oKavro.Clustergroesse;
  // The divisor 1 avoids a division by zero; the result is then 0 anyway, because both formulas
  // multiply by cluster. For a 10 MiB table, 4 MiB clusters and 3 page files, a is 2: with an .xml
  // among the files the need is (2 + 3 - 5 + 13) * 4 = 52, without one (4 + 6 + 2 + 13) * 4 = 100.
  const std::int64_t clusterBytes = cluster == 0 ? 1 : cluster * 1048576;
  const std::int64_t a = ThumbnailTabellenGroesse() / clusterBytes;
  const auto seiten = static_cast<std::int64_t>(z.ZTWDateien.size());
  bool tabellen = false;
  for (const std::string& d : dateien)
    if (d.size() >= 4 && d.compare(d.size() - 4, 4, ".xml") == 0) tabellen = true;
  if (tabellen) return (a + seiten - 5 + 13) * cluster;
  return (2 * a + 2 * seiten + 2 + 13) * cluster;
}

// The types P_None and P_PMT accept any item, even number 0, so they are let through before the
// lookup. When both size and format fail, fehler ends up with the format text, because it is set
// last.
bool StandardLogoPruefen(std::int32_t datenID, TPlayerTyp typ, std::string& fehler) {
  fehler.clear();
  if (typ == TPlayerTyp::P_None || typ == TPlayerTyp::P_PMT) return true;
  if (datenID == 0) {
    fehler = texts::GetTextSprache(2552);
    return false;
  }
  std::int32_t index = -1;
  if (!BildNrImGeraetespeicherSuchen(datenID, index)) {
    fehler = texts::PVariablen.STandardLogoERror2;
    return false;
  }
  const DatenArray& e = Zustand().Geraetespeicher[static_cast<std::size_t>(index)];
  bool ergebnis = true;
  if (e.Groesse >= 131 && Zustand().oKavro.Firmware <= FirmwareVersion().FwStandardbildGross) {
    fehler = texts::PVariablen.StandardLogoERror1;
    ergebnis = false;
  }
  if (FormatPasstZuPlayer(typ, e.GrafikFormat)) return ergebnis;
  fehler = texts::GetTextSprache(2551);
  return false;
}

}  // namespace kavro::common
