// "Daten holen" in the main window: the button and the menu entry start the
// plan opening of the device operations, and the window answers its hooks
// (status line, the "Daten holen" controls, the busy cursor).
#include "exchange/DatenHolen.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanDienste.h"
#include "planner/KatalogDienste.h"
#include "planner/weekplan/Ansichten.h"
#include "planner/weekplan/ui/TfSendeliste.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QToolButton>

namespace kavro::planner::weekplan::ui {

void TfSendeliste::imgHolenClick()
{
    exchange::DatenHolenAuftrag auftrag;
    auftrag.geraeteIndex = cmbKundenNr->currentIndex();
    exchange::imgHolenClick(auftrag);
}

void TfSendeliste::holenVerdrahten()
{
    const auto holen = [this] { NachStatusAbfrage("Daten holen", [this] { imgHolenClick(); }); };
    connect(imgHolen, &QToolButton::clicked, this, holen);
    connect(menVerbinden, &QAction::triggered, this, holen);
    exchange::PlanDienste& d = exchange::Dienste();
    d.StatusTextSetzen = [this](const std::string& text) { StatusMessage(text); };
    d.HolenFreigeben = [this](bool an) {
        imgHolen->setEnabled(an);
        menVerbinden->setEnabled(an);
        menVideotext->setEnabled(an);
    };
    // The plan clock: the block timer runs while a plan is open (and after
    // an opening that stopped), never while one is being opened.
    d.PlanUhrSchalten = [this](bool an) {
        if (an)
            timBlock.start();
        else
            timBlock.stop();
    };
    // The file catalogue is rebuilt at an opening only while it is shown and
    // no week plan filled it.
    d.DateikatalogNeuAufbauenNoetig = [this] {
        return PanelAnsichten[weekplan::PanelDatei]->isChecked() && cmbWochenplan->count() == 0;
    };
    d.DateikatalogNeuAufbauen = [] {
        exchange::Rufen(Katalog().DateiKatalogAktualisieren, "KatalogDienste.DateiKatalogAktualisieren");
    };
    d.Sanduhr = [this](bool an) {
        // One busy cursor at most, so a stop in between cannot leave one behind.
        if (an && !m_sanduhr)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        if (!an && m_sanduhr)
            QApplication::restoreOverrideCursor();
        m_sanduhr = an;
    };
}

void TfSendeliste::holenEntdrahten()
{
    exchange::PlanDienste& d = exchange::Dienste();
    d.StatusTextSetzen = nullptr;
    d.HolenFreigeben = nullptr;
    d.PlanUhrSchalten = nullptr;
    d.DateikatalogNeuAufbauenNoetig = nullptr;
    d.DateikatalogNeuAufbauen = nullptr;
    if (d.Sanduhr)
        d.Sanduhr(false);
    d.Sanduhr = nullptr;
}

}  // namespace kavro::planner::weekplan::ui
