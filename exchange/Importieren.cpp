/*
 * Brings a backup container into an archive folder and the program's data folders. Importieren
 * creates one ImportLauf, whose Ausfuehren runs the steps in a fixed order and stops at the first
 * that fails. The steps hand their results on through the members: the unpacked folders, the
 * imported and target lists, the page names and the device number. Unpacking and checking come
 * first, so a bad list or name is found before anything in the target is written. Errors and
 * exceptions end in Importieren as one log line and one message box.
 */
#include "exchange/Importieren.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "common/Archivcontainer.h"
#include "common/DateiFunktionen.h"
#include "common/GeraeteIni.h"
#include "common/GeraeteSpeicherListe.h"
#include "common/GeraeteSpeicherSuche.h"
#include "common/ImportFehler.h"
#include "common/Log.h"
#include "common/Records.h"
#include "common/Textfunktionen.h"
#include "common/Zeitfunktionen.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "platform/ErrorCodes.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/TextCodec.h"

namespace kavro::exchange {

namespace fs = std::filesystem;
using platform::Error;
using platform::Result;

namespace {

constexpr int kTextBeginn = 2404;        // "Rücksicherung beginnt..."
constexpr int kTextEntpacken = 2410;     // " wird entpackt..."
constexpr int kTextDataEntpacken = 2413; // "\Data wird entpackt..."
constexpr int kTextImportBei = 2414;     // "Import bei" (archive files)
constexpr int kTextImportBeiData = 2415; // "Import bei" (data files)
constexpr int kTextFehler = 1578;        // "Fehler beim Importieren:"

constexpr std::string_view kInnererContainer = "dataxml.zip";
constexpr std::string_view kGeraeteIni = "TTX.ini";
constexpr std::string_view kGeraeteliste = "KavroDeck.ini";

// Changes only A to Z. Other bytes, such as those of umlauts, stay as they are, so two names
// differing in the case of an umlaut count as different.
std::string Klein(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  return text;
}

// The file of that name in the folder whatever its case; else the name as given.
fs::path ImOrdner(const fs::path& ordner, std::string_view name) {
  // Taking the spelling already on disk makes a copy replace "NEWS.MPG" when "news.mpg" is
  // imported, instead of putting a second file beside it.
  return platform::findNoCase(ordner, name).value_or(ordner / std::string(name));
}

// The number a content or logo file is named by ("0123" → 123); nothing for
// 0 and for anything but digits.
std::optional<std::int32_t> DateiNummer(const std::string& stamm) {
  // At most 9 digits, so the largest value, 999999999, fits into 32 bits and std::stoi cannot
  // overflow. The test for an empty name is needed because all_of is true for it and std::stoi
  // would throw.
  if (stamm.empty() || stamm.size() > 9 || !std::all_of(stamm.begin(), stamm.end(), [](char c) {
        return c >= '0' && c <= '9';
      }))
    return std::nullopt;
  const std::int32_t n = std::stoi(stamm);
  if (n == 0) return std::nullopt;
  return n;
}

// A memory list; a missing file is an empty list, a line that cannot be read
// stops the import (the merged list would lose the lines after it).
Result<common::PDatenArray> ListeLesen(const fs::path& ordner, std::string_view name) {
  const auto datei = platform::findNoCase(ordner, name);
  if (!datei) return common::PDatenArray{};
  auto zeilen = common::GeraetespeicherDateiLesen(*datei);
  if (!zeilen) return common::ImportNichtLesbar(*datei, zeilen.error().code, zeilen.error().text);
  common::PDatenArray liste;
  for (const std::string& zeile : *zeilen) {
    // Blank lines are passed over and do not count as unreadable.
    if (zeile.empty()) continue;
    auto eintrag = common::GeraetespeicherZeileLesen(zeile);
    if (!eintrag) return common::ImportListenZeile(*datei, eintrag.error().text);
    liste.push_back(std::move(*eintrag));
  }
  return liste;
}

// The pointer leads into the list itself and is valid only until the list changes; EintragSetzen
// may add an entry and move the elements. Null when the number is not listed.
const common::DatenArray* Suchen(const common::PDatenArray& liste, std::int32_t nummer) {
  std::int32_t index = -1;
  return common::BildNrSuchen(liste, nummer, index) ? &liste[static_cast<std::size_t>(index)] : nullptr;
}

// The entry takes the place of the list's entry of its number, or is added.
void EintragSetzen(common::PDatenArray& liste, const common::DatenArray& eintrag) {
  std::int32_t index = -1;
  if (common::BildNrSuchen(liste, eintrag.BildNr, index)) liste[static_cast<std::size_t>(index)] = eintrag;
  else liste.push_back(eintrag);
}

// Used for content files. Logo files are compared by SubNr alone.
bool GleicheFassung(const common::DatenArray& a, const common::DatenArray& b) {
  return a.SubNr == b.SubNr && a.GrafikFormat == b.GrafikFormat;
}

// Lists the files before the caller starts to copy, and sorts them because the order of a
// directory iterator is unspecified. Subfolders are not entered, so the files in Data do not show
// up in the listing of the scratch folder. A folder that cannot be opened gives an empty list.
std::vector<fs::path> DateienIn(const fs::path& ordner) {
  std::vector<fs::path> dateien;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(ordner, ec))
    if (e.is_regular_file(ec)) dateien.push_back(e.path());
  std::sort(dateien.begin(), dateien.end());
  return dateien;
}

// Turns the bool of DateiKopieren into a Result, so that KAVRO_PRUEFEN can pass the failure on
// with both paths.
Result<void> Kopieren(const fs::path& quelle, const fs::path& ziel) {
  if (!common::DateiKopieren(quelle, ziel)) return common::ImportNichtKopiert(quelle, ziel);
  return {};
}

// Leaves the surrounding method with the error when the expression failed. The expression is
// evaluated once, and the do/while makes the macro a single statement, so it can stand after an if
// or else without braces. Only the error is returned, which suits methods with any Result type.
#define KAVRO_PRUEFEN(ausdruck)            \
  do {                                     \
    auto ergebnis_ = (ausdruck);           \
    if (!ergebnis_) return ergebnis_.error(); \
  } while (0)

// A single import run. The page names and the counter only grow, and the target lists are merged
// in place, so an object is meant for one call of Ausfuehren.
class ImportLauf {
 public:
  ImportLauf(bool voll, const ImportStatus& status, const fs::path& container, std::int32_t sektion,
             std::int32_t geraeteNr, const fs::path& ziel)
      : voll_(voll), status_(status), container_(container), sektion_(sektion), geraeteNr_(geraeteNr), ziel_(ziel) {}

  const fs::path& Scratch() const { return s_; }

  // The order matters. Lists are written after the files they name were copied, and the pages come
  // before the device INI, because choosing free page names rewrites that INI in the scratch
  // folder. When a step fails, the copies made so far stay and so does the scratch folder; the
  // next import of a container with the same stem deletes it.
  Result<std::int32_t> Ausfuehren() {
    KAVRO_PRUEFEN(Entpacken());
    KAVRO_PRUEFEN(Lesen());
    KAVRO_PRUEFEN(ArchivDateienUebernehmen());
    KAVRO_PRUEFEN(ListenSchreiben());
    KAVRO_PRUEFEN(SeitenUebernehmen());
    KAVRO_PRUEFEN(GeraeteIniInstallieren());
    KAVRO_PRUEFEN(DatenUebernehmen());
    if (auto weg = common::DelDir(s_); !weg) common::LogSchreiben("Import: " + weg.error().text);
    status_("");
    return anzahl_;
  }

 private:
  // Steps 1 and 2: the scratch folder, the container and its inner one.
  Result<void> Entpacken() {
    status_(texts::GetTextSprache(kTextBeginn));
    if (common::Zustand().pfad.Data.empty()) return common::ImportKeinDatenordner();
    std::string stamm = container_.stem().string();
    // The stem becomes a folder that is deleted and created again below, so it must be one plain
    // name; anything else is replaced by "import". "backup.zip" is unpacked into
    // Archiv/import/backup.
    if (!common::IstBlosserDateiname(stamm)) stamm = "import";
    s_ = fs::path(common::Zustand().pfad.Data) / "Archiv" / "import" / stamm;
    std::error_code ec;
    // Leftovers of an earlier run must go first: the later steps take whatever files lie in the
    // folder and would import them too.
    if (fs::exists(s_, ec))
      if (auto weg = common::DelDir(s_); !weg) return common::ImportKeinSchreibzugriff(s_, weg.error().text);
    fs::create_directories(s_, ec);
    if (ec) return common::ImportKeinSchreibzugriff(s_, ec.message());

    status_(s_.string() + texts::GetTextSprache(kTextEntpacken));
    KAVRO_PRUEFEN(common::ContainerEntpacken(container_, s_));
    sData_ = s_ / "Data";
    fs::create_directories(sData_, ec);
    status_(s_.string() + texts::GetTextSprache(kTextDataEntpacken));
    const auto innen = platform::findNoCase(s_, kInnererContainer);
    if (!innen) return common::ImportDateiFehlt(container_, kInnererContainer);
    KAVRO_PRUEFEN(common::ContainerEntpacken(*innen, sData_));
    // A failed removal is ignored. Step 4 takes only files named by a number, so a dataxml.zip
    // left behind is passed over.
    fs::remove(*innen, ec);
    return {};
  }

  // Step 3 and the checks of what comes from outside, before the archive is
  // touched: the lists, the page names and the device number.
  Result<void> Lesen() {
    auto importArchiv = ListeLesen(sData_, common::GeraetespeicherArchivDatei);
    if (!importArchiv) return importArchiv.error();
    importArchiv_ = std::move(*importArchiv);
    auto importDateien = ListeLesen(sData_, common::ArchivDateienDatei);
    if (!importDateien) return importDateien.error();
    importDateien_ = std::move(*importDateien);

    // The target lists are loaded here and changed only in memory during step 4; ListenSchreiben
    // puts them on disk.
    zData_ = ziel_ / "Data";
    auto zielArchiv = ListeLesen(zData_, common::GeraetespeicherArchivDatei);
    if (!zielArchiv) return zielArchiv.error();
    zielArchiv_ = std::move(*zielArchiv);
    auto zielDateien = ListeLesen(zData_, common::GeraeteDateienDatei);
    if (!zielDateien) return zielDateien.error();
    zielDateien_ = std::move(*zielDateien);
    auto zielArchivDateien = ListeLesen(zData_, common::ArchivDateienDatei);
    if (!zielArchivDateien) return zielArchivDateien.error();
    zielArchivDateien_ = std::move(*zielArchivDateien);

    if (const auto ini = platform::findNoCase(sData_, kGeraeteIni)) {
      // Stays empty when the container holds no TTX.ini; steps 6 and 7 test for that.
      geraeteIni_ = *ini;
      // The mixing formula joins page names with "+", so "news+sport" gives two pages. Each name
      // later becomes part of a file path, hence the check that it is a plain file name.
      for (const std::string& name : common::TextInArray("+", platform::IniFile(*ini).readString("Transmit", "Senden"))) {
        if (name.empty()) continue;
        if (!common::IstBlosserDateiname(name))
          return common::ImportKeinDateiname(name, *ini);
        seiten_.push_back(name);
      }
    }

    // 0 means that the caller named no device, and the number is taken from the imported device
    // list. A text that is no number, or a negative one, stops the import; without a list file the
    // number stays 0, which makes step 8 take nearly every file.
    if (geraeteNr_ == 0) {
      if (const auto deck = platform::findNoCase(sData_, kGeraeteliste)) {
        const std::string nr = platform::IniFile(*deck).readString("Geraet", "Nr");
        const auto zahl = common::TextInZahl(nr);
        if (!nr.empty() && (!zahl || *zahl < 0))
          return common::ImportGeraeteNr(nr);
        if (zahl) geraeteNr_ = *zahl;
      }
    } else if (geraeteNr_ < 0) {
      return common::ImportGeraeteNr(std::to_string(geraeteNr_));
    }
    return {};
  }

  // Step 4: content files (".mpg", ".ts") by the archive list, logo files
  // (".elg" with their ".png") by the named-file list.
  Result<void> ArchivDateienUebernehmen() {
    for (const fs::path& datei : DateienIn(s_)) {
      const std::string name = datei.filename().string();
      status_(texts::GetTextSprache(kTextImportBei) + name);
      const std::string endung = Klein(datei.extension().string());
      const auto n = DateiNummer(datei.stem().string());
      if (!n) continue;
      if (endung == ".mpg" || endung == ".ts") {
        const common::DatenArray* i = Suchen(importArchiv_, *n);
        const common::DatenArray* a = Suchen(zielArchiv_, *n);
        if (i && a && GleicheFassung(*i, *a) && platform::findNoCase(ziel_, name)) continue;
        if (!i) continue;
        KAVRO_PRUEFEN(Kopieren(datei, ImOrdner(ziel_, name)));
        // Set only after the copy worked. The pointer a must not be used from here on, since the
        // target list may have moved; i points into the imported list, which stays unchanged.
        EintragSetzen(zielArchiv_, *i);
        ++anzahl_;
      } else if (endung == ".elg") {
        // Logo files count from 1, but the lists hold them behind ErsteLogoNr: "12.elg" is entry
        // ErsteLogoNr + 12.
        const std::int32_t nummer = common::ErsteLogoNr + *n;
        const common::DatenArray* i = Suchen(importDateien_, nummer);
        const common::DatenArray* a = Suchen(zielDateien_, nummer);
        if (i && a && i->SubNr == a->SubNr && platform::findNoCase(ziel_, name)) continue;
        if (!i) continue;
        KAVRO_PRUEFEN(Kopieren(datei, ImOrdner(ziel_, name)));
        const std::string vorschau = datei.stem().string() + ".png";
        // The preview is optional; a logo without a ".png" is still imported.
        if (const auto png = platform::findNoCase(s_, vorschau))
          KAVRO_PRUEFEN(Kopieren(*png, ImOrdner(ziel_, png->filename().string())));
        // A logo is entered in both the device's and the archive's list of named files, although
        // only the device's list was compared.
        EintragSetzen(zielDateien_, *i);
        EintragSetzen(zielArchivDateien_, *i);
        ++anzahl_;
      }
    }
    return {};
  }

  // Step 5: the merged lists, and the device's own list as imported.
  Result<void> ListenSchreiben() {
    // The error code is not looked at here; a folder that could not be made shows up as a failed
    // write just below.
    std::error_code ec;
    fs::create_directories(zData_, ec);
    for (const auto& [name, liste] : {std::pair{common::GeraetespeicherArchivDatei, &zielArchiv_},
                                      std::pair{common::GeraeteDateienDatei, &zielDateien_},
                                      std::pair{common::ArchivDateienDatei, &zielArchivDateien_}}) {
      const fs::path datei = ImOrdner(zData_, name);
      if (auto r = common::GeraetespeicherDateiSchreiben(datei, *liste); !r)
        return common::ImportKeinSchreibzugriff(datei, r.error().text);
    }
    // This list is replaced as a whole, not merged, whether or not the import is a full one. A
    // container without it leaves the target's list as it was.
    if (const auto speicher = platform::findNoCase(sData_, common::GeraetespeicherDatei))
      KAVRO_PRUEFEN(Kopieren(*speicher, ImOrdner(zData_, common::GeraetespeicherDatei)));
    return {};
  }

  // Step 6: every page file of the mixing formula under the first free name
  // of the page folder (news, news_1, news_2 ...); the formula names them.
  Result<void> SeitenUebernehmen() {
    if (geraeteIni_.empty()) return {};
    const fs::path seitenOrdner = common::Zustand().pfad.KavroPage;
    std::vector<std::string> gewaehlt;
    for (const std::string& name : seiten_) {
      const auto seite = platform::findNoCase(sData_, name + ".ztw");
      // A page named in the formula but absent from the container is left out, and so drops out of
      // the new formula too.
      if (!seite) continue;
      if (seitenOrdner.empty()) {
        common::LogSchreiben("Import: no page folder for \"" + name + "\"");
        continue;
      }
      std::string frei = name;
      // Existing pages are not overwritten. If "news" and "news_1" are taken, the page is stored
      // as "news_2".
      for (int i = 1; platform::findNoCase(seitenOrdner, frei + ".ztw"); ++i) frei = name + "_" + std::to_string(i);
      std::error_code ec;
      fs::create_directories(seitenOrdner, ec);
      KAVRO_PRUEFEN(Kopieren(*seite, seitenOrdner / (frei + ".ztw")));
      gewaehlt.push_back(frei);
    }
    // Written into the scratch copy of the INI, which the next steps install, so the device's
    // formula names the pages as they were stored, for example "news_2+sport". If no page was
    // taken, the formula becomes empty.
    std::string formel;
    for (const std::string& name : gewaehlt) formel += (formel.empty() ? "" : "+") + name;
    platform::IniFile ini(geraeteIni_);
    if (auto r = ini.writeString("Transmit", "Senden", formel); !r)
      return common::ImportKeinSchreibzugriff(geraeteIni_, r.error().text);
    return {};
  }

  // Step 7: the imported device INI as the device's editor INI.
  Result<void> GeraeteIniInstallieren() {
    if (geraeteNr_ <= 0) return {};
    // A reference to the shared paths: a device folder filled in here stays set after the import.
    // One that is already set is used as it stands.
    common::RPfad& pfad = common::Zustand().pfad;
    if (pfad.DataGeraet.empty()) pfad.DataGeraet = (fs::path(pfad.Data) / std::to_string(geraeteNr_)).string();
    std::error_code ec;
    fs::create_directories(pfad.DataGeraet, ec);
    if (ec) return common::ImportKeinSchreibzugriff(pfad.DataGeraet, ec.message());
    if (!geraeteIni_.empty())
      KAVRO_PRUEFEN(Kopieren(geraeteIni_, ImOrdner(pfad.DataGeraet, std::to_string(geraeteNr_) + ".ini")));
    return {};
  }

  // Step 8: the data files. A full import takes the tables and the device's
  // INI, and the device's keys of the imported device list; without a device
  // number every file is taken, except the memory lists, which step 5 merged.
  Result<void> DatenUebernehmen() {
    const std::string ini = std::to_string(geraeteNr_) + ".ini";
    const std::string vaz = std::to_string(geraeteNr_) + ".vaz";
    // Names of the lists left out when every file is taken; copying them would overwrite the
    // merged lists that step 5 has just written. Held in lower case for the comparison with klein.
    const std::set<std::string> gemischt = {Klein(std::string(common::GeraetespeicherDatei)),
                                            Klein(std::string(common::GeraetespeicherArchivDatei)),
                                            Klein(std::string(common::GeraeteDateienDatei)),
                                            Klein(std::string(common::ArchivDateienDatei))};
    for (const fs::path& datei : DateienIn(sData_)) {
      const std::string name = datei.filename().string();
      const std::string klein = Klein(name);
      status_(texts::GetTextSprache(kTextImportBeiData) + name);
      const bool tabelleOderIni = Klein(datei.extension().string()) == ".xml" || klein == Klein(ini);
      if ((voll_ && tabelleOderIni) || (geraeteNr_ == 0 && !gemischt.count(klein)))
        KAVRO_PRUEFEN(Kopieren(datei, ImOrdner(zData_, name)));
      // The device list of this PC also holds other devices, so single keys are carried over
      // instead of replacing it with the imported file.
      if (voll_ && klein == Klein(std::string(kGeraeteliste))) KAVRO_PRUEFEN(GeraeteSchluesselUebernehmen(datei));
      if (geraeteNr_ > 0 && klein == Klein(vaz)) {
        // The ".vaz" file goes to the program folder, not to the data folder. Without a program
        // folder it is only logged and the import goes on.
        const std::string& programm = common::Zustand().pfad.Pfad;
        if (programm.empty()) common::LogSchreiben("Import: no program folder for \"" + name + "\"");
        else KAVRO_PRUEFEN(Kopieren(datei, fs::path(programm) / vaz));
      }
    }
    return {};
  }

  // Every key of the imported device's section but its archive folder, which
  // belongs to the PC it came from.
  Result<void> GeraeteSchluesselUebernehmen(const fs::path& deck) {
    common::KavroZustand& z = common::Zustand();
    // The list object the program already holds is preferred; the file is opened from the data
    // folder only when there is none.
    std::shared_ptr<platform::IniFile> liste = z.iniKavroDeck;
    if (!liste) liste = std::make_shared<platform::IniFile>(fs::path(z.pfad.Data) / std::string(kGeraeteliste));
    const platform::IniFile quelle(deck);
    const std::string sektion = "Geraet" + std::to_string(sektion_);
    for (const std::string& schluessel : quelle.readSection("Geraet")) {
      if (platform::equalsNoCase(schluessel, "Duplikatpfad")) continue;
      const std::string wert = quelle.readString("Geraet", schluessel);
      if (auto r = liste->writeString(sektion, schluessel, wert); !r)
        return common::ImportKeinSchreibzugriff(liste->path(), r.error().text);
      // Values of secret keys are masked, so that they do not end up in the log.
      common::LogSchreiben("Import: [" + sektion + "] " + schluessel + "=" +
                           (common::IstGeheimerSchluessel(schluessel) ? std::string("***") : wert));
    }
    return {};
  }

  bool voll_;
  // Held by reference: the caller's status function must outlive the run.
  const ImportStatus& status_;
  fs::path container_;
  std::int32_t sektion_;
  std::int32_t geraeteNr_;
  fs::path ziel_;
  // In order: the scratch folder, its Data folder, the target's Data folder, and the path of the
  // unpacked TTX.ini.
  fs::path s_, sData_, zData_, geraeteIni_;
  common::PDatenArray importArchiv_, importDateien_, zielArchiv_, zielDateien_, zielArchivDateien_;
  std::vector<std::string> seiten_;
  // Counts copied content and logo files only; pages, lists and data files do not add to it.
  std::int32_t anzahl_ = 0;
};

#undef KAVRO_PRUEFEN

}  // namespace

// Returns the number of files taken over. 0 stands for a failure as well as for a run that found
// nothing new to copy, so the value alone does not tell the two apart.
std::int32_t Importieren(bool voll, const ImportStatus& status, const fs::path& container, std::int32_t sektion,
                         std::int32_t geraeteNr, const fs::path& zielArchiv) {
  // The steps call status without testing it, so a missing one is refused before anything is
  // unpacked.
  if (!status) {
    common::LogSchreiben("Import of \"" + container.string() + "\" not started: no status label");
    return 0;
  }
  std::string grund;
  try {
    ImportLauf lauf(voll, status, container, sektion, geraeteNr, zielArchiv);
    auto ergebnis = lauf.Ausfuehren();
    if (ergebnis) return *ergebnis;
    grund = ergebnis.error().text;
  } catch (const std::exception& e) {
    grund = e.what();
  }
  common::LogSchreiben("Import of \"" + container.string() + "\" failed: " + grund);
  texts::MsgBox(texts::GetTextSprache(kTextFehler) + " " + grund);
  return 0;
}

}  // namespace kavro::exchange
