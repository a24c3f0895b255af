// KavroLink: runs the commands of its command line or parameter file against
// a play-out device and ends with exit code 1 when any command failed.
#include "apps/KavroLink/LinkFenster.h"
#include "common/texts/Language.h"
#include "common/texts/ui/NurText.h"
#include "common/ui/ProgrammEnde.h"
#include "devicelink/Schnittstellen.h"
#include "platform/DisplayPlatform.h"
#include "platform/HoldTerminationAtLoad.h"
#include "platform/RunTermination.h"
#include "teletext/ZtDef.h"

#include <QApplication>

int main(int argc, char** argv) {
    // A termination request during the set-up below is held until ProgrammEnde takes it in.
    kavro::platform::holdTerminationRequests();
    // Without a display (cron, ssh, a service) the windows go offscreen, rather than Qt aborting.
    kavro::platform::chooseDisplayPlatform();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KavroLink"));
    // The device's answers show as written.
    kavro::texts::ui::NurTextInstallieren(app);
    // A termination request ends the program in order, whatever box shows.
    kavro::common::ui::ProgrammEnde ende;
    // The program INI in the user's folder gives the language of the texts.
    kavro::teletext::InitZtDef();
    kavro::texts::UiSpracheLaden(kavro::teletext::ztSettings().IniDatei);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    if (!args.empty() && (args[0] == "/udp" || args[0] == "/UDP")) {
        QApplication::setApplicationDisplayName(QStringLiteral("KavroLink - UDP-Mode"));
    }

    kavro::kavrolink::LinkLauf lauf;
    // Serial devices, IPX ports and the CAPI library of this machine.
    lauf.setTransporte(kavro::devicelink::SchnittstellenLesen(kavro::teletext::ztSettings().IniDatei));
    kavro::kavrolink::LinkFenster fenster(lauf);
    // A run whose window reaches no screen is a scripted one: nobody could
    // answer a box.
    if (kavro::kavrolink::ohneBildschirm(QGuiApplication::platformName().toStdString())) fenster.ohneBoxen();
    fenster.endeVerdrahten(ende);
    fenster.show();
    QApplication::processEvents();
    if (!fenster.starte(args) && !(kavro::common::ui::ProgrammEnde::Angefordert() && !fenster.isVisible())) {
        // Without a command list the window stays until the operator closes it.
        QApplication::exec();
    }
    return fenster.exitCode();
}
