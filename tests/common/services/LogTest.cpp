/*
 * Checks the log from a single formatted line up to two programs writing at once. The line tests
 * pass a fixed time and compare exact bytes. The file tests use a fixture that points the
 * process-wide log context at a temporary folder, write through the normal call and read the file
 * back. They cover line ends, the device number, rotation by size, and failures, which must not
 * reach the caller. The last test starts a helper program twice to show that concurrent lines stay
 * whole.
 */
#include "common/Log.h"

#include "platform/Files.h"

#include "platform/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace kavro::common;
using kavro::platform::readFile;
using kavro::platform::test::TempDir;
namespace fs = std::filesystem;

namespace {

void fuellen(const fs::path& p, std::uintmax_t groesse, char zeichen)
{
    // Binary mode and a single repeated character give a file of exactly the wanted size.
    std::ofstream(p, std::ios::binary) << std::string(groesse, zeichen);
}

class LogTest : public ::testing::Test
{
protected:
    // The device number is passed as a function over m_nr, so a test can change the number between
    // two log calls without setting the context again.
    void SetUp() override { LogKontextSetzen({m_dir.path(), "1.0.0.0", "host_user", [this] { return m_nr; }}); }
    // The context holds a function that points into this fixture, so it has to be cleared before
    // the fixture is destroyed.
    void TearDown() override { LogKontextSetzen({}); }
    std::string log() const { return readFile(m_dir / kLogDatei).valueOr(""); }
    TempDir m_dir;
    int m_nr = 0;
};

}  // namespace

TEST(LogZeile, HasTheFixedLayout)
{
    using namespace std::chrono;
    const local_seconds t = local_days{2026y / 12 / 12} + 16h + 3min + 19s;
    EXPECT_EQ(LogZeile(t, 0, "1.0.0.0", "pc1_anna", "Disconnect connection: result: 0"),
              "12.12.2026 16:03:19 0 Version: 1.0.0.0 PC_User pc1_anna Disconnect connection: result: 0\r\n");
    const local_seconds early = local_days{2027y / 1 / 2} + 4h + 5min + 6s;
    // Day, month and time are padded to two digits, so 2 January, 4:05:06 becomes 02.01.2027
    // 04:05:06.
    EXPECT_EQ(LogZeile(early, 4711, "?", "h_u", "x"), "02.01.2027 04:05:06 4711 Version: ? PC_User h_u x\r\n");
}

// The log is a Windows-1252 file as the data folder's other text files; a
// character that code page lacks is written so that it is seen.
TEST(LogZeile, IsWindows1252)
{
    using namespace std::chrono;
    const local_seconds t = local_days{2026y / 12 / 12} + 16h + 3min + 19s;
    // The input is UTF-8 and each character becomes one byte: C3 BC turns into FC, and the three
    // bytes of the euro sign into 80. U+0142 has no place in the code page and is written as its
    // number in angle brackets.
    EXPECT_EQ(LogZeile(t, 0, "1.0.0.0", "pc1_j\xC3\xBCrgen", "Ger\xC3\xA4t \xE2\x82\xAC \xC5\x82"),
              "12.12.2026 16:03:19 0 Version: 1.0.0.0 PC_User pc1_j\xFCrgen Ger\xE4t \x80 <U+0142>\r\n");
}

// One event is one line: the line breaks of a text of several lines (CR LF,
// bare LF, bare CR, empty lines between) become single blanks, breaks at the
// end go.
TEST(LogZeile, ATextOfSeveralLinesIsOneLine)
{
    using namespace std::chrono;
    const local_seconds t = local_days{2026y / 12 / 12} + 16h + 3min + 19s;
    const std::string kopf = "12.12.2026 16:03:19 4711 Version: 1.0.0.0 PC_User h_u ";
    const struct {
        const char* text;
        const char* zeile;
    } faelle[] = {
        {"Coder connected already\nPC: studio\nUser: anna", "Coder connected already PC: studio User: anna"},
        {"Fehler\r\nbeim Senden", "Fehler beim Senden"},
        {"alt\rneu", "alt neu"},
        {"eins\r\n\r\nzwei\n\nnach Leerzeile", "eins zwei nach Leerzeile"},
        {"Ende mit Umbruch\r\n", "Ende mit Umbruch"},
        {"schon mit Blank \nweiter", "schon mit Blank weiter"},
    };
    // A run of breaks gives one blank, not one for each break, and a blank already standing before
    // the break is not doubled.
    for (const auto& f : faelle)
        EXPECT_EQ(LogZeile(t, 4711, "1.0.0.0", "h_u", f.text), kopf + f.zeile + "\r\n") << f.text;
}

// In the file: as many lines as events, each with its date, each ended by
// CR LF and no line feed without its CR.
TEST_F(LogTest, EveryEventIsOneLineOfTheFile)
{
    LogSchreiben("Coder connected already\nPC: studio\nUser: anna");
    // The two texts hold four line breaks between them, yet the file may contain just two lines.
    LogSchreiben("zweites\r\nEreignis\r\n");
    const std::string text = log();
    std::size_t zeilen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++zeilen;
            EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << "line feed without CR at " << i << ": " << text;
        }
        if (text[i] == '\r') {
            EXPECT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "CR without line feed at " << i << ": " << text;
        }
    }
    EXPECT_EQ(zeilen, 2u) << text;
    std::istringstream in(text);
    std::string zeile;
    // getline removes the line feed but leaves the CR, so the pattern has to end with it.
    const std::regex datum(R"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d [^\r\n]*\r)");
    while (std::getline(in, zeile)) {
        EXPECT_TRUE(std::regex_match(zeile, datum)) << zeile;
    }
}

TEST_F(LogTest, AppendsLinesWithTheCurrentDevice)
{
    LogSchreiben("erste");
    // The first line was written while the number was still 0; this one must carry 4711, which
    // shows that the number is fetched for each line.
    m_nr = 4711;
    LogSchreiben("zweite Zeile mit Ümlaut");
    LogSchreiben("");  // nothing
    const std::string text = log();
    const std::regex zeile(R"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d (\d+) Version: 1\.0\.0\.0 PC_User host_user (.*)\r)");
    std::istringstream in(text);
    std::string line;
    std::vector<std::pair<std::string, std::string>> gelesen;
    while (std::getline(in, line)) {
        std::smatch m;
        // The test stops here on a mismatch, because the groups read next would be empty.
        ASSERT_TRUE(std::regex_match(line, m, zeile)) << line;
        gelesen.emplace_back(m[1], m[2]);
    }
    ASSERT_EQ(gelesen.size(), 2u);
    EXPECT_EQ(gelesen[0], std::make_pair(std::string("0"), std::string("erste")));
    // On disk in Windows-1252.
    EXPECT_EQ(gelesen[1], std::make_pair(std::string("4711"), std::string("zweite Zeile mit \xDCmlaut")));
}

TEST_F(LogTest, RotatesOnlyAboveOneMebibyte)
{
    struct Case { std::uintmax_t groesse; bool rotiert; };
    // The limit itself, 1048576 bytes, does not rotate; one byte more does. Both files are written
    // anew for each size, so no case depends on the one before.
    for (const Case c : {Case{1048577, true}, Case{1048576, false}, Case{0, false}}) {
        fuellen(m_dir / kLogDatei, c.groesse, 'a');
        fuellen(m_dir / kLogAltDatei, 10, 'o');
        LogSchreiben("neu");
        const auto logGroesse = fs::file_size(m_dir / kLogDatei);
        const auto altGroesse = fs::file_size(m_dir / kLogAltDatei);
        if (c.rotiert) {
            EXPECT_EQ(altGroesse, c.groesse) << "the old log replaces the older Log~.txt";
            // After a rotation the new log holds just the line written last.
            EXPECT_LT(logGroesse, 200u);
        } else {
            // The older log keeps its 10 bytes, and the current one has grown by the new line.
            EXPECT_EQ(altGroesse, 10u);
            EXPECT_GT(logGroesse, c.groesse);
        }
        EXPECT_EQ(log().substr(log().size() - 5), "neu\r\n");
    }
}

TEST_F(LogTest, FailuresAreSwallowed)
{
    LogKontextSetzen({m_dir / "fehlt" / "auch", "1.0.0.0", "h_u", nullptr});
    LogSchreiben("geht verloren");
    // Logging must not create a missing data folder.
    EXPECT_FALSE(fs::exists(m_dir / "fehlt"));
    LogKontextSetzen({});
    LogSchreiben("ohne Datenordner");
    // With an empty context the text goes nowhere, and the fixture's folder stays without a log.
    EXPECT_TRUE(log().empty());
}

TEST_F(LogTest, TwoProcessesNeverTearALine)
{
    constexpr int kZeilen = 400;
    std::vector<pid_t> kinder;
    for (const char* tag : {"A", "B"}) {
        const pid_t pid = ::fork();
        // The child becomes the helper program at once. Should that fail, _exit ends it without
        // running the parent's cleanup, which would delete the shared temporary folder, and the
        // code 127 makes the check below fail.
        if (pid == 0) {
            ::execl(SERVICES_HELPER, SERVICES_HELPER, "log", m_dir.path().c_str(), tag,
                    std::to_string(kZeilen).c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        kinder.push_back(pid);
    }
    // Both writers must have ended before the file is read, or the count could come out short.
    for (pid_t pid : kinder) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // The 200 dots make each line long, and the pattern demands all of them, so a line cut or
    // mixed with another fails to match.
    const std::regex zeile(R"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d 4711 Version: 1\.0\.0\.0 PC_User helper_user ([AB]) (\d+) \.{200}\r)");
    std::istringstream in(log());
    std::string line;
    // Each writer numbers its lines from 1. The two may interleave freely, but within one writer
    // no number may be missing, doubled or out of order.
    int next[2] = {1, 1};
    int count = 0;
    while (std::getline(in, line)) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, zeile)) << line;
        const int who = m[1] == "A" ? 0 : 1;
        EXPECT_EQ(std::stoi(m[2]), next[who]++);  // each writer's lines in its order
        ++count;
    }
    // Two writers with 400 lines each make 800.
    EXPECT_EQ(count, 2 * kZeilen);
}
