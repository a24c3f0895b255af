/*
 * Writes keys to the two per-device INI files with retries and logging, and carries the device INI
 * on to the device and the archive. The public write and delete functions hand an INI pointer,
 * which may be null, and their log texts to shared helpers. Archive flags go first into the device
 * INI and then into Archiv.ini, either at once or from a queue that the outermost
 * ArchivIniSammlung empties. Player values are written before GeraeteNrIniSenden runs, so that the
 * upload and the archive copy carry them. The queue is a single static without a lock, so its
 * users must stay on one thread.
 */
#include "common/GeraeteIni.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/DateiFunktionen.h"
#include "common/DatenLog.h"
#include "common/GeraeteIniStand.h"
#include "common/GeraeteSitzungDienste.h"
#include "common/Geraeteliste.h"
#include "common/Records.h"
#include "common/SystemInfo.h"
#include "common/Textfunktionen.h"
#include "common/ZahlenTexte.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/TextCodec.h"

namespace kavro::common {
namespace {

// Handed out by reference so that IniWiederholPauseSetzen can change the value that versuchen
// sleeps for.
std::chrono::milliseconds& pause() {
  static std::chrono::milliseconds p{1000};
  return p;
}

std::string wertImLog(std::string_view schluessel, std::string_view wert) {
  return IstGeheimerSchluessel(schluessel) ? std::string("***") : std::string(wert);
}

// Up to three tries with a pause after every failure (also the third); each
// failure logs kopf + " counter: " + try + " Exception: " + message.
bool versuchen(const std::function<platform::Result<void>()>& schreiben, const std::string& kopf) {
  for (int versuch = 1; versuch <= 3; ++versuch) {
    auto ergebnis = schreiben();
    if (ergebnis) return true;
    DatenLogSchreiben(kopf + " counter: " + std::to_string(versuch) + " Exception: " + ergebnis.error().text);
    // The sleep blocks the calling thread: three failures at the default 1000 ms cost three
    // seconds before false is returned.
    std::this_thread::sleep_for(pause());
  }
  return false;
}

// Returns false both for a null INI, which is logged once with nilText and not retried, and after
// three failed tries. The log text is built up front and takes the value through wertImLog, so a
// new log line here must do the same to keep passwords out.
bool schreiben(platform::IniFile* ini, const std::string& nilText, const std::string& fehlerText,
               std::string_view sektion, std::string_view schluessel, std::string_view wert) {
  const std::string teile = " Sektion: " + std::string(sektion) + " Key: " + std::string(schluessel) +
                            " Value: " + wertImLog(schluessel, wert);
  if (!ini) {
    DatenLogSchreiben(nilText + teile);
    return false;
  }
  // The lambda refers to the arguments instead of copying them; that holds because versuchen has
  // finished with it before this function returns.
  return versuchen([&] { return ini->writeString(sektion, schluessel, wert); }, fehlerText + teile);
}

void keyLoeschen(platform::IniFile* ini, const std::string& nilText, const std::string& fehlerText,
                 std::string_view sektion, std::string_view schluessel) {
  const std::string teile = " Sektion: " + std::string(sektion) + " Key: " + std::string(schluessel);
  if (!ini) {
    DatenLogSchreiben(nilText + teile);
    return;
  }
  versuchen([&] { return ini->deleteKey(sektion, schluessel); }, fehlerText + teile);
}

void sektionLoeschen(platform::IniFile* ini, const std::string& nilText, const std::string& fehlerText,
                     std::string_view sektion) {
  const std::string teile = " Sektion: " + std::string(sektion);
  if (!ini) {
    DatenLogSchreiben(nilText + teile);
    return;
  }
  versuchen([&] { return ini->eraseSection(sektion); }, fehlerText + teile);
}

// Null while no device INI is open. Zustand() keeps the ownership, so the pointer is fetched anew
// for each use and must not be deleted.
platform::IniFile* geraeteIni() { return Zustand().iniGeraeteNr.get(); }
platform::IniFile* kavroPageIni() { return Zustand().iniGeraeteNrKavroPage.get(); }

// Unlike the public GEraetNrIniWritestring, this passes the outcome on; archivIniSchreiben needs
// it to decide whether the archive may be written at all.
bool geraeteIniSchreiben(std::string_view sektion, std::string_view schluessel, std::string_view wert) {
  return schreiben(geraeteIni(), "Errror while GEraetNrIniWritestring->inigeraetenr = nil",
                   "Error while writing in GeraeteNrIni", sektion, schluessel, wert);
}

// Whether two device INI files differ only in the session's own marks (who
// holds the device, who worked on it last).
bool NurSitzungsVermerke(const std::filesystem::path& a, const std::filesystem::path& b) {
  const auto inhaltA = platform::readFile(a);
  const auto inhaltB = platform::readFile(b);
  // A file that cannot be read counts as a real difference, so the caller goes on to copy instead
  // of skipping.
  if (!inhaltA || !inhaltB) return false;
  const platform::IniDocument da = platform::IniDocument::parse(*inhaltA);
  const platform::IniDocument db = platform::IniDocument::parse(*inhaltB);
  const auto vermerk = [](const std::string& sektion) {
    return GleichOhneGross(sektion, "SendeplanAktuell") || GleichOhneGross(sektion, "SendeplanZuletzt");
  };
  // Every value of one is the same in the other, both ways.
  const auto enthalten = [&](const platform::IniDocument& x, const platform::IniDocument& y) {
    // Walks only the keys of x, so a key that exists in y alone goes unnoticed here. That is why
    // the check runs in both directions: a "Bitrate_2" found only in b passes the first run and
    // fails the second. Values are compared exactly, including case.
    for (const std::string& sektion : x.sections()) {
      if (vermerk(sektion)) continue;
      for (const std::string& schluessel : x.keys(sektion)) {
        const std::string* w = y.find(sektion, schluessel);
        if (!w || *w != *x.find(sektion, schluessel)) return false;
      }
    }
    return true;
  };
  return enthalten(da, db) && enthalten(db, da);
}

}  // namespace

void IniWiederholPauseSetzen(std::chrono::milliseconds p) { pause() = p; }

// Looks for the fragments anywhere in the case-folded key, so "FTPPasswort" and "Kennwort2" both
// match. The fragments must be kept in lower case, or they would not be found in the folded text.
bool IstGeheimerSchluessel(std::string_view schluessel) {
  const std::string s = platform::foldCaseUtf8(schluessel);
  for (const char* teil : {"pass", "pwd", "kennwort", "secret"}) {
    if (s.find(teil) != std::string::npos) return true;
  }
  return false;
}

void GEraetNrIniWritestring(std::string_view sektion, std::string_view schluessel, std::string_view wert) {
  geraeteIniSchreiben(sektion, schluessel, wert);
}

void GEraetNrIniWriteBool(std::string_view sektion, std::string_view schluessel, bool wert) {
  GEraetNrIniWritestring(sektion, schluessel, wert ? "1" : "0");
}

void GEraetNrIniWriteInteger(std::string_view sektion, std::string_view schluessel, std::int32_t wert) {
  GEraetNrIniWritestring(sektion, schluessel, std::to_string(wert));
}

void GeraeteNrIniDeleteKey(std::string_view sektion, std::string_view schluessel) {
  keyLoeschen(geraeteIni(), "Error while GeraeteNrIniDeleteKey->inigeraetenr = nil",
              "Error while GeraeteNrIniDeleteKey", sektion, schluessel);
}

void GeraeteNrIniEraseSection(std::string_view sektion) {
  sektionLoeschen(geraeteIni(), "Error while GeraeteNrIniEraseSection->inigeraetenr = nil",
                  "Error while GeraeteNrIniEraseSection", sektion);
}

void GEraetNrKavroPageIniWritestring(std::string_view sektion, std::string_view schluessel, std::string_view wert) {
  schreiben(kavroPageIni(), "Error while GEraetNrKavroPageIniWritestring->iniGeraeteNrKavroPage = nil",
            "Error while writing iniGeraeteNrKavroPage", sektion, schluessel, wert);
}

void GEraetNrKavroPageIniWriteBool(std::string_view sektion, std::string_view schluessel, bool wert) {
  GEraetNrKavroPageIniWritestring(sektion, schluessel, wert ? "1" : "0");
}

void GEraetNrKavroPageIniWriteInteger(std::string_view sektion, std::string_view schluessel, std::int32_t wert) {
  GEraetNrKavroPageIniWritestring(sektion, schluessel, std::to_string(wert));
}

void GeraeteNrKavroPageIniDeleteKey(std::string_view sektion, std::string_view schluessel) {
  keyLoeschen(kavroPageIni(), "Error in GeraeteNrKavroPageIniDeleteKey->iniGeraeteNrKavroPage = nil",
              "Error in iniGeraeteNrKavroPageDeletekey", sektion, schluessel);
}

void GeraeteNrKavroPageIniEraseSection(std::string_view sektion) {
  sektionLoeschen(kavroPageIni(), "Error in GeraeteNrKavroPageIniEraseSection->iniGeraeteNrKavroPage = nil",
                  "Error in GeraeteNrKavroPageIniEraseSection", sektion);
}

namespace {

// The flags a living ArchivIniSammlung holds back, in the order first
// written; nothing while none lives.
struct ArchivIniWarteschlange {
  // Set from the construction of the outermost ArchivIniSammlung until its destructor starts
  // writing; it decides whether a write waits or goes out at once.
  bool aktiv = false;
  // Pairs of key and value, at most one per key regardless of case; a vector rather than a map, to
  // keep the order of first writing.
  std::vector<std::pair<std::string, std::string>> werte;
  std::vector<platform::IniFile::Wert> nurArchiv;  // keys of "Archiv.ini" alone
};
ArchivIniWarteschlange& warteschlange() {
  static ArchivIniWarteschlange w;
  return w;
}

// Empty when no archive data folder is set. Callers have to test for that, because the bare file
// name would otherwise point into the working directory.
std::filesystem::path archivIniPfad() {
  const std::string& data = Zustand().pfad.Duplikat_Data;
  return data.empty() ? std::filesystem::path() : std::filesystem::path(data) / "Archiv.ini";
}

// `dazu`: keys of "Archiv.ini" alone that go into the same write of it (the
// list is emptied when they went). True when the flag was written.
bool archivIniSchreiben(std::string_view schluessel, std::string_view wert,
                        std::vector<platform::IniFile::Wert>* dazu = nullptr);

}  // namespace

// Only the instance that finds the queue idle becomes the outer one. Nested instances leave
// aussen_ false, and their destructors write nothing.
ArchivIniSammlung::ArchivIniSammlung() {
  ArchivIniWarteschlange& w = warteschlange();
  aussen_ = !w.aktiv;
  w.aktiv = true;
}

ArchivIniSammlung::~ArchivIniSammlung() {
  if (!aussen_) return;
  ArchivIniWarteschlange& w = warteschlange();
  // The switch goes off before anything is written: ArchivIniEintraegeSchreiben below would
  // otherwise put the entries back into the queue instead of into the file.
  w.aktiv = false;
  auto werte = std::move(w.werte);
  w.werte.clear();
  auto nurArchiv = std::move(w.nurArchiv);
  w.nurArchiv.clear();
  // The keys of "Archiv.ini" alone go with the last flag into one write.
  for (std::size_t i = 0; i < werte.size(); ++i)
    archivIniSchreiben(werte[i].first, werte[i].second, i + 1 == werte.size() ? &nurArchiv : nullptr);
  // Entries are left here when no flag was waiting or when the last flag could not be written; a
  // successful last flag has taken them along and emptied the list.
  if (!nurArchiv.empty()) (void)ArchivIniEintraegeSchreiben(archivIniPfad(), nurArchiv);
}

// While entries wait, true means accepted, not yet written. A later value for the same section and
// key, compared without case, replaces the waiting one, so the file gets only the last.
bool ArchivIniEintraegeSchreiben(const std::filesystem::path& archivIni,
                                 const std::vector<platform::IniFile::Wert>& werte) {
  if (werte.empty()) return true;
  ArchivIniWarteschlange& w = warteschlange();
  // Only entries for the current archive's own file may wait, since the queue does not store a
  // path; any other file is written at once even during a collection.
  if (w.aktiv && !archivIni.empty() && archivIni == archivIniPfad()) {
    for (const platform::IniFile::Wert& neu : werte) {
      auto gleich = std::find_if(w.nurArchiv.begin(), w.nurArchiv.end(), [&](const platform::IniFile::Wert& alt) {
        return platform::foldCaseUtf8(alt.section) == platform::foldCaseUtf8(neu.section) &&
               platform::foldCaseUtf8(alt.key) == platform::foldCaseUtf8(neu.key);
      });
      if (gleich != w.nurArchiv.end())
        gleich->value = neu.value;
      else
        w.nurArchiv.push_back(neu);
    }
    return true;
  }
  platform::IniFile ini(archivIni);
  const auto r = ini.writeStrings(werte);
  if (!r) DatenLogSchreiben("Error while writing " + archivIni.string() + ": " + r.error().text);
  return static_cast<bool>(r);
}

// While a collection lives, a repeated key keeps its place and its first spelling and takes the
// new value: "ArchivErstellt" = 1 followed by "archiverstellt" = 0 leaves one entry,
// "ArchivErstellt" = 0.
void ArchivIniWriteString(std::string_view schluessel, std::string_view wert) {
  ArchivIniWarteschlange& w = warteschlange();
  if (!w.aktiv) {
    archivIniSchreiben(schluessel, wert);
    return;
  }
  const std::string klein = platform::foldCaseUtf8(schluessel);
  for (auto& [k, v] : w.werte) {
    if (platform::foldCaseUtf8(k) == klein) {
      v = wert;
      return;
    }
  }
  w.werte.emplace_back(schluessel, wert);
}

namespace {

// Writes the flag to the device INI first and to the archive second, and puts the device INI back
// if the second step fails and the archive does not hold the new value. A key other than the three
// known ones has no section and is refused without a log entry.
bool archivIniSchreiben(std::string_view schluessel, std::string_view wert,
                        std::vector<platform::IniFile::Wert>* dazu) {
  platform::IniFile* ini = geraeteIni();
  if (!ini) return false;
  const std::string klein = platform::foldCaseUtf8(schluessel);
  std::string sektion;
  // Folding the literal as well keeps its umlaut comparable with the folded key; the plain ASCII
  // names are already given in lower case.
  if (klein == platform::foldCaseUtf8("ArchivGeändert") || klein == "archiverstellt") sektion = "KavroDeck";
  if (klein == "logoupdated") sektion = "Redundanzgeraete";
  if (sektion.empty()) return false;
  // Has to be read before the write below replaces it, as it is the value the rollback restores.
  const std::string alt = ini->readString(sektion, schluessel);
  if (!geraeteIniSchreiben(sektion, schluessel, wert)) {
    DatenLogSchreiben("Error while writing GeraeteNrini Key: " + std::string(schluessel) +
                      " Value: " + wertImLog(schluessel, wert) + " ");
    return false;
  }
  platform::IniFile archiv(archivIniPfad());
  // The flag and the entries in dazu form one list, so that Archiv.ini is rewritten once for all
  // of them.
  std::vector<platform::IniFile::Wert> werte{{"Archiv", std::string(schluessel), std::string(wert)}};
  if (dazu) werte.insert(werte.end(), dazu->begin(), dazu->end());
  // A missing archive folder is turned into an ordinary error, so it takes the same path through
  // log and rollback as a failed write.
  auto ergebnis = Zustand().pfad.Duplikat_Data.empty()
                      ? platform::Result<void>(platform::Error{platform::kErrNotFound, "no archive folder"})
                      : archiv.writeStrings(werte);
  if (ergebnis) {
    // Emptied only on success, which tells the destructor of ArchivIniSammlung that nothing is
    // left to write.
    if (dazu) dazu->clear();
    return true;
  }
  DatenLogSchreiben("Error while writing Archivini Key: " + std::string(schluessel) +
                    " Value: " + wertImLog(schluessel, wert) + " " + ergebnis.error().text);
  // Both files keep the same flag: the old one goes back when the archive
  // did not take the new one.
  if (archiv.readString("Archiv", schluessel) != wert) geraeteIniSchreiben(sektion, schluessel, alt);
  return false;
}

}  // namespace

void PlayerEinstellungenLesen(const platform::IniFile& ini, RPlayer& p) {
  const std::string s = PlayerSuffix(p.Nr);
  p.Bitrate = ini.readInteger("KavroDeck", "Bitrate" + s, kBitrateVorgabe);
  const int start = ini.readInteger("KavroDeck", "BlockStartStandard" + s, kBlockStartVorgabe);
  // Clamped before the cast, because the cast itself would take any number: a stored 7 becomes 2,
  // a stored -1 becomes 0.
  p.BlockStart = static_cast<TBlockStart>(std::clamp(start, 0, 2));
  p.Standardbild = ini.readInteger("KavroDeck", "Standardbild" + s, kStandardbildVorgabe);
}

namespace {

// A player setting whose missing key already stands for its value is not
// written.
void PlayerWertSchreiben(const std::string& schluessel, std::int32_t wert, std::int32_t vorgabe) {
  const platform::IniFile* ini = Zustand().iniGeraeteNr.get();
  // A bit rate of 0 with no key in the file is skipped, while 0 over a stored 5000 is written, as
  // the old number would otherwise be read back. Without an INI the call goes on, so that the
  // write below logs the failure.
  if (wert == vorgabe && ini && !ini->valueExists("KavroDeck", schluessel)) return;
  GEraetNrIniWriteInteger("KavroDeck", schluessel, wert);
}

}  // namespace

void PlayerWerteSchreiben(const std::vector<RPlayer>& player) {
  for (const RPlayer& p : player) {
    // The standard picture is written even when it equals its default; only the two settings below
    // go through the check for a missing key.
    GEraetNrIniWriteInteger("KavroDeck", "Standardbild" + PlayerSuffix(p.Nr), p.Standardbild);
    PlayerWertSchreiben("Bitrate" + PlayerSuffix(p.Nr), p.Bitrate, kBitrateVorgabe);
    PlayerWertSchreiben("BlockStartStandard" + PlayerSuffix(p.Nr), static_cast<std::int32_t>(p.BlockStart),
                        kBlockStartVorgabe);
  }
}

void GeraeteNrIniAktualisieren() {
  KavroZustand& z = Zustand();
  // A read-only session leaves the INI alone unless it runs over a redundancy connection.
  // GeraeteNrIniSenden applies the same rule, so the two conditions should change together.
  if (!geraeteIni() || (z.oKavro.Schreibschutz && !z.oKavro.RedundanzVerbindung)) return;
  GEraetNrIniWritestring("SendeplanZuletzt", "PC-Name", PCNameHolen());
  GEraetNrIniWritestring("SendeplanZuletzt", "Name", UserNameHolen());
  GEraetNrIniWritestring("SendeplanZuletzt", "Uhrzeit", DatumZeitStempel(PcZeitJetzt()));
  GEraetNrIniWritestring("SendeplanAktuell", "Uhrzeit", "-1");
  GEraetNrIniWriteInteger("KavroDeck", "Geräte-Nr", z.oKavro.KundenNr);
  GEraetNrIniWriteBool("KavroDeck", "Sendeplandatenaustausch", z.oKavro.SendeplanBearbeiten);
  GEraetNrIniWriteBool("KavroDeck", "VideotextDatenaustausch", z.oKavro.VideotextBearbeiten);
  PlayerWerteSchreiben(z.Player);
  GeraeteNrIniSenden(false);
}

void GeraeteNrIniAenderungenSenden() {
  const KavroZustand& z = Zustand();
  if (!geraeteIni() || (z.oKavro.Schreibschutz && !z.oKavro.RedundanzVerbindung)) return;
  // Must come before the comparison, which would otherwise miss player settings changed only in
  // memory.
  PlayerWerteSchreiben(z.Player);
  // Skips the send only when a remembered state exists and the INI matches it; with no such state
  // there is nothing to compare against, so the file is sent.
  if (GeraeteIniStandBekannt() && !GeraeteIniWeichtAb()) return;
  GeraeteNrIniSenden(false);
}

// Runs in two stages, the upload and then the archive copy, and the result speaks for the upload
// alone: a failed folder creation or copy is logged but does not turn true into false. A refused
// upload does not stop the archive copy either.
bool GeraeteNrIniSenden(bool erzwingen) {
  KavroZustand& z = Zustand();
  const KavroGeraet& k = z.oKavro;
  platform::IniFile* ini = geraeteIni();
  // The callback may be unset, so it is tested before the call; an unset one counts as not
  // connected.
  const bool verbunden = GeraeteSitzung().verbunden && GeraeteSitzung().verbunden();
  if (!(k.Offline || verbunden) || !ini) return false;
  // Leaves before the archive part too, so a read-only session without erzwingen or a redundancy
  // connection changes neither the device nor the archive.
  if (k.Schreibschutz && !erzwingen && !k.RedundanzVerbindung) return true;
  bool gesendet = true;
  const std::string name = std::to_string(k.KundenNr) + ".ini";
  // An empty device INI is never a whole one (a write that failed on a full
  // disk): it goes neither to the device nor into the archive.
  std::error_code groesseFehler;
  if (std::filesystem::exists(ini->path(), groesseFehler) &&
      std::filesystem::file_size(ini->path(), groesseFehler) == 0 && !groesseFehler) {
    DatenLogSchreiben("GeraeteNrIniSenden: " + ini->path().string() + " is empty: neither sent nor copied");
    return false;
  }
  // For customer number 1234 only a file named "1234.ini" is uploaded. If the open INI has another
  // name, or the session is offline, nothing is due and gesendet stays true.
  if (ini->path().filename() == name && verbunden && !k.Offline) {
    if (!GeraeteSitzung().dateiSenden || !GeraeteSitzung().dateiSenden(ini->path(), name)) {
      DatenLogSchreiben("GeraeteNrIniSenden NOT ok");
      gesendet = false;
    } else {
      // Remembered only after a successful send, because GeraeteNrIniAenderungenSenden measures
      // later changes against this state; after a failure the old state stays and the change still
      // counts as unsent.
      GeraeteIniStandMerken();
    }
  }
  std::error_code ec;
  if (z.pfad.Duplikat.empty() || !std::filesystem::is_directory(z.pfad.Duplikat, ec) || k.ArchivGesperrt) return gesendet;
  // Fills in the shared path, not a local copy, so archivIniPfad finds the folder from then on as
  // well.
  if (z.pfad.Duplikat_Data.empty()) z.pfad.Duplikat_Data = (std::filesystem::path(z.pfad.Duplikat) / "Data").string();
  if (!std::filesystem::is_directory(z.pfad.Duplikat_Data, ec)) {
    std::filesystem::create_directories(z.pfad.Duplikat_Data, ec);
    if (ec) {
      DatenLogSchreiben("Error in GeraeteNrIniSenden: " + ec.message());
      return gesendet;
    }
    DatenLogSchreiben("Folder " + z.pfad.Duplikat_Data + " not available - was created.");
  }
  // The source is built from the data folder and the customer number, not taken from the open INI;
  // if that file does not exist, the copy is skipped without a log entry.
  const std::filesystem::path quelle = std::filesystem::path(z.pfad.Data) / name;
  const std::filesystem::path ziel = std::filesystem::path(z.pfad.Duplikat_Data) / name;
  // A device that could not be reached is known only from its archive: a
  // session without it changes the archive's INI only for what the operator
  // set, never for its own marks.
  if (k.Offline && !k.oGeraet.OfflineArbeiten && NurSitzungsVermerke(quelle, ziel)) return gesendet;
  if (std::filesystem::exists(quelle, ec)) {
    if (!DateiKopieren(quelle, ziel)) {
      DatenLogSchreiben("Error in GeraeteNrIniSenden: " + quelle.string() + " could not be copied");
    } else if (k.Offline && ini->path().filename() == name) {
      // Without the device its archive copy stands in for it.
      GeraeteIniStandMerken();
    }
  }
  return gesendet;
}

// Goes through one file per player; a file that cannot be read leaves its player not paused, which
// also keeps the overall flag from being set by this call. Only the first player's file supplies
// the version.
void PlaySCRStatusLesen() {
  KavroZustand& z = Zustand();
  KavroGeraet& k = z.oKavro;
  // Only ever grows the list, so it may hold more entries than there are players; the loop resets
  // just those it visits.
  if (k.PlayerAngehalten.size() < z.Player.size()) k.PlayerAngehalten.resize(z.Player.size());
  std::size_t angehalten = 0;
  for (std::size_t i = 0; i < z.Player.size(); ++i) {
    k.PlayerAngehalten[i] = false;
    const std::filesystem::path datei =
        std::filesystem::path(z.pfad.Data_User) / ("PlaySCR" + PlayerSuffix(z.Player[i].Nr) + ".dat");
    auto inhalt = platform::readFile(datei);
    if (!inhalt) continue;
    const std::string text = platform::decodeToUtf8(inhalt.value(), platform::CodePage::Cp1252);
    std::vector<std::string> zeilen = TextInArray("\n", text);
    bool versionGelesen = false;
    // Starts at 1, so the first line of the file is never examined, neither for the version nor
    // for the pause mark.
    for (std::size_t n = 1; n < zeilen.size(); ++n) {
      std::string zeile = zeilen[n];
      if (!zeile.empty() && zeile.back() == '\r') zeile.pop_back();
      if (i == 0 && !versionGelesen) {
        const std::string klein = platform::foldCaseUtf8(zeile);
        if (const std::size_t pos = klein.find("vers = "); pos != std::string::npos) {
          // 7 is the length of "vers = ". A line ending in "VERS = 8:0:5" yields "8:0:5", which
          // becomes "8.0.5" before VersionInZahl converts it.
          std::string version = zeile.substr(pos + 7);
          for (char& c : version) {
            if (c == ':') c = '.';
          }
          k.PlaySCRVersion = VersionInZahl(version);
          versionGelesen = true;
        }
      }
      // The whole line must match, including case, with only a trailing carriage return removed
      // beforehand; extra spaces would prevent the match.
      if (zeile == ";ANGEHALTEN") k.PlayerAngehalten[i] = true;
    }
    if (k.PlayerAngehalten[i]) ++angehalten;
  }
  // Without players nothing can be paused.
  if (!z.Player.empty() && angehalten >= z.Player.size()) k.angehalten = true;
}

bool SlotModusAktiv(const std::filesystem::path& archiv, std::int32_t nummer) {
  std::error_code ec;
  const std::filesystem::path data = archiv / "Data";
  const std::filesystem::path ini = data / (std::to_string(nummer) + ".ini");
  // Each level is tested first, so an unreachable archive or a device without an archived INI
  // simply gives false.
  if (!std::filesystem::is_directory(archiv, ec) || !std::filesystem::is_directory(data, ec) ||
      !std::filesystem::exists(ini, ec)) {
    return false;
  }
  // Any text in the key counts as a slot mode, even "0"; only an empty or missing value gives
  // false.
  return !platform::IniFile(ini).readString("KavroDeck", "SlotModus").empty();
}

bool VerzeichnisEntfernen(const std::filesystem::path& ordner) {
  std::error_code ec;
  // A folder with content is refused here, and an error while looking inside also ends in false or
  // in a remove that cannot delete a filled folder.
  if (!std::filesystem::is_directory(ordner, ec) || !std::filesystem::is_empty(ordner, ec)) return false;
  const bool entfernt = std::filesystem::remove(ordner, ec);
  // The log entry depends on the folder being gone afterwards, while the return value says whether
  // this call removed it.
  if (!std::filesystem::exists(ordner, ec)) DatenLogSchreiben(ordner.string() + " was deleted");
  return entfernt;
}

}  // namespace kavro::common
