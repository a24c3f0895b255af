// The colour-depth check of the environment step, given a depth: the warning
// page, whether the window can be drawn, and the page as the terminal shows it.
#include "apps/Install/Farbtiefe.h"

#include "InstallTestHilfen.h"
#include "apps/Install/SchrittMaschine.h"
#include "common/texts/Language.h"
#include "platform/Process.h"

#include <gtest/gtest.h>

#include "support/TestFrist.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

using namespace kavro::install;

namespace {

TEST(FarbtiefePruefen, PageAndWindowByDepth)
{
    // The cases sit at the edges of the ranges: 7 still gives the page for 16 colours, 8 the one
    // for 256, and from 15 on there is no page and the window is possible. An empty seite stands
    // for no warning.
    struct Fall
    {
        int tiefe;
        std::optional<int> seite;
        bool fenster;
    };
    const Fall faelle[] = {{1, kSeite16Farben, false},  {4, kSeite16Farben, false}, {7, kSeite16Farben, false},
                           {8, kSeite256Farben, false}, {15, std::nullopt, true},   {16, std::nullopt, true},
                           {24, std::nullopt, true},    {32, std::nullopt, true}};
    for (const Fall& f : faelle) {
        const FarbPruefung p = FarbtiefePruefen(f.tiefe);
        EXPECT_EQ(p.seite, f.seite) << f.tiefe;
        EXPECT_EQ(p.fensterMoeglich, f.fenster) << f.tiefe;
    }
}

class FarbSeiteText : public ::testing::Test
{
protected:
    // Text set and language are shared by the whole process, so TearDown puts both back for the
    // tests that follow.
    void SetUp() override { kavro::texts::SprachSatzSetzen(kavro::texts::TextSatz::Installer); }
    void TearDown() override
    {
        kavro::texts::UiSpracheSetzen(0);
        kavro::texts::SprachSatzSetzen(kavro::texts::TextSatz::Editor);
    }
};

TEST_F(FarbSeiteText, ThePagesLinesInTheWizardsLanguage)
{
    struct Fall
    {
        int sprache;
        int seite;
        std::vector<std::string> zeilen;
    };
    const Fall faelle[] = {
        {0, kSeite16Farben,
         {"Hinweis:", "  Die Anzeige arbeitet mit nur 16 Farben.", "  Sie können die Installation trotzdem fortsetzen.",
          "Das Installationsprogramm kann auf dieser Anzeige kein Fenster zeigen"}},
        {1, kSeite256Farben,
         {"Note:", "  The display runs with 256 colours.", "  a higher colour depth.",
          "The installer cannot show its window on this display"}},
    };
    for (const Fall& f : faelle) {
        kavro::texts::UiSpracheSetzen(f.sprache);
        const std::string text = FarbSeiteAlsText(f.seite);
        // Each search starts behind the previous hit, so the lines must appear in the given order
        // and not merely somewhere in the text. A missing line leaves the position alone, and the
        // lines after it are still checked.
        std::size_t bisher = 0;
        for (const std::string& zeile : f.zeilen) {
            const auto at = text.find(zeile, bisher);
            EXPECT_NE(at, std::string::npos) << zeile << " in order in:\n" << text;
            if (at != std::string::npos)
                bisher = at + zeile.size();
        }
        EXPECT_EQ(text.back(), '\n');
    }
}

}  // namespace

namespace {

// The built installer on a real X server of 8 bits per pixel (Xvfb, where it
// is installed): the warning on standard error and exit code 1, instead of a
// window that Qt cannot paint.
class AchtBitAnzeige : public ::testing::Test
{
protected:
    // Starts Xvfb as a child and learns its display number through a pipe. Letting the server pick
    // a free number avoids clashes with displays already in use.
    void SetUp() override
    {
        // The skip leaves SetUp before the fork, so m_xvfb stays -1 and TearDown has nothing to
        // stop.
        if (!kavro::install::test::programmVorhanden("Xvfb"))
            GTEST_SKIP() << "Xvfb is not installed";
        int rohr[2];
        ASSERT_EQ(::pipe2(rohr, O_CLOEXEC), 0);
        // The number is turned into text before the fork; the child inherits the descriptor under
        // the same number and passes it to -displayfd.
        const std::string fd = std::to_string(rohr[1]);
        m_xvfb = ::fork();
        ASSERT_GE(m_xvfb, 0);
        // In the child. Clearing the close-on-exec flag lets the write end survive execlp, while
        // the read end is closed by it. If Xvfb cannot be started, _exit ends the child without
        // running the test program's exit handlers.
        if (m_xvfb == 0) {
            // Only the write end goes to Xvfb, under its own number.
            ::fcntl(rohr[1], F_SETFD, 0);
            const int leer = ::open("/dev/null", O_RDWR);
            ::dup2(leer, 1);
            ::dup2(leer, 2);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x8", "-nolisten", "tcp",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(rohr[1]);
        // Xvfb writes its display number once it serves.
        std::string nummer;
        // The wait limit applies to each byte, not to the whole number. The parent has closed its
        // own write end, so if Xvfb dies early, read returns 0 and the loop ends at once instead
        // of waiting for the limit.
        pollfd warten{rohr[0], POLLIN, 0};
        while (::poll(&warten, 1, kavro::testsupport::FristMs(std::chrono::seconds(30))) == 1) {
            char c;
            if (::read(rohr[0], &c, 1) != 1 || c == '\n')
                break;
            nummer += c;
        }
        ::close(rohr[0]);
        // An empty number covers both a timeout and an Xvfb that ended without writing.
        ASSERT_FALSE(nummer.empty()) << "Xvfb did not start";
        m_display = ":" + nummer;
    }
    void TearDown() override
    {
        // The check matters because kill with -1 would signal every process the user may reach.
        // The waitpid call reaps the child, so no zombie and no display is left for the next test.
        if (m_xvfb > 0) {
            ::kill(m_xvfb, SIGTERM);
            ::waitpid(m_xvfb, nullptr, 0);
        }
    }

    pid_t m_xvfb = -1;
    std::string m_display;
};

TEST_F(AchtBitAnzeige, WarningOnTheTerminalAndExitCodeOne)
{
    kavro::install::test::TempOrdner home;
    kavro::platform::RunOptions o;
    // The limit ends the run if the installer opens a window and waits for input instead of giving
    // up.
    o.timeout = kavro::testsupport::Frist(std::chrono::seconds(60));
    o.workDir = home.pfad();
    // All folders the installer could write to are turned to the temporary home, so the checks at
    // the end see what it left behind.
    o.extraEnv = {"DISPLAY=" + m_display, "QT_QPA_PLATFORM=xcb", "HOME=" + home.pfad().string(),
                  "XDG_CONFIG_HOME=" + (home / "config").string(), "XDG_DATA_HOME=" + (home / "share").string()};
    auto r = kavro::platform::runProcess(INSTALL_PROGRAMM, {}, o);
    ASSERT_TRUE(r.ok()) << r.error().text;
    EXPECT_EQ(r.value().exitCode, kExitKeinFenster) << r.value().err;
    // Depth 8 must lead to the text for 256 colours, and in German, as no language was chosen.
    EXPECT_NE(r.value().err.find("Die Anzeige arbeitet mit 256 Farben."), std::string::npos) << r.value().err;
    EXPECT_NE(r.value().err.find("kein Fenster zeigen"), std::string::npos) << r.value().err;
    // Nothing was installed or written for the menu.
    EXPECT_FALSE(std::filesystem::exists(home / "KavroW"));
    // XDG_DATA_HOME points here, so entries for the menu would have created this folder.
    EXPECT_FALSE(std::filesystem::exists(home / "share"));
}

}  // namespace
