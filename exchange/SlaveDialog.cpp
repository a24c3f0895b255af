/*
 * Drives the slave window without owning any controls: the window supplies callbacks, and gaps are
 * filled with the program's own routines. Abgleichen starts one thread per chosen slave, and the
 * master check and master reconcile use the same thread list. TimerTick later collects what has
 * finished, reports errors, fetches the plan again where the exit code asks for it and ends the
 * run when the list is empty. The rows shown mirror the redundancy device list by position, so
 * both must be kept in the same order.
 */
#include "exchange/SlaveDialog.h"

#include "common/DateiFunktionen.h"
#include "common/DatenLog.h"
#include "common/Geraeteliste.h"
#include "common/texts/FehlerCodes.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "exchange/DatenHolen.h"
#include "exchange/GeraetespeicherHolen.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlanZustand.h"
#include "exchange/SlaveProtokoll.h"
#include "exchange/SlaveZuordnung.h"
#include "exchange/Verbinden.h"
#include "platform/IniFile.h"

#include <charconv>
#include <thread>

namespace kavro::exchange {

namespace fs = std::filesystem;
using texts::GetTextSprache;

namespace {

constexpr std::chrono::milliseconds kStartAbstand{1000};
constexpr int kTextAbgleichGestartet = 1366;
constexpr int kTextMussGeleertWerden = 1683;
constexpr const char* kGeleertHinweis = "Das Gerät muss vorerst geleert werden";
// Exit code of a slave run after which TimerTick drops the local change flags and fetches the plan
// again.
constexpr int kExitPlanNeuLaden = 3009;

// Reads the leading digits: "12a" gives 12, while empty text, a leading blank or a number too
// large for 32 bits gives 0.
std::int32_t zahl(const std::string& text) {
  std::int32_t n = 0;
  std::from_chars(text.data(), text.data() + text.size(), n);
  return n;
}

bool frage(const std::string& text, int caption, unsigned icon) {
  return texts::MsgBox(text, GetTextSprache(caption), texts::kMbYesNo | icon) == texts::kIdYes;
}

void aenderungenVergessen() {
  Plan().bDatenGeaendert = false;
  Plan().bVideotextGeaendert = false;
}

// Takes back the two flags that Abgleichen sets. It runs when no slave was started or when the
// timer finds no thread left.
void redundanzLaufEnde() {
  common::Zustand().oKavro.RedundanzVerbindung = false;
  common::Zustand().oKavro.Abgleichmodus = false;
}

}  // namespace

// Only callbacks the caller left empty get a default, which lets a test replace single steps. The
// purely visual ones, such as timerSchalten or zelleSetzen, may stay empty and are tested before
// use.
SlaveDialog::SlaveDialog(Umgebung umgebung) : u_(std::move(umgebung)) {
  if (!u_.pause) u_.pause = [](std::chrono::milliseconds ms) { std::this_thread::sleep_for(ms); };
  if (!u_.slavesPruefen) u_.slavesPruefen = SlaveStatusPruefen;
  if (!u_.wiederVerbinden) {
    u_.wiederVerbinden = [](std::int32_t index) {
      if (Dienste().AlteVerbindungWiederherstellen) {
        Dienste().AlteVerbindungWiederherstellen(index);
      } else {
        GeraetWiederVerbinden(index);
      }
      // The master's own list stays unless the master's whole list came again.
      GeraetespeicherErneuern();
    };
  }
  if (!u_.seitenSenden) {
    u_.seitenSenden = [] {
      std::string fehler;
      if (Dienste().ZTWDateienSenden) Dienste().ZTWDateienSenden("", fehler);
      if (!fehler.empty()) common::DatenLogSchreiben("Slave reconcile, page files: " + fehler);
    };
  }
  if (!u_.trennen) u_.trennen = [] { TrennenPublic(); };
  if (!u_.datenHolen) {
    u_.datenHolen = [] {
      DatenHolenAuftrag a;
      // The device index is read when the fetch runs, not when the dialog is made, so it follows a
      // change of device.
      a.geraeteIndex = common::Zustand().oKavro.GeraeteIndex;
      DatenHolen(a);
    };
  }
  if (!u_.aktualisieren) u_.aktualisieren = SlaveAktualisieren;
  // Copied once, so the service must be set before the dialog is made; without it TimerTick only
  // writes a log line.
  if (!u_.sendeListeErstellen && Dienste().SendeListeErstellen) u_.sendeListeErstellen = Dienste().SendeListeErstellen;
}

// Clears what an earlier check found, so the window does not show old reachability. The tick marks
// and the automatic setting stay.
void SlaveDialog::Anzeigen() {
  for (common::RRedundanzGeraete& e : common::Zustand().RedundanzGeraete) {
    e.Status.clear();
    e.Erreichbar = false;
    e.MussGeleertWerden = false;
  }
  SlaveListeAnzeigen();
}

// Rebuilds the rows from the program state in list order. Row i must belong to entry i, since the
// other methods use one index for both; texts written only into the rows are lost here.
void SlaveDialog::SlaveListeAnzeigen() {
  const common::KavroZustand& z = common::Zustand();
  masterNummer_ = z.oKavro.KundenNr;
  masterKnoepfeAn_ = true;
  zeilen_.clear();
  for (const common::RRedundanzGeraete& e : z.RedundanzGeraete) {
    SlaveZeile zeile;
    zeile.Nr = e.Nr;
    zeile.Name = common::GeraeteNameHolen(zahl(e.Nr), true);
    zeile.Status = e.Status;
    zeile.Ausgewaehlt = e.Ausgewaehlt;
    zeile.Rot = e.MussGeleertWerden;
    zeile.AutoText = e.MussGeleertWerden ? std::string(kGeleertHinweis)
                                         : GetTextSprache(e.AutoSenden ? 1624 : 1625);
    zeilen_.push_back(zeile);
  }
  datenSendenAn_ = true;
}

// The error_code overloads make an unreachable folder answer false instead of throwing. Both
// folders and Daten.xml must be there.
bool SlaveDialog::MasterArchivVorhanden(const std::string& archiv, const std::string& datenOrdner) {
  std::error_code ec;
  return !archiv.empty() && !datenOrdner.empty() && fs::is_directory(archiv, ec) && fs::is_directory(datenOrdner, ec) &&
         fs::is_regular_file(fs::path(datenOrdner) / "Daten.xml", ec);
}

bool SlaveDialog::MasterIniUebernehmen(std::int32_t master) {
  common::KavroZustand& z = common::Zustand();
  const std::string name = std::to_string(master) + ".ini";
  const fs::path quelle = fs::path(z.pfad.Duplikat_Data) / name;
  const fs::path ziel = fs::path(z.pfad.Data) / name;
  std::error_code ec;
  if (z.pfad.Duplikat_Data.empty() || z.pfad.Data.empty() || !fs::is_regular_file(quelle, ec)) {
    common::DatenLogSchreiben("Slave reconcile: no " + quelle.string() + ", the data folder's copy stays");
    return false;
  }
  if (!common::DateiKopieren(quelle, ziel)) {
    common::DatenLogSchreiben("Slave reconcile: " + quelle.string() + " could not be copied to " + ziel.string());
    return false;
  }
  // Replaced only after the copy succeeded, so a missing or uncopied file leaves the settings
  // object in use as it was.
  z.iniGeraeteNr = std::make_shared<platform::IniFile>(ziel);
  return true;
}

// Returns false before any slave is started when the archive is incomplete or the awaited master
// check ends with a code other than 0. True means the reconciles were launched, not that they
// succeeded.
bool SlaveDialog::DatenSenden(bool knopf, bool masterVorherPruefen) {
  const common::KavroZustand& z = common::Zustand();
  if (!MasterArchivVorhanden(z.pfad.Duplikat, z.pfad.Duplikat_Data)) {
    texts::MsgBox(GetTextSprache(1869), GetTextSprache(1870), texts::kMbOk | texts::kMbIconError);
    return false;
  }
  if (knopf) {
    std::error_code ec;
    const fs::path ladeDatei = fs::path(z.pfad.Duplikat_Data) / (std::to_string(z.oKavro.KundenNr) + ".dat");
    // Without the teletext load file the page data are built anew.
    if (!fs::exists(ladeDatei, ec)) Plan().bVideotextGeaendert = true;
  }
  if (masterVorherPruefen) {
    MasterPruefenStarten();
    // The timer must not take the check over while its end is awaited here.
    timerAn_ = false;
    if (u_.timerSchalten) u_.timerSchalten(false);
    u_.pause(kStartAbstand);
    // Without a check for this master in the list the pointer is null, and neither the wait nor
    // the code test applies.
    TSlaveThread* t = SlaveDialogThreads().MasterPruefung(masterNummer_);
    while (t && !t->Fertig) u_.pause(std::chrono::milliseconds(50));
    if (t && t->ExitCode() != 0) {
      // The finished check is still in the list, so the timer has to run again to remove it.
      TimerStarten();
      return false;
    }
  }
  Abgleichen(false, true, "");
  return true;
}

// The list owns the thread; the pointer returned is good only until Entfernen takes the thread
// out.
TSlaveThread* SlaveDialog::neuerThread() {
  auto t = std::make_unique<TSlaveThread>();
  t->Anzeige = u_.anzeige;
  t->Gitter = u_.zelleSetzen;
  return SlaveDialogThreads().Hinzufuegen(std::move(t));
}

// Starts the reconciles and returns how many were started, without waiting for them. With autoOnly
// the reachability check is left out and the automatic setting alone decides; otherwise the
// operator's ticks and the check's findings do.
int SlaveDialog::Abgleichen(bool autoOnly, bool alles, const std::string& playScr) {
  common::KavroZustand& z = common::Zustand();
  // A tick between two starts could find the list empty and switch off the run flags set just
  // below.
  if (timerAn_) {
    timerAn_ = false;
    if (u_.timerSchalten) u_.timerSchalten(false);
  }
  masterKnoepfeAn_ = false;
  z.oKavro.RedundanzVerbindung = true;
  z.oKavro.Abgleichmodus = true;
  // Taken before the slave check, so the values put back at the end are those from the time of the
  // call.
  const bool offline = z.oKavro.Offline;
  const std::int32_t geraeteIndex = z.oKavro.GeraeteIndex;
  // masterNummer_ is filled when the list is shown; a run made without the window falls back to
  // the current device's number.
  const std::int32_t master = masterNummer_ ? masterNummer_ : z.oKavro.KundenNr;
  const std::string archiv = z.pfad.Duplikat;

  if (!autoOnly) {
    std::int32_t geprueft = 0;
    std::int32_t erreicht = 0;
    u_.slavesPruefen(false, geprueft, erreicht);
    // The check has changed the entries, so the rows are built anew first; the text for devices to
    // be emptied is then written over them.
    SlaveListeAnzeigen();
    for (std::size_t i = 0; i < z.RedundanzGeraete.size(); ++i) {
      if (!z.RedundanzGeraete[i].MussGeleertWerden) continue;
      zeilen_[i].AutoText = GetTextSprache(kTextMussGeleertWerden);
      if (u_.zelleSetzen)
        u_.zelleSetzen(static_cast<int>(i) + kSlaveErsteZeile, kSlaveSpalteAuto, zeilen_[i].AutoText);
    }
  }

  int gestartet = 0;
  for (std::size_t i = 0; i < z.RedundanzGeraete.size(); ++i) {
    const common::RRedundanzGeraete& e = z.RedundanzGeraete[i];
    const int zeile = static_cast<int>(i) + kSlaveErsteZeile;
    // An unticked entry with AutoSenden starts in the automatic run but not from the button; a
    // ticked entry that is unreachable or not usable starts in neither unless AutoSenden applies.
    const bool starten =
        (e.AutoSenden && autoOnly) || (!autoOnly && e.Ausgewaehlt && e.Erreichbar && e.Verwendbar);
    std::string text = e.Status;
    if (starten) {
      // Every started entry but the list's first waits, so the slaves do
      // not all pull from the archive in the same second.
      if (i > 0) u_.pause(kStartAbstand);
      TSlaveThread* t = neuerThread();
      t->SlaveModus = true;
      t->AllesAbgleichen = alles;
      t->MasterNr = master;
      t->SlaveNr = zahl(e.Nr);
      t->PlaySCRDat1 = playScr;
      t->Archiv = archiv;
      t->Abgleichmodus = true;
      t->Zeile = zeile;
      t->Spalte = kSlaveSpalteStatus;
      text = GetTextSprache(kTextAbgleichGestartet);
      // Comes after all fields are set, because the run works from them.
      t->Resume();
      ++gestartet;
    }
    // An automatic run may happen without the list ever having been shown; then there are fewer
    // rows than entries.
    if (i < zeilen_.size()) zeilen_[i].Status = text;
    if (u_.zelleSetzen) u_.zelleSetzen(zeile, kSlaveSpalteStatus, text);
  }

  z.oKavro.Offline = offline;
  u_.wiederVerbinden(geraeteIndex);
  // Set once more so that the caller's value stands, whatever the reconnect left in it.
  z.oKavro.Offline = offline;
  // The master's settings as the archive holds them, which the slaves got.
  MasterIniUebernehmen(master);
  // The page files go out between the reconnect and the disconnect, and only in a full reconcile.
  if (alles) u_.seitenSenden();
  u_.trennen();

  // With no slave started the flags are reset here at once; otherwise TimerTick does it after the
  // last thread.
  if (gestartet == 0) redundanzLaufEnde();
  // Also a finished master check still waits to be taken over.
  if (!SlaveDialogThreads().Leer()) TimerStarten();
  return gestartet;
}

// One flag picks either the check or the reconcile, never both. The master's data are copied into
// the thread before it starts.
void SlaveDialog::masterThreadStarten(bool abgleichen) {
  const common::KavroZustand& z = common::Zustand();
  TSlaveThread* t = neuerThread();
  t->MasterPruefenModus = !abgleichen;
  t->MasterAbgleichModus = abgleichen;
  t->MasterNr = z.oKavro.KundenNr;
  t->Archiv = z.pfad.Duplikat;
  t->MasterOffline = z.oKavro.Offline;
  t->Abgleichmodus = z.oKavro.Abgleichmodus;
  t->Resume();
  TimerStarten();
}

bool SlaveDialog::MasterPruefenStarten() {
  // Only one master run fits into the list at a time. A refused check still starts the timer, so
  // that finished threads are cleared away.
  if (!SlaveDialogThreads().Leer()) {
    TimerStarten();
    return false;
  }
  masterThreadStarten(false);
  return true;
}

bool SlaveDialog::MasterAbgleichenStarten() {
  if (!SlaveDialogThreads().Leer()) return false;
  masterThreadStarten(true);
  return true;
}

void SlaveDialog::TimerStarten() {
  if (timerAn_) return;
  timerAn_ = true;
  if (u_.timerSchalten) u_.timerSchalten(true);
}

void SlaveDialog::protokollZeigen(const TSlaveThread& t, int code) {
  const std::filesystem::path datei = t.ProtokollPfad();
  std::error_code ec;
  // The file is opened when it exists, or when no callback for a missing protocol was given;
  // otherwise the operator gets the reasons, the code and the place of the last whole protocol.
  if (std::filesystem::is_regular_file(datei, ec) || !u_.protokollFehlt) {
    if (u_.protokollOeffnen) u_.protokollOeffnen(datei);
    return;
  }
  // The last whole protocol of the slave stays in the installation's data folder.
  const std::filesystem::path letztes = std::filesystem::path(common::Zustand().pfad.Data) / datei.filename();
  u_.protokollFehlt(datei.filename().string(), FehlendesProtokollText(datei, t.Gruende(), code, letztes));
}

void SlaveDialog::TimerTick() {
  TSlaveThreadListe& liste = SlaveDialogThreads();
  if (liste.Leer()) {
    timerAn_ = false;
    if (u_.timerSchalten) u_.timerSchalten(false);
    redundanzLaufEnde();
    return;
  }
  for (TSlaveThread* t : liste.Fertige()) {
    // Cleared before any message box opens, so a tick arriving meanwhile does not see this thread
    // as finished again.
    t->Fertig = false;
    const int code = t->ExitCode();
    if (t->SlaveModus) {
      if (t->Gitter) t->Gitter(t->Zeile, t->Spalte, t->Ergebnis());
      if (code == kExitPlanNeuLaden) {
        aenderungenVergessen();
        common::Zustand().oKavro.ErstverbindungHergestellt = false;
        u_.datenHolen();
      } else if ((code >= 1 && code <= 1999) || !t->Gruende().empty()) {
        // A run that could not write says why, whatever its code.
        fehlerGemeldet_ = true;
        const std::string gruende = t->Gruende();
        const std::string text = GetTextSprache(1503) + " " + std::to_string(t->SlaveNr) + " (" +
                                 std::to_string(code) + ")\r\n" + texts::GetError(code) + "\r\n" +
                                 (gruende.empty() ? std::string() : gruende + "\r\n") + GetTextSprache(1871);
        if (frage(text, 1504, texts::kMbIconError)) protokollZeigen(*t, code);
      }
    }
    if (t->MasterAbgleichModus) {
      if (code == 3002 || code == 3003) {
        fehlerGemeldet_ = true;
        if (frage(GetTextSprache(1505) + "\r\n" + GetTextSprache(1506), 1507, texts::kMbIconQuestion)) {
          // The old thread must go first, since MasterAbgleichenStarten refuses while the list
          // holds anything. The return is needed because `t` may no longer be used.
          liste.Entfernen(t);
          MasterAbgleichenStarten();
          return;
        }
      }
      SlaveThreadAnzeige a;
      // Outside 3000 to 3003 the plan is not fetched again. A code with an error text blocks
      // sending; one without shows text 1717 and allows it.
      if (code < 3000 || code > 3003) {
        const std::string text = texts::GetError(code);
        a.status = text.empty() ? GetTextSprache(1717) : text;
        datenSendenAn_ = text.empty();
        a.datenSendenAn = datenSendenAn_;
      } else {
        aenderungenVergessen();
        u_.datenHolen();
        // Codes 3001 and 3003 also have the send list made again. A 3003 whose repeat the operator
        // declined ends up here too.
        if (code == 3001 || code == 3003) {
          if (u_.sendeListeErstellen) {
            u_.sendeListeErstellen();
          } else {
            common::DatenLogSchreiben("Slave dialog: play scripts not sent again (no sender wired)");
          }
        }
      }
      masterKnoepfeAn_ = true;
      if (u_.anzeige) u_.anzeige(a);
    }
    liste.Entfernen(t);
  }
  if (liste.Leer()) {
    timerAn_ = false;
    if (u_.timerSchalten) u_.timerSchalten(false);
    redundanzLaufEnde();
    // The window closes by itself only if no error was reported; after one it stays open for the
    // operator.
    if (!fehlerGemeldet_ && u_.schliessen) u_.schliessen();
  }
}

void SlaveDialog::HakenUmschalten(std::size_t i) {
  auto& liste = common::Zustand().RedundanzGeraete;
  if (i >= liste.size()) return;
  HakenSetzen(i, !liste[i].Ausgewaehlt);
}

void SlaveDialog::HakenSetzen(std::size_t i, bool an) {
  auto& liste = common::Zustand().RedundanzGeraete;
  if (i >= liste.size()) return;
  liste[i].Ausgewaehlt = an;
  // The mark is kept in the entry, which Abgleichen reads, and in the row, which is shown; both
  // must change together.
  if (i < zeilen_.size()) zeilen_[i].Ausgewaehlt = an;
}

void SlaveDialog::AutoSendenUmschalten(std::size_t i) {
  const auto& liste = common::Zustand().RedundanzGeraete;
  if (i >= liste.size()) return;
  common::RRedundanzGeraete anfrage;
  anfrage.Nr = liste[i].Nr;
  anfrage.AutoSenden = !liste[i].AutoSenden;
  // The flipped setting travels as an add request for the same number and index. The entry is not
  // changed here; the rows are rebuilt after the update.
  anfrage.Hinzufuegen = true;
  anfrage.Index = liste[i].Index;
  u_.aktualisieren({anfrage});
  SlaveListeAnzeigen();
}

// False means the position does not exist or the operator declined; true means the removal request
// was passed on.
bool SlaveDialog::Entfernen(std::size_t i) {
  const auto& liste = common::Zustand().RedundanzGeraete;
  if (i >= liste.size()) return false;
  if (!frage(GetTextSprache(1516), 1517, texts::kMbIconQuestion)) return false;
  common::RRedundanzGeraete anfrage;
  anfrage.Nr = liste[i].Nr;
  anfrage.AutoSenden = liste[i].AutoSenden;
  anfrage.Entfernen = true;
  anfrage.Index = liste[i].Index;
  u_.aktualisieren({anfrage});
  SlaveListeAnzeigen();
  return true;
}

}  // namespace kavro::exchange
