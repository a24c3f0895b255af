// The end of a window program on request, in one process: open boxes and
// dialogs are answered "Cancel", boxes that open afterwards too, the
// program's own close runs once, and a repeated request changes nothing.
#include "common/ui/ProgrammEnde.h"

#include "support/QtTestAnwendung.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

using kavro::common::ui::ProgrammEnde;

namespace {

class ProgrammEndeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kavro::testsupport::QtAnwendungStarten();
        ProgrammEnde::Zuruecksetzen();
    }
    void TearDown() override
    {
        ProgrammEnde::Zuruecksetzen();
        // A request without a close ends every running event loop, and each
        // later one at once until the application's own loop runs: that
        // loop runs here once, as the next program start would.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
    }
};

// A request while a box shows: the box returns as cancelled, the close runs
// once from the event loop, and a box opened after it does not wait for an answer.
TEST_F(ProgrammEndeTest, ARequestCancelsTheOpenBoxAndEveryLaterOne)
{
    ProgrammEnde ende(std::chrono::hours(1));
    int geschlossen = 0;
    ende.SchliessenSetzen([&] { ++geschlossen; });

    QMessageBox box(QMessageBox::Question, "Frage", "Weiter?", QMessageBox::Yes | QMessageBox::Cancel);
    QTimer::singleShot(0, [] { ProgrammEnde::Anfordern(3); });
    EXPECT_EQ(box.exec(), QMessageBox::Cancel);
    EXPECT_TRUE(ProgrammEnde::Angefordert());
    EXPECT_EQ(ProgrammEnde::Code(), 3);

    QDialog spaeter;
    EXPECT_EQ(spaeter.exec(), QDialog::Rejected);
    QCoreApplication::processEvents();
    EXPECT_EQ(geschlossen, 1);

    ProgrammEnde::Anfordern(5);  // only the first request counts
    QCoreApplication::processEvents();
    EXPECT_EQ(ProgrammEnde::Code(), 3);
    EXPECT_EQ(geschlossen, 1);
}

// SIGTERM reaches the program through its event loop: before the main
// window exists, the dialog in front returns as cancelled, the request is
// recorded with code 0, and a box the start-up would show next returns at
// once (the start-up asks Angefordert() and stops).
TEST_F(ProgrammEndeTest, SigtermDuringTheStartUpIsARequest)
{
    ProgrammEnde ende(std::chrono::hours(1));
    QDialog dialog;
    QTimer::singleShot(0, [] { ::raise(SIGTERM); });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_TRUE(ProgrammEnde::Angefordert());
    EXPECT_EQ(ProgrammEnde::Code(), 0);
    QMessageBox naechste(QMessageBox::Warning, "Start", "Noch eine Box", QMessageBox::Ok);
    QTimer weiter;
    bool gewartet = false;
    weiter.callOnTimeout([&] { gewartet = true; naechste.accept(); });
    weiter.start(std::chrono::seconds(30));
    naechste.exec();
    EXPECT_FALSE(gewartet);
}

// A close that waits for work to end in order (a clip send) takes longer
// than the grace period: the event loops are not ended under it, so the close
// finishes; a close that is over (or refused) has the loops ended after the
// grace period.
TEST_F(ProgrammEndeTest, TheGracePeriodDoesNotCutOffACloseStillUnderWay)
{
    using namespace std::chrono_literals;
    ProgrammEnde ende(20ms);
    bool imGange = false;
    bool geschlossen = false;
    ende.SchliessenSetzen([&] { imGange = true; }, [&] { return imGange; });
    QTimer arbeit;
    arbeit.setSingleShot(true);
    arbeit.callOnTimeout([&] {
        geschlossen = true;
        imGange = false;
    });
    arbeit.start(400ms);
    QElapsedTimer uhr;
    uhr.start();
    QTimer::singleShot(0, [] { ProgrammEnde::Anfordern(0); });
    QEventLoop schleife;
    schleife.exec();  // until the program's end ends the loops
    EXPECT_TRUE(geschlossen) << "the loops ended after " << uhr.elapsed() << " ms, under the close";
}

// Without a request nothing is touched: a dialog is answered by its user.
TEST_F(ProgrammEndeTest, WithoutARequestDialogsAreLeftAlone)
{
    ProgrammEnde ende(std::chrono::hours(1));
    QDialog dialog;
    QTimer::singleShot(0, &dialog, &QDialog::accept);
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_FALSE(ProgrammEnde::Angefordert());
}

}  // namespace
