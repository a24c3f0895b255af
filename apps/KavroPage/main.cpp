// KavroPage: the teletext page editor. Arguments: "/I:<ini>", "/O:<page file>",
// "/H:<manager window>".
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>
#include <csignal>
#include <filesystem>

#include "apps/KavroPage/EditorStart.h"
#include "common/ProgrammPfade.h"

namespace {

int signalPaar[2] = {-1, -1};

void beiSignal(int) {
  const char c = 1;
  (void)!::write(signalPaar[0], &c, 1);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kavro::kavropage;
  QApplication app(argc, argv);
  app.setApplicationName(kAnwendungsTitel);
  std::vector<std::string> argumente(argv + 1, argv + argc);
  EditorStart start(std::filesystem::current_path(), kavro::common::AppOrdnerBestimmen(argc > 0 ? argv[0] : ""),
                    argumente);
  if (start.zweiteInstanz()) return 0;
  // A termination request closes the window in order, so the settings are
  // written as on a close by the user. Set up before the window is made: a
  // request during the start is handled once the window runs.
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPaar) == 0) {
    auto* melder = new QSocketNotifier(signalPaar[1], QSocketNotifier::Read, &app);
    QObject::connect(melder, &QSocketNotifier::activated, &app, [&start] {
      char c = 0;
      (void)!::read(signalPaar[1], &c, 1);
      if (start.hauptfenster()) start.hauptfenster()->close();
    });
    std::signal(SIGTERM, beiSignal);
    std::signal(SIGINT, beiSignal);
  }
  QString fehler;
  if (!start.formenErzeugen(fehler)) {
    QMessageBox::critical(nullptr, kAnwendungsTitel, fehler);
    return 1;
  }
  start.hauptfenster()->show();
  start.Gezeigt();
  return app.exec();
}
