// KavroPlan: the planning and control program. It takes no arguments.
#include "apps/KavroPlan/Anwendung.h"
#include "common/ProgrammPfade.h"
#include "common/ui/FensterHelferUi.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv)
{
    using namespace kavro::kavroplan;
    QApplication app(argc, argv);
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
    anwendung.hauptfenster()->show();
    anwendung.startPruefen();
    return app.exec();
}
