// The dialog "Gerätespeicher abgleichen" on the smallest screen the program
// must fit (1280 x 720, offscreen, without window frames), in German and in
// English, with the longest names a device keeps and every reason: the dialog
// lies on the screen, its table does not scroll sideways, and the action
// column with its choice boxes shows whole.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "common/DataSets.h"
#include "common/Log.h"
#include "common/Records.h"
#include "common/texts/Sprache.h"
#include "planner/settings/GeraeteSpeicherAbgleich.h"
#include "planner/settings/ui/TGeraeteSpeicherAblgeichen.h"
#include "support/QtTestAnwendung.h"
#include "support/TabellenImSpeicher.h"
#include "support/TestOrdnerPfad.h"

namespace kavro::planner::settings::ui {
namespace {

namespace fs = std::filesystem;
using common::RGeraeteSpeicherAbgleichen;

// Used both for the screen description and for the check that Qt really took it.
constexpr int kBreite = 1280;
constexpr int kHoehe = 720;

// Before the QApplication: one offscreen screen of that size.
const bool kSchirmEingestellt = [] {
    // A writable array, because mkstemp replaces the X characters in place with the name it
    // created.
    char muster[] = "/tmp/kavro-abgleich-schirm-XXXXXX";
    const int fd = ::mkstemp(muster);
    if (fd < 0)
        return false;
    ::close(fd);
    // The stream is a temporary that closes at the end of this statement, so the description is
    // complete on disk before Qt reads it.
    std::ofstream(muster) << R"({"synchronousWindowSystemEvents": false, "windowFrameMargins": false, "screens": [)"
                          << R"({"name": "Klein", "x": 0, "y": 0, "width": )" << kBreite << R"(, "height": )"
                          << kHoehe << R"(, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
    // Static, so the exit handler can reach it without a capture. It is constructed before the
    // handler is registered and therefore destroyed after the handler has run.
    static const std::string datei = muster;
    std::atexit([] { std::remove(datei.c_str()); });
    ::setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + datei).c_str(), 1);
    return true;
}();

// An entry of each kind, with names as long as a device keeps them.
RGeraeteSpeicherAbgleichen Eintrag(std::uint8_t unterschied, int grund, std::uint8_t aktion)
{
    RGeraeteSpeicherAbgleichen e;
    const std::string lang = "Ein recht langer Clipname mit 34 Z";
    // The kind decides which sides are filled: 4 leaves the device side empty, 1 leaves the data
    // side empty, and 3 fills both.
    if (unterschied != 4) {
        e.GeraetName = lang;
        e.GeraetBildNr = 1234;
        e.GeraetFrames = 90000;
        e.GeraetArt = "V";
        e.GeraetFramerate = 25;
        e.GeraetSubNr = 12;
        e.GeraetFormat = 0x1F00;
    }
    if (unterschied != 1) {
        e.DatenID = 1234;
        e.DatenName = lang;
        e.DatenBildNr = 1234;
        e.DatenFrames = 90000;
        e.DatenArt = "G";
        e.DatenSubNr = 11;
        e.DatenFormat = 0x1E00;
    }
    e.Unterschied = unterschied;
    e.Aktion = aktion;
    // The text is looked up at once in the current language, so entries must be built after SetUp
    // has set the language.
    e.Grund = texts::GetTextSprache(grund);
    return e;
}

class AbgleichDialogSchirmTest : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        // Fails the test early if the screen description could not be created.
        ASSERT_TRUE(kSchirmEingestellt);
        m_ordner = testsupport::TestOrdnerPfad("kavro_abgleich_schirm_");
        fs::create_directories(m_ordner);
        common::Zustand().reset();
        texts::SprachOffsetSetzen(GetParam());
        common::LogKontextSetzen({m_ordner, "1.0.0.0", "pc_user", [] { return 0; }});
        m_form = std::make_unique<common::TDataSets>(m_ordner);
        testsupport::TabellenImSpeicher(*m_form);
        // Registers a plain pointer while m_form keeps ownership, which is why TearDown withdraws
        // it before destroying the form.
        common::DatenFormSetzen(m_form.get());
    }

    void TearDown() override
    {
        common::Zustand().GeraeteSpeicherAbgleichListe.clear();
        common::DatenFormSetzen(nullptr);
        m_form.reset();
        // The language is shared by the whole process, so it goes back to German for whatever runs
        // next.
        texts::SprachOffsetSetzen(texts::kOffsetDeutsch);
        std::error_code ec;
        // With an error code, a folder that cannot be removed does not throw out of TearDown.
        fs::remove_all(m_ordner, ec);
    }

    fs::path m_ordner;
    std::unique_ptr<common::TDataSets> m_form;
};

TEST_P(AbgleichDialogSchirmTest, TheDialogFitsTheScreenWithoutScrollingSideways)
{
    // On a larger screen the checks below could pass without proving anything.
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, kBreite, kHoehe));
    common::PGeraeteSpeicherAbgleichen& liste = common::Zustand().GeraeteSpeicherAbgleichListe;
    // Covers the kinds 1, 3 and 4 and the actions 0, 1 and 2, each entry with its own reason text.
    // The list is filled before the dialog is built.
    liste = {Eintrag(1, 918, 1), Eintrag(3, 919, 1), Eintrag(3, 920, 1), Eintrag(3, 921, 1),
             Eintrag(4, 923, 2), Eintrag(3, 1460, 0)};

    TGeraeteSpeicherAblgeichen dialog;
    bool geprueft = false;
    // Zeigen holds the test until the dialog is closed, so the checks run from a timer inside its
    // event loop.
    QTimer wache;
    wache.setInterval(20);
    QObject::connect(&wache, &QTimer::timeout, &dialog, [&] {
        if (!dialog.isVisible())
            return;
        // Stopped before processEvents, which could otherwise fire the timer again and enter this
        // function a second time.
        wache.stop();
        geprueft = true;
        // Lets pending layout and resize events finish, so the sizes measured below are final.
        QApplication::processEvents();
        const QRect schirm = dialog.screen()->availableGeometry();
        EXPECT_TRUE(schirm.contains(dialog.frameGeometry()))
            << dialog.frameGeometry().x() << "," << dialog.frameGeometry().y() << " "
            << dialog.frameGeometry().width() << "x" << dialog.frameGeometry().height();
        const QTableWidget* g = dialog.grdGeraetespeicherabgleich;
        // A scroll bar maximum of 0 means that no column lies outside the visible width.
        EXPECT_EQ(g->horizontalScrollBar()->maximum(), 0) << "the table scrolls sideways";
        // Right edge of the action column in viewport coordinates: its left position plus its
        // width.
        const int rechts = g->horizontalHeader()->sectionViewportPosition(SpalteAktion) +
                           g->horizontalHeader()->sectionSize(SpalteAktion);
        EXPECT_LE(rechts, g->viewport()->width()) << "the action column is cut";
        // Table rows count from 1 here, so the six entries are rows 1 to 6.
        for (int z = 1; z <= static_cast<int>(liste.size()); ++z) {
            const QComboBox* wahl = dialog.Aktionswahl(z);
            ASSERT_NE(wahl, nullptr);
            EXPECT_GE(wahl->width(), wahl->sizeHint().width()) << "row " << z << ": its choices are cut";
        }
        // Closes the dialog so that Zeigen returns and the test can go on.
        dialog.btnAbbrechen->click();
    });
    wache.start();
    dialog.Zeigen();
    // Without this, a dialog that closed before the first check would count as a pass.
    EXPECT_TRUE(geprueft) << "the dialog never showed";
}

INSTANTIATE_TEST_SUITE_P(Sprachen, AbgleichDialogSchirmTest,
                         ::testing::Values(texts::kOffsetDeutsch, texts::kOffsetEnglisch),
                         [](const ::testing::TestParamInfo<int>& i) {
                             // Test names may hold just letters, digits and underscores, so the
                             // offset becomes a language name.
                             return i.param == texts::kOffsetDeutsch ? std::string("Deutsch") : std::string("English");
                         });

}  // namespace
}  // namespace kavro::planner::settings::ui

int main(int argc, char** argv)
{
    return kavro::testsupport::QtTestsAusfuehren(argc, argv);
}
