// Install: unpacks the Kavro suite from the cabinet appended to this program.
#include "apps/Install/ExeSektion.h"
#include "apps/Install/InstForm.h"
#include "common/texts/Language.h"
#include "common/texts/ui/FehlerAnwendung.h"
#include "platform/Files.h"
#include "teletext/ZtDef.h"


int main(int argc, char** argv)
{
    kavro::texts::ui::FehlerAnwendung app(argc, argv);
    using namespace kavro;

    // The utility unit's start: the program INI in the user's folder.
    teletext::InitZtDef();

    install::InstallZustand zustand;
    zustand.programmDatei = install::EigeneProgrammDatei();
    zustand.tempDir = platform::privateWorkDir();
    zustand.iniDatei = teletext::ztSettings().IniDatei;
    zustand.menue = install::MenueOrte::ausUmgebung();

    texts::SprachSatzSetzen(texts::TextSatz::Installer);
    texts::UiSpracheLaden(zustand.iniDatei);

    install::TInstForm form(zustand);
    form.show();
    return app.exec();
}
