/*
 * Checks how a cabinet is unpacked onto the disk: the tests write source files, cabinetMachen
 * packs them, TSTCabReader::ExtractFiles writes the members under a target folder, and the files
 * found there are compared with the sources. A failed extraction is judged by the code and text in
 * its result and by what it left on the disk. The file table, the member names, the DOS times and
 * the error texts are also tested directly, without an extraction. Two kinds of state reach beyond
 * a temporary folder: TZ, which ZeitzoneSetzen changes for the whole process and puts back, and
 * mounts, which are made for a child process.
 */
#include "apps/Install/CabLeser.h"

#include "apps/Install/CabDatei.h"
#include "InstallTestHilfen.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace kavro::install;
using namespace kavro::install::test;
namespace fs = std::filesystem;

namespace {

class CabLeserTest : public ::testing::Test
{
protected:
    // Must stay the first member: quelle and ziel are built from it, and members are initialised
    // in the order of their declaration.
    TempOrdner tmp;
    fs::path quelle = tmp / "quelle";
    // Not created here, so a test that puts nothing into it also checks that the reader makes the
    // target folder.
    fs::path ziel = tmp / "ziel";

    // Packs four members that differ in what extraction has to keep: programs at the top and two
    // folders deep, a plain file without execute permission, and a read-only one. Tests that
    // compare contents rely on these exact texts.
    fs::path suiteCab()
    {
        schreiben(quelle / "KavroPlan", "#!/bin/sh\necho plan\n", 0755);
        schreiben(quelle / "App/bin/KavroConv", "#!/bin/sh\necho conv\n", 0755);
        schreiben(quelle / "App/KavroPage/Vorlage.ZTW", std::string(1042, 'x'), 0644);
        schreiben(quelle / "Anlagen.CNF", "[Geraete]\n", 0444);
        return cabinetMachen(quelle, {"KavroPlan", "App/bin/KavroConv", "App/KavroPage/Vorlage.ZTW", "Anlagen.CNF"},
                             tmp / "suite.cab");
    }
};

TEST_F(CabLeserTest, ExtractsFoldersContentsAndModes)
{
    fs::path cab = suiteCab();
    TSTCabReader leser;
    auto r = leser.ExtractFiles(cab, ziel);
    ASSERT_TRUE(r.ok()) << r.error().text;
    EXPECT_EQ(lesen(ziel / "KavroPlan"), "#!/bin/sh\necho plan\n");
    EXPECT_EQ(lesen(ziel / "App/bin/KavroConv"), "#!/bin/sh\necho conv\n");
    EXPECT_EQ(lesen(ziel / "App/KavroPage/Vorlage.ZTW"), std::string(1042, 'x'));
    // Modes are compared by single bits, not as a whole, so the remaining permission bits may
    // differ from the source. 0100 is the owner's execute bit; the two masks below demand that
    // nobody may execute the template and nobody may write the 0444 file.
    EXPECT_NE(modus(ziel / "KavroPlan") & 0100, 0u);
    EXPECT_NE(modus(ziel / "App/bin/KavroConv") & 0100, 0u);
    EXPECT_EQ(modus(ziel / "App/KavroPage/Vorlage.ZTW") & 0111, 0u);
    EXPECT_EQ(modus(ziel / "Anlagen.CNF") & 0222, 0u);
    // The extracted program runs.
    std::string aus;
    EXPECT_EQ(ausfuehren((ziel / "KavroPlan").string(), {}, &aus), 0);
    EXPECT_EQ(aus, "plan\n");
}

// Sets TZ for the life of the object and puts back what was there.
class ZeitzoneSetzen
{
public:
    explicit ZeitzoneSetzen(const char* tz)
    {
        // The value is copied into a string because the memory getenv points to may change with
        // the setenv below.
        if (const char* alt = std::getenv("TZ"))
            m_alt = alt;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    // Unset and empty are different states for TZ, so a variable that was missing is removed again
    // and not set to "". tzset then makes the C library take over the restored zone.
    ~ZeitzoneSetzen()
    {
        if (m_alt)
            ::setenv("TZ", m_alt->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    // A copy would put TZ back a second time, at the end of its own life, and could undo a zone
    // set in between.
    ZeitzoneSetzen(const ZeitzoneSetzen&) = delete;
    ZeitzoneSetzen& operator=(const ZeitzoneSetzen&) = delete;

private:
    std::optional<std::string> m_alt;
};

// A member's time is the local time of the file it was made of, in the cabinet
// (what gcab stores is corrected by the build step) and on the extracted file,
// in zones east and west of UTC and on both sides of summer time.
TEST_F(CabLeserTest, MemberTimeBecomesTheFileTime)
{
    struct Fall
    {
        const char* tz;
        int monat;  // 1..12
    };
    // "Etc/GMT-1" has the reversed sign of POSIX names and lies one hour ahead of UTC. Berlin is
    // one hour ahead in November and two in July; New York is five hours behind in November and
    // four in July.
    const Fall faelle[] = {{"UTC", 11},          {"Etc/GMT-1", 11},        {"Europe/Berlin", 11},
                           {"Europe/Berlin", 7}, {"America/New_York", 11}, {"America/New_York", 7}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.tz) + " month " + std::to_string(f.monat));
        // Has to come before mktime, the packing and the extraction, since all of them must see
        // the same zone. It ends with the loop pass, so the next case starts from the original TZ.
        ZeitzoneSetzen zone(f.tz);
        TempOrdner t;
        schreiben(t / "q/alt.txt", "alt");
        std::tm lokal{};
        lokal.tm_year = 2010 - 1900;
        lokal.tm_mon = f.monat - 1;
        lokal.tm_mday = 17;
        lokal.tm_hour = 12;
        lokal.tm_min = 30;
        // An even second, because DOS time counts in steps of two: 10 is stored as 5 and comes
        // back as 10, while 11 would come back as 10 and miss the exact comparison of st_mtime.
        lokal.tm_sec = 10;
        // Lets mktime find out whether summer time applies. With 0 the July cases would be taken
        // as standard time and lie an hour off.
        lokal.tm_isdst = -1;
        const std::time_t zeit = std::mktime(&lokal);
        const struct timespec zeiten[2] = {{zeit, 0}, {zeit, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (t / "q/alt.txt").c_str(), zeiten, 0), 0);
        fs::path cab = cabinetMachen(t / "q", {"alt.txt"}, t / "alt.cab");

        auto liste = CabEintraegeLesen(lesen(cab));
        ASSERT_TRUE(liste.ok());
        ASSERT_EQ(liste.value().size(), 1u);
        const CabEintrag& e = liste.value()[0];
        // Years since 1980 sit from bit 9 up, the month in bits 5 to 8 and the day in the low
        // five. For November this is 15360 + 352 + 17 = 15729.
        EXPECT_EQ(e.datum, ((2010 - 1980) << 9) | (f.monat << 5) | 17);
        // Hours sit from bit 11 up, minutes in bits 5 to 10 and half the seconds in the low five:
        // 24576 + 960 + 5 = 25541, the same in every zone because local time is stored.
        EXPECT_EQ(e.zeit, (12 << 11) | (30 << 5) | (10 / 2));

        ASSERT_TRUE(TSTCabReader().ExtractFiles(cab, t / "ziel").ok());
        struct stat st{};
        ASSERT_EQ(::stat((t / "ziel/alt.txt").c_str(), &st), 0);
        EXPECT_EQ(st.st_mtime, zeit);
    }
}

TEST(CabDatei, LocalDosTimeOfAMoment)
{
    ZeitzoneSetzen zone("Europe/Berlin");
    struct Fall
    {
        const char* name;
        std::time_t zeit;
        std::uint16_t datum;
        std::uint16_t uhrzeit;
    };
    // Times outside the DOS range are clamped, not wrapped. The lowest date is 33 and not 0, since
    // month and day count from 1; the highest has year field 127, that is 2107, and second field
    // 29, that is 23:59:58.
    const Fall faelle[] = {
        // 2010-11-17 11:30:11 UTC is 12:30:11 in Berlin; the odd second rounds down.
        {"winter", 1289993411, ((2010 - 1980) << 9) | (11 << 5) | 17, (12 << 11) | (30 << 5) | 5},
        // 2010-07-17 10:30:10 UTC is 12:30:10 summer time.
        {"summer", 1279362610, ((2010 - 1980) << 9) | (7 << 5) | 17, (12 << 11) | (30 << 5) | 5},
        // Before 1980 and after 2107 the first and last DOS second.
        {"1970", 0, (1 << 5) | 1, 0},
        {"2200", 7258118400, (127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const DosZeit d = LokaleDosZeit(f.zeit);
        EXPECT_EQ(d.datum, f.datum);
        EXPECT_EQ(d.zeit, f.uhrzeit);
    }
}

TEST_F(CabLeserTest, LongerOldFileAndReadOnlyFileAreReplaced)
{
    fs::path cab = suiteCab();
    // Far longer than the new content, so writing over it without cutting it off would leave a
    // tail of "o" behind.
    schreiben(ziel / "KavroPlan", std::string(5000, 'o'), 0755);
    schreiben(ziel / "App/bin/KavroConv", "old", 0555);
    ASSERT_TRUE(TSTCabReader().ExtractFiles(cab, ziel).ok());
    EXPECT_EQ(lesen(ziel / "KavroPlan"), "#!/bin/sh\necho plan\n");
    EXPECT_EQ(lesen(ziel / "App/bin/KavroConv"), "#!/bin/sh\necho conv\n");
}

// An installer killed while it wrote a member left "<name>.kavro-<pid>.tmp"
// beside it: the next installation removes those of a process that no
// longer runs, in every folder it writes to. Those of an installer still at
// work stay, as does any other file.
TEST_F(CabLeserTest, LeftoversOfADeadInstallerGoWithTheNextInstallation)
{
    fs::path cab = suiteCab();
    // Yields a process number that did exist and no longer runs. The child leaves with _exit so
    // that it neither flushes the test program's copied output buffers nor runs its exit handlers.
    const pid_t tot = ::fork();
    if (tot == 0)
        ::_exit(0);
    ASSERT_GT(tot, 0);
    // Until it is waited for, an ended child remains as a zombie and its number still counts as an
    // existing process.
    ASSERT_EQ(::waitpid(tot, nullptr, 0), tot);
    const std::string toterName = ".kavro-" + std::to_string(tot) + ".tmp";
    // The parent of the test program stands for an installer that is still at work.
    const std::string lebenderName = ".kavro-" + std::to_string(::getppid()) + ".tmp";
    // The cabinet has no member libkavro.so: a leftover goes because of the folder it lies in,
    // even if its own member is not installed this time.
    const std::vector<fs::path> reste = {ziel / ("KavroPlan" + toterName), ziel / ("App/bin/libkavro.so" + toterName),
                                         ziel / ("App/bin/KavroConv" + toterName)};
    // These stay for different reasons: the first names a running process, the second has no
    // number after ".kavro-", and the third lacks that part altogether.
    const std::vector<fs::path> bleiben = {ziel / ("App/bin/KavroConv" + lebenderName),
                                           ziel / "App/bin/notiz.kavro-x1.tmp", ziel / "App/bin/notiz.tmp"};
    for (const fs::path& p : reste)
        schreiben(p, "halb");
    for (const fs::path& p : bleiben)
        schreiben(p, "eigen");
    ASSERT_TRUE(TSTCabReader().ExtractFiles(cab, ziel).ok());
    for (const fs::path& p : reste)
        EXPECT_FALSE(fs::exists(p)) << p;
    for (const fs::path& p : bleiben)
        EXPECT_EQ(lesen(p), "eigen") << p;
    EXPECT_EQ(lesen(ziel / "App/bin/KavroConv"), "#!/bin/sh\necho conv\n");
}

TEST_F(CabLeserTest, ReadOnlyFilesStayWhenAsked)
{
    fs::path cab = suiteCab();
    schreiben(ziel / "App/bin/KavroConv", "old", 0555);
    TSTCabReader leser;
    // A kept file is no failure: the extraction still reports success and goes on with the other
    // members. With the default setting the same 0555 file is replaced, as the test of the longer
    // old file shows.
    leser.dontOverwriteReadOnlyFiles = true;
    ASSERT_TRUE(leser.ExtractFiles(cab, ziel).ok());
    EXPECT_EQ(lesen(ziel / "App/bin/KavroConv"), "old");
    EXPECT_EQ(lesen(ziel / "KavroPlan"), "#!/bin/sh\necho plan\n");
}

// gcab stores a member "ab\evil"; its name is then changed in place to a
// name that leaves the target folder.
TEST_F(CabLeserTest, MembersLeavingTheTargetAreRefused)
{
    struct Fall
    {
        std::string ersatz;  // replaces "ab\evil" (same length)
    };
    // One step up, an absolute path, a path that goes down once and up twice, and a drive letter.
    // Each has exactly seven characters, like "ab\evil", so the resize below changes nothing for
    // them.
    for (const std::string ersatz : {"..\\evil", "\\b\\evil", "b\\..\\..", "C:\\evil"}) {
        TempOrdner t;
        schreiben(t / "q/gut.txt", "gut");
        schreiben(t / "q/ab/evil", "boese");
        // The harmless member is packed first. A reader that checked each name only when its turn
        // came would already have written gut.txt, which the check further down rules out.
        fs::path cab = cabinetMachen(t / "q", {"gut.txt", "ab/evil"}, t / "evil.cab");
        std::string bytes = lesen(cab);
        size_t pos = bytes.find("ab\\evil");
        ASSERT_NE(pos, std::string::npos);
        std::string neu = ersatz;
        neu.resize(7, '_');
        // The same length keeps the offsets stored in the cabinet valid, so the refusal comes from
        // the name and not from a damaged file.
        bytes.replace(pos, 7, neu);
        schreiben(cab, bytes);

        // Lies three folders deep so that a member climbing one or two levels would still land
        // inside t, where the checks below look for it.
        fs::path zielOrdner = t / "x/y/ziel";
        auto r = TSTCabReader().ExtractFiles(cab, zielOrdner);
        ASSERT_FALSE(r.ok()) << ersatz;
        EXPECT_EQ(r.error().code, static_cast<int>(CabFehler::PfadAusserhalb));
        EXPECT_NE(r.error().text.find("Cabinet member leaves the target folder"), std::string::npos);
        // Nothing was written, neither inside nor outside.
        EXPECT_FALSE(fs::exists(zielOrdner / "gut.txt"));
        EXPECT_FALSE(fs::exists(t / "x/y/evil"));
        EXPECT_FALSE(fs::exists(t / "x/evil"));
        EXPECT_FALSE(fs::exists("/b/evil"));
    }
}

TEST(CabMitgliedPfad, Names)
{
    struct Fall
    {
        const char* name;
        bool ok;
        const char* pfad;
    };
    // Both separators are accepted and "." is dropped, but ".." is refused wherever it stands,
    // even in "a\..\b", which would end inside the target. The path of a refused name is not
    // compared.
    const Fall faelle[] = {
        {"KavroPlan", true, "KavroPlan"},
        {"App\\KavroConv", true, "App/KavroConv"},
        {"App\\bin\\KavroConv", true, "App/bin/KavroConv"},
        {"App/./x", true, "App/x"},
        {"..\\evil", false, ""},
        {"a\\..\\..\\evil", false, ""},
        {"a\\..\\b", false, ""},
        {"\\etc\\evil", false, ""},
        {"/etc/evil", false, ""},
        {"C:\\evil", false, ""},
        {"", false, ""},
    };
    for (const Fall& f : faelle) {
        auto r = CabMitgliedPfad(f.name);
        EXPECT_EQ(r.ok(), f.ok) << f.name;
        if (r && f.ok) {
            EXPECT_EQ(r.value(), fs::path(f.pfad)) << f.name;
        }
    }
}

TEST(CabLeser, BrokenOrMissingCabinetGivesTheLibraryText)
{
    TempOrdner tmp;
    auto fehlt = TSTCabReader().ExtractFiles(tmp / "fehlt.cab", tmp / "z");
    ASSERT_FALSE(fehlt.ok());
    // rfind with start 0 and result 0 means "begins with". The text has two parts, each with its
    // own number: first the cabinet error, here 1, then the system's reason, where 0x0002 is
    // ENOENT.
    EXPECT_EQ(fehlt.error().text.rfind("Cabinet not found [0x0001]", 0), 0u) << fehlt.error().text;
    EXPECT_NE(fehlt.error().text.find(std::string(std::strerror(ENOENT)) + " [0x0002]."), std::string::npos)
        << fehlt.error().text;

    schreiben(tmp / "kein.cab", "this is no cabinet at all, just text");
    auto kein = TSTCabReader().ExtractFiles(tmp / "kein.cab", tmp / "z");
    ASSERT_FALSE(kein.ok());
    // This file exists, so reading gets as far as the format. The 0x0002 here is the cabinet error
    // and has nothing to do with the ENOENT above.
    EXPECT_EQ(kein.error().text.rfind("Cabinet file does not have the correct format [0x0002]", 0), 0u)
        << kein.error().text;

    EXPECT_EQ(CabFehlerText(7), "Failure decompressing data from a cabinet file");
    EXPECT_EQ(CabFehlerText(11), "FDI aborted");
    // A number without a text of its own gets the general one.
    EXPECT_EQ(CabFehlerText(99), "FDI error");
}

// A target that cannot be written is a writing failure with the system's
// reason, not a missing cabinet; the file that was there stays whole. The
// read-only and the full disk are tmpfs mounts in a private mount namespace
// (root may write into any folder whatever its mode).
TEST_F(CabLeserTest, UnwritableTargetGivesTheWritingErrorWithTheSystemsReason)
{
    if (const std::string hindernis = NamensraumHindernis(); !hindernis.empty())
        GTEST_SKIP() << "no private mount namespace for a read-only or full disk: " << hindernis;
    // An incompressible member larger than the small disk.
    std::string gross(512 * 1024, '\0');
    unsigned zustand = 12345;
    for (char& c : gross) {
        // A fixed start value gives the same bytes in each run, and the unsigned arithmetic may
        // wrap. The byte is taken from bit 16 up because the low bits of such a generator repeat
        // after a short period, which would let the member compress.
        zustand = zustand * 1103515245u + 12345u;
        c = static_cast<char>(zustand >> 16);
    }
    schreiben(quelle / "KavroPlan", gross, 0755);
    const fs::path cab = cabinetMachen(quelle, {"KavroPlan"}, tmp / "gross.cab");
    fs::create_directories(ziel);  // the mount point
    struct Fall
    {
        const char* name;
        Einhaengung platte;
        int grund;
    };
    // The full disk holds 128 KiB and the member has 512 KiB, so writing begins and then runs out
    // of space. grund is the errno whose text must appear in the message.
    const Fall faelle[] = {
        {"read-only", {ziel, true, ""}, EROFS},
        {"full", {ziel, false, "size=128k"}, ENOSPC},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Lies outside ziel on purpose: the mount over ziel exists only in the child's namespace,
        // while this file can be read from both sides.
        const fs::path ergebnis = tmp / "ergebnis.txt";
        // The function runs in another process, where a failed gtest check would not reach this
        // one. It therefore reports by exit code: 3 when the old program could not be put in
        // place, 4 when the result could not be written, and 0 otherwise, even if the extraction
        // failed as expected.
        const int pid = imNamensraumStarten({f.platte}, [&] {
            // On the read-only disk nothing can be there before; on the
            // full one an older program is there and must stay.
            if (!f.platte.nurLesen && !kavro::platform::writeFileAtomic(ziel / "KavroPlan", "alt").ok())
                return 3;
            auto r = TSTCabReader().ExtractFiles(cab, ziel);
            std::string text = r ? "ok" : std::to_string(r.error().code) + "|" + r.error().text;
            // The old program has to be read here, since it lies on the mounted disk that the
            // parent does not see.
            if (!f.platte.nurLesen)
                text += "|" + lesen(ziel / "KavroPlan");
            return kavro::platform::writeFileAtomic(ergebnis, text).ok() ? 0 : 4;
        });
        const auto status = kindAbwarten(pid, std::chrono::seconds(60));
        ASSERT_TRUE(status.has_value());
        ASSERT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status << " " << lesen(ergebnis);
        const std::string text = lesen(ergebnis);
        // The leading 8 is the result's code, and the same number returns in brackets as 0x0008.
        // The errno text follows it; its own number is left open in the next check.
        EXPECT_EQ(text.rfind("8|Failure writing to target file [0x0008]: ", 0), 0u) << text;
        EXPECT_NE(text.find(std::string(std::strerror(f.grund)) + " [0x"), std::string::npos) << text;
        if (!f.platte.nurLesen) {
            // The content was appended last and "alt" holds no "|", so the part after the last "|"
            // is the old program as it stood after the failed write.
            EXPECT_EQ(text.substr(text.rfind('|') + 1), "alt");
        }
    }
}

TEST(CabDatei, FileTableOfAGcabCabinet)
{
    TempOrdner tmp;
    schreiben(tmp / "q/a.txt", "aaa");
    schreiben(tmp / "q/sub/b.bin", "bbbb", 0755);
    fs::path cab = cabinetMachen(tmp / "q", {"a.txt", "sub/b.bin"}, tmp / "t.cab");
    auto liste = CabEintraegeLesen(lesen(cab));
    ASSERT_TRUE(liste.ok());
    ASSERT_EQ(liste.value().size(), 2u);
    // The table keeps the order in which the members were packed, gives sizes before compression,
    // and has names with backslashes although "sub/b.bin" was passed in.
    EXPECT_EQ(liste.value()[0].name, "a.txt");
    EXPECT_EQ(liste.value()[0].groesse, 3u);
    EXPECT_EQ(liste.value()[1].name, "sub\\b.bin");
    EXPECT_NE(liste.value()[1].attribute & kCabAttrExec, 0);
    EXPECT_EQ(liste.value()[0].attribute & kCabAttrExec, 0);

    // Sixty bytes keep the signature but end before the table of two members is complete, so the
    // reader must notice the missing rest. "XXXX" fails already at the signature.
    std::string kurz = lesen(cab).substr(0, 60);
    EXPECT_FALSE(CabEintraegeLesen(kurz).ok());
    EXPECT_FALSE(CabEintraegeLesen("XXXX").ok());
}

}  // namespace
