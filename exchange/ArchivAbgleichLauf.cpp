#include "exchange/ArchivAbgleichLauf.h"

#include "common/DatenLog.h"
#include "common/Geraeteliste.h"
#include "common/Log.h"
#include "common/GeraeteSpeicherListe.h"
#include "common/ProcessRunner.h"
#include "common/texts/FehlerCodes.h"
#include "common/texts/Sprache.h"
#include "exchange/AuftragsLauf.h"
#include "exchange/Auftragsliste.h"
#include "exchange/GeraetespeicherHolen.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlanZustand.h"
#include "exchange/SlaveAbgleich.h"
#include "exchange/SlaveWiederaufnahme.h"
#include "exchange/Verbinden.h"
#include "exchange/smTrans.h"
#include "platform/Process.h"

#include <filesystem>
#include <thread>

namespace kavro::exchange {

namespace fs = std::filesystem;

namespace {

constexpr int kTextFehlerArchivAbgleich = 1589;
constexpr int kTextArchivAbgleichOk = 1590;
constexpr int kTextNichtVirtuell = 2392;
constexpr int kTextWiederVerbinden = 795;
constexpr int kTextUpdateOk = 1594;
constexpr int kTextUpdateFehler = 1047;
constexpr int kTextNichtGestartet = 1369;
constexpr std::uint32_t kErsterErfolgsCode = 3000;
constexpr std::chrono::milliseconds kSlavePause{1000};

std::string text(int nr) { return texts::GetTextSprache(nr); }

void meldung(const std::string& t) { Rufen(Dienste().StatusTextSetzen, "StatusTextSetzen", t); }

// Reconnects after the reconcile and fetches the device's lists again; a
// failed reconnect leaves the lists as they were.
void wiederVerbinden(SitzungsAnzeige* anzeige) {
  common::KavroZustand& z = common::Zustand();
  meldung(text(kTextWiederVerbinden));
  if (!LaufVerbinden(anzeige)) return;
  GeraetespeicherHolen(anzeige);
  const fs::path lokal = fs::path(z.pfad.Data_User) / common::GeraeteDateienDatei;
  bool da = false;
  if (SM_ReceiveFile(std::string(common::GeraeteDateienDatei), lokal, da, anzeige, true) && da) {
    common::GeraetespeicherDateiInArray(lokal, z.GeraeteDateien);
  }
}

}  // namespace

std::vector<std::string> ArchivAbgleichArgumente(const common::RGeraet& geraet, std::int32_t indexMaster) {
  return {"Master=" + std::to_string(geraet.Nr),
          "Slave=0",
          "Archiv=" + common::GespeicherterPfad(geraet.Duplikatpfad),
          "MasterAbgleichen=1",
          "Protokoll=1",
          "Fenster=1",
          "Schliessen=1",
          "GeraetespeicherAusArchiv=0",
          "IndexMaster=" + std::to_string(indexMaster)};
}

ArchivAbgleichErgebnis ArchivAbgleichAuswerten(std::uint32_t exitCode, const std::string& ausgabe) {
  ArchivAbgleichErgebnis e;
  const std::string inhalt = exitCode != 0 ? texts::GetError(static_cast<int>(exitCode)) : ausgabe;
  e.ok = exitCode == 0 || exitCode >= kErsterErfolgsCode;
  e.statusText = text(e.ok ? kTextArchivAbgleichOk : kTextFehlerArchivAbgleich) + inhalt;
  return e;
}

void ArchivAbgleichen(Auftragsliste& liste, int zeile, SitzungsAnzeige* anzeige) {
  common::KavroZustand& z = common::Zustand();
  AuftragsZeile& r = liste.Zeile(zeile);
  common::TObj& a = r.Auftrag;
  if (z.oKavro.Offline) {
    a.Fehler = 1;
    a.Erledigt = 1;
    r.Zellen[Spalte::Status] = text(kTextNichtVirtuell);
    liste.ZeileMelden(r);
    return;
  }
  TrennenPublic(anzeige);

  const fs::path app = z.pfad.App;
  const auto argumente = ArchivAbgleichArgumente(z.oKavro.oGeraet, z.oKavro.oGeraet.Sektion);
  ArchivAbgleichErgebnis ergebnis;
  const auto programm = platform::findProgram("KavroSync", app);
  if (!programm) {
    ergebnis = ArchivAbgleichAuswerten(common::kExitProgrammFehlt, {});
  } else {
    common::DatenLogSchreiben("Archive reconcile: " + common::BefehlszeileText(*programm, argumente));
    platform::RunOptions optionen;
    optionen.workDir = app;
    // KavroSync takes a request to end in whenever it comes, also one sent at its start.
    optionen.takesOverEndRequests = true;
    // Told to end, the program passes the request on: KavroSync stops after
    // the file it is sending and ends in order, and the run waits for that.
    optionen.askToEnd = &platform::endRequested();
    if (anzeige != nullptr) optionen.pump = [anzeige] { anzeige->pump(); };
    const auto lauf = platform::runProcess(*programm, argumente, optionen);
    if (lauf) {
      ergebnis = ArchivAbgleichAuswerten(static_cast<std::uint32_t>(lauf->exitCode), lauf->out);
    } else if (lauf.error().code == platform::kErrProgramMissing) {
      ergebnis = ArchivAbgleichAuswerten(common::kExitProgrammFehlt, {});
    } else {
      // Not started at all: never a success.
      ergebnis.statusText = text(kTextFehlerArchivAbgleich) + text(kTextNichtGestartet) + " (" + lauf.error().text + ")";
    }
  }
  a.Fehler = ergebnis.ok ? 0 : 1;
  if (ergebnis.ok) a.Erledigt = 1;
  a.GeraeteDatenAuftrag = 0;
  r.Zellen[Spalte::Status] = ergebnis.statusText;
  liste.ZeileMelden(r);

  // An ending program does not connect again for lists it will not show.
  if (platform::endRequested()) return;
  wiederVerbinden(anzeige);
  Rufen(Dienste().DateiKatalogAktualisieren, "DateiKatalogAktualisieren");
}

void GeraeteAktualisieren(Auftragsliste& liste, int zeile, SitzungsAnzeige* anzeige) {
  AuftragsZeile& r = liste.Zeile(zeile);
  common::TObj& a = r.Auftrag;
  TrennenPublic();
  std::string fehler;
  const bool ok = Rufen(Dienste().SendenFunc1, "SendenFunc1", false, fehler);
  // Sent or not, the changes were handled by this job.
  Plan().bDatenGeaendert = false;
  Plan().bVideotextGeaendert = false;
  if (ok) {
    a.Fehler = 0;
    a.Erledigt = 1;
    r.Zellen[Spalte::Status] = text(kTextUpdateOk);
  } else {
    a.Fehler = 1;
    r.Zellen[Spalte::Status] = text(kTextUpdateFehler) + fehler;
    // The message line showed the last file that went ("Transfer OK"):
    // the update as a whole failed.
    if (anzeige != nullptr) anzeige->setMessage(r.Zellen[Spalte::Status]);
  }
  liste.ZeileMelden(r);
}

SlaveStart SlaveAbgleichStartenFuer(Auftragsliste& liste, int zeile,
                                    const std::function<void(std::chrono::milliseconds)>& pause,
                                    const std::function<SlaveStartHalt()>& halt) {
  const common::KavroZustand& z = common::Zustand();
  AuftragsZeile& r = liste.Zeile(zeile);
  common::TObj& a = r.Auftrag;
  const common::RGeraet* slave = nullptr;
  for (const common::RGeraet& g : z.oGeraeteAlle) {
    if (g.Sektion == a.SlaveIndex) slave = &g;
  }
  if (slave == nullptr) {
    a.Fehler = 1;
    r.Zellen[Spalte::Status] = text(kTextNichtGestartet);
    liste.ZeileMelden(r);
    return SlaveStart::SlaveFehlt;
  }
  // The device list may change while the pause lets the window work.
  const common::RGeraet slaveGeraet = *slave;
  if (pause) {
    pause(kSlavePause);
  } else {
    std::this_thread::sleep_for(kSlavePause);
  }
  switch (halt ? halt() : SlaveStartHalt::Keiner) {
    case SlaveStartHalt::Keiner: break;
    case SlaveStartHalt::Abbruch: return SlaveStart::Abgebrochen;
    case SlaveStartHalt::Ende:
      // Kept as the record of a run a killed program broke off: the next
      // start takes it up, so the slave does not stay behind its master.
      SlaveLaufMerken(z.pfad.Data_User, z.oKavro.oGeraet, slaveGeraet);
      common::LogSchreiben("Ending: the slave reconcile of device " + std::to_string(slaveGeraet.Nr) +
                           " was not started; the next start makes it");
      return SlaveStart::Verschoben;
  }
  auto thread = std::make_unique<TThreadSlaveAbgleichen>(z.oKavro.oGeraet, slaveGeraet, true);
  TThreadSlaveAbgleichen* t = thread.get();
  SlaveThreads().Hinzufuegen(std::move(thread));
  t->Resume();
  a.InArbeit = 1;
  liste.ZeileMelden(r);
  return SlaveStart::Gestartet;
}

}  // namespace kavro::exchange
