/*
 * Carries the channel pictures between the device INI and Zustand().Kanalbilder. Reading turns
 * each picture section into a record; saving first archives changed backgrounds, so that their new
 * dates reach the INI, then replaces all picture sections, and finally deletes the background
 * files that no written section named. Saving takes the list as it stands, so it must have been
 * filled before.
 */
#include "exchange/DatenHolenKanalbilder.h"

#include "common/Archivcontainer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>

#include "common/DateiFunktionen.h"
#include "common/GeraeteIni.h"
#include "common/Log.h"
#include "common/Zeitfunktionen.h"
#include "platform/IniFile.h"
#include "platform/TextCodec.h"

namespace kavro::exchange {

using platform::foldCaseUtf8;

namespace {

namespace fs = std::filesystem;

// Tests the beginning of the folded name only, so whatever follows the prefix, a number or other
// text, still counts as a picture section.
bool IstKanalbildSektion(const std::string& name) { return foldCaseUtf8(name).rfind("channelpic", 0) == 0; }

// Text that is no integer gives the fallback instead of an error.
int Zahl(const std::string& text, int standard) {
  int wert = 0;
  return platform::parseIniInteger(text, wert) ? wert : standard;
}

// "100.01": the page in the first 3 characters, the sub-page in the last 2.
void SeiteLesen(const std::string& text, std::int32_t& seite, std::int32_t& unterseite) {
  // "100.01" gives page 100 and sub-page 1. The length tests keep substr from starting beyond a
  // short text; an empty value gives 0 and 0, and saving drops a picture whose page is 0.
  seite = text.size() >= 3 ? Zahl(text.substr(0, 3), 0) : 0;
  unterseite = text.size() >= 2 ? Zahl(text.substr(text.size() - 2), 0) : 0;
}

std::string SeiteText(std::int32_t seite, std::int32_t unterseite) {
  char text[32];
  // The sub-page needs its leading zero because SeiteLesen takes the last two characters: 100 and
  // 1 must become "100.01", not "100.1".
  std::snprintf(text, sizeof text, "%d.%02d", seite, unterseite);
  return text;
}

std::string DateiDatumText(const fs::path& datei) {
  const auto datum = common::DateiDatumLokal(datei);
  // An empty result means that the file has no readable date; saving then skips the copy.
  return datum ? common::FormatDateTime("yyyymmdd hhnnss", *datum) : std::string{};
}

// Deletes the "BG*" files of the folder that no picture uses.
void UnbenutzteHintergruendeLoeschen(const fs::path& ordner, const std::set<std::string>& benutzt) {
  std::error_code fehler;
  if (ordner.empty() || !fs::is_directory(ordner, fehler)) return;
  for (fs::directory_iterator it(ordner, fehler), ende; !fehler && it != ende; it.increment(fehler)) {
    const std::string name = it->path().filename().string();
    if (!it->is_regular_file(fehler) || foldCaseUtf8(name).rfind("bg", 0) != 0) continue;
    // Both sides are folded, so "BG1.JPG" in the INI protects a file named "bg1.jpg".
    if (benutzt.count(foldCaseUtf8(name))) continue;
    // A separate error code: the loop stops as soon as fehler is set, and one file that cannot be
    // deleted must not end the walk.
    std::error_code weg;
    if (!fs::remove(it->path(), weg)) common::LogSchreiben("Unused background " + it->path().string() + " could not be deleted");
  }
}

}  // namespace

std::vector<common::RKanalbilder> KanalbilderLesen(const platform::IniFile& ini) {
  std::vector<common::RKanalbilder> bilder;
  const std::int32_t farbe = common::Zustand().oKavro.KanalBildFarbeHintergrund;
  for (const std::string& sektion : ini.readSections()) {
    if (!IstKanalbildSektion(sektion)) continue;
    common::RKanalbilder b;
    SeiteLesen(ini.readString(sektion, "From"), b.VonSeite, b.VonUnterseite);
    SeiteLesen(ini.readString(sektion, "To"), b.BisSeite, b.BisUnterseite);
    b.Hintergrund = ini.readString(sektion, "Background");
    b.Hintergrundfarbe = ini.readInteger(sektion, "BackgroundColor", farbe);
    b.Schriftfarbe = ini.readInteger(sektion, "FontColor", 0);
    b.StandardLayout = ini.readBool(sektion, "Grafik", true);
    b.Schrift = ini.readString(sektion, "Font");
    b.Dateidatum = ini.readString(sektion, "FileDate");
    b.TafelLeft = ini.readInteger(sektion, "TafelLeft", -1);
    bilder.push_back(std::move(b));
  }
  return bilder;
}

void KanalbilderHolen() {
  common::KavroZustand& z = common::Zustand();
  // Emptied before the checks, so no pictures of a device opened earlier remain when there is
  // nothing to read.
  z.Kanalbilder.clear();
  if (!z.oKavro.VideotextBearbeiten || !z.iniGeraeteNr) return;
  z.Kanalbilder = KanalbilderLesen(*z.iniGeraeteNr);
}

bool KanalbilderSpeichern(bool geaendert) {
  common::KavroZustand& z = common::Zustand();
  // Tested before the INI: with nothing changed, a missing INI is no failure.
  if (!geaendert) return true;
  if (!z.iniGeraeteNr) return false;
  const bool echt = !z.oKavro.Offline;
  const fs::path geraet = z.pfad.DataGeraet;
  const fs::path archiv = z.pfad.Duplikat_Data;

  std::error_code fehler;
  if (echt && !archiv.empty() && fs::is_directory(archiv, fehler)) {
    for (common::RKanalbilder& b : z.Kanalbilder) {
      if (b.Hintergrund.empty()) continue;
      // The name comes from the device's INI: it may only name a file of the
      // device folder, never reach beside the archive.
      if (!common::IstBlosserDateiname(b.Hintergrund)) {
        common::LogSchreiben("Background \"" + b.Hintergrund + "\" is no file name of the device folder, not archived");
        continue;
      }
      const fs::path datei = geraet / b.Hintergrund;
      const std::string datum = DateiDatumText(datei);
      // An unchanged date means the archive already got this background, so the copy is spared.
      if (datum.empty() || datum == b.Dateidatum) continue;
      if (common::DateiKopieren(datei, archiv / b.Hintergrund)) {
        // The date is taken over only after a successful copy; after a failed one the old date
        // stays and the next changed save tries again.
        b.Dateidatum = datum;
      } else {
        common::LogSchreiben("Background " + datei.string() + " could not be copied into the archive");
      }
    }
  }

  // All old sections go first, because the numbering starts again at 0: when three pictures shrink
  // to two, "Channelpic2" would otherwise remain and be read back.
  for (const std::string& sektion : z.iniGeraeteNr->readSections())
    if (IstKanalbildSektion(sektion)) common::GeraeteNrIniEraseSection(sektion);
  std::set<std::string> benutzt;
  int i = 0;
  for (const common::RKanalbilder& b : z.Kanalbilder) {
    // A dropped picture uses up no number and does not enter its background in benutzt, so the
    // cleaning below deletes that file unless another picture uses it.
    if (b.VonSeite == 0 || b.BisSeite == 0) continue;
    const std::string s = "Channelpic" + std::to_string(i++);
    common::GEraetNrIniWritestring(s, "From", SeiteText(b.VonSeite, b.VonUnterseite));
    common::GEraetNrIniWritestring(s, "To", SeiteText(b.BisSeite, b.BisUnterseite));
    if (!b.Hintergrund.empty()) {
      common::GEraetNrIniWritestring(s, "Background", b.Hintergrund);
      benutzt.insert(foldCaseUtf8(b.Hintergrund));
    }
    common::GEraetNrIniWriteInteger(s, "BackgroundColor", b.Hintergrundfarbe);
    common::GEraetNrIniWriteInteger(s, "FontColor", b.Schriftfarbe);
    common::GEraetNrIniWriteBool(s, "Grafik", b.StandardLayout);
    common::GEraetNrIniWritestring(s, "Font", b.Schrift);
    common::GEraetNrIniWritestring(s, "FileDate", b.Dateidatum);
    common::GEraetNrIniWriteInteger(s, "TafelLeft", b.TafelLeft);
  }
  // Offline the device folder is left alone; the archive is cleaned in both cases, and an empty
  // path is ignored.
  if (echt) UnbenutzteHintergruendeLoeschen(geraet, benutzt);
  UnbenutzteHintergruendeLoeschen(archiv, benutzt);
  return true;
}

}  // namespace kavro::exchange
