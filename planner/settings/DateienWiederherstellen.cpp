/*
 * Replaces the working tables, device INI and page files with those of a backup folder.
 * Wiederherstellen is the way through: it asks and checks first, then deletes the working tables,
 * copies the backup's files, upgrades them, loads them into the datasets and finally sets what the
 * next send carries. The functions before it read the backup's name, number, files and page list,
 * and DatenXMLAnpassen renumbers items once the tables are loaded. The steps share the global
 * state from Zustand and Plan, and their order matters, as later ones read what earlier ones put
 * there.
 */
#include "planner/settings/DateienWiederherstellen.h"

#include <algorithm>
#include <map>
#include <set>
#include <memory>
#include <system_error>

#include "common/Textfunktionen.h"
#include "common/DataSet.h"
#include "common/DataSets.h"
#include "common/DateiFunktionen.h"
#include "common/DateiSperre.h"
#include "common/GeaenderteTabellen.h"
#include "common/GeraeteIni.h"
#include "common/GeraeteSpeicherSuche.h"
#include "common/Log.h"
#include "common/Tabellen.h"
#include "common/TabellenAktualisieren.h"
#include "common/ZahlenTexte.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "exchange/GeraetespeicherHolen.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanZustand.h"
#include "planner/HauptfensterDienste.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/TextCodec.h"

namespace kavro::planner::settings {

using platform::foldCaseUtf8;

namespace {

namespace fs = std::filesystem;
using texts::GetTextSprache;

constexpr int kTextGeraetUnbekannt = 539;
constexpr int kTextTrotzdemLaden = 540;
constexpr int kTitelWiederherstellen = 541;
constexpr int kTextRedaktionsdateiFehlt = 1847;
constexpr int kTextNichtLadbar = 1848;
constexpr int kTitelNichtLadbar = 1849;
constexpr int kTitelFehlerhaft = 1823;
constexpr int kTextFehlerhaft = 1775;
constexpr int kTextLadenFehler = 1413;
constexpr int kTextCaption = 343;
constexpr int kTextWiederhergestellt = 480;

constexpr const char* kPlaySCR = "PlaySCR.dat";
// All of these must be present for a restore. The thumbnail tables are not among them, so a backup
// without thumbnails can still be loaded.
const std::vector<std::string> kRedaktionsdateien = {"Daten.xml",           "Block.xml",       "DatenBlock.xml",
                                                     "BlockZeit.xml",       "DatenVerzeichnis.xml",
                                                     "Verzeichnis.xml",     kPlaySCR};

// An empty text is not a number. Length is not checked here, so callers limit it to 9 digits
// before std::stoi, since 999999999 still fits 32 bits.
bool NurZiffern(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Removes spaces only; tabs and line breaks stay.
std::string Trimmen(const std::string& s) {
  const auto a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

std::string OhneSchraegstrich(std::string s) {
  while (s.size() > 1 && (s.back() == '/' || s.back() == '\\')) s.pop_back();
  // The last character is never removed, so the root "/" survives.
  return s;
}

// The files of the folder with the extension (without case), by name.
std::vector<fs::path> DateienMit(const fs::path& ordner, const std::string& endung) {
  std::vector<fs::path> dateien;
  std::error_code ec;
  // Only the file's extension is folded, so endung has to come in lower case and with its dot.
  for (const auto& e : fs::directory_iterator(ordner, ec))
    if (e.is_regular_file(ec) && foldCaseUtf8(e.path().extension().string()) == endung) dateien.push_back(e.path());
  // A folder is read in no defined order. SicherungsGeraeteNr takes the first match and
  // SeitenListe keeps this order for equal dates, so both need it sorted.
  std::sort(dateien.begin(), dateien.end());
  return dateien;
}

// A failed copy is logged and reported, but does not stop the restore: the callers ignore the
// result except for the device INI.
bool Kopieren(const fs::path& von, const fs::path& nach) {
  std::error_code ec;
  fs::copy_file(von, nach, fs::copy_options::overwrite_existing, ec);
  if (ec) common::LogSchreiben("Restore: \"" + von.string() + "\" -> \"" + nach.string() + "\": " + ec.message());
  return !ec;
}

// Releases the dataset's file, closes it and deletes the file.
void DatenSetEntfernen(common::TDataSets& form, common::DataSet& d) {
  (void)form.sperren(d, false);
  (void)d.close();
  std::error_code ec;
  if (!d.fileName().empty()) fs::remove(d.fileName(), ec);
}

// Every row of the table in storage order, unfiltered.
void AlleZeilen(common::DataSet& d) {
  (void)d.setIndexName({});
  d.setFilter({});
  d.setFiltered(false);
  d.first();
}

// A value that cannot be read as a number becomes nothing, and both callers pass over such a row.
std::optional<std::int32_t> Zahl(const common::DataSet& d, std::string_view spalte) {
  auto w = d.asInteger(spalte);
  if (!w) return std::nullopt;
  return w.value();
}

// Gives the rows' DatenID their new numbers; with `fremdLoeschen`, rows of
// an item that does not exist are deleted.
void DatenIDsUmstellen(common::DataSet& d, const std::map<std::int32_t, std::int32_t>& neu,
                       const std::set<std::int32_t>& vorhanden, bool fremdLoeschen) {
  if (!d.active()) return;
  // Rows hidden by a filter would keep their old number, and with an index on DatenID a changed
  // row could move and be met twice or missed. The filter and index stay cleared afterwards.
  AlleZeilen(d);
  while (!d.eof()) {
    const auto id = Zahl(d, "DatenID");
    // A row without an item number stays as it is, even when rows of unknown items are deleted.
    if (!id || *id == 0) {
      d.next();
      continue;
    }
    if (fremdLoeschen && !vorhanden.count(*id)) {
      (void)d.deleteRecord();
      // No next() here: the loop relies on the deletion leaving the cursor on the following row,
      // which a further step would skip.
      continue;
    }
    if (const auto it = neu.find(*id); it != neu.end()) {
      // If one of the three steps fails the edit is dropped, and the row keeps its old number.
      if (!d.edit() || !d.setValue("DatenID", common::Wert{it->second}) || !d.post()) d.cancel();
    }
    d.next();
  }
}

}  // namespace

// Gives each item the number in its BildNr where that is possible. It first collects the wanted
// numbers, then withdraws those that collide, and last applies the rest to the content table and
// the four tables that refer to it. The tables must be loaded before; the result is the count of
// numbers changed.
int DatenXMLAnpassen(common::TDataSets& form) {
  common::DataSet& daten = form.dSetDaten();
  if (!daten.active()) return 0;
  // The old and the wanted number of every item.
  std::map<std::int32_t, std::int32_t> ziel;
  AlleZeilen(daten);
  for (; !daten.eof(); daten.next()) {
    const auto id = Zahl(daten, "DatenID");
    if (!id || *id == 0) continue;
    const auto bild = daten.asString("BildNr");
    std::int32_t neu = *id;
    // " 0042 " gives 42. Text with other characters, or with more than 9 digits, would make
    // std::stoi fail or overflow, so such an item keeps its number.
    if (bild && NurZiffern(Trimmen(bild.value())) && Trimmen(bild.value()).size() <= 9)
      neu = std::stoi(Trimmen(bild.value()));
    // 0 is refused as a new number, because a row with DatenID 0 is treated as having no item.
    ziel[*id] = neu == 0 ? *id : neu;
  }
  // Holds the old numbers, since the rows are compared with it before they are renumbered.
  std::set<std::int32_t> vorhanden;
  for (const auto& [alt, neu] : ziel) vorhanden.insert(alt);
  // A number wanted twice (or still held by an item that keeps its own)
  // stays with nobody new: those items keep theirs, until none collide.
  for (bool geaendert = true; geaendert;) {
    // One withdrawal can cause the next collision. With 1 wanting 2, 2 wanting 3 and 3 staying,
    // the first round returns item 2 to its own number, and the second finds 2 held twice and
    // returns item 1. Each further round needs at least one withdrawal and no item is changed
    // again after its own, so the loop ends.
    geaendert = false;
    std::map<std::int32_t, int> anzahl;
    for (const auto& [alt, neu] : ziel) ++anzahl[neu];
    for (auto& [alt, neu] : ziel) {
      if (neu != alt && anzahl[neu] > 1) {
        common::LogSchreiben("Restore: item " + std::to_string(alt) + " keeps its number; " + std::to_string(neu) +
                             " is held twice");
        neu = alt;
        geaendert = true;
      }
    }
  }
  // Two items may swap numbers, 1 to 2 and 2 to 1, because each row is looked up once by its old
  // number.
  std::map<std::int32_t, std::int32_t> neu;
  for (const auto& [alt, n] : ziel)
    if (alt != n) neu[alt] = n;
  DatenIDsUmstellen(daten, neu, vorhanden, false);
  DatenIDsUmstellen(form.dSetThumbs(), neu, vorhanden, false);
  DatenIDsUmstellen(form.dSetThumbsBig(), neu, vorhanden, false);
  DatenIDsUmstellen(form.dSetDatenBlock(), neu, vorhanden, false);
  // Only folder links to items that do not exist are deleted; the other tables keep such rows with
  // their number unchanged.
  DatenIDsUmstellen(form.dSetDatenVerzeichnis(), neu, vorhanden, true);
  return static_cast<int>(neu.size());
}

// Takes the name apart from its end: "4711 1111_22_33 445566" first loses "445566" as "44:55:66",
// then "1111_22_33" as "1111:22:33", and "4711" is left as the device. Only digits are tested, not
// whether they form a real date or time. Parts that do not match are left out of the result.
SicherungsAnzeige SicherungsNameLesen(const std::string& pfad) {
  std::string name = OhneSchraegstrich(pfad);
  const auto schnitt = name.find_last_of("/\\");
  if (schnitt != std::string::npos && schnitt + 1 < name.size()) name = name.substr(schnitt + 1);
  std::string zeit;
  // Something must stand before the time: a bare number is the device.
  if (name.size() > 6 && NurZiffern(std::string_view(name).substr(name.size() - 6))) {
    const std::string z = name.substr(name.size() - 6);
    zeit = z.substr(0, 2) + ":" + z.substr(2, 2) + ":" + z.substr(4, 2);
    name.resize(name.size() - 6);
  }
  name = Trimmen(name);
  std::string datum;
  if (name.size() >= 10) {
    const std::string d = name.substr(name.size() - 10);
    std::string ohne;
    for (const char c : d)
      if (c != '_') ohne.push_back(c);
    if (NurZiffern(ohne)) {
      datum = d;
      std::replace(datum.begin(), datum.end(), '_', ':');
      name.resize(name.size() - 10);
    }
  }
  SicherungsAnzeige a;
  a.Datum = Trimmen(datum + " " + zeit);
  name = Trimmen(name);
  // Any other remainder leaves the device empty, which makes Wiederherstellen ask the operator
  // before it goes on.
  if (NurZiffern(name)) a.Geraet = name;
  return a;
}

// Refuses the data folder and the backup root themselves, while folders below them pass. The paths
// are compared as text, without case and trailing slashes.
bool WiederherstellenErlaubt(const fs::path& ordner, const fs::path& data, const fs::path& sicherungsWurzel) {
  const std::string o = foldCaseUtf8(OhneSchraegstrich(ordner.string()));
  return o != foldCaseUtf8(OhneSchraegstrich(data.string())) &&
         o != foldCaseUtf8(OhneSchraegstrich(sicherungsWurzel.string()));
}

std::int32_t VergleichsGeraeteNr() { return common::Zustand().oKavro.KundenNr; }

// Compared as text, so an empty device never fits, and neither does "04711" for 4711.
bool SicherungPasstNicht(const std::string& geraet, std::int32_t vergleichsNr) {
  return geraet != std::to_string(vergleichsNr);
}

std::vector<std::string> FehlendeRedaktionsdateien(const fs::path& ordner) {
  std::vector<std::string> fehlen;
  for (const std::string& name : kRedaktionsdateien)
    if (!platform::findNoCase(ordner, name)) fehlen.push_back(name);
  return fehlen;
}

// Asks three sources in turn: an INI named by digits alone, the device read from the folder name,
// and last the chosen number if it occurs in that name. With "KavroDeck.ini" and "4711.ini" in the
// folder the first is passed over and 4711 is returned. 0 means the device is unknown.
std::int32_t SicherungsGeraeteNr(const fs::path& ordner, const std::string& geraet, std::int32_t gewaehltNr) {
  for (const fs::path& ini : DateienMit(ordner, ".ini")) {
    const std::string stamm = ini.stem().string();
    if (NurZiffern(stamm) && stamm.size() <= 9) return std::stoi(stamm);
  }
  if (NurZiffern(geraet) && geraet.size() <= 9) return std::stoi(geraet);
  // The backup folder's own name carries the device number ("<number> <date> <time>"); the folders above it
  // (a temporary folder's random name, say) say nothing about the device.
  fs::path name = ordner.lexically_normal();
  // A path ending in a separator has an empty last part; its parent is the same folder without the
  // separator.
  if (name.filename().empty()) name = name.parent_path();
  if (gewaehltNr > 0 && name.filename().string().find(std::to_string(gewaehltNr)) != std::string::npos) {
    return gewaehltNr;
  }
  return 0;
}

std::vector<fs::path> TabellenDateien(const fs::path& ordner) { return DateienMit(ordner, ".xml"); }

// Points the dataset at the file and loads it if it exists. A missing file is no error and still
// returns true; a file that cannot be read is shown to the operator and returns false. The lock is
// released before reading and, with sperren, set again afterwards in either case.
bool XMLLad(const fs::path& datei, common::DataSet& d, bool sperren) {
  d.setFileName(datei);
  std::error_code ec;
  bool ok = true;
  if (fs::exists(datei, ec)) {
    (void)common::DateiSperren(datei, false);
    (void)d.setIndexName({});
    auto geladen = d.loadFromFile(datei);
    if (!geladen) {
      texts::MsgBox(GetTextSprache(kTextLadenFehler) + " " + datei.string() + "\r\n" + geladen.error().text);
      ok = false;
    }
  }
  if (sperren) (void)common::DateiSperren(datei, true);
  return ok;
}

std::vector<common::ZTWDatei> SeitenListe(const fs::path& ordner, const std::optional<std::string>& sendeListe) {
  std::vector<std::string> erlaubt;
  // No list at all lets every page through, while an empty one lets none through.
  if (sendeListe)
    for (const std::string& n : common::TextInArray("+", *sendeListe))
      if (!n.empty()) erlaubt.push_back(foldCaseUtf8(Trimmen(n)));
  std::vector<common::ZTWDatei> liste;
  for (const fs::path& datei : DateienMit(ordner, ".ztw")) {
    const std::string name = datei.stem().string();
    if (sendeListe && std::find(erlaubt.begin(), erlaubt.end(), foldCaseUtf8(name)) == erlaubt.end()) continue;
    common::ZTWDatei z;
    z.Datei = name;
    if (const auto datum = common::DateiDatumLokal(datei)) z.Datum = common::DatumZeitStempel(*datum);
    liste.push_back(z);
  }
  // Oldest first; the same date keeps the folder's order.
  std::stable_sort(liste.begin(), liste.end(),
                   [](const common::ZTWDatei& a, const common::ZTWDatei& b) { return a.Datum < b.Datum; });
  // Numbered only after sorting, so 0 is the oldest page.
  for (std::size_t i = 0; i < liste.size(); ++i) liste[i].Nr = static_cast<std::int32_t>(i);
  return liste;
}

// Joins the names with "+", the separator SeitenListe splits at: pages A and B give "A+B", and no
// pages give an empty text.
std::string SeitenFormel(const std::vector<common::ZTWDatei>& liste) {
  std::string formel;
  for (const common::ZTWDatei& z : liste) formel += (formel.empty() ? "" : "+") + z.Datei;
  return formel;
}

// Up to step 3 nothing is changed, so cancelling or a missing file leaves the working data as it
// was. After that there is no way back: single failures do not end the restore, and it returns
// Fertig. stand is filled only at the very end, so an early return leaves the caller's copy
// untouched.
WiederherstellenErgebnis Wiederherstellen(const WiederherstellenEingabe& eingabe, common::TDataSets& form,
                                          WiederherstellenStand* stand) {
  common::KavroZustand& z = common::Zustand();
  exchange::PlanZustand& plan = exchange::Plan();
  const fs::path& ordner = eingabe.Ordner;
  WiederherstellenStand s;

  // Steps 1-3: what the operator must confirm, what must be there.
  if (eingabe.Geraet.empty()) {
    if (texts::MsgBox(GetTextSprache(kTextGeraetUnbekannt) + "\r\n" + GetTextSprache(kTextTrotzdemLaden),
                      GetTextSprache(kTitelWiederherstellen), texts::kMbIconWarning | texts::kMbYesNo) != texts::kIdYes)
      return WiederherstellenErgebnis::Abgebrochen;
    // The operator's yes to an unknown device counts as confirmation, and step 4 does not take it
    // back.
    s.Bestaetigt = true;
  }
  if (!FehlendeRedaktionsdateien(ordner).empty()) {
    texts::MsgBox(GetTextSprache(kTextRedaktionsdateiFehlt) + "\r\n" + GetTextSprache(kTextNichtLadbar),
                  GetTextSprache(kTitelNichtLadbar), texts::kMbIconError | texts::kMbOk);
    return WiederherstellenErgebnis::DateiFehlt;
  }
  // Asks once for each table marked as faulty, and a single no ends the restore.
  for (const bool fehlerhaft : eingabe.TabFehlerhaft) {
    if (!fehlerhaft) continue;
    if (texts::MsgBox(GetTextSprache(kTextFehlerhaft), GetTextSprache(kTitelFehlerhaft),
                      texts::kMbIconQuestion | texts::kMbYesNo) != texts::kIdYes)
      return WiederherstellenErgebnis::Abgebrochen;
  }

  // Steps 4-6: whose backup it is, and the device values it carries.
  s.SicherungsNr = SicherungsGeraeteNr(ordner, eingabe.Geraet, z.oKavro.KundenNr);
  // Otherwise only a backup of the current device is confirmed. This decides where the INI goes in
  // step 13 and whether content and logo count as changed for the next send.
  if (!s.Bestaetigt) s.Bestaetigt = s.SicherungsNr == VergleichsGeraeteNr();
  const fs::path backupIni = ordner / (std::to_string(s.SicherungsNr) + ".ini");
  std::error_code ec;
  // An unknown device has number 0, which must not pick up a file called "0.ini".
  const bool hatIni = s.SicherungsNr > 0 && fs::is_regular_file(backupIni, ec);
  {
    // The current device's values are the defaults, so they remain in force without a backup INI
    // or where one of its keys is missing.
    std::int32_t firmware = z.oKavro.oGeraet.Firmware;
    std::int32_t controler = z.oKavro.oGeraet.ControlerArt;
    std::int32_t cluster = z.oKavro.oGeraet.Clustergroesse;
    if (hatIni) {
      const platform::IniFile ini(backupIni);
      firmware = ini.readInteger("KavroDeck", "Firmware", firmware);
      controler = ini.readInteger("KavroDeck", "ControlerArt", controler);
      cluster = ini.readInteger("KavroDeck", "Clustergroesse", cluster);
    }
    z.oKavro.Firmware = firmware;
    z.oKavro.ControlerArt = controler;
    z.oKavro.oGeraet.Clustergroesse = cluster;
  }

  // Steps 8-10: the working tables replaced by the backup's.
  const fs::path arbeit = z.pfad.Data_User;
  fs::create_directories(arbeit, ec);
  for (const common::Tabelle t : common::AlleTabellen) {
    common::DataSet& d = form.dSet(t);
    // A table that was never opened has no file name yet; with one set, a file left over from
    // earlier is deleted too.
    if (d.fileName().empty()) d.setFileName(arbeit / std::string(common::Schema(t).datei));
    DatenSetEntfernen(form, d);
  }
  for (const fs::path& datei : TabellenDateien(ordner)) {
    // A table is copied under the name the program loads it by.
    const common::TabellenSchema* schema = common::SchemaZuDatei(datei.filename().string());
    (void)Kopieren(datei, arbeit / (schema ? std::string(schema->datei) : datei.filename().string()));
  }
  // Found in any spelling, but copied under the fixed one.
  if (const auto playScr = platform::findNoCase(ordner, kPlaySCR)) (void)Kopieren(*playScr, arbeit / kPlaySCR);

  // Steps 11-12: older tables upgraded, then loaded.
  const auto daten = common::DatenXMLAktualisieren(arbeit);
  // Only a call that succeeded and returned false sets this; a failed one does not, and step 14
  // then leaves the numbers alone. The upgrades work on the copied files and so have to run before
  // XMLLad reads them.
  const bool datenAktualisiert = daten && !daten.value();
  (void)common::BlockXMLAktualisieren(arbeit);
  (void)common::DatenBlockXMLAktualisieren(arbeit);
  (void)common::ThumbsBigXMLAktualisieren(arbeit);
  (void)common::BlockzeitXMLAktualisieren(arbeit);
  for (const common::Tabelle t : {common::Tabelle::Daten, common::Tabelle::Block, common::Tabelle::DatenBlock,
                                  common::Tabelle::Blockzeit, common::Tabelle::Verzeichnis,
                                  common::Tabelle::DatenVerzeichnis})
    (void)XMLLad(arbeit / std::string(common::Schema(t).datei), form.dSet(t));
  for (const common::Tabelle t : {common::Tabelle::Thumbs, common::Tabelle::ThumbsBig}) {
    common::DataSet& d = form.dSet(t);
    const fs::path datei = arbeit / std::string(common::Schema(t).datei);
    d.setFileName(datei);
    // A backup need not contain thumbnails, so a missing table goes through DataSetNeuEinzeln
    // first, with its file name already set.
    if (!fs::exists(datei, ec)) form.DataSetNeuEinzeln(d);
    (void)XMLLad(datei, d);
  }

  // Step 13: the backup's device INI. Only a confirmed restore puts it in
  // place of the device's live INI; any other is opened from a copy in the
  // working folder, so that no other device's settings are overwritten.
  std::string sendeListe;
  if (hatIni) {
    s.GeraeteIni = (s.Bestaetigt ? fs::path(z.pfad.Data) : arbeit) / backupIni.filename();
    // If the copy fails, the INI opened before stays in use.
    if (Kopieren(backupIni, s.GeraeteIni)) z.iniGeraeteNr = std::make_shared<platform::IniFile>(s.GeraeteIni);
    if (z.iniGeraeteNrKavroPage) sendeListe = z.iniGeraeteNrKavroPage->readString("Transmit", "Senden");
  }
  // Step 14: an upgraded content table takes the picture numbers.
  if (datenAktualisiert) (void)DatenXMLAnpassen(form);

  // Step 15: the device memory list, the backup's copy overriding.
  {
    // The flag and the folder are set for the one call that follows. The flag then gets its former
    // value back, and the folder is cleared.
    const bool vorher = z.oKavro.Wiederherstellung;
    z.oKavro.Wiederherstellung = true;
    z.pfad.Wiederherstellen = ordner.string();
    (void)exchange::GeraetespeicherHolen();
    z.pfad.Wiederherstellen.clear();
    z.oKavro.Wiederherstellung = vorher;
  }

  // Steps 18-19: the page files and the send list.
  if (!z.pfad.KavroPage.empty()) {
    fs::create_directories(z.pfad.KavroPage, ec);
    for (const fs::path& seite : DateienMit(ordner, ".ztw")) (void)Kopieren(seite, fs::path(z.pfad.KavroPage) / seite.filename());
  }
  // Without a backup INI there is no send list to filter by, so every page in the backup is taken.
  const auto seiten = SeitenListe(ordner, hatIni ? std::optional<std::string>(sendeListe) : std::nullopt);
  s.SeitenFormel = SeitenFormel(seiten);
  if (z.iniGeraeteNrKavroPage) common::GEraetNrKavroPageIniWritestring("Transmit", "Senden", "\"" + s.SeitenFormel + "\"");

  // Step 20.
  s.CreateEPG = z.iniGeraeteNr ? z.iniGeraeteNr->readBool("EPG", "CreateEPG", true) : true;

  // Steps 22 and 24: what the next send carries.
  const bool slave = z.oKavro.oGeraet.Slave;
  // A slave marks nothing for sending and becomes write-protected. Otherwise an unconfirmed backup
  // marks only Videotext, and a confirmed one all three.
  plan.bDatenGeaendert = !slave && s.Bestaetigt;
  plan.bLogoGeaendert = !slave && s.Bestaetigt;
  plan.bVideotextGeaendert = !slave;
  z.oKavro.Schreibschutz = slave;

  // Step 25: every table counts as changed.
  for (const common::Tabelle t : common::AlleTabellen) common::XMLGeaendertSetzen(common::Schema(t).dataSetName);

  // Steps 16, 21, 23 and 26: the main window as after opening the plan.
  plan.bPlanOffen = true;
  s.Caption = GetTextSprache(kTextCaption) + " " + GetTextSprache(kTextWiederhergestellt);
  const bool ohneVerbindung = !z.oKavro.ErstverbindungHergestellt;
  // Before a first connection the flag is set again although step 15 has just put it back, and
  // this time it stays set after the return.
  if (ohneVerbindung) z.oKavro.Wiederherstellung = true;
  exchange::Rufen(Hauptfenster().Wiederhergestellt, "HauptfensterDienste.Wiederhergestellt", s.Caption,
                  hatIni ? s.GeraeteIni.string() : std::string(), ohneVerbindung);
  if (stand) *stand = s;
  return WiederherstellenErgebnis::Fertig;
}

}  // namespace kavro::planner::settings
