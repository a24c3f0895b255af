#include "planner/settings/ui/EinstellungsDialogAnlegen.h"

#include <QPointer>

#include "planner/EinstellungsDienste.h"
#include "planner/settings/ui/TGeraeteKonfiguration.h"

namespace kavro::planner::settings::ui {

TGeraeteKonfiguration* EinstellungsDialogAnlegen(QWidget* hauptfenster)
{
    auto* dialog = new TGeraeteKonfiguration(hauptfenster);
    const QPointer<TGeraeteKonfiguration> zeiger(dialog);
    EinstellungsDienste& dienste = Einstellungen();
    dienste.Zeigen = [zeiger](int seite, const std::string& feld) {
        if (zeiger)
            zeiger->Zeigen(seite, feld);
    };
    dienste.SpracheAnzeigen = [zeiger](int index) {
        if (zeiger)
            zeiger->SpracheAnzeigen(index);
    };
    dienste.cmbSchemaChange = [zeiger](int schema) {
        if (zeiger)
            zeiger->cmbSchemaChange(schema);
    };
    return dialog;
}

}  // namespace kavro::planner::settings::ui
