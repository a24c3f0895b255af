/*
 * Loads the teletext settings of the open device from its INI into Felder, checks them and writes
 * them back. A mixing formula such as "A+B" names the page files to send, and each name has to
 * exist as a .ztw file in the page folder. A save runs through pruefen, geaendert,
 * listeNeuAufbauen, the formula questions and then schreiben. Page count and FLOF are also kept in
 * the session object, which loading reads and schreiben updates. A successful write marks the plan
 * as needing a send.
 */
#include "planner/settings/VideotextSeite.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <map>

#include "common/DateiFunktionen.h"
#include "common/FirmwareGrenzen.h"
#include "common/GeraeteIni.h"
#include "common/IniZitat.h"
#include "common/Records.h"
#include "common/ZahlenTexte.h"
#include "common/Zeitfunktionen.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanZustand.h"
#include "exchange/Videotext.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/TextCodec.h"

namespace kavro::planner::settings {

using platform::foldCaseUtf8;
namespace {

namespace fs = std::filesystem;
using texts::GetTextSprache;

// Longer texts only bring up a message in pruefen; they do not stop the save. Lengths are counted
// in bytes.
constexpr std::size_t kKopfzeileMax = 17;
constexpr std::size_t kSenderkennungMax = 20;
// Both bounds are allowed values: 5 and 250 pass, 4 and 251 are refused.
constexpr int kStandzeitMin = 5;
constexpr int kStandzeitMax = 250;
constexpr const char* kVorlage = "LEERZTW.ZT";

std::string zeilen(int a, int b) { return GetTextSprache(a) + "\n" + GetTextSprache(b); }

void fehlerBox(const std::string& text, int titel) {
  texts::MsgBox(text, GetTextSprache(titel), texts::kMbOk | texts::kMbIconError);
}
void infoBox(const std::string& text, int titel) {
  texts::MsgBox(text, GetTextSprache(titel), texts::kMbOk | texts::kMbIconInformation);
}

// A bare file name: no folder separators, no parent or current folder.
bool blosserName(const std::string& name) {
  return !name.empty() && name.find_first_of("/\\") == std::string::npos && name != "." && name != "..";
}

// Empty parts are kept: "A++B" gives "A", "" and "B", and the empty part later fails as a file
// name. An empty formula would give one empty part, so callers return before asking.
std::vector<std::string> formelTeilen(std::string_view formel) {
  std::vector<std::string> teile;
  std::size_t anfang = 0;
  while (true) {
    const std::size_t plus = formel.find('+', anfang);
    teile.emplace_back(formel.substr(anfang, plus == std::string_view::npos ? std::string_view::npos : plus - anfang));
    if (plus == std::string_view::npos) break;
    anfang = plus + 1;
  }
  return teile;
}

// Borrowed pointer into the shared state, null while no device INI is loaded; callers check it
// before use.
platform::IniFile* editorIni() { return common::Zustand().iniGeraeteNrKavroPage.get(); }

std::string transmit(std::string_view key) {
  platform::IniFile* ini = editorIni();
  return ini ? ini->readString("Transmit", key) : std::string();
}

}  // namespace

// One instance for the whole run, created at the first call, so loading and saving see the same
// page count and FLOF state.
VideotextSitzung& VTSitzung() {
  static VideotextSitzung sitzung;
  return sitzung;
}

// Pads to four digits and splits off the last two: 5 gives "00:05", 1230 gives "12:30". Negative
// values, such as the -1 stored when no time applies, give "00:00".
std::string ReloadAlsZeit(std::int32_t reload) {
  std::string ziffern = std::to_string(std::max(reload, 0));
  while (ziffern.size() < 4) ziffern.insert(ziffern.begin(), '0');
  return ziffern.substr(0, ziffern.size() - 2) + ":" + ziffern.substr(ziffern.size() - 2);
}

// Reverse of ReloadAlsZeit: the colon is dropped and blanks count as zeros, so "12:30" gives 1230
// and "1 :30" gives 1030. Text that is no number gives -1.
std::int32_t ZeitAlsReload(std::string_view zeit) {
  std::string s;
  for (const char c : zeit) {
    if (c == ':') continue;
    s += c == ' ' ? '0' : c;
  }
  const auto zahl = common::TextInZahl(s);
  return zahl ? *zahl : -1;
}

std::string MischformelLaengenText(std::string_view formel) {
  switch (common::MischformelPruefen(formel)) {
    case 2: return GetTextSprache(1257);
    case 1: return GetTextSprache(1258);
    default: return {};
  }
}

fs::path VideotextSeite::SeitenOrdner() {
  const common::RPfad& p = common::Zustand().pfad;
  return p.KavroPage.empty() ? fs::path(p.App) / "KavroPage" : fs::path(p.KavroPage);
}

void VideotextSeite::SeitendateienLesen() {
  Seitendateien.clear();
  std::error_code ec;
  // With the error code, a page folder that cannot be opened leaves the list empty instead of
  // throwing. Extensions match in any letter case, and names are kept without them, as the formula
  // uses them.
  for (const auto& e : fs::directory_iterator(SeitenOrdner(), ec)) {
    if (!e.is_regular_file(ec) || foldCaseUtf8(e.path().extension().string()) != ".ztw") continue;
    Seitendateien.push_back(e.path().stem().string());
  }
  std::sort(Seitendateien.begin(), Seitendateien.end());
}

// Checks the disk at each call, so a page file deleted since the last call is reported as absent.
std::vector<FormelTeil> VideotextSeite::FormelTeile() const {
  std::vector<FormelTeil> teile;
  if (Felder.Mischformel.empty()) return teile;
  const fs::path ordner = SeitenOrdner();
  for (std::string& name : formelTeilen(Felder.Mischformel)) {
    // Formula parts become file reads on the device side: only bare names count.
    const bool da = blosserName(name) && platform::findNoCase(ordner, name + ".ztw").has_value();
    teile.push_back({std::move(name), da});
  }
  return teile;
}

bool VideotextSeite::FormelGueltig() const {
  const auto teile = FormelTeile();
  // The empty case needs its own test, because all_of is true for an empty list.
  return !teile.empty() && std::all_of(teile.begin(), teile.end(), [](const FormelTeil& t) { return t.Vorhanden; });
}

bool VideotextSeite::DateiHinzufuegen(const std::string& name) {
  // The plus sign separates formula parts; a file named "a+b" would later be read as the two files
  // "a" and "b".
  if (name.find('+') != std::string::npos) {
    fehlerBox(GetTextSprache(1246) + name + GetTextSprache(1247) + "\n" + GetTextSprache(1248), 1249);
    return false;
  }
  if (!blosserName(name) || !platform::findNoCase(SeitenOrdner(), name + ".ztw")) {
    fehlerBox(GetTextSprache(1250) + name + GetTextSprache(1251), 1252);
    return false;
  }
  // The separator goes in only between names, since a leading plus would create an empty first
  // part.
  if (!Felder.Mischformel.empty()) Felder.Mischformel += "+";
  Felder.Mischformel += name;
  return true;
}

// Creates a page by copying the template under a free name and appends it to the formula. Formula
// and file list change only after the copy has succeeded.
bool VideotextSeite::ZTWLeer() {
  const fs::path app = common::Zustand().pfad.App;
  const auto vorlage = platform::findNoCase(app, kVorlage);
  if (!vorlage) {
    fehlerBox(GetTextSprache(547) + " " + (app / kVorlage).string() + GetTextSprache(548), 547);
    return false;
  }
  const fs::path ordner = SeitenOrdner();
  const std::string nr = std::to_string(common::Zustand().oKavro.KundenNr);
  std::string name = nr;
  // With number 1234 the names tried are "1234", "1234_1", "1234_2" and so on, so an existing page
  // is not overwritten.
  for (int n = 1; platform::findNoCase(ordner, name + ".ztw"); ++n) name = nr + "_" + std::to_string(n);
  std::error_code ec;
  // The error code is not looked at here; if the folder cannot be created, the copy below fails
  // and reports it.
  fs::create_directories(ordner, ec);
  if (!common::DateiKopieren(*vorlage, ordner / (name + ".ztw"))) {
    fehlerBox(GetTextSprache(547) + " " + (ordner / (name + ".ztw")).string(), 547);
    return false;
  }
  if (!Felder.Mischformel.empty()) Felder.Mischformel += "+";
  Felder.Mischformel += name;
  SeitendateienLesen();
  return true;
}

bool VideotextSeite::TafelDatumZeitAktiv(bool coderOptionAktiv) const {
  // Only controller kind 14 has a page-date threshold.
  if (common::Zustand().oKavro.ControlerArt == 14 && !common::FirmwareAb(common::FirmwareVersion().FwTafeldatum))
    return false;
  return coderOptionAktiv && Felder.Datum == Tafeldatum::ImCoder;
}

void VideotextSeite::VideotextEinstellungenLaden(bool laden) {
  platform::IniFile* ini = editorIni();
  VideotextSitzung& s = VTSitzung();
  if (!laden || !ini) {
    // Clearing the fields keeps this one switch, as it says whether the page count can be chosen
    // and is not a stored setting.
    const bool anzahlAktiv = Felder.MaxTafelnAktiv;
    Felder = VideotextFelder{};
    Felder.MaxTafelnAktiv = anzahlAktiv;
    return;
  }
  Felder.MaxTafeln = s.Seitenanzahl;
  Felder.MaxTafelnAktiv = s.SeitenanzahlWaehlbar;
  Felder.FLOFAktiv = s.FLOFFaehig;
  // A capable device without a stored key starts with FLOF on; for a device that is not capable it
  // stays off whatever the INI holds.
  s.FLOF = s.FLOFFaehig && ini->readInteger("EDITOR", "FLOF", s.FLOFFaehig ? 1 : 0) != 0;
  Felder.FLOF = s.FLOF;
  Felder.Kopfzeile = common::IniZitatLesen(ini->readString("Transmit", "ZTXHDR", "Kavro"));
  Felder.Senderkennung = common::IniZitatLesen(ini->readString("Transmit", "ZTX830", "Kavro (R)"));
  Felder.Standzeit = ini->readString("Transmit", "SubPgTime", "20");
  // A missing ChnPic counts as 2 too. The 1 written afterwards keeps a later load from erasing the
  // section again.
  if (ini->readInteger("EDITOR", "ChnPic", 2) == 2) {
    common::GeraeteNrKavroPageIniEraseSection("KavroPage");
    common::GEraetNrKavroPageIniWriteInteger("EDITOR", "ChnPic", 1);
  }
  Felder.Mischformel = common::IniZitatLesen(ini->readString("Transmit", "Senden"));
  const int datum = ini->readInteger("Transmit", "Tafeldatum", 0);
  // Any stored value other than 1 or 2 falls back to Ignorieren.
  Felder.Datum = datum == 1 ? Tafeldatum::BeimSenden : datum == 2 ? Tafeldatum::ImCoder : Tafeldatum::Ignorieren;
  Felder.Zeit = Felder.Datum == Tafeldatum::ImCoder ? ReloadAlsZeit(ini->readInteger("Transmit", "Reload", 0)) : "";
}

// Returns the first refused field so the caller can focus it; fields after it are not checked in
// that pass.
VTFeld VideotextSeite::pruefen() {
  if (Felder.Kopfzeile.empty()) {
    fehlerBox(zeilen(1220, 1221), 1222);
    return VTFeld::Kopfzeile;
  }
  if (Felder.Kopfzeile.size() > kKopfzeileMax) infoBox(zeilen(1223, 1224), 1225);
  if (Felder.Senderkennung.size() > kSenderkennungMax) infoBox(zeilen(1226, 1227), 1228);
  const auto standzeit = common::TextInZahl(Felder.Standzeit);
  if (!standzeit) {
    fehlerBox(GetTextSprache(1231), 1232);
    return VTFeld::Standzeit;
  }
  if (*standzeit < kStandzeitMin) {
    fehlerBox(GetTextSprache(1233), 1232);
    return VTFeld::Standzeit;
  }
  if (*standzeit > kStandzeitMax) {
    fehlerBox(GetTextSprache(1235), 1232);
    return VTFeld::Standzeit;
  }
  // A page count that cannot be chosen is not checked, so its text cannot block the save.
  if (Felder.MaxTafelnAktiv && !common::TextInZahl(Felder.MaxTafeln)) {
    fehlerBox(GetTextSprache(1237), 1232);
    return VTFeld::MaxTafeln;
  }
  return VTFeld::Keins;
}

// Compares with the INI, not with the values last loaded. Defaults can differ from those used in
// loading: a missing FLOF key loads as on but compares as off, so it counts as a change and gets
// stored.
bool VideotextSeite::geaendert() const {
  platform::IniFile* ini = editorIni();
  if (!ini) return false;
  // Without ImCoder the value is -1, which is also the default for a missing Reload key, so that
  // case is no change.
  const int reload = Felder.Datum == Tafeldatum::ImCoder ? ZeitAlsReload(Felder.Zeit) : -1;
  return Felder.MaxTafeln != ini->readString("EDITOR", "PgCnt") ||
         Felder.Kopfzeile != common::IniZitatLesen(transmit("ZTXHDR")) ||
         Felder.Senderkennung != common::IniZitatLesen(transmit("ZTX830")) ||
         Felder.Standzeit != transmit("SubPgTime") ||
         Felder.Mischformel != common::IniZitatLesen(transmit("Senden")) ||
         static_cast<int>(Felder.Datum) != ini->readInteger("Transmit", "Tafeldatum", 0) ||
         (Felder.FLOFAktiv && Felder.FLOF != (ini->readInteger("EDITOR", "FLOF", 0) != 0)) ||
         reload != ini->readInteger("Transmit", "Reload", -1);
}

// Rebuilds the shared page file list from the formula, numbered from 1 in formula order. Known
// names keep their Datum, new ones get "0".
void VideotextSeite::listeNeuAufbauen() {
  auto& liste = common::Zustand().ZTWDateien;
  std::map<std::string, std::string> daten;
  // The old dates must be saved before the list is cleared; names are matched with exact letter
  // case.
  for (const common::ZTWDatei& d : liste) daten[d.Datei] = d.Datum;
  liste.clear();
  if (Felder.Mischformel.empty()) return;
  std::int32_t nr = 1;
  for (std::string& name : formelTeilen(Felder.Mischformel)) {
    const auto alt = daten.find(name);
    liste.push_back({name, nr++, alt == daten.end() ? std::string("0") : alt->second});
  }
}

void VideotextSeite::schreiben() {
  VideotextSitzung& s = VTSitzung();
  // Has to come before the writes: once "Senden" is stored, the comparison would find no
  // difference and the callback would not run.
  if (Felder.Mischformel != common::IniZitatLesen(transmit("Senden")))
    exchange::Rufen(MischformelGeaendert, "MischformelGeaendert");
  common::GEraetNrKavroPageIniWritestring("Transmit", "PgCnt", Felder.MaxTafeln);
  // The count goes into both sections; geaendert compares only the one in EDITOR.
  common::GEraetNrKavroPageIniWritestring("EDITOR", "PgCnt", Felder.MaxTafeln);
  s.Seitenanzahl = Felder.MaxTafeln;
  if (Felder.FLOFAktiv) {
    common::GEraetNrKavroPageIniWriteBool("EDITOR", "FLOF", Felder.FLOF);
    s.FLOF = Felder.FLOF;
  }
  common::GEraetNrKavroPageIniWritestring("Transmit", "ZTXHDR", common::IniZitatSchreiben(Felder.Kopfzeile));
  common::GEraetNrKavroPageIniWritestring("Transmit", "ZTX830", common::IniZitatSchreiben(Felder.Senderkennung));
  common::GEraetNrKavroPageIniWritestring("Transmit", "SubPgTime", Felder.Standzeit);
  common::GEraetNrKavroPageIniWritestring("Transmit", "Senden", common::IniZitatSchreiben(Felder.Mischformel));
  common::GEraetNrKavroPageIniWriteInteger("Transmit", "Tafeldatum", static_cast<std::int32_t>(Felder.Datum));
  common::GEraetNrKavroPageIniWriteInteger(
      "Transmit", "Reload", Felder.Datum == Tafeldatum::ImCoder ? ZeitAlsReload(Felder.Zeit) : -1);
  // The device's load file is built from these settings: the next send
  // builds and sends it again, as after a changed page file; the mark
  // outlives this run until that send.
  exchange::VideotextEinstellungenGeaendert();
  exchange::PlanZustand& plan = exchange::Plan();
  plan.bVideotextGeaendert = true;
  // A reason already set for the pending send is kept.
  if (plan.sSendenGrundCaption.empty()) plan.sSendenGrundCaption = GetTextSprache(1693);
}

// Saves the page and tells the caller how it ended. The formula questions are asked only with
// vonSteuerelement; other calls save without them.
VTSpeichernErgebnis VideotextSeite::btnVTSpeichernClick(bool aktiv, bool vonSteuerelement) {
  if (!aktiv) return VTSpeichernErgebnis::NichtAktiv;
  // Set after a cancelled question or a failed write. It swallows exactly one following active
  // call and then clears itself.
  if (m_ueberspringen) {
    m_ueberspringen = false;
    return VTSpeichernErgebnis::Uebersprungen;
  }
  if (const VTFeld abgelehnt = pruefen(); abgelehnt != VTFeld::Keins) {
    if (FeldFokussieren) FeldFokussieren(abgelehnt);
    return VTSpeichernErgebnis::Abgelehnt;
  }
  // Must be determined before schreiben, which makes INI and fields equal. The list below is
  // rebuilt even if nothing changed or a question then stops the save.
  const bool anders = geaendert();
  listeNeuAufbauen();
  if (vonSteuerelement) {
    // A device without any teletext yet has no faulty formula.
    const bool ungueltig = !FormelGueltig() && !exchange::KeinVideotextAngelegt(Felder.Mischformel, SeitenOrdner());
    const bool zuLang = common::MischformelPruefen(Felder.Mischformel) != 0;
    // Each problem gets its own question, so a formula that is both faulty and too long can ask
    // twice. Answers not handled below, such as OhneVideotext, go on to the next problem and then
    // to the save.
    for (const bool fehler : {ungueltig, zuLang}) {
      if (!fehler) continue;
      const MischformelWahl wahl = exchange::Rufen(MischformelDialog, "MischformelDialog", MischformelWahl::OhneVideotext);
      if (wahl == MischformelWahl::Korrigieren) {
        if (FormelFokussieren) FormelFokussieren();
        return VTSpeichernErgebnis::Abgelehnt;
      }
      // Switches teletext editing off in the current state, the device list and the stored device
      // section, then returns without writing the edited fields.
      if (wahl == MischformelWahl::Deaktivieren) {
        common::KavroZustand& z = common::Zustand();
        z.ZTWDateien.clear();
        Seitendateien.clear();
        z.oKavro.VideotextBearbeiten = false;
        z.oKavro.oGeraet.VideotextBearbeiten = false;
        // The list holds its own device records, so the entry with the same Sektion has to be
        // changed as well.
        for (common::RGeraet& g : z.oGeraeteAlle)
          if (g.Sektion == z.oKavro.oGeraet.Sektion) g.VideotextBearbeiten = false;
        if (z.iniKavroDeck)
          (void)z.iniKavroDeck->writeString("Geraet" + std::to_string(z.oKavro.oGeraet.Sektion), "VideotextBearbeiten", "0");
        return VTSpeichernErgebnis::Deaktiviert;
      }
      if (wahl == MischformelWahl::Abbrechen) {
        m_ueberspringen = true;
        return VTSpeichernErgebnis::Abgebrochen;
      }
    }
  }
  // Comes after the questions, so a faulty formula is raised even when no field was changed.
  if (!anders) return VTSpeichernErgebnis::Unveraendert;
  try {
    schreiben();
  } catch (const std::exception& e) {
    // The exception ends schreiben at the failing step, so the settings after it are not written
    // and the plan is not marked there.
    fehlerBox(GetTextSprache(1595) + " " + e.what(), 1222);
    m_ueberspringen = true;
    return VTSpeichernErgebnis::Fehler;
  }
  return VTSpeichernErgebnis::Gespeichert;
}

}  // namespace kavro::planner::settings
