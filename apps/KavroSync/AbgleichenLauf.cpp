/*
 * Runs one KavroSync session behind the window's events, either a device reconcile or a single
 * clip send. FormShow prepares paths, settings, language and run folder and returns which of the
 * two follows; Timer1 then carries out the reconcile through Starten, Timer2 the clip send.
 * Starten reads the settings into e_, checks folders, markers and archive, and hands over to
 * MasterPhase or SlavePhase, which call the functions wired in phasen_. Outcomes gather in
 * exitCode_ and startFehler_ for the caller. Cancel requests arrive through the button methods and
 * are kept alive by AbbruchErneuern and StopGefragt, since phases and connections reset the shared
 * flags.
 */
#include "apps/KavroSync/AbgleichenLauf.h"

#include "platform/BackupFolder.h"
#include "exchange/DateiSendenStatus.h"

#include "apps/KavroSync/ClipSenden.h"
#include "apps/KavroSync/SchreibFehler.h"
#include "apps/KavroSync/SyncOrdner.h"
#include "common/GeraetelisteStempel.h"
#include "common/AbgleichMarke.h"
#include "common/DateiFunktionen.h"
#include "common/DatenLog.h"
#include "common/Geraeteliste.h"
#include "common/Log.h"
#include "common/PfadTexte.h"
#include "common/Records.h"
#include "common/SystemInfo.h"
#include "common/texts/FehlerCodes.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "devicelink/CoderLink.h"
#include "exchange/DateiSendenStatus.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/smTrans.h"
#include "platform/IniFile.h"

#include <cctype>
#include <exception>

namespace kavro::kavrosync {

namespace fs = std::filesystem;
using texts::GetTextSprache;

namespace {

// Pause that ProtokollKopieren makes after its copy step.
constexpr std::chrono::milliseconds kNachKopieWarten{1000};
constexpr const char* kProgrammLabel = "Abgleichen";
// The clip-send window's title in the session's language.
std::string ClipSendenTitel() {
  return texts::SprachOffset() == texts::kOffsetEnglisch ? "Kavro - Send clip" : "Kavro - Clip senden";
}

std::string zahl(std::int32_t n) { return std::to_string(n); }

// Marks a timer body as running for the time of the call.
class LaufMarke {
 public:
  // Sets the flag for the lifetime of the object, so early returns and exceptions reset it too.
  // The destructor writes false, not the earlier value, so two marks on the same flag must not be
  // nested.
  explicit LaufMarke(bool& laeuft) : laeuft_(laeuft) { laeuft_ = true; }
  ~LaufMarke() { laeuft_ = false; }
  // A copy's destructor would clear the flag while the original is still in its timer body.
  LaufMarke(const LaufMarke&) = delete;
  LaufMarke& operator=(const LaufMarke&) = delete;

 private:
  bool& laeuft_;
};

}  // namespace

// The parameter uhr has been moved from by the time zeilen_ is built, so zeilen_ takes the member
// uhr_. That requires uhr_ to be declared before zeilen_ in the class, because members are
// initialised in declaration order.
AbgleichenLauf::AbgleichenLauf(SyncParameter parameter, fs::path app, AbgleichenSenke& senke, AbgleichPhasen phasen,
                               SyncZeilen::Uhr uhr)
    : parameter_(std::move(parameter)),
      app_(std::move(app)),
      senke_(senke),
      phasen_(std::move(phasen)),
      uhr_(std::move(uhr)),
      zeilen_(kSyncVersion, uhr_) {
  // The callback holds this, so the object must stay at its address for as long as zeilen_ can
  // write lines.
  zeilen_.MemoSetzen([this](const std::string& zeile) { senke_.MemoZeile(zeile); });
}

// Depends on pfad.Pfad, which FormShow sets in step 2; before that the result is just the relative
// path "Data".
fs::path AbgleichenLauf::InstallationsDaten() const { return fs::path(common::Zustand().pfad.Pfad) / "Data"; }

// Marker path for the master device in the current run folder; with iMaster 3 the name is
// "Masterabgleich3". It follows pfad.Data and e_, so both must be set before it is asked for.
fs::path AbgleichenLauf::MasterSperre() const {
  return fs::path(common::Zustand().pfad.Data) / ("Masterabgleich" + zahl(e_.iMaster));
}

fs::path AbgleichenLauf::SlaveSperreLauf() const {
  return fs::path(common::Zustand().pfad.Data) / ("Slaveabgleich" + zahl(e_.iSlave));
}

// Second slave marker, in the fixed App/Data folder instead of the run folder. SlavePhase clears
// both at its end.
fs::path AbgleichenLauf::SlaveSperreApp() const { return app_ / "Data" / ("Slaveabgleich" + zahl(e_.iSlave)); }

// Prepares the session and tells the caller what comes next. The order matters: the paths come
// first because InstallationsDaten reads them, then the user's ini because SpracheSetzen
// dereferences it, then the run folder. Clip sending leaves at step 4 and so gets no run folder of
// its own.
AbgleichenLauf::Start AbgleichenLauf::FormShow() {
  common::KavroZustand& z = common::Zustand();
  // 1. Unattended: no boxes; the device-in-use lock names this program.
  senke_.StatusSeiteZeigen();
  // Boxes stay off until Starten has read the settings and applies bMeldungen.
  texts::MeldungenErlaubtSetzen(false);
  z.Programm = kProgrammLabel;

  // 2. App and the installation folder above it.
  const fs::path pfad = InstallationsOrdner(app_);
  // With an error_code the file system calls report failure through their result instead of
  // throwing out of the window event.
  std::error_code ec;
  if (!fs::is_directory(pfad, ec)) {
    startFehler_ = "KavroSync: the installation folder " + pfad.string() + " does not exist.";
    exitCode_ = 1;
    return Start::OhneInstallation;
  }
  z.pfad.App = app_.lexically_normal().string();
  z.pfad.Pfad = pfad.string();

  // 3. The per-PC settings of the installation.
  const fs::path daten = InstallationsDaten();
  z.iniBenutzer = std::make_shared<platform::IniFile>(daten / (common::PcUser() + ".ini"));

  // 4. Clip send: its own small window in the operator's language, as the
  // planning program that starts it speaks; only the result file's lines are
  // German (the planning program reads them).
  if (parameter_.Schalter("SendClip=")) {
    clipModus_ = true;
    z.pfad.Data = daten.string();
    // The customer number is handed over as a function, so a call gets the number valid at that
    // moment, not the one at start.
    common::LogKontextSetzen({daten, kSyncVersion, common::PcUser(), [] { return common::Zustand().oKavro.KundenNr; }});
    SpracheSetzen();
    int links = 0;
    int oben = 0;
    // The window's present position serves as the default for the two reads below, so a missing
    // entry leaves the window where it is.
    senke_.FensterPosition(links, oben);
    links = z.iniBenutzer->readInteger("ClipSend", "Left", links);
    oben = z.iniBenutzer->readInteger("ClipSend", "Top", oben);
    senke_.FensterVerschieben(links, oben);
    senke_.AnwendungsTitelSetzen(ClipSendenTitel());
    senke_.CaptionSetzen(ClipSendenTitel());
    senke_.ClipSendeAnsicht();
    return Start::ClipSenden;
  }

  // 5. Run folders of earlier runs older than a week go.
  const fs::path laeufe = app_ / "Data";
  // The clock's day count is wrapped again as sys_days on the next line, because year_month_day
  // needs that type. No time zone conversion happens, so the date is the one the clock shows.
  const auto heute = std::chrono::floor<std::chrono::days>(uhr_ ? uhr_() : common::PcZeitJetzt());
  AlteLaufordnerLoeschen(laeufe, std::chrono::year_month_day{std::chrono::sys_days{heute.time_since_epoch()}});

  // 6. The run folder and the folders below it.
  // App/Data is made in any case: the slave phase keeps its marker there.
  fs::create_directories(laeufe, ec);
  // A given ProtokollPfad= is used as the run folder as it stands; without it a folder named after
  // the current time is made below App/Data.
  const std::string protokollPfad = parameter_.GetParameter("ProtokollPfad=");
  const fs::path data =
      protokollPfad.empty() ? laeufe / LaufordnerName(uhr_ ? uhr_() : common::PcZeitJetzt()) : fs::path(protokollPfad);
  fs::create_directories(data, ec);
  z.pfad.Data = data.string();
  common::LogKontextSetzen({data, kSyncVersion, common::PcUser(), [] { return common::Zustand().oKavro.KundenNr; }});
  fs::create_directories(data / "KavroPage", ec);
  z.pfad.KavroPage = (data / "KavroPage").string();
  z.pfad.ztsave = platform::SicherungsOrdnerIn(pfad).string();
  fs::create_directories(z.pfad.ztsave, ec);
  z.pfad.Data_User = (data / common::PcUser()).string();
  fs::create_directories(z.pfad.Data_User, ec);
  // A missing run folder is only logged here. The refusal comes in LaufordnerPruefen, once it is
  // known that a phase was asked for.
  if (!fs::is_directory(data, ec)) common::LogSchreiben("Run folder " + data.string() + " could not be created");

  // 7. to 10.
  e_.bFenster = parameter_.Schalter("Fenster=");
  // Read ahead of the other settings because the window state is decided below, while Starten
  // fills e_ as a whole only later.
  z.iniKavroDeck = common::GeraetelisteOeffnen(daten / "KavroDeck.ini");
  SpracheSetzen();
  senke_.GridVorbereiten();

  // 11.
  senke_.Anzeige().pump();
  if (!e_.bFenster) senke_.Minimieren();
  // From here on a reconcile is owed; VorDemLaufBeendet uses this to tell an early close from a
  // finished run.
  abgleichGeplant_ = true;
  return Start::Abgleich;
}

// Takes the language from the user's ini and derives it from the system locale when the entry is
// empty. A stored value other than "Deutsch" or "Englisch" leaves the current language unchanged.
void AbgleichenLauf::SpracheSetzen() {
  platform::IniFile& ini = *common::Zustand().iniBenutzer;
  std::string sprache = ini.readString("Einstellungen", "Sprache", "");
  if (sprache.empty()) {
    std::string locale = "xx" + texts::LocaleErmitteln();
    // The cast to unsigned char is needed because tolower is undefined for negative char values.
    for (char& c : locale) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The search covers the whole text: "de_DE" becomes "xxde_de" and gives Deutsch, "en_US"
    // becomes "xxen_us" and gives Englisch. The choice is written back, so the next start finds an
    // entry.
    sprache = locale.find("de") != std::string::npos ? "Deutsch" : "Englisch";
    if (auto ok = ini.writeString("Einstellungen", "Sprache", sprache); !ok) {
      common::LogSchreiben("Language could not be written: " + ok.error().text);
    }
  }
  if (sprache == "Deutsch") senke_.Spracheinstellung(texts::kOffsetDeutsch);
  if (sprache == "Englisch") senke_.Spracheinstellung(texts::kOffsetEnglisch);
}

// Does the reconcile on the first tick and ignores later ones. The result true asks the caller to
// close the program. With a window shown, that takes bSchliessen and no bOffenLassen, so a failed
// start stays readable there unless closing was requested.
bool AbgleichenLauf::Timer1() {
  if (timer1Gelaufen_) return false;
  timer1Gelaufen_ = true;
  // While the mark stands, btnMasterabgleichClick refuses to start a second pass.
  LaufMarke marke(laeuft_);
  Starten();
  if (startGescheitert_ && !e_.bFenster) return true;
  // Neither shown nor to be closed: nobody would ever close it, so the run
  // ends the program.
  if (!e_.bFenster && !e_.bSchliessen) return true;
  return e_.bSchliessen && !bOffenLassen;
}

// Counterpart of Timer1 for clip sending, also limited to one tick. The lambda lets the sender ask
// between its steps whether the program is to end.
bool AbgleichenLauf::Timer2() {
  if (timer2Gelaufen_) return false;
  timer2Gelaufen_ = true;
  LaufMarke marke(laeuft_);
  const ClipSendeParameter c = ClipSendeParameterLesen(parameter_);
  ClipSenden senden(c, senke_, zeilen_, InstallationsDaten(), [this] { return BeendenAngefordert(); });
  senden.funcClipSenden();
  return c.bSchliessen;
}

// Returns false in every case, so a check can record its failure and leave in one statement.
bool AbgleichenLauf::Fehler(std::int32_t code) {
  StartGescheitert(code);
  return false;
}

// Records a start failure in the exit code, the run lines and startFehler_. The error text can
// name the archive paths, so these must be stored before a check on them fails.
void AbgleichenLauf::StartGescheitert(std::int32_t code) {
  exitCode_ = code;
  startGescheitert_ = true;
  const common::RPfad& p = common::Zustand().pfad;
  const std::string text = texts::GetError(code, p.Duplikat, p.Duplikat_Data);
  zeilen_.TextSchreibenCaption(text);
  FehlerAufStderr(text);
}

// Appends to startFehler_ instead of writing it out; several messages are kept, one per line.
void AbgleichenLauf::FehlerAufStderr(const std::string& text) {
  if (!startFehler_.empty()) startFehler_ += "\n";
  startFehler_ += "KavroSync: " + text;
}

void AbgleichenLauf::SchreibFehlerMelden(const fs::path& datei, const std::string& grund) {
  const std::string text = SchreibFehlerText(datei, grund);
  common::LogSchreiben(text);
  zeilen_.TextSchreibenCaption(text);
  FehlerAufStderr(text);
}

// Tries both folders and stops at the first that cannot be written. It sets the failure state
// itself instead of calling StartGescheitert, because its text names the folder and the reason.
bool AbgleichenLauf::LaufordnerPruefen() {
  const common::RPfad& p = common::Zustand().pfad;
  for (const std::string& ordner : {p.Data, p.Data_User}) {
    const auto grund = OrdnerNichtBeschreibbar(ordner);
    if (!grund) continue;
    // Nothing the run would build there could go to a device whole: it
    // stops before it reaches one, as a run whose device cannot be used.
    exitCode_ = texts::kFehlerBeimSenden;
    startGescheitert_ = true;
    const std::string text = LaufordnerFehlerText(ordner, *grund);
    common::LogSchreiben(text);
    zeilen_.TextSchreibenCaption(text);
    FehlerAufStderr(text);
    return false;
  }
  return true;
}

// Tests whether the master's marker is free; an is the switch of the phase concerned, caption the
// text number shown when it is taken. Without that phase or without a master number there is
// nothing to test. The marker is not held yet: MasterPhase takes it and can still find it
// occupied.
bool AbgleichenLauf::SperreFreimachen(bool an, int caption) {
  if (!an || e_.iMaster == 0) return true;
  if (common::AbgleichMarkeFreimachen(MasterSperre()) == common::MarkeZustand::Frei) return true;
  // Another run holds it: that reconciliation is going on now.
  senke_.CaptionSetzen(GetTextSprache(caption));
  // With the switches off, FormClose does not release the marker that belongs to the other run.
  e_.bMasterAbgleichen = false;
  e_.bSlaveAbgleichen = false;
  e_.bMasterAbgleichPruefen = false;
  StartGescheitert(texts::kFehlerAbgleichLaeuft);
  return false;
}

// Leaves at most one phase switched on: the check beats both reconciles, and the master reconcile
// beats the slave's. With all three set, only the check remains and two lines report what was
// dropped.
bool AbgleichenLauf::PhasenRegeln() {
  if (e_.bMasterAbgleichPruefen) {
    if (e_.bMasterAbgleichen) {
      e_.bMasterAbgleichen = false;
      zeilen_.TextSchreibenCaption(GetTextSprache(2141));
    }
    if (e_.bSlaveAbgleichen) {
      e_.bSlaveAbgleichen = false;
      zeilen_.TextSchreibenCaption(GetTextSprache(2142));
    }
  }
  if (e_.bMasterAbgleichen && e_.bSlaveAbgleichen) {
    e_.bSlaveAbgleichen = false;
    zeilen_.TextSchreibenCaption(GetTextSprache(2143));
  }
  return true;
}

void AbgleichenLauf::ParameterEcho() {
  std::string zeile = GetTextSprache(2144) + parameter_.Programm();
  for (const std::string& a : parameter_.Argumente()) zeile += " " + a;
  zeilen_.TextSchreibenProtokoll(zeile);
  // Writes one of two texts for a switch, the first number for on, the second for off.
  const auto an = [this](bool schalter, int ein, int aus) {
    zeilen_.TextSchreibenProtokoll(GetTextSprache(schalter ? ein : aus));
  };
  an(e_.bProtokoll, 2145, 2146);
  an(e_.bFenster, 2147, 2148);
  an(e_.bSchliessen, 2149, 2150);
  an(e_.bMeldungen, 2151, 2152);
  an(e_.bGeraetespeicherAusArchiv, 2153, 2154);
}

bool AbgleichenLauf::ArchivPruefen() {
  common::RPfad& p = common::Zustand().pfad;
  if (e_.Archiv.empty()) return Fehler(texts::kFehlerKeinArchivPfad);
  // Stored before the directory test, because StartGescheitert reads the path from here for its
  // message. A relative archive path is resolved against the installation folder.
  p.Duplikat = common::RelativenPfadAufloesen(e_.Archiv, p.Pfad);
  std::error_code ec;
  if (!fs::is_directory(p.Duplikat, ec)) return Fehler(texts::kFehlerArchivPfadFehlt);
  zeilen_.TextSchreibenProtokoll(GetTextSprache(2158) + p.Duplikat);
  p.Duplikat_Data = (fs::path(p.Duplikat) / "Data").string();
  if (!fs::is_directory(p.Duplikat_Data, ec)) return Fehler(texts::kFehlerArchivDatenPfadFehlt);
  return true;
}

// Reports each phase as on or off and sets the matching captions. It can fail only for a slave
// reconcile without a slave number.
bool AbgleichenLauf::PhasenSchalter() {
  if (e_.bMasterAbgleichen) {
    zeilen_.TextSchreibenProtokoll(GetTextSprache(2159));
    senke_.CaptionSetzen(GetTextSprache(1998) + zahl(e_.iMaster));
  } else {
    zeilen_.TextSchreibenProtokoll(GetTextSprache(2160));
  }
  if (e_.bMasterAbgleichPruefen) {
    zeilen_.TextSchreibenProtokoll(GetTextSprache(2161));
    senke_.CaptionSetzen(GetTextSprache(1999) + zahl(e_.iMaster));
  } else {
    zeilen_.TextSchreibenProtokoll(GetTextSprache(2162));
  }
  if (e_.bSlaveAbgleichen) {
    if (e_.iSlave == 0) return Fehler(texts::kFehlerKeinSlave);
    zeilen_.TextSchreibenProtokoll(GetTextSprache(2163));
    const std::string caption = GetTextSprache(2000) + zahl(e_.iSlave);
    senke_.CaptionSetzen(caption);
    zeilen_.TextSchreibenProtokoll(GetTextSprache(e_.bAllesAbgleichen ? 2165 : 2164));
    senke_.AnwendungsTitelSetzen(caption);
    zeilen_.TextSchreibenProtokoll(GetTextSprache(2166) + e_.PlaySCRDat1);
  } else {
    zeilen_.TextSchreibenProtokoll("Slaveabgleichen=OFF");
  }
  return true;
}

// Runs the start checks and then the phase. Each failed check has already recorded its code and
// text, so a plain return is enough. Exceptions end here, so Timer1 still reaches its decision
// about closing.
void AbgleichenLauf::Starten() {
  try {
    // 1. The run settings.
    e_ = LaufEinstellungenLesen(parameter_);
    texts::MeldungenErlaubtSetzen(e_.bMeldungen);
    // Must come before the checks, which report through zeilen_, and needs the run folder FormShow
    // stored.
    zeilen_.Einstellen(common::Zustand().pfad.Data, e_.iMaster, e_.iSlave, e_.bProtokoll);

    // 2. to 7.
    if ((e_.bMasterAbgleichen || e_.bMasterAbgleichPruefen || e_.bSlaveAbgleichen) && !LaufordnerPruefen()) return;
    if (!SperreFreimachen(e_.bMasterAbgleichen, 1995)) return;
    if (!SperreFreimachen(e_.bMasterAbgleichPruefen, 1997)) return;
    PhasenRegeln();
    ParameterEcho();
    zeilen_.TextSchreibenCaption(GetTextSprache(2155));
    zeilen_.TextSchreibenProtokoll(GetTextSprache(2156) + zahl(e_.iMaster) + " IndexAusKavroDeckIni: " +
                                   zahl(e_.IndexMaster));
    zeilen_.TextSchreibenProtokoll(GetTextSprache(2157) + zahl(e_.iSlave) + " IndexAusKavroDeckIni: " +
                                   zahl(e_.IndexSlave));
    if (!ArchivPruefen()) return;
    if (!PhasenSchalter()) return;

    // 8. The phases in their order.
    if (!e_.bMasterAbgleichen && !e_.bMasterAbgleichPruefen && !e_.bSlaveAbgleichen) return;
    common::GeraeteLaden();
    // A stop that came before a phase begins leaves that phase out.
    const auto gestoppt = [this] {
      if (!StopGefragt()) return false;
      exitCode_ = texts::kFehlerBenutzerAbbruch;
      return true;
    };
    if (e_.bMasterAbgleichen && !gestoppt()) MasterPhase(false);
    if (e_.bMasterAbgleichPruefen && !gestoppt()) MasterPhase(true);
    if (e_.bSlaveAbgleichen && !gestoppt()) SlavePhase();
  } catch (const std::exception& e) {
    common::LogSchreiben(std::string("Starten: ") + e.what());
  } catch (...) {
    common::LogSchreiben("Starten: unknown exception");
  }
}

// Runs the master reconcile, or its check when pruefen is true, while holding the master's marker.
// The steps after the catch blocks run after a thrown error too, so the marker is released and the
// cancel button switched off either way.
void AbgleichenLauf::MasterPhase(bool pruefen) {
  const std::string nummer = zahl(e_.iMaster) + ")";
  // The run can be cancelled from its first step on.
  senke_.AbgleichAbbrechenAktiv(true);
  zeilen_.TextSchreibenCaption(GetTextSprache(pruefen ? 2171 : 2169) + nummer);
  const fs::path sperre = MasterSperre();
  if (auto gehalten = common::AbgleichMarkeHalten(sperre); !gehalten) {
    // Taken by another run since the start check.
    common::LogSchreiben(gehalten.error().text);
    senke_.CaptionSetzen(GetTextSprache(pruefen ? 1997 : 1995));
    exitCode_ = texts::kFehlerAbgleichLaeuft;
    zeilen_.TextSchreibenCaption(texts::GetError(exitCode_));
    senke_.AbgleichAbbrechenAktiv(false);
    return;
  }
  try {
    if (pruefen) {
      exchange::Rufen(phasen_.MasterAbgleichPruefen, "MasterAbgleichPruefen", std::int32_t{0}, *this);
    } else {
      std::int32_t code = -1;
      exchange::Rufen(phasen_.MasterAbgleichen, "MasterAbgleichen", false, *this, TMasterAbgleichWas::mawAbgleichen,
                      code);
    }
  } catch (const std::exception& e) {
    common::LogSchreiben(std::string(pruefen ? "MasterAbgleichPruefen: " : "MasterAbgleichen: ") + e.what());
  } catch (...) {
    common::LogSchreiben(pruefen ? "MasterAbgleichPruefen: unknown exception" : "MasterAbgleichen: unknown exception");
  }
  senke_.AbgleichAbbrechenAktiv(false);
  zeilen_.TextSchreibenCaption(GetTextSprache(pruefen ? 2172 : 2170) + nummer);
  // Released before the protocol is copied, so the pause in ProtokollKopieren does not keep the
  // device occupied.
  common::AbgleichMarkeLoesen(sperre);
  ProtokollKopieren(zeilen_.MasterDatei());
  senke_.Anzeige().setMessage("");
}

void AbgleichenLauf::SlavePhase() {
  senke_.AbgleichAbbrechenAktiv(true);
  zeilen_.TextSchreibenCaption(GetTextSprache(2173) + zahl(e_.iSlave) + ")");
  const fs::path sperre = SlaveSperreLauf();
  // Unlike in MasterPhase, a marker that cannot be taken is logged and the phase goes on.
  if (auto gehalten = common::AbgleichMarkeHalten(sperre); !gehalten) common::LogSchreiben(gehalten.error().text);
  std::int32_t iFehler = 0;
  try {
    exchange::Rufen(phasen_.SlaveAbgleichen, "SlaveAbgleichen", false, *this, iFehler);
  } catch (const std::exception& e) {
    common::LogSchreiben(std::string("SlaveAbgleichen: ") + e.what());
  } catch (...) {
    common::LogSchreiben("SlaveAbgleichen: unknown exception");
  }
  senke_.AbgleichAbbrechenAktiv(false);
  // Failed steps set the exit code only when none is there yet: iFehler 3 with code 0 becomes
  // kFehlerBeimSenden, while a user abort recorded earlier stays.
  if (exitCode_ == 0 && iFehler != 0) exitCode_ = texts::kFehlerBeimSenden;
  zeilen_.TextSchreibenCaption(GetTextSprache(2174) + zahl(e_.iSlave) + GetTextSprache(2175) + zahl(exitCode_));
  std::error_code ec;
  if (fs::exists(SlaveSperreApp(), ec)) common::AbgleichMarkeLoesen(SlaveSperreApp());
  common::AbgleichMarkeLoesen(sperre);
  ProtokollKopieren(zeilen_.SlaveDatei());
  senke_.Anzeige().setMessage("");
}

// Copies the protocol from the run folder into the installation's Data folder under the same file
// name. A missing source or target folder ends it silently.
void AbgleichenLauf::ProtokollKopieren(const fs::path& datei) {
  std::error_code ec;
  const fs::path ziel = InstallationsDaten();
  if (!fs::is_directory(ziel, ec) || !fs::exists(datei, ec)) return;
  // When ProtokollPfad= points to the installation's Data folder, source and target are the same
  // file and there is nothing to copy.
  if (fs::equivalent(datei.parent_path(), ziel, ec)) return;
  // A protocol that lost lines (a full or read-only run folder) does not
  // replace the last whole one there.
  if (zeilen_.ZeilenVerloren(datei)) {
    const std::string text = datei.string() + (texts::SprachOffset() == texts::kOffsetEnglisch
                                                   ? " is incomplete: not copied to "
                                                   : " ist unvollständig: nicht kopiert nach ") +
                             ziel.string();
    common::LogSchreiben(text);
    senke_.MemoZeile(text);
    FehlerAufStderr(text);
    return;
  }
  if (!common::DateiKopieren(datei, ziel / datei.filename())) {
    common::LogSchreiben("Protocol " + datei.string() + " could not be copied to " + ziel.string());
  }
  senke_.Warten(kNachKopieWarten);
}

// Turns a close between FormShow and the first Timer1 tick into a user abort. A code that is
// already set is kept.
void AbgleichenLauf::VorDemLaufBeendet() {
  // A caller reading 0 would take the devices for reconciled.
  if (abgleichGeplant_ && !timer1Gelaufen_ && exitCode_ == 0) exitCode_ = texts::kFehlerBenutzerAbbruch;
}

// With a connection still open it leaves markers and settings as they are. Otherwise a reconcile
// session releases the markers of its switched-on phases, and a clip session stores the window
// position that FormShow reads at the next start.
void AbgleichenLauf::FormClose() {
  VorDemLaufBeendet();
  try {
    if (exchange::SM_Connected()) return;
    if (!clipModus_) {
      if (e_.bMasterAbgleichen && e_.iMaster != 0) common::AbgleichMarkeLoesen(MasterSperre());
      if (e_.bSlaveAbgleichen && e_.iSlave != 0) common::AbgleichMarkeLoesen(SlaveSperreLauf());
      return;
    }
    auto& ini = common::Zustand().iniBenutzer;
    if (!ini) return;
    int links = 0;
    int oben = 0;
    senke_.FensterPosition(links, oben);
    (void)ini->writeInteger("ClipSend", "Left", links);
    (void)ini->writeInteger("ClipSend", "Top", oben);
  } catch (...) {
    // Closing goes on.
  }
}

// Carries out the rows of a check on request and is refused while a timer body or an earlier click
// is still running. The result true asks the caller to close, by the same rule as Timer1's last
// line.
bool AbgleichenLauf::btnMasterabgleichClick() {
  if (laeuft_) return false;
  LaufMarke marke(laeuft_);
  try {
    exchange::Rufen(phasen_.btnMasterabgleichClick, "btnMasterabgleichClick", *this);
  } catch (const std::exception& e) {
    common::LogSchreiben(std::string("btnMasterabgleichClick: ") + e.what());
  }
  return e_.bSchliessen && !bOffenLassen;
}

// Breaks only what the link is doing now. stopAngefordert_ stays unset, so AbbruchErneuern does
// not raise this break again on its account.
void AbgleichenLauf::btnAbbrechenClick() { devicelink::UserBreak = true; }

// Requests a stop of the whole run. stopAngefordert_ is the lasting record; the other flags can be
// cleared by phases and connections and are restored from it.
void AbgleichenLauf::btnAbgleichAbbrechenClick() {
  stopAngefordert_ = true;
  devicelink::UserBreak = true;
  bAbbrechen = true;
  // A running content send reports the cancel as such.
  exchange::DateiSendenStatus().DateiSendenAbbruch = true;
}

// Sets beenden_ as well, which StopVergessen does not reset, unlike the ordinary cancel flags.
void AbgleichenLauf::BeendenAnfordern() {
  beenden_ = true;
  btnAbgleichAbbrechenClick();
}

void AbgleichenLauf::AbbruchErneuern() {
  // A phase clears the cancel at its start, and every connection object the
  // link's break: while the run is to stop, both are set again.
  if (!stopAngefordert_ && !BeendenAngefordert()) return;
  // Acts only when one of the two flags was lost, so repeated calls during a stop change nothing
  // further.
  if (!devicelink::UserBreak || !bAbbrechen) btnAbgleichAbbrechenClick();
  // Only while a phase runs: a request before or after the phases ends the
  // program without a run to stop.
  if (laeuft_ && !clipModus_) StopVermerken();
}

// Answers whether the run is to stop, and makes the stop complete. If only bAbbrechen is set, the
// click below adds the link's break and the lasting request, so later steps see the same stop.
bool AbgleichenLauf::StopGefragt() {
  if (!bAbbrechen && !stopAngefordert_ && !BeendenAngefordert()) return false;
  if (!devicelink::UserBreak || !bAbbrechen) btnAbgleichAbbrechenClick();
  StopVermerken();
  return true;
}

// Clears a cancel so that work can start afresh. A request to end the program takes precedence and
// leaves all flags standing.
void AbgleichenLauf::StopVergessen() {
  if (BeendenAngefordert()) return;
  stopAngefordert_ = false;
  bAbbrechen = false;
  devicelink::UserBreak = false;
  exchange::DateiSendenStatus().DateiSendenAbbruch = false;
}

// StopGefragt and AbbruchErneuern can come here many times during one stop; the flag keeps the
// abort message to a single line.
void AbgleichenLauf::StopVermerken() {
  if (stopVermerkt_) return;
  stopVermerkt_ = true;
  zeilen_.TextSchreibenCaption(texts::GetError(texts::kFehlerBenutzerAbbruch));
}

}  // namespace kavro::kavrosync
