// KavroPlan: the planning and control program. It takes no arguments.
#include "apps/KavroPlan/Anwendung.h"
#include "common/ProgrammPfade.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv)
{
    using namespace kavro::kavroplan;
    QApplication app(argc, argv);
    Anwendung anwendung(kavro::common::ProgrammOrdnerBestimmen(argc > 0 ? argv[0] : ""));
    if (anwendung.zweiteInstanz())
        return 0;
    QString fehler;
    if (!anwendung.formenErzeugen(fehler)) {
        QMessageBox::critical(nullptr, kAnwendungsTitel, fehler);
        return 1;
    }
    anwendung.hauptfenster()->show();
    return app.exec();
}
