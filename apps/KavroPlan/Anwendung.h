#pragma once
// The start of KavroPlan: the program-wide set-up, the single-instance check,
// then the forms in their fixed order (the main window first, so it is the
// main window; then the data form) and the event loop.
#include "common/ui/EinzelInstanz.h"
#include "common/DataSets.h"
#include "common/Records.h"
#include "common/ui/Info.h"
#include "exchange/ui/SlaveFenster.h"
#include "exchange/ui/TDateien.h"
#include "exchange/ui/TDateienTabelle.h"
#include "apps/KavroPlan/KatalogVerdrahten.h"
#include "planner/weekplan/ui/TfSendeliste.h"

#include <QMainWindow>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>

namespace kavro::planner::settings::ui {
class TGeraeteKonfiguration;
}

namespace kavro::kavroplan {

inline constexpr const char* kAnwendungsTitel = "KavroPlan";

class Anwendung
{
public:
    // The program folder as started (see ProgrammOrdnerBestimmen).
    explicit Anwendung(std::filesystem::path programmOrdner);
    ~Anwendung();

    // Another instance runs: it was asked to come to the front; create nothing.
    bool zweiteInstanz();
    // After zweiteInstanz(): whether the running instance answered that request.
    bool ersteAntwortet() const { return m_ersteAntwortet; }

    // Sets up the folders, the log and the forms. False with a reason (and
    // fehlerTitel) when the installation folder cannot be used.
    bool formenErzeugen(QString& fehler);
    const QString& fehlerTitel() const { return m_fehlerTitel; }

    // Once the main window is shown: its first show checked the backup
    // folder (a missing or unwritable one is reported and replaced by the
    // program's "ztSave"); deletions are kept inside the folders now set.
    void startPruefen();

    kavro::planner::weekplan::ui::TfSendeliste* hauptfenster() const { return m_hauptfenster.get(); }
    kavro::common::TDataSets* datenForm() const { return m_datenForm.get(); }
    kavro::common::ui::TInfo* info() const { return m_info.get(); }
    // The settings dialog, made once (owned by the main window).
    kavro::planner::settings::ui::TGeraeteKonfiguration* einstellungen() const { return m_einstellungen; }
    kavro::exchange::ui::TDateienTabelle* transfer() const { return m_transfer.get(); }

    // Brings the main window (or its open dialog) to the front, restoring it
    // when minimised.
    void nachVorne();

    // A termination request: the program closes as its window's close does,
    // with nobody to answer. A transfer run or a plan send going on stops
    // after its current file and ends as it does (saving with the device
    // still known); the window closes once it ended.
    void beendenOhneBediener();
    // Whether that close is still under way: the device work it lets end
    // first, or the close itself (which saves and sends the plan).
    bool beendenImGange() const { return m_beendenImGange; }

private:
    static void StartSpracheSetzen(const kavro::common::RPfad& pfad);
    // The backup folder checked with its box; the main window's first show runs it.
    static void sicherungsOrdnerPruefen();
    // Creates the transfer window and fills the main window's seam to it.
    void transferVerdrahten();
    // Slave runs a killed earlier session left unfinished are made again.
    void abgebrocheneSlaveLaeufeWiederaufnehmen();
    void dateiDialogeVerdrahten();

    std::filesystem::path m_programmOrdner;
    QString m_fehlerTitel = kAnwendungsTitel;
    kavro::common::ui::EinzelInstanz m_instanz;
    bool m_ersteAntwortet = false;
    bool m_beendenImGange = false;
    kavro::planner::settings::ui::TGeraeteKonfiguration* m_einstellungen = nullptr;
    std::unique_ptr<kavro::planner::weekplan::ui::TfSendeliste> m_hauptfenster;
    std::unique_ptr<kavro::common::TDataSets> m_datenForm;
    std::unique_ptr<kavro::common::ui::TInfo> m_info;
    // The transfer window; gone before the main window.
    std::unique_ptr<kavro::exchange::ui::TDateienTabelle> m_transfer;
    // The catalogue's rows and window; gone before the data form.
    std::unique_ptr<KatalogTeile> m_katalog;
    // The open block items windows of the plan boxes, one per BlockID.
    std::unique_ptr<kavro::exchange::ui::TDateienListe> m_blockFenster;
    // The slave reconcile dialog and the batch send; gone before the main window.
    std::unique_ptr<kavro::exchange::ui::SlaveFenster> m_slaveFenster;
};

}  // namespace kavro::kavroplan
