// Install: unpacks the Kavro suite from the cabinet appended to this program.
#include "apps/Install/ExeSektion.h"
#include "apps/Install/Farbtiefe.h"
#include "apps/Install/InstForm.h"
#include "common/texts/Language.h"
#include "common/texts/ui/FehlerAnwendung.h"
#include "common/ui/ProgrammEnde.h"
#include "platform/DisplayPlatform.h"
#include "platform/Files.h"
#include "platform/HoldTerminationAtLoad.h"
#include "platform/RunTermination.h"
#include "teletext/ZtDef.h"

#include <QGuiApplication>
#include <QScreen>

#include <cstdio>

int main(int argc, char** argv)
{
    // A termination request during the set-up below is held until ProgrammEnde takes it in.
    kavro::platform::holdTerminationRequests();
    // Without a display (cron, ssh, a service) the windows go offscreen, rather than Qt aborting.
    kavro::platform::chooseDisplayPlatform();
    kavro::texts::ui::FehlerAnwendung app(argc, argv);
    using namespace kavro;
    // A termination request ends the installer in order, whatever box shows.
    common::ui::ProgrammEnde ende;

    // The utility unit's start: the program INI in the user's folder.
    teletext::InitZtDef();

    install::InstallZustand zustand;
    zustand.programmDatei = install::EigeneProgrammDatei();
    zustand.tempDir = platform::privateWorkDir();
    zustand.iniDatei = teletext::ztSettings().IniDatei;
    zustand.menue = install::MenueOrte::ausUmgebung();

    texts::SprachSatzSetzen(texts::TextSatz::Installer);
    texts::UiSpracheLaden(zustand.iniDatei);

    // Qt cannot draw on a display of 8 bits per pixel or fewer: the warning
    // page of such a display goes to the terminal instead of a window that
    // would fail at its first paint.
    const QScreen* bildschirm = QGuiApplication::primaryScreen();
    if (const auto farben = install::FarbtiefePruefen(bildschirm ? bildschirm->depth() : 32);
        !farben.fensterMoeglich) {
        std::fputs(install::FarbSeiteAlsText(*farben.seite).c_str(), stderr);
        return install::kExitKeinFenster;
    }

    install::TInstForm form(zustand);
    ende.SchliessenSetzen([&form] {
        if (form.isVisible())
            form.close();
    });
    form.show();
    if (common::ui::ProgrammEnde::Angefordert() && !form.isVisible())
        return common::ui::ProgrammEnde::Code();
    return app.exec();
}
