/*
 * Fills the maintenance dialog's archive hooks with handlers that act on the device selected in
 * the settings dialog. Each handler looks the selection up when it is called and does nothing
 * without one. Export and import then ask for a file, where an empty name means cancelled, run the
 * transfer with status lines in the dialog's label, and report the result in a message box. The
 * import also reloads the device list and restores the selection; the transfer from archive to
 * device needs no file.
 */
#include "planner/settings/ui/ArchivHaken.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>

#include <filesystem>
#include <string>

#include "common/Geraeteliste.h"
#include "common/Records.h"
#include "common/texts/MsgBox.h"
#include "exchange/Importieren.h"
#include "exchange/NichtVerdrahtet.h"
#include "planner/HauptfensterDienste.h"
#include "planner/settings/ArchivExport.h"
#include "planner/settings/ui/TGeraeteKonfiguration.h"
#include "planner/settings/ui/TWartung.h"

namespace kavro::planner::settings::ui {

namespace {

namespace fs = std::filesystem;

// The device selected in the settings dialog's list, nothing without one.
const common::RGeraet* Gewaehlt(const TGeraeteKonfiguration& dialog)
{
    // The pointer leads into the shared device list and holds only until that list is reloaded.
    // Handlers that wait for a file dialog or reload the list therefore work on a copy.
    const auto& geraete = common::Zustand().oGeraete;
    const int i = dialog.Geraete.Auswahl();
    return i >= 0 && i < static_cast<int>(geraete.size()) ? &geraete[static_cast<std::size_t>(i)] : nullptr;
}

fs::path ArchivOrdner(const common::RGeraet& g)
{
    return common::GespeicherterPfad(g.Duplikatpfad);
}

// Where the device INI of a device lies: the open device's data folder, else
// the one named after the number.
fs::path GeraeteIniOrdner(std::int32_t nr)
{
    const common::RPfad& pfad = common::Zustand().pfad;
    return pfad.DataGeraet.empty() ? fs::path(pfad.Data) / std::to_string(nr) : fs::path(pfad.DataGeraet);
}

// Status lines into the maintenance dialog's label, repainted at once.
exchange::ImportStatus Status(TWartung& wartung)
{
    // The label is captured through its dialog by reference, so the dialog must outlive the
    // transfer. processEvents repaints it during the blocking work, but also delivers other
    // pending events, so handlers may run in between.
    return [&wartung](const std::string& s) {
        wartung.lblImportStatus->setText(QString::fromStdString(s));
        QCoreApplication::processEvents();
    };
}

}  // namespace

// The handlers keep references to both dialogs, which must exist for as long as the hooks can be
// called. The file dialogs are captured by value and may go out of scope in the caller.
void ArchivHakenSetzen(TGeraeteKonfiguration& dialog, TWartung& wartung, ArchivDateiDialoge dateiDialoge)
{
    // Only an entry the caller left empty gets the Qt dialog, so one of the two can be replaced
    // alone. This has to happen before the handlers below take their copies.
    if (!dateiDialoge.Speichern)
        dateiDialoge.Speichern = [&wartung](const QString& vorschlag) {
            return QFileDialog::getSaveFileName(&wartung, QString(), vorschlag, QStringLiteral("*.zip"));
        };
    if (!dateiDialoge.Oeffnen)
        dateiDialoge.Oeffnen = [&wartung] {
            return QFileDialog::getOpenFileName(&wartung, QString(), QString(), QStringLiteral("*.zip"));
        };

    wartung.Haken.btnExportClick = [&dialog, &wartung, dateiDialoge] {
        const common::RGeraet* g = Gewaehlt(dialog);
        if (!g)
            return;
        // Copied because the file dialog runs its own event loop and the status lines process
        // events: the list behind the pointer could be reloaded meanwhile.
        const common::RGeraet geraet = *g;
        const QString datei = dateiDialoge.Speichern(QString::fromStdString(ExportVorschlag(geraet.Nr)));
        if (datei.isEmpty())
            return;
        // Set only after the file has been chosen, so the file dialog keeps its normal cursor. Qt
        // stacks override cursors, so each one set needs its own restore.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto ergebnis = ArchivExportieren(geraet.Sektion, geraet.Nr, ArchivOrdner(geraet), GeraeteIniOrdner(geraet.Nr),
                                                ExportDateiname(datei.toStdString()), Status(wartung));
        QApplication::restoreOverrideCursor();
        wartung.lblImportStatus->clear();
        texts::MsgBox(ExportMeldung(ergebnis));
    };

    wartung.Haken.Importieren = [&dialog, &wartung, dateiDialoge](bool bXML) {
        const common::RGeraet* g = Gewaehlt(dialog);
        if (!g)
            return;
        // The copy is needed beyond the import: GeraeteLaden below renews the list, and the
        // Sektion kept here is what finds the device again.
        const common::RGeraet geraet = *g;
        const QString datei = dateiDialoge.Oeffnen();
        if (datei.isEmpty())
            return;
        const std::int32_t anzahl = exchange::Importieren(bXML, Status(wartung), datei.toStdString(), geraet.Sektion,
                                                          geraet.Nr, ArchivOrdner(geraet));
        // The import may have changed the device's keys: the list anew, the
        // same device selected here and in the main window, its fields reloaded.
        common::GeraeteLaden();
        // The list box is refilled in the order of these entries, and the code below uses an index
        // into oGeraete as its row; both must keep the same order.
        const auto& eintraege = dialog.Geraete.Laden();
        dialog.lstGeraete->clear();
        for (const std::string& e : eintraege)
            dialog.lstGeraete->addItem(QString::fromStdString(e));
        const auto& geraete = common::Zustand().oGeraete;
        for (std::size_t i = 0; i < geraete.size(); ++i) {
            // The device is sought by its Sektion, since its position may have changed with the
            // reload. If it was second and now stands first, index 0 is selected everywhere. If it
            // is gone, none of the selection calls is made and the message still follows.
            if (geraete[i].Sektion != geraet.Sektion)
                continue;
            const int index = static_cast<int>(i);
            dialog.lstGeraete->setCurrentRow(index);
            dialog.Geraete.AuswahlSetzen(index);
            // The main window gets the selection before the click hook runs, so a handler behind
            // that hook already finds the new device chosen there.
            exchange::Rufen(Hauptfenster().GeraeteAuswahlSetzen, "HauptfensterDienste.GeraeteAuswahlSetzen", index);
            exchange::Rufen(dialog.Geraete.Haken.GeraetKlick, "GeraeteTab.GeraetKlick", index);
            break;
        }
        texts::MsgBox(ImportMeldung(anzahl));
    };

    wartung.Haken.ArchivAufGeraet = [&dialog] {
        const common::RGeraet* g = Gewaehlt(dialog);
        if (!g)
            return;
        // No status function is passed here, so the hourglass is the only sign of progress this
        // handler gives; it is taken away before the message box waits for the operator.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const AbgleichMeldung m =
            ArchivAufGeraet(g->Nr, ArchivOrdner(*g), g->Sektion, fs::path(common::Zustand().pfad.App));
        QApplication::restoreOverrideCursor();
        texts::MsgBox(m.Text);
    };
}

}  // namespace kavro::planner::settings::ui
