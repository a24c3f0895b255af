// The main window on a 1280 x 720 screen, as a newcomer meets it: the whole
// program (the windows the start-up makes, wired as the program wires them)
// on the installation "./kavro run" lays out (the device "Demo" with its
// demo content on the simulated device), offscreen on a screen of that size,
// in German and in English. A first start fills the screen; in every view
// mode no caption is cut (labels, buttons, titles of the docked views, column
// titles, the workstation's folder tree) and the zoom box shows its zoom; the
// status view switched off and on with F12 comes back at a usable width.
#include "support/AbgeschnitteneTexte.h"
#include "DemoGeraetFixture.h"

#include "common/texts/Sprache.h"
#include "exchange/PlanZustand.h"
#include "planner/catalogue/ui/ArbeitsplatzPanel.h"
#include "planner/catalogue/ui/TBlockHinzufuegen.h"
#include "planner/weekplan/Ansichten.h"
#include "planner/weekplan/PanelAnordnung.h"
#include "planner/weekplan/ui/TfSendeliste.h"
#include "platform/Process.h"
#include "support/fakecoder/FakeCoder.h"
#include "support/fakecoder/FakeState.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QTreeView>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace kavro::kavroplan::test {
namespace {

namespace fs = std::filesystem;
using planner::catalogue::ui::TBlockHinzufuegen;
namespace weekplan = planner::weekplan;

// Before any QApplication: the offscreen platform gets one screen of 1280 x
// 720 without window frames (its configuration file lives as long as the
// test program).
const bool kSchirmEingestellt = [] {
    char muster[] = "/tmp/kavro-schirm-XXXXXX";
    const int fd = ::mkstemp(muster);
    if (fd < 0)
        return false;
    ::close(fd);
    std::ofstream(muster) << R"({"synchronousWindowSystemEvents": false, "windowFrameMargins": false, "screens": [)"
                          << R"({"name": "Klein", "x": 0, "y": 0, "width": 1280, "height": 720, "logicalDpi": 96,)"
                          << R"( "logicalBaseDpi": 96, "dpr": 1}]})";
    static const std::string datei = muster;
    std::atexit([] { std::remove(datei.c_str()); });
    ::setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + datei).c_str(), 1);
    return true;
}();

class KleinerSchirmTest : public DemoGeraetTest, public ::testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kSchirmEingestellt);
        ASSERT_NO_FATAL_FAILURE(demoGeraetStarten());
        PlanInstallation i = demoInstallation();
        i.sprache = GetParam();
        // The view of the start after a first close.
        i.einstellungen = "[Anzeige]\r\nAnsicht=M\r\n";
        einrichten(i);
    }

    // What the window shows cut, once its layout has settled.
    std::vector<std::string> abgeschnitten(TfSendeliste& f)
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        // The folder box holds the test's own long path: an input that scrolls.
        return testsupport::AbgeschnitteneTexte(f, {QStringLiteral("JamShellCombo1")});
    }

};

TEST_P(KleinerSchirmTest, AFirstStartFillsTheScreenAndNoCaptionIsCut)
{
    TfSendeliste& f = startenBisPlanOffen();
    const QRect frei = f.screen()->availableGeometry();
    ASSERT_EQ(frei, QRect(0, 0, 1280, 720));
    EXPECT_TRUE(f.isMaximized());
    EXPECT_EQ(f.geometry(), frei);

    const struct
    {
        const char* name;
        char ansicht;
    } ansichten[] = {{"Individuell", 'M'}, {"Redaktion", 'R'}, {"Import", 'I'}, {"all views", 'X'}};
    for (const auto& a : ansichten) {
        SCOPED_TRACE(a.name);
        f.AnsichtAnwenden(a.ansicht);
        EXPECT_EQ(abgeschnitten(f), std::vector<std::string>{});
        // The plan's zoom box shows its zoom.
        if (f.PanelSendePlan->isVisible()) {
            EXPECT_EQ(f.cmbZoom->currentText(), QStringLiteral("1"));
        }
        // Every view stands whole in the window: nothing to scroll to.
        EXPECT_LE(f.Panel123->width(), f.ScrollBox1->viewport()->width());
    }
}

// F12 switches the status view off and on: it comes back at a width that
// keeps its rows readable (at least its default 150 pixels; the views beside
// it stored the widths they stretched to meanwhile), and stays there however
// often it is switched.
TEST_P(KleinerSchirmTest, TheStatusViewComesBackAtAUsableWidth)
{
    TfSendeliste& f = startenBisPlanOffen();
    f.AnsichtAnwenden('M');
    QAction* status = f.PanelAnsichten[weekplan::PanelSendeStatus];
    ASSERT_TRUE(status->isChecked());
    const int mindest = weekplan::MindestBreite("PanelSendeStatus");
    ASSERT_EQ(mindest, 150);
    EXPECT_GE(f.PanelSendeStatus->width(), mindest);
    int erstesMal = 0;
    for (int mal = 1; mal <= 3; ++mal) {
        SCOPED_TRACE(mal);
        status->trigger();
        ASSERT_FALSE(f.PanelSendeStatus->isVisible());
        status->trigger();
        ASSERT_TRUE(f.PanelSendeStatus->isVisible());
        EXPECT_GE(f.PanelSendeStatus->width(), mindest);
        if (mal == 1)
            erstesMal = f.PanelSendeStatus->width();
        EXPECT_EQ(f.PanelSendeStatus->width(), erstesMal);
        EXPECT_EQ(abgeschnitten(f), std::vector<std::string>{});
    }
}

// The workstation's folder tree shows folder names at the first start, and
// at the next one, after a close that stored the panel's settings while the
// panel was not shown.
TEST_P(KleinerSchirmTest, TheFolderTreeShowsNamesAtTheFirstAndTheNextStart)
{
    for (const char* start : {"first", "second"}) {
        SCOPED_TRACE(start);
        TfSendeliste& f = startenBisPlanOffen();
        f.AnsichtAnwenden('M');
        ASSERT_NE(m_katalog, nullptr);
        QTreeView* baum = m_katalog->panArbeitsplatz->jamOrdnerStruktur;
        ASSERT_TRUE(baum->isVisible());
        EXPECT_GE(baum->width(), 120);
        EXPECT_EQ(abgeschnitten(f), std::vector<std::string>{});
        // The close stores the tree while the workstation is not shown.
        f.AnsichtAnwenden('R');
        beenden();
        zustandLeeren();
        m_katalog = nullptr;
    }
}

INSTANTIATE_TEST_SUITE_P(Sprachen, KleinerSchirmTest, ::testing::Values("Deutsch", "Englisch"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

}  // namespace
}  // namespace kavro::kavroplan::test
