// The play-out part of the main window offscreen: the start and halt
// buttons sink while pressed and come back with the look that says whether
// a start is due; read-only work and a virtual device leave them alone; the
// status grid's popup is the window's popDateienAktuell, and moving over the
// grid clears what the plan's pointer left in the status bar.
#include "planner/weekplan/ui/TfSendeliste.h"

#include "common/ProgrammPfade.h"
#include "common/Records.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "exchange/Auftragsliste.h"
#include "exchange/PlanZustand.h"
#include "planner/HauptfensterDienste.h"
#include "planner/weekplan/WochenplanTabellen.h"
#include "planner/weekplan/ui/PlanSchwebe.h"
#include "planner/weekplan/ui/PlayoutAnzeige.h"
#include "planner/weekplan/ui/StatusGrid.h"
#include "platform/TempDir.h"
#include "support/QtTestAnwendung.h"
#include "support/plandienste/TransferFensterFake.h"
#include "support/planner/NahtRekorder.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using kavro::planner::weekplan::ui::TfSendeliste;
using kavro::platform::test::TempDir;
namespace texts = kavro::texts;

namespace {

class PlayoutFensterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::setenv("HOME", m_home.path().c_str(), 1);
        kavro::common::Zustand().reset();
        kavro::exchange::Plan().reset();
        kavro::exchange::Auftraege().ListeLeeren();
        texts::SprachOffsetSetzen(texts::kOffsetDeutsch);
        ASSERT_FALSE(kavro::common::PfadeEinrichten(m_programm.path(), kavro::common::Zustand().pfad));
        texts::BoxPresenterSetzen([](const texts::BoxAnfrage&) { return texts::BoxAntwort{texts::kIdOk, false}; });
        m_fenster = std::make_unique<TfSendeliste>();
        m_fenster->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        m_fenster->close();
        m_fenster.reset();
        texts::BoxPresenterSetzen(nullptr);
        kavro::exchange::Auftraege().ListeLeeren();
        kavro::common::Zustand().reset();
        kavro::exchange::Plan().reset();
    }
    static QString bild(QToolButton* k) { return k->property("Bild").toString(); }
    static QPoint lage(QToolButton* k) { return k->property("Lage").toPoint(); }

    TempDir m_home;
    TempDir m_programm;
    kavro::test::NahtRekorder naht;  // the catalogue and settings dialog beside the window
    kavro::test::TransferFensterFake transfer;
    std::unique_ptr<TfSendeliste> m_fenster;
};

TEST_F(PlayoutFensterTest, StartAndHaltSinkWhilePressed)
{
    TfSendeliste& f = *m_fenster;
    kavro::common::KavroGeraet& k = kavro::common::Zustand().oKavro;
    struct Fall {
        QToolButton* knopf;
        bool angehalten;
        const char* gedrueckt;
        const char* danach;
    };
    const Fall faelle[] = {
        {f.imgStart, true, "imgStartGedrueckt", "imgStartAktiv"},
        {f.imgStart, false, "imgStartGedrueckt", "imgStartInaktiv"},
        {f.imgHalt, false, "imgHaltGedrueckt", "imgHaltAktiv"},
    };
    for (const Fall& c : faelle) {
        SCOPED_TRACE(c.gedrueckt + std::string(" ") + c.danach);
        k.angehalten = c.angehalten;
        c.knopf->setEnabled(true);
        EXPECT_EQ(lage(c.knopf), QPoint(2, 1));
        QTest::mousePress(c.knopf, Qt::LeftButton);
        EXPECT_EQ(bild(c.knopf), c.gedrueckt);
        EXPECT_EQ(c.knopf->property("Tag").toInt(), 1);
        EXPECT_EQ(lage(c.knopf), QPoint(1, 2));
        // A second press while it is down changes nothing.
        QTest::mousePress(c.knopf, Qt::LeftButton);
        EXPECT_EQ(bild(c.knopf), c.gedrueckt);
        // Released off the button: no click, but the look comes back.
        QTest::mouseRelease(c.knopf, Qt::LeftButton, {}, QPoint(-50, -50));
        EXPECT_EQ(bild(c.knopf), c.danach);
        EXPECT_EQ(c.knopf->property("Tag").toInt(), 0);
        EXPECT_EQ(lage(c.knopf), QPoint(2, 1));
    }
}

TEST_F(PlayoutFensterTest, ReadOnlyWorkLeavesTheButtonsAlone)
{
    TfSendeliste& f = *m_fenster;
    kavro::common::KavroGeraet& k = kavro::common::Zustand().oKavro;
    f.imgStart->setEnabled(true);
    f.imgStart->setProperty("Bild", "imgStartAktiv");
    k.Schreibschutz = true;
    QTest::mousePress(f.imgStart, Qt::LeftButton);
    EXPECT_EQ(bild(f.imgStart), "imgStartAktiv");
    EXPECT_EQ(f.imgStart->property("Tag").toInt(), 0);
    QTest::mouseRelease(f.imgStart, Qt::LeftButton, {}, QPoint(-50, -50));
    k.Schreibschutz = false;
}

TEST_F(PlayoutFensterTest, TheStatusGridsPopupAndPointer)
{
    TfSendeliste& f = *m_fenster;
    // The grid's popup is the window's popDateienAktuell.
    ASSERT_EQ(f.popDateienAktuell->actions().size(), 4);
    EXPECT_EQ(f.popDateienAktuell->actions()[0], f.Playout().Grid().mnuKopieren);
    EXPECT_EQ(f.grdDateienAktuell->contextMenuPolicy(), Qt::CustomContextMenu);

    // What the plan's pointer left in the status bar goes when the pointer
    // moves over the status grid.
    ASSERT_GE(f.StatusBar1.size(), 4u);
    for (QLabel* feld : f.StatusBar1)
        feld->setText("Block");
    f.setCursor(Qt::WaitCursor);
    // The plan's time panel, left showing by a drag over the plan, goes too.
    ASSERT_TRUE(f.Schwebe && f.Schwebe->panZeit);
    f.Schwebe->panZeit->setText("10:15");
    f.Schwebe->panZeit->show();
    // The status panel is hidden here: the move goes to the grid directly.
    QMouseEvent bewegung(QEvent::MouseMove, QPointF(8, 9), f.grdDateienAktuell->viewport()->mapToGlobal(QPointF(8, 9)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(f.grdDateienAktuell->viewport(), &bewegung);
    EXPECT_TRUE(f.Schwebe->panZeit->isHidden());
    EXPECT_TRUE(f.StatusBar1[0]->text().isEmpty());
    EXPECT_TRUE(f.StatusBar1[2]->text().isEmpty());
    EXPECT_EQ(f.StatusBar1[3]->text(), "Block");
    EXPECT_EQ(f.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(PlayoutFensterTest, TheHooksTheCatalogueAndSettingsCallAreWired)
{
    TfSendeliste& f = *m_fenster;
    kavro::planner::HauptfensterDienste& h = kavro::planner::Hauptfenster();
    ASSERT_TRUE(h.PlayListAnzeigen);
    ASSERT_TRUE(h.AktuellerBlockAktualisieren);
    ASSERT_TRUE(h.HilfslinieAktualisieren);
    ASSERT_TRUE(h.WochenplanLaden);
    ASSERT_TRUE(h.HilfslinieLeeren);
    ASSERT_TRUE(h.SendestatusAngezeigt);
    ASSERT_TRUE(h.ResetGeraetWarten);
    for (bool an : {true, false}) {
        kavro::planner::weekplan::Ansicht().SendestatusAngezeigt = an;
        EXPECT_EQ(h.SendestatusAngezeigt(), an);
    }
    EXPECT_FALSE(f.Playout().Status.AufResetGeraetWarten);
    h.ResetGeraetWarten();
    EXPECT_TRUE(f.Playout().Status.AufResetGeraetWarten);
}

}  // namespace

int main(int argc, char** argv) { return kavro::testsupport::QtTestsAusfuehren(argc, argv); }
