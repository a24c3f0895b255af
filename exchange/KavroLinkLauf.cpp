// The KavroLink run of the teletext jobs and the reading of its protocol.
#include <algorithm>
#include <cctype>
#include <sstream>
#include <system_error>

#include "common/DateiFunktionen.h"
#include "common/DatenLog.h"
#include "common/FirmwareGrenzen.h"
#include "common/ProcessRunner.h"
#include "common/Records.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "exchange/RedundanzRegeln.h"
#include "exchange/Senden.h"
#include "exchange/SitzungsZugang.h"
#include "exchange/Videotext.h"
#include "devicelink/CoderLink.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/Process.h"
#include "platform/TextCodec.h"

namespace kavro::exchange {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kVersionsText = "KavroLink Version: ";
constexpr std::string_view kZuVieleTafeln = "Videotexttafeln es sind aber nur";
// The first version that writes the load file the devices read.
constexpr int kMindestVersion = 20025;

std::string Text(int nr) { return texts::GetTextSprache(nr); }

std::string Nummer() { return std::to_string(common::Zustand().oKavro.KundenNr); }

// "3.01" -> 30001: the major number followed by up to four places of the
// minor number as four digits.
int VersionsNummer(std::string_view zeile) {
  const auto pos = zeile.find(kVersionsText);
  std::string version;
  for (std::size_t i = pos + kVersionsText.size(); i < zeile.size(); ++i) {
    const char c = zeile[i];
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.') break;
    version += c;
  }
  const auto punkt = version.find('.');
  const std::string haupt = version.substr(0, punkt);
  std::string neben = punkt == std::string::npos ? std::string() : version.substr(punkt + 1, 4);
  neben.erase(std::remove(neben.begin(), neben.end(), '.'), neben.end());
  int h = 0;
  int n = 0;
  try {
    if (!haupt.empty()) h = std::stoi(haupt.substr(0, 5));
    if (!neben.empty()) n = std::stoi(neben);
  } catch (const std::exception&) {
    return 0;
  }
  return h * 10000 + n;
}

}  // namespace

fs::path VideotextArbeitsDatei(std::string_view endung) {
  return platform::privateWorkDir() / (Nummer() + std::string(endung));
}

// KavroLink writes its protocol into the folder it runs in: the private work
// folder, where the rest of its output lands too (the App folder may be
// read-only).
fs::path KavroLinkProtokollDatei() { return platform::privateWorkDir() / "LkProt.txt"; }

std::string KavroLinkProtokollLesen() {
  return platform::decodeToUtf8(common::DateiLesen(KavroLinkProtokollDatei()), platform::CodePage::Cp1252);
}

bool KavroLinkVersionPruefen(std::string_view protokoll, bool versionPruefen, bool anzahlPruefen) {
  std::istringstream zeilen{std::string(protokoll)};
  std::string zeile;
  while (std::getline(zeilen, zeile)) {
    if (versionPruefen && zeile.find(kVersionsText) != std::string::npos &&
        VersionsNummer(zeile) < kMindestVersion) {
      const std::string text = Text(1684) + " 17.11.2010 " + Text(1685) + "\r\n" + Text(1686) + " " +
                               common::Zustand().pfad.App + " " + Text(1687);
      LaufMeldung(text, Text(1433), texts::kMbIconError);
      return false;
    }
    if (anzahlPruefen && zeile.find(kZuVieleTafeln) != std::string::npos) {
      // Shown also in the middle of a send: the rest of the update goes out,
      // the teletext does not.
      LaufMeldung(Text(1089) + "\r\n" + Text(1433), Text(1434), texts::kMbIconError);
      return false;
    }
  }
  return true;
}

bool KavroLinkQuelleFehlt(std::string_view protokoll) {
  std::istringstream zeilen{std::string(protokoll)};
  std::string zeile;
  while (std::getline(zeilen, zeile)) {
    const auto datei = zeile.find("Datei ");
    if (datei != std::string::npos && zeile.find(" nicht gefunden!", datei) != std::string::npos) return true;
  }
  return false;
}

bool KavroLinkStarten(bool indexModus) {
  common::KavroZustand& z = common::Zustand();
  if (!z.iniGeraeteNrKavroPage) return true;
  std::error_code ec;
  fs::remove(KavroLinkProtokollDatei(), ec);
  // KavroLink takes as many pages as [EDITOR] PgCnt allows: the count the
  // device reported at the connect is what it holds.
  if (const std::int32_t seiten = z.oKavro.VideotextSeiten;
      seiten > 0 && z.iniGeraeteNrKavroPage->readInteger("EDITOR", "PgCnt", kStandardSeitenAnzahl) != seiten) {
    if (auto ok = z.iniGeraeteNrKavroPage->writeInteger("EDITOR", "PgCnt", seiten); !ok)
      common::DatenLogSchreiben("[EDITOR] PgCnt could not be written: " + ok.error().text);
  }

  const int tafeldatum = z.iniGeraeteNrKavroPage->readInteger("Transmit", "Tafeldatum", 3);
  std::string datum = ",1";
  if (tafeldatum == 3) {
    datum = ",0";
  } else if (!indexModus && tafeldatum == 2 && z.oKavro.Firmware >= common::FirmwareVersion().FwTafeldatum) {
    datum = ",0";
  }
  const std::string ini = (fs::path(z.pfad.DataGeraet) / (Nummer() + ".ini")).string();
  const std::string seiten = VideotextArbeitsDatei(".ztw").string();
  // KavroLink splits its job at ',' and Windows dropped the quotes around
  // each path: a path holding either would hand KavroLink another job.
  for (const std::string& pfad : {ini, seiten}) {
    if (pfad.find_first_of(",\"") != std::string::npos) {
      common::DatenLogSchreiben("KavroLink not started: the path " + pfad + " holds ',' or '\"'");
      return false;
    }
  }
  const std::string job = std::string(indexModus ? "/KI:" : "/CM:") + ini + "," + seiten + datum;
  const fs::path ladedatei = VideotextArbeitsDatei(".dat");
  fs::remove(ladedatei, ec);

  const fs::path app = z.pfad.App;
  const auto programm = platform::findProgram("KavroLink", app);
  // KavroLink reads the formula's page files from "KavroPage" below the
  // folder it runs in: there the work folder links to the page folder for
  // the run.
  const fs::path ordner = KavroLinkProtokollDatei().parent_path();
  const fs::path seitenLink = ordner / "KavroPage";
  fs::remove(seitenLink, ec);
  fs::create_directory_symlink(z.pfad.KavroPage.empty() ? app / "KavroPage" : fs::path(z.pfad.KavroPage), seitenLink,
                               ec);
  if (ec) common::DatenLogSchreiben("KavroLink: the page folder cannot be linked: " + ec.message());
  int exitCode = 0;
  std::string fehlerText;
  std::string ausgabe;
  const bool gestartet =
      programm && common::ProzessAusfuehren(*programm, {"/p1", job}, ordner, exitCode, fehlerText, ausgabe);
  fs::remove(seitenLink, ec);
  if (!gestartet) {
    common::DatenLogSchreiben("KavroLink could not be started: " + common::BefehlszeileText("KavroLink", {"/p1", job}));
    return false;
  }
  // The index mode writes no load file: its output is the index (which
  // KavroLink names in upper case).
  if (indexModus ? platform::findNoCase(ordner, Nummer() + ".idk").has_value() : fs::exists(ladedatei, ec))
    return true;
  common::DatenLogSchreiben("Error in KavroLink:\r\n" + KavroLinkProtokollLesen());
  return false;
}

}  // namespace kavro::exchange
