// KavroPlan: the planning and control program. It takes no arguments.
#include "apps/KavroPlan/Anwendung.h"
#include "common/ProgrammPfade.h"
#include "common/texts/ui/FehlerAnwendung.h"
#include "common/ui/FensterHelferUi.h"
#include "common/ui/ProgrammEnde.h"
#include "platform/DisplayPlatform.h"
#include "platform/HoldTerminationAtLoad.h"
#include "platform/OrphanedWorkDirs.h"
#include "platform/RunTermination.h"

#include <QMessageBox>

int main(int argc, char** argv)
{
    // A termination request during the set-up below is held until ProgrammEnde takes it in.
    kavro::platform::holdTerminationRequests();
    // Without a display (cron, ssh, a service) the windows go offscreen, rather than Qt aborting.
    kavro::platform::chooseDisplayPlatform();
    using namespace kavro::kavroplan;
    using kavro::common::ui::ProgrammEnde;
    // An exception that escapes an event handler is reported, not fatal.
    kavro::texts::ui::FehlerAnwendung app(argc, argv);
    // A termination request ends the program in order from here on, whatever box shows.
    ProgrammEnde ende;
    // Program-wide set-up before anything else: the menu notices for the windows.
    kavro::common::ui::MenueHinweiseInstallieren();
    Anwendung anwendung(kavro::common::ProgrammOrdnerBestimmen(argc > 0 ? argv[0] : ""));
    if (anwendung.zweiteInstanz()) {
        if (anwendung.ersteAntwortet())
            return 0;
        // The first instance holds the lock but is stuck: say so rather than end silently.
        QMessageBox::warning(nullptr, kAnwendungsTitel, kavro::common::ui::KeineAntwortText(kAnwendungsTitel));
        return 1;
    }
    // What an earlier KavroPlan that was killed and its tools left in their
    // work folders goes now, not only at the next conversion.
    kavro::platform::removeOrphanedWorkDirs();
    QString fehler;
    if (!anwendung.formenErzeugen(fehler)) {
        QMessageBox::critical(nullptr, anwendung.fehlerTitel(), fehler);
        return 1;
    }
    if (ProgrammEnde::Angefordert())
        return ProgrammEnde::Code();
    // A clip send going on may take longer than the end's grace period: the
    // close waits for it and then saves and sends (a second request ends the
    // program at once).
    ende.SchliessenSetzen([&anwendung] { anwendung.beendenOhneBediener(); },
                          [&anwendung] { return anwendung.beendenImGange(); });
    anwendung.hauptfenster()->show();
    // A start that a check of the main window stopped shows no further box.
    if (anwendung.hauptfenster()->beendenCode() != 0)
        ProgrammEnde::Anfordern(anwendung.hauptfenster()->beendenCode());
    if (!ProgrammEnde::Angefordert())
        anwendung.startPruefen();
    // Ended during the start: the window is gone and no event loop is needed.
    if (ProgrammEnde::Angefordert() && !anwendung.hauptfenster()->isVisible())
        return ProgrammEnde::Code() != 0 ? ProgrammEnde::Code() : anwendung.hauptfenster()->beendenCode();
    const int code = app.exec();
    // A start that a check of the main window stopped ends non-zero.
    return code != 0 ? code : anwendung.hauptfenster()->beendenCode();
}
