/*
 * Checks the calls to the external converter by putting a shell script in its place. Each test
 * stores the answer the script should give, calls the query functions, and compares the returned
 * code and texts, or reads back the arguments the script wrote down. The answer files lie in the
 * App folder and the script opens them by relative names, so the tests work just when the
 * converter is started with that folder as its working folder.
 */
#include "common/KonverterAbfrage.h"

#include "common/ProcessRunner.h"

#include "platform/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace kavro::common;
using kavro::platform::test::TempDir;
namespace fs = std::filesystem;

namespace {

// A stand-in converter where an installation keeps it, in App/bin: it
// answers what the test puts in "antwort" (standard output), "fehler"
// (standard error) and "code" (exit code) of the App folder, its working
// folder, and records its arguments and working folder there.
class KonverterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directories(m_app / "bin");
        const fs::path prog = m_app / "bin" / "KavroConv";
        // The stream is a temporary and closes at the end of this statement. That matters, because
        // Linux refuses to run a file that is still open for writing. An exit code has 8 bits, so
        // 1003 would arrive as 235; the script therefore also prints the full number to standard
        // error.
        std::ofstream(prog) << "#!/bin/sh\n"
                               "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > args.txt\n"
                               "pwd > pwd.txt\n"
                               "cat antwort\n"
                               "cat fehler >&2\n"
                               "code=$(cat code)\n"
                               // wide codes as the suite's console tools end with them
                               "if [ $code -gt 255 ]; then echo ExitCode=$code >&2; fi\n"
                               "exit $code\n";
        ::chmod(prog.c_str(), 0755);
        // The script reads all three files on every run, so they must exist even for a test that
        // sets no answer.
        antworte("", "", 0);
    }
    void antworte(const std::string& aus, const std::string& err, int code)
    {
        std::ofstream(m_app / "antwort") << aus;
        std::ofstream(m_app / "fehler") << err;
        std::ofstream(m_app / "code") << code;
    }
    std::string lies(const char* name)
    {
        // A missing file gives an empty string, so a converter that never ran shows up as a failed
        // comparison.
        std::ifstream in(m_app / name);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    TempDir m_app;
};

}  // namespace

TEST_F(KonverterTest, AsksWithTheFileOptionAndLog)
{
    antworte("Frames: 1500\n", "", 0);
    std::string aus;
    std::string err = "alt";
    EXPECT_EQ(KonverterAbfragen(m_app.path(), "/daten/mein Clip;1.mpg", KonverterFrames, aus, err), 0);
    EXPECT_EQ(aus, "Frames: 1500\n");
    EXPECT_EQ(err, "");
    // The script writes one argument per line. The name with a blank and a semicolon on a single
    // line shows that no shell took it apart.
    EXPECT_EQ(lies("args.txt"), "/daten/mein Clip;1.mpg\n-frames\n-l\n" + KonverterLogDatei().string() + "\n");
    // The path is resolved first, as the temporary folder may be reached through a symbolic link.
    EXPECT_EQ(lies("pwd.txt"), fs::canonical(m_app.path()).string() + "\n");
    EXPECT_EQ(KonverterZahlHolen(m_app.path(), "x.mpg", KonverterFrames), 1500);
    // The first 14 characters cover the file name and the option, 6 + 8 with their line ends; the
    // log arguments after them were checked above.
    EXPECT_EQ(lies("args.txt").substr(0, 14), "x.mpg\n-frames\n");

    antworte("Tag=77\n", "", 0);
    EXPECT_EQ(KonverterZahlHolen(m_app.path(), "x.mpg", KonverterTag), 77);
    EXPECT_EQ(lies("args.txt").substr(0, 11), "x.mpg\n-tag\n");
    KonverterTextHolen(m_app.path(), "x.mpg", KonverterCheck2);
    // Check2 sends the same option as a plain check; the two differ in how a failure is judged.
    EXPECT_EQ(lies("args.txt").substr(0, 13), "x.mpg\n-check\n");
}

TEST_F(KonverterTest, FailuresGiveTheErrorOnOneLine)
{
    antworte("Teilausgabe 12\n", "Datei fehlt\r\nzweite Zeile\n", 1003);
    std::string aus = "alt";
    std::string err;
    EXPECT_EQ(KonverterAbfragen(m_app.path(), "x.mpg", KonverterFrames, aus, err), 1003);
    EXPECT_EQ(aus, "");
    // Every CR and every LF becomes a blank of its own, hence two blanks in the middle and one at
    // the end. The ExitCode line the script added is gone from the text, its number having become
    // the return value.
    EXPECT_EQ(err, "Datei fehlt  zweite Zeile ");
    // The failed call yields 0, not the 12 that stands in the partial output.
    EXPECT_EQ(KonverterZahlHolen(m_app.path(), "x.mpg", KonverterFrames), 0);
}

TEST_F(KonverterTest, CheckFailsOnlyWhenTheOutputNamesMpeg2)
{
    struct Fall { const char* ausgabe; int code; int ergebnis; };
    // Code 5 survives just in the second row, where the output names MPEG2. With other output or
    // none it turns into 0, and the last row shows that the name alone makes no failure.
    const Fall faelle[] = {
        {"h264 stream\n", 5, 0}, {"MPEG2 stream, wrong size\n", 5, 5}, {"", 5, 0}, {"mpeg2\n", 0, 0},
    };
    for (const auto& f : faelle) {
        antworte(f.ausgabe, "reason", f.code);
        std::string aus;
        std::string err;
        EXPECT_EQ(KonverterAbfragen(m_app.path(), "x.mpg", KonverterCheck, aus, err), f.ergebnis) << f.ausgabe;
    }
    // Kind 3 is a check without that leniency.
    antworte("h264 stream\n", "reason", 5);
    std::string aus;
    std::string err;
    EXPECT_EQ(KonverterAbfragen(m_app.path(), "x.mpg", KonverterCheck2, aus, err), 5);
}

TEST(Konverter, MissingConverterGives1023)
{
    TempDir leer;
    std::string aus;
    std::string err;
    const char* altPath = std::getenv("PATH");
    // The value is copied before PATH is changed, because the pointer from getenv may no longer
    // hold the old text afterwards.
    const std::string gemerkt = altPath ? altPath : "";
    ::setenv("PATH", leer.path().c_str(), 1);  // no KavroConv on PATH either
    EXPECT_EQ(KonverterAbfragen(leer.path(), "x.mpg", KonverterTag, aus, err), kExitProgrammFehlt);
    ::setenv("PATH", gemerkt.c_str(), 1);
}
