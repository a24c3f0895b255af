/*
 * Runs a helper program as a real child process and checks what comes back: output, exit code,
 * working folder and process id. ProzessAusfuehren waits for the child, so its tests compare a
 * finished result gathered in one struct. ProzessStarten and ShellStarten return while the child
 * still runs, so their tests ask ProzessLaeuft and end the child themselves. KonvertierProzessId
 * is shared by the whole process, so the test that uses it sets it before and after.
 */
#include "common/ProcessRunner.h"

#include "platform/TempDir.h"
#include "support/TestFrist.h"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

using namespace kavro::common;
using kavro::platform::test::TempDir;
namespace fs = std::filesystem;

namespace {

const fs::path kHelper = PLATFORM_HELPER;

// The start values are markers that no run here produces: a -5 or "alt" still present after the
// call shows that it left that result untouched.
struct Lauf
{
    bool gestartet = false;
    int exitCode = -5;
    std::string fehler = "alt";
    std::string ausgabe = "alt";
};

Lauf ausfuehren(const fs::path& programm, const std::vector<std::string>& args, const fs::path& ordner = {})
{
    Lauf l;
    l.gestartet = ProzessAusfuehren(programm, args, ordner, l.exitCode, l.fehler, l.ausgabe);
    return l;
}

}  // namespace

TEST(ProzessAusfuehren, BothStreamsWholeAndTheExitCode)
{
    // One mebibyte on each stream is far more than a Linux pipe buffers by default. A runner that
    // read one stream to its end before the other would leave the child blocked on the full pipe.
    const Lauf l = ausfuehren(kHelper, {"spew", std::to_string(1024 * 1024), "7"});
    ASSERT_TRUE(l.gestartet);
    EXPECT_EQ(l.exitCode, 7);
    EXPECT_EQ(l.ausgabe.size(), 1024u * 1024u);
    EXPECT_EQ(l.fehler.size(), 1024u * 1024u);
}

TEST(ProzessAusfuehren, WideExitCodeComesFromTheTrailer)
{
    // 3002 leaves the status byte 186 and "ExitCode=3002" as the last line of standard error.
    const Lauf l = ausfuehren(kHelper, {"exit", "3002"});
    ASSERT_TRUE(l.gestartet);
    // The wait status carries only the low eight bits, 3002 - 11 * 256 = 186, so the full code has
    // to come from the text line.
    EXPECT_EQ(l.exitCode, 3002);
    EXPECT_EQ(l.ausgabe, "some output\n");
}

TEST(ProzessAusfuehren, MissingAndUnstartablePrograms)
{
    TempDir dir;
    const Lauf fehlt = ausfuehren(dir / "KavroConv", {"-check"});
    EXPECT_FALSE(fehlt.gestartet);
    EXPECT_EQ(fehlt.exitCode, kExitProgrammFehlt);
    // Both texts are cleared even though nothing ran; otherwise "alt" would still be here.
    EXPECT_EQ(fehlt.ausgabe, "");
    EXPECT_EQ(fehlt.fehler, "");

    const Lauf relativ = ausfuehren("KavroConv", {}, dir.path());
    EXPECT_FALSE(relativ.gestartet);
    EXPECT_EQ(relativ.exitCode, kExitProgrammFehlt);

    // A file that exists but is no program: not started, the caller's code stays.
    std::ofstream(dir / "text.txt") << "hello";
    const Lauf keinProgramm = ausfuehren(dir / "text.txt", {});
    EXPECT_FALSE(keinProgramm.gestartet);
    EXPECT_EQ(keinProgramm.exitCode, -5);
}

TEST(ProzessAusfuehren, RelativeProgramIsTakenFromTheWorkingFolder)
{
    TempDir dir;
    fs::copy_file(kHelper, dir / "Werkzeug");
    const Lauf l = ausfuehren("Werkzeug", {"pwd"}, dir.path());
    ASSERT_TRUE(l.gestartet);
    // canonical resolves links in the temporary folder's path, so the comparison also holds where
    // that folder is reached through a link.
    EXPECT_EQ(l.ausgabe, fs::canonical(dir.path()).string() + "\n");
    // Without a working folder the run happens in the temporary folder.
    EXPECT_EQ(ausfuehren(kHelper, {"pwd"}).ausgabe, fs::canonical(TempOrdnerHolen()).string() + "\n");
}

TEST(ProzessAusfuehren, ThreadsKeepTheirOwnWorkingFolders)
{
    TempDir a;
    TempDir b;
    const fs::path vorher = fs::current_path();
    std::string ausA;
    std::string ausB;
    // The working folder belongs to the whole process, not to a thread. If a run changed it in the
    // parent, one thread's child could start in the other's folder; twenty runs side by side give
    // that a chance to show. The first wrong output is kept as the result, and the checks follow
    // after both joins.
    auto arbeit = [](const fs::path& ordner, std::string& aus) {
        for (int i = 0; i < 20; ++i) {
            const Lauf l = ausfuehren(kHelper, {"pwd"}, ordner);
            if (l.ausgabe != fs::canonical(ordner).string() + "\n") {
                aus = l.ausgabe;
                return;
            }
        }
        aus = "ok";
    };
    std::thread ta(arbeit, a.path(), std::ref(ausA));
    std::thread tb(arbeit, b.path(), std::ref(ausB));
    ta.join();
    tb.join();
    EXPECT_EQ(ausA, "ok");
    EXPECT_EQ(ausB, "ok");
    EXPECT_EQ(fs::current_path(), vorher);
}

TEST(ProzessAusfuehren, RecordsTheChildIdOnlyWhenAsked)
{
    // The value -1 asks the next run to record its child's id. That run replaces it with a
    // positive id, so the second run finds no request and leaves it alone.
    KonvertierProzessId = -1;
    ASSERT_TRUE(ausfuehren(kHelper, {"args"}).gestartet);
    const int erste = KonvertierProzessId;
    EXPECT_GT(erste, 0);
    ASSERT_TRUE(ausfuehren(kHelper, {"args"}).gestartet);
    EXPECT_EQ(KonvertierProzessId, erste);  // not -1 before the run: left alone
    KonvertierProzessId = 0;
}

TEST(ProzessStarten, StartsWithoutWaitingAndIsPolled)
{
    int pid = -1;
    ASSERT_TRUE(ProzessStarten(kHelper, {"sleep", "60000"}, {}, pid));
    EXPECT_GT(pid, 0);
    EXPECT_TRUE(ProzessLaeuft(pid));
    ::kill(pid, SIGKILL);
    // The signal takes effect at some point after kill returns, so the state is polled every 10 ms
    // until the child is gone or the deadline passes.
    bool laeuft = true;
    const auto ende = std::chrono::steady_clock::now() + kavro::testsupport::Frist(std::chrono::seconds(5));
    while (laeuft && std::chrono::steady_clock::now() < ende) {
        laeuft = ProzessLaeuft(pid);
        if (laeuft)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(laeuft);
    // To the POSIX process calls 0 and -1 stand for groups of processes, so neither may pass as
    // one running child.
    EXPECT_FALSE(ProzessLaeuft(-1));
    EXPECT_FALSE(ProzessLaeuft(0));

    TempDir dir;
    int keine = -1;
    EXPECT_FALSE(ProzessStarten(dir / "KavroSync", {}, {}, keine));
    // A failed start overwrites the caller's -1 with 0.
    EXPECT_EQ(keine, 0);
}

TEST(ShellStarten, StartsProgramsAndRefusesMissingFiles)
{
    TempDir dir;
    // Sleeps far longer than the test runs: it must still be there when asked.
    const auto pid = ShellStarten(kHelper, {"sleep", "60000"}, dir.path());
    ASSERT_TRUE(pid.has_value());
    EXPECT_TRUE(ProzessLaeuft(*pid));
    ::kill(*pid, SIGKILL);
    while (ProzessLaeuft(*pid))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(ShellStarten(dir / "fehlt.ztw", {}, dir.path()).has_value());
}

TEST(BefehlszeileText, QuotesWhatHoldsBlanks)
{
    struct Fall { std::vector<std::string> args; const char* text; };
    // An empty argument is written as "" because it would otherwise vanish from the line; texts
    // without blanks stay unquoted. The program path follows the same rule.
    const Fall faelle[] = {
        {{}, "/opt/App/KavroConv"},
        {{"a.jpg", "-tag"}, "/opt/App/KavroConv a.jpg -tag"},
        {{"mein Bild.jpg", "", "-l"}, "/opt/App/KavroConv \"mein Bild.jpg\" \"\" -l"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(BefehlszeileText("/opt/App/KavroConv", f.args), f.text);
    EXPECT_EQ(BefehlszeileText("/opt/Mein App/x", {}), "\"/opt/Mein App/x\"");
}
