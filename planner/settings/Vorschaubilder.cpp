/*
 * Deletes the previews of the catalogue, or rebuilds them from an archive folder. Deleting empties
 * the small and the large preview table and counts the distinct items met. Rebuilding first walks
 * the content items, then a fixed range of logo numbers: each picture is written to one shared
 * work file, and the item's record is then loaded and saved with that file as its new preview.
 * Because every item uses the same file, it has to be removed before each picture is made. Items
 * that cannot be loaded or yield no picture are passed over.
 */
#include "planner/settings/Vorschaubilder.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "common/DatenFilter.h"
#include "common/Inhaltsformate.h"
#include "common/Records.h"
#include "common/TabellenZugriff.h"
#include "common/cDaten.h"
#include "common/texts/Sprache.h"
#include "exchange/BildPixel.h"
#include "exchange/Konvertierung.h"

namespace kavro::planner::settings {

namespace fs = std::filesystem;
using texts::GetTextSprache;

namespace {

constexpr std::int32_t kErstesLogo = 64769;
constexpr std::int32_t kLetztesLogo = 64783;

// Appends the number of each row it deletes to nummern, so one list can collect across several
// tables. The filter leaves rows with DatenID 0 or below in place; a table that is not open counts
// as 0 deletions.
int zeilenLoeschen(common::TabellenDaten* t, std::vector<std::int32_t>& nummern) {
  if (!common::zugriff::Offen(t)) return 0;
  common::zugriff::FilterSetzen(
      *t, common::Filter::bedingung("DatenID", common::Filter::Vergleich::Groesser, common::Wert{std::int32_t{0}}));
  t->setLogChanges(false);
  int geloescht = 0;
  // Each deletion shrinks the filtered set, so the loop starts again at the first row instead of
  // stepping on. A refused deletion has to end it, as recordCount would otherwise never reach 0.
  while (t->recordCount() > 0) {
    t->first();
    nummern.push_back(common::zugriff::WertOder(t->asInteger("DatenID"), 0));
    if (!t->deleteRecord()) break;
    ++geloescht;
  }
  return geloescht;
}

// The precision in the format is a minimum of digits: "%.4d" turns 12 into "0012" and leaves 12345
// as it is. 16 characters hold any 32-bit number with its sign.
std::string nummer(const char* format, std::int32_t n) {
  char puffer[16];
  std::snprintf(puffer, sizeof puffer, format, static_cast<int>(n));
  return puffer;
}

// Stores "Thumb.jpg" of the work folder as the item's preview.
bool vorschauSpeichern(std::int32_t datenID) {
  common::cDaten d;
  if (!d.LadenDatenID(datenID)) return false;
  d.ThumbnailDatei = exchange::ThumbJpgDatei().string();
  d.ThumbnailNeu = true;
  d.Speichern();
  return true;
}

// Both bounds are included and rows without a number are left out. The numbers are copied into a
// list first, so the caller can load and save items without depending on the position in this
// table.
std::vector<std::int32_t> nummernZwischen(std::int32_t von, std::int32_t bis) {
  std::vector<std::int32_t> nummern;
  common::TabellenDaten* t = common::zugriff::FormTabelle(common::Tabelle::Daten);
  if (!common::zugriff::Offen(t)) return nummern;
  using V = common::Filter::Vergleich;
  common::zugriff::FilterSetzen(*t, common::Filter::bedingung("DatenID", V::GroesserGleich, common::Wert{von}) &&
                                       common::Filter::bedingung("DatenID", V::KleinerGleich, common::Wert{bis}));
  for (t->first(); !t->eof(); t->next())
    if (auto n = t->asInteger("DatenID")) nummern.push_back(n.value());
  std::sort(nummern.begin(), nummern.end());
  return nummern;
}

}  // namespace

int VorschauBilderLoeschen() {
  std::vector<std::int32_t> nummern;
  zeilenLoeschen(common::zugriff::FormTabelle(common::Tabelle::Thumbs), nummern);
  zeilenLoeschen(common::zugriff::FormTabelle(common::Tabelle::ThumbsBig), nummern);
  std::sort(nummern.begin(), nummern.end());
  // std::unique only drops equal neighbours, which is why the list is sorted first. Small previews
  // of 5 and 7 and a large one of 5 give 5, 5, 7 and so the result 2.
  return static_cast<int>(std::unique(nummern.begin(), nummern.end()) - nummern.begin());
}

VorschauErgebnis VorschauBilderAktualisieren(const fs::path& archiv, const VorschauLauf& lauf) {
  std::error_code ec;
  if (archiv.empty() || !fs::is_directory(archiv, ec)) return VorschauErgebnis::ArchivFehlt;
  // Without a hook the run cannot be cancelled. A cancelled run keeps the previews stored up to
  // then.
  const auto abgebrochen = [&] { return lauf.Abgebrochen && lauf.Abgebrochen(); };
  const auto melden = [&](int vor, int i, int von, int n, int nach) {
    if (lauf.Fortschritt)
      lauf.Fortschritt(GetTextSprache(vor) + " " + std::to_string(i) + " " + GetTextSprache(von) + " " +
                       std::to_string(n) + " " + GetTextSprache(nach));
  };
  const fs::path thumb = exchange::ThumbJpgDatei();

  // The upper bound stops one short of ErsteSonderNr, so special numbers are not looked up as
  // clips.
  const std::vector<std::int32_t> inhalte = nummernZwischen(1, common::ErsteSonderNr - 1);
  for (std::size_t i = 0; i < inhalte.size(); ++i) {
    if (abgebrochen()) return VorschauErgebnis::Abgebrochen;
    const std::int32_t id = inhalte[i];
    melden(1931, static_cast<int>(i + 1), 1936, static_cast<int>(inhalte.size()), 1937);
    common::cDaten d;
    if (!d.LadenDatenID(id)) continue;
    const char* endung = common::IstNichtMPEG2Format(d.Format) ? ".ts" : ".mpg";
    const fs::path clip = archiv / (nummer("%.4d", id) + endung);
    // A picture left by the item before must never become this item's.
    fs::remove(thumb, ec);
    std::string fehler;
    std::int32_t sekunde = 0;
    // Neither an outcome nor the error text is evaluated here: as the old file was removed above,
    // the existence of the work file alone tells whether this clip gave a picture.
    exchange::SnapshotErstellen(clip, thumb, kVorschauHoehe, fehler, sekunde, false, lauf.App);
    // The order matters: Neu is called only after the preview has been stored, so a listener that
    // reloads the item finds the new one.
    if (fs::exists(thumb, ec) && vorschauSpeichern(id) && lauf.Neu) lauf.Neu(id);
  }

  const std::vector<std::int32_t> logos = nummernZwischen(kErstesLogo, kLetztesLogo);
  for (std::size_t j = 0; j < logos.size(); ++j) {
    if (abgebrochen()) return VorschauErgebnis::Abgebrochen;
    common::cDaten d;
    if (!d.LadenDatenID(logos[j])) continue;
    // Logos are filed under their picture number, not their DatenID: a BildNr of "7" leads to
    // "07.png". Text that does not start with a number reads as 0, hence "00.png".
    const fs::path bild = archiv / (nummer("%.2d", std::atoi(d.BildNr.c_str())) + ".png");
    if (!fs::exists(bild, ec)) continue;
    // Reported only once the picture is known to exist, while j counts all logos: with the second
    // of three missing, the operator sees 1 and then 3 of 3.
    melden(1938, static_cast<int>(j + 1), 1942, static_cast<int>(logos.size()), 1943);
    fs::remove(thumb, ec);
    if (exchange::ThumbJpgErstellen(bild, kVorschauHoehe) && fs::exists(thumb, ec) && vorschauSpeichern(logos[j]) &&
        lauf.Neu)
      lauf.Neu(logos[j]);
  }
  return VorschauErgebnis::Fertig;
}

std::string ArchivFehltText(const fs::path& archiv) {
  return GetTextSprache(1471) + " " + archiv.string() + " " + GetTextSprache(1472) + "\n" + GetTextSprache(1473);
}

}  // namespace kavro::planner::settings
