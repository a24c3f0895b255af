/*
 * Lists or carries out one difference found by the master check. AktionDurchfuehren is the way in:
 * without bAktualisieren it only adds a grid row, otherwise it picks a step by kind and choice,
 * and that step works on the device, the archive folder and the catalogue. The steps report
 * progress through senke_, write result lines through zeilen_ and count failures in the caller's
 * iFehler. The logo steps also set logosGeaendert_, which makes the entry method bring the logo
 * stamp of the device INI up to date afterwards.
 */
#include "apps/KavroSync/AbgleichAktionen.h"

#include "common/Archivcontainer.h"

#include "common/FirmwareGrenzen.h"
#include "common/GeraeteIni.h"
#include "common/GeraeteSpeicherListe.h"
#include "common/GeraeteSpeicherSuche.h"
#include "common/Inhaltsnummer.h"
#include "common/Log.h"
#include "common/DateiFunktionen.h"
#include "common/Records.h"
#include "common/cDaten.h"
#include "common/texts/Sprache.h"
#include "devicelink/CoderLink.h"
#include "devicelink/DeviceCommands.h"
#include "devicelink/FileTransfer.h"
#include "exchange/DateiSenden.h"
#include "exchange/GeraetespeicherHolen.h"
#include "exchange/InhaltEntfernen.h"
#include "exchange/KatalogAbgleich.h"
#include "exchange/smTrans.h"
#include "platform/IniFile.h"

#include <exception>

namespace kavro::kavrosync {

namespace fs = std::filesystem;
using texts::GetTextSprache;

namespace {

constexpr const char* kTransmit = "Transmit";
constexpr const char* kSeitenEndung = ".ztw";
constexpr std::uint8_t kVerzeichnis = 255;  // the device's list of named files

bool verbunden() { return exchange::SM_Connected(); }

std::string zahl(std::int64_t n) { return std::to_string(n); }

std::string InAnfuehrung(std::string_view formel);

// Trims spaces and tabs only; a text made of nothing else becomes empty.
std::string ohneRand(std::string_view text) {
  std::size_t a = 0;
  std::size_t e = text.size();
  while (a < e && (text[a] == ' ' || text[a] == '\t')) ++a;
  while (e > a && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
  return std::string(text.substr(a, e - a));
}

// Erases a named file on the device; false when it could not.
bool aufGeraetLoeschen(const std::string& name) {
  devicelink::TCoderLink* link = exchange::SM().Verbindung();
  if (!link) return false;
  // An exception from the link is logged and turned into false, so that callers have one kind of
  // failure to count and can go on with the next file.
  try {
    return devicelink::EraseFile(*link, name);
  } catch (const std::exception& e) {
    common::LogSchreiben("EraseFile " + name + ": " + e.what());
    return false;
  }
}

// The formula written back: its parts joined by "+" in single quotes.
std::string InAnfuehrung(std::string_view formel) {
  // Taking the formula apart and joining it again drops blanks, empty parts and old quotes: P1 ++
  // P2 becomes 'P1+P2', and an empty formula becomes a bare pair of quotes.
  std::string aus;
  for (const std::string& teil : MischformelTeile(formel)) aus += (aus.empty() ? "" : "+") + teil;
  return "'" + aus + "'";
}

}  // namespace

// Takes off one pair of matching quotes, then splits at each plus sign and drops empty parts. The
// quoted formula 'A+ B+' gives A and B; an empty one gives no parts.
std::vector<std::string> MischformelTeile(std::string_view formel) {
  std::string f = ohneRand(formel);
  if (f.size() >= 2 && (f.front() == '\'' || f.front() == '"') && f.back() == f.front()) f = f.substr(1, f.size() - 2);
  std::vector<std::string> teile;
  std::size_t start = 0;
  // After a trailing plus sign start equals f.size(); substr still accepts that position and
  // yields an empty part, which is dropped before the break.
  while (start <= f.size()) {
    const std::size_t plus = f.find('+', start);
    const std::string teil = ohneRand(std::string_view(f).substr(start, plus == std::string::npos ? f.npos : plus - start));
    if (!teil.empty()) teile.push_back(teil);
    if (plus == std::string::npos) break;
    start = plus + 1;
  }
  return teile;
}

// Judges the part as it stands in the formula, before the page steps append kSeitenEndung to it.
bool MischformelTeilGueltig(std::string_view teil) { return common::IstBlosserDateiname(teil); }

AbgleichAktionen::AbgleichAktionen(AbgleichenSenke& senke, const SyncZeilen& zeilen, AbgleichGrid& grid,
                                   MasterDienste dienste, std::int32_t iMaster)
    : senke_(senke), zeilen_(zeilen), grid_(grid), dienste_(std::move(dienste)), iMaster_(iMaster) {}

void AbgleichAktionen::Status(const std::string& text) {
  senke_.Anzeige().setAction(text);
  senke_.Anzeige().pump();
}

void AbgleichAktionen::Zeile(const std::string& text) { zeilen_.TextSchreibenCaption(text); }

// Returns false only when ClipLoeschen could not delete the catalogue item. Other failures show in
// iFehler, in the lines or in the log, so a caller must look at more than the result.
bool AbgleichAktionen::AktionDurchfuehren(std::int32_t iBildNR, bool bAktualisieren, const std::string& sName,
                                          const fs::path& sDatei, const std::string& sText, TAktion oAktion,
                                          TAuswahl oAuswahl, bool bGrafik, bool& bInSendeplan,
                                          std::int32_t& iFehler) {
  const common::KavroZustand& z = common::Zustand();
  if (!bAktualisieren) {
    grid_.Anhaengen(PMPEG{iBildNR, sName, oAuswahl, oAktion, bGrafik}, sText, z.pfad.Duplikat);
    senke_.MasterGridZeigen(grid_);
    return true;
  }

  bool ergebnis = true;
  // Cleared for each call, so that a logo step of an earlier row does not cause another INI send
  // for this one.
  logosGeaendert_ = false;
  const bool version = oAktion == TAktion::akFalscheVersion;
  const bool nichtImArchiv = oAktion == TAktion::akNichtImArchiv;
  if ((version || oAktion == TAktion::akNichtImGeraet) && oAuswahl == TAuswahl::auUebernehmen) {
    Uebernehmen(iBildNR, sName, sDatei, bGrafik, iFehler);
  } else if (oAktion == TAktion::akNichtImGeraet && oAuswahl == TAuswahl::auLoeschen) {
    ArchivDateiLoeschen(iBildNR, bInSendeplan);
  } else if (oAktion == TAktion::akLogoLoeschen) {
    LogoLoeschen(sName, iFehler);
  } else if (oAktion == TAktion::akLogoSenden && oAuswahl == TAuswahl::auUebernehmen) {
    LogoSenden(iBildNR, iFehler);
  } else if (oAktion == TAktion::akMischformel) {
    Mischformel(oAuswahl, iFehler);
  } else if ((nichtImArchiv || version) && oAuswahl == TAuswahl::auBlindDatei) {
    BlindDatei(iBildNR, sName);
  } else if (nichtImArchiv || version) {
    // The order of the branches matters, since this one takes what the earlier ones left. For
    // akNichtImArchiv that is every choice but auBlindDatei, for akFalscheVersion every choice but
    // auUebernehmen and auBlindDatei. So auDurchsuchen on either kind deletes the clip as well.
    ergebnis = ClipLoeschen(iBildNR, bInSendeplan, iFehler);
  }
  if (logosGeaendert_) LogoUpdatedAbgleichen();
  // A pair that no branch takes, such as akNichtImGeraet with auDurchsuchen, changes nothing and
  // returns true.
  return ergebnis;
}

// 1. The archive's file goes to the device under its item's number.
void AbgleichAktionen::Uebernehmen(std::int32_t n, const std::string& sName, const fs::path& sDatei, bool bGrafik,
                                   std::int32_t& iFehler) {
  std::error_code ec;
  // A missing archive file or a missing link ends the step without a line and without counting in
  // iFehler.
  if (!fs::exists(sDatei, ec) || !verbunden()) return;
  // Without a TagLesen service the tag is 0, and the format, sub number and rate are what
  // BildNrZerlegen makes of 0.
  const std::int64_t tag = dienste_.TagLesen ? dienste_.TagLesen(sDatei) : 0;
  const common::BildNrTeile teile = common::BildNrZerlegen(tag);
  Status(sDatei.string() + GetTextSprache(717));
  // The shared content send, with the archive copy's own number, format,
  // sub number and rate from its tag: a still picture goes as a picture.
  exchange::DateiSendenDaten d;
  d.strDatei = sDatei.string();
  d.sName = sName;
  d.bGrafik = bGrafik;
  d.iNummer = n;
  d.bErsetzen = common::BildNrImGeraetespeicher(n);
  d.iSubNr = teile.SubNr;
  d.iFormat = teile.Format;
  d.iFrameRateCode = teile.FrameRateCode;
  d.oMessage = &senke_.Anzeige();
  d.oGauge = &senke_.Anzeige();
  d.bArchivDatei = true;
  // The outcome is read from d.ErrorCode, not from the return value. A missing service and an
  // exception therefore set it too, and the one check below covers all three cases.
  try {
    if (dienste_.DateiSenden) {
      (void)dienste_.DateiSenden(d);
    } else {
      d.ErrorCode = exchange::TDateiUebertragenError::Fehler;
      d.sError = "no content send";
    }
  } catch (const std::exception& e) {
    d.ErrorCode = exchange::TDateiUebertragenError::Fehler;
    d.sError = e.what();
  }
  if (d.ErrorCode != exchange::TDateiUebertragenError::Gesendet) {
    ++iFehler;
    Zeile(sName + GetTextSprache(1879) + d.sError);
    return;
  }
  common::KavroZustand& z = common::Zustand();
  // Asked again after the send instead of reusing d.bErsetzen, so that the number is added to the
  // list only if it is still absent and does not stand there twice.
  if (!common::BildNrImGeraetespeicher(n)) {
    common::DatenArray neu;
    neu.Nr = n;
    neu.BildNr = n;
    neu.Name = sName;
    neu.Grafik = bGrafik;
    neu.GrafikFormat = static_cast<std::uint16_t>(teile.Format);
    neu.SubNr = teile.SubNr;
    neu.FrameRateCode = teile.FrameRateCode;
    z.Geraetespeicher.push_back(neu);
  }
  Zeile(sName + GetTextSprache(1514));
}

// 2. The archive's copy goes, and with it the catalogue item.
void AbgleichAktionen::ArchivDateiLoeschen(std::int32_t n, bool& bInSendeplan) {
  const fs::path datei = ArchivClipDateiVorhanden(common::Zustand().pfad.Duplikat, n);
  Status(datei.string() + GetTextSprache(802));
  std::error_code ec;
  // The catalogue item goes only after this call has really removed the file. If the file is
  // missing or cannot be removed, the item stays.
  if (!fs::exists(datei, ec) || !fs::remove(datei, ec)) return;
  (void)exchange::DatenNachNrLoeschen(n, bInSendeplan);
}

// 3.
void AbgleichAktionen::LogoLoeschen(const std::string& sName, std::int32_t& iFehler) {
  if (!verbunden()) return;
  Status(sName + GetTextSprache(803));
  // Here sName is itself the file name on the device, whereas LogoSenden builds the name from the
  // number.
  if (aufGeraetLoeschen(sName)) {
    Zeile(GetTextSprache(1881) + sName + GetTextSprache(2011));
    logosGeaendert_ = true;
  } else {
    ++iFehler;
    Zeile(GetTextSprache(2012) + sName + GetTextSprache(2013));
  }
}

// 4. The line names the logo by its two digits; the text after them says ".ELG".
void AbgleichAktionen::LogoSenden(std::int32_t n, std::int32_t& iFehler) {
  if (!verbunden()) return;
  const std::string name = LogoDateiName(n);
  // Cuts off the four characters of the extension: number 7 gives 07.ELG and then 07, and a number
  // with three digits keeps all of them.
  const std::string kurz = name.substr(0, name.size() - 4);
  Status(name + GetTextSprache(994));
  const fs::path quelle = fs::path(common::Zustand().pfad.Duplikat) / name;
  std::error_code ec;
  // A logo file missing from the archive counts as a failed send, unlike a missing clip file in
  // Uebernehmen.
  if (fs::exists(quelle, ec) && exchange::SM_SendFile(quelle, name, &senke_.Anzeige(), false)) {
    Zeile(GetTextSprache(2014) + kurz + GetTextSprache(2015));
    logosGeaendert_ = true;
  } else {
    ++iFehler;
    Zeile(GetTextSprache(2016) + kurz + GetTextSprache(2017));
  }
}

// For master 12 this is 12XX.ini if it exists, else 12.ini, whether or not that one exists.
fs::path AbgleichAktionen::ArchivIni() const {
  const fs::path daten = common::Zustand().pfad.Duplikat_Data;
  const fs::path xx = daten / (zahl(iMaster_) + "XX.ini");
  std::error_code ec;
  return fs::exists(xx, ec) ? xx : daten / (zahl(iMaster_) + ".ini");
}

// The accepted parts keep their order. Each refused part counts in iFehler, so errors can be
// counted before any page is touched.
std::vector<std::string> AbgleichAktionen::GueltigeTeile(const std::vector<std::string>& teile,
                                                         std::int32_t& iFehler) {
  std::vector<std::string> gut;
  for (const std::string& p : teile) {
    if (MischformelTeilGueltig(p)) {
      gut.push_back(p);
      continue;
    }
    // A part that would reach outside the page folder or the device's flat
    // file system is never used as a name.
    ++iFehler;
    Zeile(GetTextSprache(2018) + " \"" + p + "\" refused: not a bare page-file name");
    common::LogSchreiben("Mixing formula part refused: \"" + p + "\"");
  }
  return gut;
}

// 5.
void AbgleichAktionen::Mischformel(TAuswahl oAuswahl, std::int32_t& iFehler) {
  common::KavroZustand& z = common::Zustand();
  if (!z.iniGeraeteNr) return;
  platform::IniFile archiv(ArchivIni());
  // Both formulas are read before anything changes: one names the old pages to delete, the other
  // the new pages to bring, and the writes further down replace one formula with the other.
  const std::string d = z.iniGeraeteNr->readString(kTransmit, "Senden", "");
  const std::string a = archiv.readString(kTransmit, "Senden", "");
  const std::vector<std::string> geraet = GueltigeTeile(MischformelTeile(d), iFehler);
  const std::vector<std::string> archivTeile = GueltigeTeile(MischformelTeile(a), iFehler);
  // Fetched ahead of the page steps, which ask the device for each page by name.
  if (verbunden()) exchange::SM_GetFileList(kVerzeichnis, &senke_.Anzeige());
  if (oAuswahl == TAuswahl::auMischformelAusArchiv) {
    Status(GetTextSprache(1003) + d + GetTextSprache(1072));
    MischformelAusArchiv(geraet, archivTeile, iFehler);
    Status(GetTextSprache(1100) + a + GetTextSprache(1137));
    common::GEraetNrIniWritestring(kTransmit, "Senden", InAnfuehrung(a));
    common::GEraetNrIniWritestring(kTransmit, "ZTXHDR", archiv.readString(kTransmit, "ZTXHDR", "Kavro"));
    common::GEraetNrIniWritestring(kTransmit, "ZTX830", archiv.readString(kTransmit, "ZTX830", "Kavro (R)"));
    common::GEraetNrIniWritestring(kTransmit, "Tafeldatum", archiv.readString(kTransmit, "Tafeldatum", "1"));
    // Comes after the pages and all four keys, so that the device gets the finished INI in one
    // send and the pages are dealt with before the formula that names them.
    common::GeraeteNrIniSenden(false);
  } else if (oAuswahl == TAuswahl::auMischformelVomGeraet) {
    Status(GetTextSprache(1189) + a + GetTextSprache(1191));
    MischformelVomGeraet(geraet, archivTeile, iFehler);
    Status(GetTextSprache(1304) + d + GetTextSprache(1305));
    const fs::path ziel = fs::path(z.pfad.Duplikat_Data) / (zahl(iMaster_) + ".ini");
    platform::IniFile kopie(ziel);
    const platform::IniFile& g = *z.iniGeraeteNr;
    bool ok = static_cast<bool>(kopie.writeString(kTransmit, "Senden", InAnfuehrung(d)));
    // The write stands to the left of the && so that it runs even when an earlier one failed. A
    // failure is logged once for all four keys and does not count in iFehler.
    ok = static_cast<bool>(kopie.writeString(kTransmit, "ZTXHDR", g.readString(kTransmit, "ZTXHDR", "Kavro"))) && ok;
    ok = static_cast<bool>(kopie.writeString(kTransmit, "ZTX830", g.readString(kTransmit, "ZTX830", "Kavro (R)"))) &&
         ok;
    ok = static_cast<bool>(kopie.writeString(kTransmit, "Tafeldatum", g.readString(kTransmit, "Tafeldatum", "1"))) &&
         ok;
    if (!ok) common::LogSchreiben("Mixing formula could not be written into " + ziel.string());
    std::error_code ec;
    // ArchivIni prefers the XX file, so if it stayed, the next read would find the old formula
    // instead of the one just written.
    fs::remove(fs::path(z.pfad.Duplikat_Data) / (zahl(iMaster_) + "XX.ini"), ec);
  }
}

void AbgleichAktionen::MischformelAusArchiv(const std::vector<std::string>& geraet,
                                            const std::vector<std::string>& archiv, std::int32_t& iFehler) {
  const fs::path daten = common::Zustand().pfad.Duplikat_Data;
  // The pages of the device's old formula go first, then those of the archive's formula come. With
  // A+B on the device and B+C in the archive, A and B are erased and B and C are sent. A page the
  // device does not hold is no failure.
  for (const std::string& p : geraet) {
    const std::string datei = p + kSeitenEndung;
    if (!verbunden() || !exchange::SM_FileExists(datei, &senke_.Anzeige())) continue;
    if (aufGeraetLoeschen(datei)) {
      Zeile(GetTextSprache(2018) + datei + GetTextSprache(2019));
    } else {
      ++iFehler;
      Zeile(GetTextSprache(2020) + datei + GetTextSprache(2021));
    }
  }
  for (const std::string& p : archiv) {
    const std::string datei = p + kSeitenEndung;
    std::error_code ec;
    // A page without a file in the archive is passed over without a line and without an error.
    if (!fs::exists(daten / datei, ec) || !verbunden()) continue;
    if (exchange::SM_SendFile(daten / datei, datei, &senke_.Anzeige(), false)) {
      Zeile(GetTextSprache(2022) + datei + GetTextSprache(2023));
    } else {
      ++iFehler;
      Zeile(GetTextSprache(2024) + datei + GetTextSprache(2025));
    }
  }
}

void AbgleichAktionen::MischformelVomGeraet(const std::vector<std::string>& geraet,
                                            const std::vector<std::string>& archiv, std::int32_t& iFehler) {
  const common::KavroZustand& z = common::Zustand();
  const fs::path daten = z.pfad.Duplikat_Data;
  // The mirror image of MischformelAusArchiv: the archive's old pages are deleted first, so a page
  // named in both formulas is fetched anew from the device below.
  for (const std::string& p : archiv) {
    const std::string datei = p + kSeitenEndung;
    std::error_code ec;
    if (!fs::exists(daten / datei, ec)) continue;
    if (fs::remove(daten / datei, ec)) {
      Zeile(GetTextSprache(2026) + datei + GetTextSprache(2027));
    } else {
      ++iFehler;
      Zeile(GetTextSprache(2028) + datei + GetTextSprache(2029));
    }
  }
  // Each fetched page is kept twice, in the archive's data folder and in this folder under the
  // program's own.
  const fs::path seiten = fs::path(z.pfad.App) / "KavroPage";
  for (const std::string& p : geraet) {
    const std::string datei = p + kSeitenEndung;
    if (!verbunden() || !exchange::SM_FileExists(datei, &senke_.Anzeige())) continue;
    bool ok = false;
    try {
      devicelink::TCoderLink* link = exchange::SM().Verbindung();
      ok = link && devicelink::GetFile(*link, datei, daten / datei);
    } catch (const std::exception& e) {
      common::LogSchreiben("GetFile " + datei + ": " + e.what());
    }
    std::error_code ec;
    fs::create_directories(seiten, ec);
    // The copy is tried only after a successful fetch. A missing link, an exception, a failed
    // fetch or a failed copy each leave ok false and count as one error for the page.
    ok = ok && common::DateiKopieren(daten / datei, seiten / datei);
    if (ok) {
      Zeile(GetTextSprache(2030) + datei + GetTextSprache(2031));
    } else {
      ++iFehler;
      Zeile(GetTextSprache(2032) + datei + GetTextSprache(2033));
    }
  }
}

// 6.
void AbgleichAktionen::BlindDatei(std::int32_t n, const std::string& sName) {
  Status(GetTextSprache(1430) + sName + GetTextSprache(1547));
  // A failure goes only to the log; this step has no access to iFehler, so the caller's count does
  // not show it.
  if (!exchange::BlindDatenAnlegen(n, sName)) common::LogSchreiben("Blind item " + zahl(n) + " could not be made");
}

// 7. The clip goes from the device (a virtual device: from the lists only),
// then its catalogue item and its archive copy.
bool AbgleichAktionen::ClipLoeschen(std::int32_t n, bool& bInSendeplan, std::int32_t& iFehler) {
  Status(GetTextSprache(1548) + zahl(n) + GetTextSprache(1555));
  bool geloescht = false;
  if (common::GeraetVirtuell()) {
    exchange::GeraetespeicherEintragEntfernen(n);
    geloescht = true;
  } else if (verbunden()) {
    // The check's list may be older than the device: what the device's own
    // list no longer holds is nothing to delete there.
    std::int32_t index = -1;
    // Only a list freshly fetched from the device can show that the clip is already gone. If the
    // fetch fails, the old list proves nothing and the deletion is tried all the same.
    if (exchange::GeraetespeicherHolen(&senke_.Anzeige()) && !common::BildNrImGeraetespeicherSuchen(n, index)) {
      exchange::GeraetespeicherEintragEntfernen(n);
      geloescht = true;
    } else {
      geloescht = exchange::ClipAusGeraetLoeschen(n);
    }
  } else {
    // Without a link the catalogue item and the archive copy must stay too, as the clip is still
    // on the device; nothing is counted or reported.
    return true;
  }
  if (!geloescht) {
    ++iFehler;
    // The reason is the text the display holds at this point; an empty one adds nothing to the
    // line, not even a blank.
    const std::string grund = senke_.Anzeige().message();
    Zeile(GetTextSprache(1558) + zahl(n) + GetTextSprache(1570) + (grund.empty() ? "" : " " + grund));
    // Ends before the catalogue and the archive are touched, so a clip that could not be deleted
    // keeps both its item and its copy. The failure is in iFehler; false is kept for the
    // catalogue.
    return true;
  }
  // Cleared because no call below sets it when the catalogue does not know the number; the caller
  // would otherwise read the value it passed in.
  bInSendeplan = false;
  // A number the catalogue does not know (an archive file without its item)
  // leaves nothing to delete there: that is no failure, the file still goes.
  common::cDaten daten;
  if (daten.LadenDatenID(n)) {
    if (!exchange::DatenNachNrLoeschen(n, bInSendeplan)) {
      Zeile(GetTextSprache(2036) + zahl(n) + GetTextSprache(2037));
      // The clip has already left the device or the lists here, but the archive copy and its list
      // entry stay along with the item.
      return false;
    }
    Zeile(GetTextSprache(2034) + zahl(n) + GetTextSprache(2035));
  } else {
    common::LogSchreiben("Nr." + zahl(n) + " is not in the editorial data: nothing to delete there");
  }
  std::error_code ec;
  // Both names are removed, as the format is not looked up here. A file that does not exist is no
  // error for remove, and ec is not examined.
  fs::remove(ArchivClipDatei(common::Zustand().pfad.Duplikat, n, false), ec);
  fs::remove(ArchivClipDatei(common::Zustand().pfad.Duplikat, n, true), ec);
  ArchivListeOhne(n);
  return true;
}

// The archive's memory list follows a deletion at once: the check reads it
// from the archive, and an entry whose file went would otherwise stand for
// an item the archive still has.
void AbgleichAktionen::ArchivListeOhne(std::int32_t n) {
  const std::string& daten = common::Zustand().pfad.Duplikat_Data;
  // With an empty folder the path below would be relative and point into the working directory.
  if (daten.empty()) return;
  const fs::path datei = fs::path(daten) / common::GeraetespeicherArchivDatei;
  std::error_code ec;
  if (!fs::is_regular_file(datei, ec)) return;
  common::PDatenArray liste;
  common::GeraetespeicherDateiInArray(datei, liste);
  const std::size_t vorher = liste.size();
  std::erase_if(liste, [n](const common::DatenArray& e) { return e.BildNr == n; });
  // An unchanged list is not written back. This also covers a list that came out of the read
  // empty, so the file is not replaced by an empty one in that case.
  if (liste.size() == vorher) return;
  if (auto r = common::GeraetespeicherDateiSchreiben(datei, liste); !r)
    common::LogSchreiben(datei.string() + " could not be written: " + r.error().text);
}

// 8. The device INI learns the archive's logo stamp, without copying the INI
// back into the archive.
void AbgleichAktionen::LogoUpdatedAbgleichen() {
  common::KavroZustand& z = common::Zustand();
  if (!z.iniGeraeteNr) return;
  const platform::IniFile archiv(fs::path(z.pfad.Duplikat_Data) / "Archiv.ini");
  const std::string stempel = archiv.readString("Archiv", "LogoUpdated", "");
  // Equal stamps need no send, and two missing ones count as equal because both read as empty.
  if (stempel == z.iniGeraeteNr->readString("Redundanzgeraete", "LogoUpdated", "")) return;
  common::GEraetNrIniWritestring("Redundanzgeraete", "LogoUpdated", stempel);
  // The earlier value is kept and put back, so a lock that was already set before this call
  // outlasts it.
  const bool gesperrt = z.oKavro.ArchivGesperrt;
  z.oKavro.ArchivGesperrt = true;
  common::GeraeteNrIniSenden(false);
  z.oKavro.ArchivGesperrt = gesperrt;
}

}  // namespace kavro::kavrosync
