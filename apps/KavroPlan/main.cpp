// KavroPlan: the planning and control program. It takes no arguments.
#include "apps/KavroPlan/Anwendung.h"
#include "apps/KavroPlan/SignalSchliessen.h"
#include "common/ProgrammPfade.h"
#include "common/texts/ui/FehlerAnwendung.h"
#include "common/ui/FensterHelferUi.h"

#include <QMessageBox>

int main(int argc, char** argv)
{
    using namespace kavro::kavroplan;
    // An exception that escapes an event handler is reported, not fatal.
    kavro::texts::ui::FehlerAnwendung app(argc, argv);
    // Program-wide set-up before anything else: the menu notices for the windows.
    kavro::common::ui::MenueHinweiseInstallieren();
    Anwendung anwendung(kavro::common::ProgrammOrdnerBestimmen(argc > 0 ? argv[0] : ""));
    if (anwendung.zweiteInstanz())
        return 0;
    QString fehler;
    if (!anwendung.formenErzeugen(fehler)) {
        QMessageBox::critical(nullptr, anwendung.fehlerTitel(), fehler);
        return 1;
    }
    SignalSchliessen signale([&anwendung] { anwendung.hauptfenster()->close(); });
    anwendung.hauptfenster()->show();
    anwendung.startPruefen();
    const int code = app.exec();
    // A start that a check of the main window stopped ends non-zero.
    return code != 0 ? code : anwendung.hauptfenster()->beendenCode();
}
