// The settings dialog's round trips with an open plan, through the program's
// wiring against the simulated device: the free-space check reconnects to
// the open device and leaves the plan as it was (its clock and status run,
// an edit afterwards is sent when the plan closes); a page change asks
// nothing; the page "Sendeplan" shows the open device's modules while a job
// waits.
#include "E2EGeraetFixture.h"

#include "exchange/DatenHolenAuftraege.h"
#include "planner/settings/ui/SendeplanSeite.h"
#include "planner/settings/ui/TGeraeteKonfiguration.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

namespace kavro::kavroplan::test {
namespace {

using kavro::planner::settings::ui::TGeraeteKonfiguration;

constexpr std::int32_t kMittwoch = 3;
constexpr std::int32_t kZeit1013 = 10 * 90000 + 13 * 1500;

class E2EEinstellungenPlanTest : public E2EGeraetTest
{
protected:
    std::string text(int nr) const { return texts::GetTextSprache(nr); }
    TGeraeteKonfiguration& dialog() { return *m_anwendung->einstellungen(); }

    // "Einstellungen" of the main window: the dialog runs modally; the
    // steps run once it shows, then "Schließen" closes it. False when the
    // dialog never showed.
    bool einstellungen(const std::function<void(TGeraeteKonfiguration&)>& schritte)
    {
        bool gezeigt = false;
        auto* t = new QTimer(QCoreApplication::instance());
        t->setInterval(20);
        TGeraeteKonfiguration* d = &dialog();
        QObject::connect(t, &QTimer::timeout, t, [&, t, d] {
            if (QApplication::activeModalWidget() != d || !d->isVisible())
                return;
            t->stop();
            t->deleteLater();
            gezeigt = true;
            schritte(*d);
            d->Button1->click();
        });
        t->start();
        fenster().menGeraetKonfiguration->trigger();
        if (!gezeigt)
            delete t;
        return gezeigt;
    }

    void seite(TGeraeteKonfiguration& d, int s)
    {
        d.PageControl1->setCurrentIndex(s);
        QCoreApplication::processEvents();
    }

    std::int32_t planAendern()
    {
        common::cBlock block;
        block.Neu = true;
        block.Name = "NachDemDialog";
        block.Speichern();
        auto& b = planner::weekplan::PlanBearbeitungModell();
        b.Selektion.ZielObjekt = nullptr;
        b.Selektion.MausTag = kMittwoch;
        b.Selektion.MausZeit = kZeit1013;
        EXPECT_GT(b.Einfuegen.BlockAusKatalogEinfuegen(block.BlockID, 0), 0) << boxenText();
        exchange::Plan().PlaySCRVeraltetSetzen("NachDemDialog");
        return block.BlockID;
    }
};

// "Aktualisieren" (free space) with the plan open, then a move to
// "Programm-Einstellungen" and "Schließen": the plan stays open with its
// device, clock and status; no question about jobs, none dropped; an edit
// afterwards reaches the device when the plan closes.
TEST_F(E2EEinstellungenPlanTest, TheFreeSpaceCheckLeavesTheOpenPlanWorking)
{
    starten();
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(exchange::AuftraegeAnstehend()) << listeText();
    const int zeilen = exchange::Auftraege().Anzahl();
    boxen.clear();

    const bool gezeigt = einstellungen([&](TGeraeteKonfiguration& d) {
        d.btnFreierSpeicher->click();
        EXPECT_FALSE(d.edtFreierSpeicher->text().isEmpty()) << boxenText();
        seite(d, TGeraeteKonfiguration::SeiteFarben);
    });
    ASSERT_TRUE(gezeigt);
    EXPECT_FALSE(boxGezeigt(2548)) << boxenText();
    EXPECT_EQ(exchange::Auftraege().Anzahl(), zeilen) << listeText();
    EXPECT_TRUE(exchange::Plan().bPlanOffen);
    EXPECT_EQ(common::Zustand().oKavro.KundenNr, kAlpha);
    EXPECT_TRUE(fenster().timBlock.isActive()) << "the plan's clock stopped";
    EXPECT_FALSE(exchange::SM_Connected());

    planAendern();
    antworten[text(2548)] = texts::kIdNo;
    fenster().menVerbindungTrennen->trigger();
    EXPECT_FALSE(exchange::Plan().bPlanOffen) << boxenText();
    EXPECT_NE(geraeteDatei("Blockzeit.xml").find(std::to_string(kZeit1013)), std::string::npos);
}

// The page "Sendeplan" with a job waiting (the standard picture the
// opening queued): no question, and the module grid shows the open device's
// modules.
TEST_F(E2EEinstellungenPlanTest, TheSendPlanPageShowsItsValuesWhileAJobWaits)
{
    starten();
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(exchange::AuftraegeAnstehend()) << listeText();
    boxen.clear();
    int zeilen = -1;
    bool frei = false;
    ASSERT_TRUE(einstellungen([&](TGeraeteKonfiguration& d) {
        seite(d, TGeraeteKonfiguration::SeiteSendeplan);
        zeilen = d.Sendeplan->grdEncoder->rowCount();
        frei = d.Sendeplan->grdEncoder->isEnabled();
    }));
    EXPECT_TRUE(boxen.empty()) << boxenText();
    EXPECT_GT(zeilen, 7);
    EXPECT_TRUE(frei);
    EXPECT_TRUE(exchange::Plan().bPlanOffen);
    EXPECT_TRUE(exchange::AuftraegeAnstehend());
}

}  // namespace
}  // namespace kavro::kavroplan::test
