/*
 * Copies a plan's files into backup places and writes some of the lists they hold. A retrying copy
 * serves the tables and notes its failures in a list shared by the whole program, while filling
 * the backup folder tries each file once and reports only to the log. The memory lists are copied
 * from the working folder, not from memory, so they must be written there first for the copies to
 * be current. Pauses go through one replaceable function and block the calling thread.
 */
#include "exchange/SendenSicherung.h"

#include <system_error>
#include <thread>

#include "common/DateiFunktionen.h"
#include "common/GeraeteIni.h"
#include "common/GeraeteSpeicherListe.h"
#include "common/DatenLog.h"
#include "common/Records.h"
#include "common/texts/Sprache.h"
#include "exchange/EPG.h"
#include "exchange/PlaySCR.h"
#include "exchange/SitzungsZugang.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/TextCodec.h"

namespace kavro::exchange {

namespace fs = std::filesystem;

namespace {

SendenPause& Pause() {
  static SendenPause pause;
  return pause;
}

bool Existiert(const fs::path& p) {
  // With an error code, a path that cannot be checked counts as absent instead of throwing.
  std::error_code ec;
  return fs::exists(p, ec);
}

fs::path DataUser() { return common::Zustand().pfad.Data_User; }

// A copy whose failure only goes to the log.
void KopierenOderLoggen(const fs::path& quelle, const fs::path& ziel) {
  if (!common::DateiKopieren(quelle, ziel))
    common::DatenLogSchreiben(quelle.string() + " could not be copied to " + ziel.string());
}

void ListeSchreiben(std::string_view datei, const common::PDatenArray& liste) {
  const fs::path ziel = DataUser() / datei;
  if (auto r = common::GeraetespeicherDateiSchreiben(ziel, liste); !r)
    common::DatenLogSchreiben(ziel.string() + " could not be written: " + r.error().text);
}

// The directory cache of the session, one line each (Windows-1252, CR LF).
void SteuerdatenSpeichern(const fs::path& ziel) {
  SitzungsZugang* s = Sitzung();
  // Without a session or its directory nothing is written, and a file already at the target stays
  // as it is.
  const std::vector<std::string>* zeilen = s ? s->Verzeichnis() : nullptr;
  if (!zeilen) return;
  std::string text;
  for (const std::string& z : *zeilen) text += z + "\r\n";
  auto bytes = platform::encodeFromUtf8(text, platform::CodePage::Cp1252);
  // An encoding error takes the place of the write result, so both failures end in the same log
  // line and a text that cannot be encoded never reaches the target.
  const auto r = bytes ? platform::writeFileAtomic(ziel, *bytes) : platform::Result<void>(bytes.error());
  if (!r) common::DatenLogSchreiben(ziel.string() + " could not be written: " + r.error().text);
}

}  // namespace

void SendenPauseSetzen(SendenPause pause) { Pause() = std::move(pause); }

void SendenWarten(std::chrono::milliseconds dauer) {
  if (Pause()) {
    Pause()(dauer);
    return;
  }
  std::this_thread::sleep_for(dauer);
}

std::vector<std::string>& SicherungsFehler() {
  static std::vector<std::string> fehler;
  return fehler;
}

bool SicherungKopieren(const fs::path& quelle, const fs::path& ziel) {
  for (int versuch = 1; versuch <= KopierVersuche; ++versuch) {
    if (common::DateiKopieren(quelle, ziel)) return true;
    // No pause follows the last try: three failures cost two waits, 2 s in all with the plain
    // sleep.
    if (versuch < KopierVersuche) SendenWarten(std::chrono::seconds(1));
  }
  common::DatenLogSchreiben(quelle.string() + " could not be copied to " + ziel.string() + " (" +
                       std::to_string(KopierVersuche) + " tries)");
  // Entries add up over all copies until a caller empties the list.
  SicherungsFehler().push_back(texts::GetTextSprache(640) + " " + ziel.string());
  return false;
}

void SpeicherListenSchreiben() {
  const common::KavroZustand& z = common::Zustand();
  common::GeraetespeicherSpeichern(DataUser());
  ListeSchreiben(common::GeraetespeicherArchivDatei, z.ArchivSpeicher);
  // Offline, the list file of an earlier session stays untouched, and SpeicherListenKopieren still
  // copies it if it exists.
  if (!z.oKavro.Offline) ListeSchreiben(common::GeraeteDateienDatei, z.GeraeteDateien);
  ListeSchreiben(common::ArchivDateienDatei, z.ArchivDateien);
}

bool ArchivDataBereitstellen() {
  common::RPfad& pfad = common::Zustand().pfad;
  if (pfad.Duplikat.empty()) return false;
  std::error_code ec;
  // Only the Data folder below is ever created; an archive folder that is gone is not made anew.
  if (!fs::is_directory(pfad.Duplikat, ec)) return false;
  const fs::path data = fs::path(pfad.Duplikat) / "Data";
  // Set before the folder is known to exist, so after a false result the path may name a missing
  // folder; the two early returns leave its old value.
  pfad.Duplikat_Data = data.string();
  if (!fs::is_directory(data, ec)) {
    fs::create_directories(data, ec);
    common::DatenLogSchreiben("Folder " + data.string() + " not available - was created.");
  }
  // Checked again because creating the folder may have failed.
  return fs::is_directory(data, ec);
}

void SpeicherListenKopieren(const fs::path& ziel) {
  for (const std::string_view name : {common::GeraetespeicherDatei, common::GeraetespeicherArchivDatei,
                                      common::GeraeteDateienDatei, common::ArchivDateienDatei}) {
    const fs::path quelle = DataUser() / name;
    // A list that was never written is skipped without a log entry.
    if (Existiert(quelle)) KopierenOderLoggen(quelle, ziel / name);
  }
}

void SicherungsOrdnerFuellen(const fs::path& ordner) {
  std::error_code ec;
  if (ordner.empty() || !fs::is_directory(ordner, ec)) return;
  common::KavroZustand& z = common::Zustand();
  const common::KavroGeraet& k = z.oKavro;

  if (k.VideotextBearbeiten) {
    for (const common::ZTWDatei& d : z.ZTWDateien) {
      // The search ignores case, and the copy keeps the name as found on disk.
      const auto seite = platform::findNoCase(z.pfad.KavroPage, d.Datei + ".ZTW");
      if (!seite) continue;
      KopierenOderLoggen(*seite, ordner / seite->filename());
      // Each page found adds a pause, so 20 pages take at least 20 s with the plain sleep.
      SendenWarten(std::chrono::seconds(1));
    }
  }

  // What the device reported of itself; a session without the device has
  // only stand-in values, which must not replace what the INI knows.
  if (!k.Offline) {
    common::GEraetNrIniWriteInteger("KavroDeck", "ControlerArt", k.ControlerArt);
    common::GEraetNrIniWriteInteger("KavroDeck", "Clustergroesse", k.Clustergroesse);
    common::GEraetNrIniWriteInteger("KavroDeck", "Firmware", k.Firmware);
  }
  if (z.iniGeraeteNr) {
    const fs::path ini = z.iniGeraeteNr->path();
    // An INI already in the folder wins: filling the same folder twice keeps the first copy.
    if (Existiert(ini) && !Existiert(ordner / ini.filename())) KopierenOderLoggen(ini, ordner / ini.filename());
  }

  const fs::path playScr = PlaySCRDatei(0);
  if (Existiert(playScr)) KopierenOderLoggen(playScr, ordner / playScr.filename());
  // A missing key counts as on, but without a device INI, or with ControlerArt 12, no EPG file is
  // copied whatever the key says.
  const bool epgAn = z.iniGeraeteNr && z.iniGeraeteNr->readBool("EPG", "CreateEPG", true) && k.ControlerArt != 12;
  // The EPG file is a convenience copy: a missing one is no error.
  if (epgAn) (void)common::DateiKopieren(DataUser() / kEPGDateiName, ordner / kEPGDateiName);
  SpeicherListenKopieren(ordner);
  SteuerdatenSpeichern(ordner / "Steuerdaten.txt");
  for (const char* name : {"nit.xml", "nit.csv"})
    if (Existiert(DataUser() / name)) KopierenOderLoggen(DataUser() / name, ordner / name);
}

}  // namespace kavro::exchange
