// KavroPage: the teletext page editor. Arguments: "/I:<ini>", "/O:<page file>",
// "/H:<manager window>".
#include <QApplication>
#include <QMessageBox>
#include <csignal>
#include <filesystem>
#include <string_view>

#include "apps/KavroPage/EditorStart.h"
#include "common/ProgrammPfade.h"
#include "common/texts/ui/NurText.h"
#include "common/ui/ProgrammEnde.h"
#include "platform/DisplayPlatform.h"
#include "platform/HoldTerminationAtLoad.h"
#include "platform/RunTermination.h"

int main(int argc, char** argv) {
  // A termination request during the set-up below is held until ProgrammEnde takes it in.
  kavro::platform::holdTerminationRequests();
  // Without a display (cron, ssh, a service) the windows go offscreen, rather than Qt aborting.
  kavro::platform::chooseDisplayPlatform();
  using namespace kavro::kavropage;
  using kavro::common::ui::ProgrammEnde;
  // A write past the size limit of the session (a quota, "ulimit -f") fails
  // as a full disk does, with its reason shown, instead of killing the editor
  // with its pages half written.
  std::signal(SIGXFSZ, SIG_IGN);
  QApplication app(argc, argv);
  app.setApplicationName(kAnwendungsTitel);
  // Page and file names show as written.
  kavro::texts::ui::NurTextInstallieren(app);
  // A termination request ends the program in order from here on, whatever
  // box shows; once the window runs it closes as on a close by the user, so
  // the settings are written.
  ProgrammEnde ende;
  std::vector<std::string> argumente(argv + 1, argv + argc);
  const std::string_view argv0 = argc > 0 ? argv[0] : "";
  EditorStart start(kavro::common::ArbeitsOrdnerBestimmen(argv0), kavro::common::AppOrdnerBestimmen(argv0),
                    argumente);
  if (start.zweiteInstanz()) {
    if (start.ersteAntwortet()) return 0;
    QMessageBox::warning(nullptr, kAnwendungsTitel, start.keineAntwortText());
    return 1;
  }
  QString fehler;
  if (!start.formenErzeugen(fehler)) {
    QMessageBox::critical(nullptr, kAnwendungsTitel, fehler);
    return 1;
  }
  // Ended while a start-up box showed: the window never shows.
  if (ProgrammEnde::Angefordert()) return ProgrammEnde::Code();
  ende.SchliessenSetzen([&start] {
    if (start.hauptfenster()->isVisible()) start.hauptfenster()->close();
  });
  start.hauptfenster()->show();
  start.Gezeigt();
  if (ProgrammEnde::Angefordert() && !start.hauptfenster()->isVisible()) return ProgrammEnde::Code();
  return app.exec();
}
