/*
 * Makes a logo or banner with an external converter, sends it to the device and records it.
 * LogoSenden keeps a fixed order: settle the number, run KavroConv, upload, and only then write
 * the catalogue, the file lists and the archive folder, so an early return records nothing.
 * Failures up to the upload end the job, while a list or archive copy that cannot be written
 * afterwards is only logged. Paths, settings and both lists live in the shared Zustand(), whose
 * lists are changed in place.
 */
#include "exchange/LogoSenden.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <system_error>

#include "common/DateiFunktionen.h"
#include "common/DatenFilter.h"
#include "common/GeraeteIni.h"
#include "common/GeraeteSpeicherListe.h"
#include "common/KonverterAbfrage.h"
#include "common/Log.h"
#include "common/TabellenZugriff.h"
#include "common/Zeitfunktionen.h"
#include "common/cDaten.h"
#include "common/texts/Sprache.h"
#include "exchange/BildPixel.h"
#include "exchange/LogoBefehle.h"
#include "exchange/SitzungsZugang.h"
#include "platform/Files.h"

namespace kavro::exchange {

namespace {

namespace fs = std::filesystem;
using common::Filter;
using common::Zustand;

bool IstBanner(const common::TObj& a) { return a.VerzeichnisID == kBannerOrdner; }

// The prefix goes only into the log, not into sError; the caller sets FehlerNr or FehlerDatei
// itself.
void Fehlschlag(common::TObj& a, std::string& sError, const std::string& praefix, const std::string& text) {
  a.Fehler = 1;
  sError = text;
  common::LogSchreiben(praefix + text);
}

// Finds the entry of the number or appends one with sub number 1.
common::DatenArray& EintragFinden(common::PDatenArray& liste, std::int32_t datenID) {
  for (common::DatenArray& e : liste)
    if (e.Nr == datenID) return e;
  common::DatenArray neu;
  neu.Nr = neu.BildNr = datenID;
  neu.SubNr = 1;
  liste.push_back(neu);
  return liste.back();
}

void ListeSchreiben(const fs::path& datei, const common::PDatenArray& liste) {
  if (auto ok = common::GeraetespeicherDateiSchreiben(datei, liste); !ok)
    common::LogSchreiben(datei.string() + " could not be written: " + ok.error().text);
}

// "yyyymmdd hhnnss" of a file time in local time.
std::string DatumZeitText(fs::file_time_type zeit) {
  using namespace std::chrono;
  // File times have a clock of their own, so the value is converted to system time before
  // to_time_t can take it.
  const std::time_t t = system_clock::to_time_t(time_point_cast<system_clock::duration>(file_clock::to_sys(zeit)));
  std::tm lokal{};
  localtime_r(&t, &lokal);
  // tm counts years from 1900 and months from 0: tm_year 124 with tm_mon 0 is January 2024.
  const auto tag = local_days{year{lokal.tm_year + 1900} / month{static_cast<unsigned>(lokal.tm_mon + 1)} /
                              day{static_cast<unsigned>(lokal.tm_mday)}};
  return common::FormatDateTime("yyyymmdd hhnnss",
                                common::DatumZeit{tag + hours{lokal.tm_hour} + minutes{lokal.tm_min} + seconds{lokal.tm_sec}});
}

}  // namespace

std::int32_t FreieLogoNr(std::int32_t verzeichnisID) {
  const bool banner = verzeichnisID == kBannerOrdner;
  common::cDaten daten;
  const Filter bereich =
      banner ? Filter::bedingung("DatenID", Filter::Vergleich::KleinerGleich, common::Wert{kLogoBasis + kLetzteBannerNr}) &&
                   Filter::bedingung("DatenID", Filter::Vergleich::GroesserGleich, common::Wert{kLogoBasis + kErsteBannerNr})
             : Filter::bedingung("DatenID", Filter::Vergleich::KleinerGleich, common::Wert{kLogoBasis + kLetzteLogoNr}) &&
                   Filter::bedingung("DatenID", Filter::Vergleich::Groesser, common::Wert{kLogoBasis});
  daten.SetFilter(bereich);
  daten.AlleLaden();
  std::vector<std::int32_t> nummern;
  for (const auto& d : daten.AlleDaten) {
    try {
      nummern.push_back(std::stoi(d->BildNr));
    } catch (const std::exception&) {
      // A BildNr that cannot be read as a number falls back to the DatenID: 64770 - 64768 = 2.
      nummern.push_back(d->DatenID - kLogoBasis);
    }
  }
  std::sort(nummern.begin(), nummern.end());
  std::int32_t kandidat = banner ? kErsteBannerNr : 1;
  // Sorted numbers 1, 2, 4 move the candidate to 3, and 4 ends the search. Duplicates lie below
  // the candidate and are passed over. With logos 1 to 15 all taken the result is 16, which
  // LogoSenden rejects as out of range.
  for (const std::int32_t n : nummern) {
    if (n == kandidat) {
      ++kandidat;
    } else if (n > kandidat) {
      break;
    }
  }
  return kandidat;
}

bool LogoSenden(const fs::path& quelle, devicelink::LinkView* gauge, bool bBreite, std::string& sError,
                common::TObj& a, std::int32_t& logoNr, const KonvertierWarten& warten) {
  common::KavroZustand& z = Zustand();
  const bool neu = logoNr == 0;
  if (neu) logoNr = FreieLogoNr(a.VerzeichnisID);

  const bool banner = IstBanner(a);
  const bool zuGross = banner ? (logoNr > kLetzteBannerNr || logoNr < kErsteBannerNr) : logoNr > kLetzteLogoNr;
  if (zuGross) {
    const std::string text = banner ? texts::GetTextSprache(1928)
                                    : texts::GetTextSprache(2509) + " " + std::to_string(kLetzteLogoNr) + " " +
                                          texts::GetTextSprache(2511);
    a.FehlerNr = 1;
    Fehlschlag(a, sError, "Error while transmitting logo (1): ", text);
    return false;
  }

  // KavroConv makes the logo; an old one must not pass for the new.
  const fs::path logo = LogoZielDatei();
  const fs::path vorschau = LogoVorschauDatei();
  std::error_code fehler;
  // The error_code overload keeps a failed removal from throwing; a file that is not there is no
  // error anyway.
  fs::remove(logo, fehler);
  fs::remove(vorschau, fehler);
  const WerkzeugErgebnis lauf = WerkzeugAusfuehren(
      z.pfad.App, "KavroConv", LogoArgumente(quelle, a, bBreite, common::KonverterLogDatei(), logo), warten);
  // Success is judged by the start and the file, not by the exit code. The tool's error text loses
  // its trailing line ends, and text 2201 stands in when nothing is left.
  if (!lauf.gestartet || !fs::is_regular_file(logo, fehler)) {
    std::string text = lauf.fehler;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (text.empty()) text = texts::GetTextSprache(2201);
    a.FehlerDatei = 1;
    Fehlschlag(a, sError, "Error while transmitting logo(2): ", text);
    return false;
  }

  const std::string geraeteName = LogoGeraeteName(logoNr);
  // Offline skips the upload but still records the logo; the device list then changes in memory
  // only, as its write further down is skipped too.
  if (!z.oKavro.Offline) {
    // A logo that did not arrive is not on the device: nothing is recorded.
    SitzungsZugang* sitzung = Sitzung();
    if (!sitzung || !sitzung->SM_Connected() || !sitzung->SM_SendFile(logo, geraeteName, gauge, true)) {
      a.FehlerNr = 1;
      Fehlschlag(a, sError, "Error while transmitting logo (3): ", geraeteName + " could not be sent to the device");
      return false;
    }
  }

  const std::int32_t datenID = kLogoBasis + logoNr;
  common::cDaten eintrag;
  // A newly chosen number is not looked up. A given one is loaded, so that fields not set below
  // keep their stored values, and counts as new when the catalogue lacks it.
  eintrag.Neu = neu || !eintrag.LadenDatenID(datenID);
  eintrag.DatenID = datenID;
  eintrag.BildNr = std::to_string(logoNr);
  eintrag.Name = a.Name;
  eintrag.Grafik = true;
  eintrag.Logo = true;
  eintrag.LogoHoehe = a.LogoHeight;
  eintrag.LogoBreite = a.LogoBreite;
  eintrag.LogoLinks = a.LogoLeft;
  eintrag.LogoOben = a.LogoTop;
  eintrag.LogoFormat = static_cast<std::uint8_t>(a.LogoFormat);
  eintrag.LogoFade = a.LogoFade != 0;
  eintrag.LogoHr = a.LogoZoom != 0;
  // Without bBreite the converter was given no width, so none is recorded.
  if (!bBreite) eintrag.LogoBreite = 0;
  // Counts on from the device list's entry: 4 becomes 5. A number not yet listed is appended with
  // 1 and so gets 2.
  eintrag.SubNr = EintragFinden(z.GeraeteDateien, datenID).SubNr + 1;

  // Without bBreite the source itself serves as the picture, both for the thumbnail and for the
  // archive's ".png" copy.
  const fs::path bild = bBreite ? vorschau : quelle;
  if (ThumbJpgErstellen(bild, z.oKavro.ThumbnailHoehe)) {
    eintrag.ThumbnailDatei = ThumbJpgDatei().string();
    eintrag.ThumbnailNeu = true;
  }
  eintrag.Speichern();

  for (common::PDatenArray* liste : {&z.GeraeteDateien, &z.ArchivDateien}) {
    common::DatenArray& e = EintragFinden(*liste, datenID);
    e.Nr = e.BildNr = datenID;
    e.Name = a.Name;
    e.SubNr = eintrag.SubNr;
    e.Grafik = true;
  }
  if (!z.pfad.Data_User.empty()) {
    fs::create_directories(z.pfad.Data_User, fehler);
    if (!z.oKavro.Offline) ListeSchreiben(fs::path(z.pfad.Data_User) / common::GeraeteDateienDatei, z.GeraeteDateien);
    ListeSchreiben(fs::path(z.pfad.Data_User) / common::ArchivDateienDatei, z.ArchivDateien);
  }

  if (eintrag.ThumbnailNeu) {
    if (auto jpeg = platform::readFile(ThumbJpgDatei()))
      a.Vorschau.assign(jpeg.value().begin(), jpeg.value().end());
  }
  a.Zeilenhoehe = 35;
  a.VorschauVorhanden = 1;
  a.Erledigt = 1;

  const std::string& archiv = z.pfad.Duplikat;
  if (!archiv.empty() && fs::is_directory(archiv, fehler)) {
    // Drops the four characters of ".ELG": "07.ELG" gives "07", and so "07.png".
    const std::string stamm = geraeteName.substr(0, geraeteName.size() - 4);
    if (!common::DateiKopieren(logo, fs::path(archiv) / geraeteName))
      common::LogSchreiben("Copy of " + geraeteName + " into the archive failed");
    if (!common::DateiKopieren(bild, fs::path(archiv) / (stamm + ".png")))
      common::LogSchreiben("Copy of " + stamm + ".png into the archive failed");
    common::ArchivIniWriteString("LogoUpdated", common::FormatDateTime("yyyymmdd hhnnss", common::PcZeitJetzt()));
    // Read after the copies, because adding a file changes the folder's own time.
    const auto geaendert = fs::last_write_time(archiv, fehler);
    if (!fehler) common::ArchivIniWriteString("ArchivGeändert", DatumZeitText(geaendert));
  }
  return true;
}

int TagSchreiben(const fs::path& datei, std::int32_t wert, std::string& ausgabe) {
  const WerkzeugErgebnis lauf = WerkzeugAusfuehren(Zustand().pfad.App, "KavroConv",
                                                   TagArgumente(datei, common::KonverterLogDatei(), wert), {});
  // Filled on success too, so the exit code and not this text tells how the run ended.
  ausgabe = lauf.fehler;
  return lauf.exitCode;
}

}  // namespace kavro::exchange
