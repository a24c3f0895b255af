// KavroSync: sends one clip to a device (SendClip=1) or reconciles a master
// device with its archive and slave devices with their master, without
// operator input. It answers through its exit code (the full code in a last
// "ExitCode=" line on standard error when it does not fit into a status), the
// result file of the clip send and the protocol files.
#include "apps/KavroSync/MasterAbgleich.h"
#include "apps/KavroSync/SlaveAbgleich.h"
#include "apps/KavroSync/ui/TAbgleichenFenster.h"
#include "common/DateiSperre.h"
#include "common/DatenLog.h"
#include "common/Log.h"
#include "common/ProgrammPfade.h"
#include "common/texts/MsgBox.h"
#include "common/texts/ui/FehlerAnwendung.h"
#include "common/texts/ui/QtBoxPresenter.h"
#include "common/ui/ProgrammEnde.h"
#include "exchange/SitzungVerdrahten.h"
#include "exchange/smTrans.h"
#include "exchange/ui/SchreibschutzDialog.h"
#include "platform/DisplayPlatform.h"
#include "platform/ExitCode.h"
#include "platform/HoldTerminationAtLoad.h"
#include "platform/OrphanedWorkDirs.h"
#include "platform/RunTermination.h"

#include <QApplication>

#include <iostream>

int main(int argc, char** argv) {
  // A termination request during the set-up below is held until ProgrammEnde takes it in.
  kavro::platform::holdTerminationRequests();
  // Without a display (cron, ssh, a service) the windows go offscreen, rather than Qt aborting.
  kavro::platform::chooseDisplayPlatform();
  using namespace kavro;
  // The arguments as the caller gave them, before Qt takes its own out.
  std::vector<std::string> argumente;
  for (int i = 1; i < argc; ++i) argumente.emplace_back(argv[i]);
  const std::string programm = argc > 0 ? argv[0] : "KavroSync";

  texts::ui::FehlerAnwendung app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("KavroSync"));
  // A termination request stops the running phase (as closing the window
  // does) and ends the program in order, whatever box shows.
  common::ui::ProgrammEnde ende;
  common::DatenLogZielSetzen([](std::string_view text) { common::LogSchreiben(text); });
  texts::LogSenkeSetzen([](const std::string& text) { common::LogSchreiben(text); });
  exchange::SM().EinstellungenSetzen(devicelink::LinkSettings{});
  exchange::SitzungStarten();
  // What a killed earlier run left in its work folder (a clip send's trace of
  // the whole clip) goes now, not only once a run makes a work folder itself.
  platform::removeOrphanedWorkDirs();

  int code = 0;
  std::string startFehler;
  {
    // The phases: master reconcile and check with the grid's button, slave reconcile.
    kavrosync::MasterAbgleich master;
    kavrosync::SlaveAbgleich slave;
    kavrosync::AbgleichPhasen phasen;
    master.Verdrahten(phasen);
    slave.Verdrahten(phasen);
    kavrosync::ui::TAbgleichenFenster fenster(kavrosync::SyncParameter(programm, argumente),
                                              common::AppOrdnerBestimmen(programm), std::move(phasen));
    texts::ui::QtBoxPresenterInstallieren(&fenster);
    exchange::ui::SchreibschutzDialogInstallieren();
    QObject::connect(&fenster, &kavrosync::ui::TAbgleichenFenster::fertig, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    fenster.Lauf().EndeAngefragtSetzen([] { return common::ui::ProgrammEnde::Eingegangen(); });
    ende.SchliessenSetzen([&fenster] {
      if (fenster.isVisible()) fenster.close();
    });
    fenster.show();
    const bool gestoppt = common::ui::ProgrammEnde::Angefordert() && !fenster.isVisible();
    if (!fenster.Beendet() && !gestoppt) QApplication::exec();
    ende.SchliessenSetzen({});
    // Told to end while the window came up: its close never ran.
    if (gestoppt) fenster.Lauf().VorDemLaufBeendet();
    code = fenster.Lauf().ExitCode();
    startFehler = fenster.Lauf().StartFehler();
    texts::BoxPresenterSetzen({});
  }
  exchange::SM().Zuruecksetzen();
  common::DateiSperrenAlleAufheben();
  if (!startFehler.empty()) std::cerr << startFehler << "\n";
  std::cerr << platform::exitCodeTrailer(code) << std::flush;
  return platform::exitStatusFor(code);
}
