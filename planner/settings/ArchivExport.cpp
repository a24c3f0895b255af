/*
 * Packs a device's archive folder into one export file, phrases the result messages for export and
 * import, and has the reconciliation tool write an archive onto its device. ArchivExportieren
 * first refreshes the copies in "Data", then packs that folder into the inner container, and then
 * packs this container with the archive folder's own files. Both rounds take their list from
 * ArchivDateien and write it through CompressFiles, so they share the same filter and order. The
 * tool run goes from the argument list through the process runner to ArchivAbgleichMeldung, which
 * alone decides between success and failure.
 */
#include "planner/settings/ArchivExport.h"

#include <algorithm>
#include <system_error>

#include "common/Archivcontainer.h"
#include "common/ProcessRunner.h"
#include "common/Records.h"
#include "common/texts/FehlerCodes.h"
#include "common/texts/Sprache.h"
#include "platform/ErrorCodes.h"
#include "platform/IniFile.h"
#include "platform/Process.h"
#include "platform/TextCodec.h"

namespace kavro::planner::settings {

using platform::foldCaseUtf8;

namespace {

namespace fs = std::filesystem;
using platform::Error;
using texts::GetTextSprache;

constexpr int kTextWirdGepackt = 2560;
constexpr int kTextExportFertig = 1572;
constexpr int kTextExportFehler = 1573;
constexpr int kTextImportFertig = 1574;
constexpr int kTextClipsImportiert = 1575;
constexpr int kTextAbgleichFehler = 1589;
constexpr int kTextAbgleichOk = 1590;
constexpr int kErsterAusgangsCode = 3000;  // from here on the tool reports an outcome, not a failure

constexpr const char* kGeraeteliste = "KavroDeck.ini";
constexpr const char* kGeraeteIniKopie = "TTX.ini";

// Failures to create, copy or delete something carry this code; a folder, list or content that is
// not there is returned as kErrNotFound instead.
Error Fehler(const fs::path& wo, const std::string& warum) {
  return Error{platform::kErrFileIo, "\"" + wo.string() + "\": " + warum};
}

// The device's section of the device list as section [Geraet] of the
// archive's own copy, key by key.
platform::Result<void> GeraetelisteKopieren(std::int32_t sektion, const fs::path& ziel) {
  const std::shared_ptr<platform::IniFile>& liste = common::Zustand().iniKavroDeck;
  if (!liste) return Error{platform::kErrNotFound, std::string("the device list \"") + kGeraeteliste + "\" is not open"};
  // Section number 3 reads [Geraet3], while the copy is written without the number and so does not
  // depend on the device's place in the list.
  const std::string quelle = "Geraet" + std::to_string(sektion);
  platform::IniFile kopie(ziel);
  for (const std::string& schluessel : liste->readSection(quelle))
    if (auto r = kopie.writeString("Geraet", schluessel, liste->readString(quelle, schluessel)); !r) return r;
  return {};
}

}  // namespace

std::vector<fs::path> ArchivDateien(const fs::path& ordner) {
  std::vector<fs::path> dateien;
  std::error_code ec;
  // With ec passed, a folder that cannot be opened gives an empty range, so the caller gets an
  // empty list and no exception.
  for (const auto& e : fs::directory_iterator(ordner, ec)) {
    const std::string name = e.path().filename().string();
    if (name.empty() || name.front() == '.') continue;
    // file_size reports a failure as the largest possible value, not as 0, so ec is tested last to
    // drop a file whose size cannot be read.
    if (!e.is_regular_file(ec) || e.file_size(ec) == 0 || ec) continue;
    dateien.push_back(e.path());
  }
  // The order Windows lists a folder in: by name, without case.
  std::sort(dateien.begin(), dateien.end(), [](const fs::path& a, const fs::path& b) {
    const std::string ka = foldCaseUtf8(a.filename().string());
    const std::string kb = foldCaseUtf8(b.filename().string());
    // Names that differ only in case fold to the same key; the unfolded names then decide, which
    // keeps the order the same from run to run.
    return ka != kb ? ka < kb : a.filename() < b.filename();
  });
  return dateien;
}

platform::Result<void> CompressFiles(const std::vector<fs::path>& Files, const fs::path& Filename,
                                     const PackStatus& status) {
  // An empty list counts as success, so a caller that goes on to use the container has to test the
  // list itself, as ArchivExportieren does with innen.
  if (Files.empty()) return {};
  return common::ContainerSchreiben(Filename, Files, [&status](const fs::path& datei) {
    // The status may be left out, and calling an empty std::function would throw.
    if (status) status(datei.filename().string() + GetTextSprache(kTextWirdGepackt));
  });
}

std::string ExportVorschlag(std::int32_t geraeteNr) { return std::to_string(geraeteNr) + ".zip"; }

// Only the last extension is replaced: "4711" and "4711.zip" both give "4711.zip", but "Studio
// 2.1" gives "Studio 2.zip".
fs::path ExportDateiname(const fs::path& gewaehlt) {
  fs::path p = gewaehlt;
  p.replace_extension(".zip");
  return p;
}

platform::Result<void> ArchivExportieren(std::int32_t sektion, std::int32_t geraeteNr, const fs::path& archiv,
                                         const fs::path& geraeteIniOrdner, const fs::path& exportDatei,
                                         const PackStatus& status) {
  std::error_code ec;
  if (!fs::is_directory(archiv, ec)) return Error{platform::kErrNotFound, "\"" + archiv.string() + "\" does not exist"};
  const fs::path data = archiv / "Data";
  // The return value is false for a folder that already exists, so only ec tells a failure.
  fs::create_directories(data, ec);
  if (ec) return Fehler(data, ec.message());

  if (auto r = GeraetelisteKopieren(sektion, data / kGeraeteliste); !r) return r;
  const fs::path geraeteIni = geraeteIniOrdner / (std::to_string(geraeteNr) + ".ini");
  // The device INI is optional: without a folder or file the export goes on. An empty folder is
  // ruled out first, as "4711.ini" would otherwise be looked up in the current directory.
  if (!geraeteIniOrdner.empty() && fs::is_regular_file(geraeteIni, ec)) {
    fs::copy_file(geraeteIni, data / kGeraeteIniKopie, fs::copy_options::overwrite_existing, ec);
    if (ec) return Fehler(data / kGeraeteIniKopie, ec.message());
  }

  // Listed only after both copies are in place, otherwise they would be missing from the inner
  // container.
  const std::vector<fs::path> innen = ArchivDateien(data);
  if (innen.empty())
    return Error{platform::kErrNotFound, "\"" + data.string() + "\" holds no file to pack, so there is no \"" +
                                             kInnererContainer + "\""};
  const fs::path inner = archiv / kInnererContainer;
  if (auto r = CompressFiles(innen, inner, status); !r) return r;

  // The folder is listed after the inner container was written into it, which is how that file
  // gets in a second time. ArchivDateien skips folders, so the contents of "Data" reach the export
  // only inside the inner container.
  std::vector<fs::path> aussen = {inner};
  for (const fs::path& datei : ArchivDateien(archiv)) aussen.push_back(datei);
  if (auto r = CompressFiles(aussen, exportDatei, status); !r) return r;

  fs::remove(inner, ec);
  if (ec) return Fehler(inner, ec.message());
  return {};
}

std::string ExportMeldung(const platform::Result<void>& ergebnis) {
  if (ergebnis) return GetTextSprache(kTextExportFertig);
  return GetTextSprache(kTextExportFehler) + " " + ergebnis.error().text;
}

// The count is followed directly by text 1575, so any space between them has to come from that
// text.
std::string ImportMeldung(std::int32_t anzahl) {
  return GetTextSprache(kTextImportFertig) + " " + std::to_string(anzahl) + GetTextSprache(kTextClipsImportiert);
}

// The device goes in under two numbers: device 4711 in section 3 gives "Master=4711" and
// "IndexMaster=3", and swapping them would still build a valid-looking list.
std::vector<std::string> ArchivAufGeraetArgumente(std::int32_t geraeteNr, const fs::path& archiv,
                                                  std::int32_t sektion) {
  // One argument each; no quoting needed, as no shell reads them.
  return {"Master=" + std::to_string(geraeteNr),
          "Slave=0",
          "Archiv=" + archiv.string(),
          "MasterAbgleichen=1",
          "Protokoll=1",
          "Fenster=1",
          "Schliessen=1",
          "GeraetespeicherAusArchiv=0",
          "IndexMaster=" + std::to_string(sektion)};
}

// Code 0 shows the tool's own error output with the success text. Code 1023 shows the text of that
// code with the failure text, and code 3000 shows its code text too, but with the success text.
AbgleichMeldung ArchivAbgleichMeldung(int exitCode, const std::string& fehlerAusgabe) {
  const std::string text = exitCode == 0 ? fehlerAusgabe : texts::GetError(exitCode);
  AbgleichMeldung m;
  m.Ok = exitCode == 0 || exitCode >= kErsterAusgangsCode;
  m.Text = GetTextSprache(m.Ok ? kTextAbgleichOk : kTextAbgleichFehler) + " " + text;
  return m;
}

AbgleichMeldung ArchivAufGeraet(std::int32_t geraeteNr, const fs::path& archiv, std::int32_t sektion,
                                const fs::path& app) {
  const fs::path programm = platform::findProgram("KavroSync", app).value_or(app / "bin" / "KavroSync");
  // 0 would be read as success by ArchivAbgleichMeldung, so a failed start has to overwrite it.
  int exitCode = 0;
  std::string fehler;
  // Collected for the call only; it does not go into the message.
  std::string ausgabe;
  // Not started at all counts as the missing program: never a success.
  if (!common::ProzessAusfuehren(programm, ArchivAufGeraetArgumente(geraeteNr, archiv, sektion), app, exitCode, fehler,
                                 ausgabe))
    exitCode = common::kExitProgrammFehlt;
  return ArchivAbgleichMeldung(exitCode, fehler);
}

}  // namespace kavro::planner::settings
