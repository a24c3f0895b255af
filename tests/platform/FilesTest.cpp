/*
 * Tests the file helpers against a real temporary folder: lookup without case, translation of
 * stored Windows paths, atomic writes with their temporary files, DOS time stamps and the per-user
 * folders. The longest test kills a child process in the middle of its writing to get a real
 * leftover, because the clean-up has to tell a dead writer's file from a live one's. The test of
 * the configuration folder changes the environment of the whole process and puts it back at its
 * end.
 */
#include "platform/Files.h"

#include "ChildHelper.h"
#include "TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace kavro::platform;
using kavro::platform::test::TempDir;
namespace fs = std::filesystem;

namespace {

// Creates the file or replaces its content. The folder must exist, as a failed open is not
// reported here.
void touch(const fs::path& p, const std::string& content = "x")
{
    std::ofstream(p, std::ios::binary) << content;
}

}  // namespace

TEST(Files, FindNoCaseFindsAnySpelling)
{
    TempDir dir;
    touch(dir / "PlaySCR.dat");
    touch(dir / "Seite.ZTW");
    touch(dir / "Geräte.ini");

    struct Case { const char* asked; const char* found; };
    // The name found carries the spelling on disk, not the one asked for. "GERÄTE.INI" has to find
    // "Geräte.ini", so folding must go beyond ASCII.
    const Case cases[] = {
        {"PlaySCR.dat", "PlaySCR.dat"}, {"PlayScr.dat", "PlaySCR.dat"}, {"playscr.DAT", "PlaySCR.dat"},
        {"seite.ztw", "Seite.ZTW"},     {"GERÄTE.INI", "Geräte.ini"},
    };
    for (const auto& c : cases) {
        auto found = findNoCase(dir.path(), c.asked);
        ASSERT_TRUE(found.has_value()) << c.asked;
        EXPECT_EQ(found->filename(), c.found) << c.asked;
    }
    EXPECT_FALSE(findNoCase(dir.path(), "Missing.dat").has_value());
    // A folder that does not exist gives an empty result, the same as a missing file.
    EXPECT_FALSE(findNoCase(dir / "nofolder", "x").has_value());

    // An exact match wins over another spelling.
    touch(dir / "playscr.dat");
    // Both "PlaySCR.dat" and "playscr.dat" exist now, which needs a file system that tells case
    // apart.
    EXPECT_EQ(findNoCase(dir.path(), "playscr.dat")->filename(), "playscr.dat");
}

TEST(Files, StoredWindowsPathsBecomeNative)
{
    const fs::path base = "/srv/kavro";
    const std::vector<PathMapping> maps = {{"C:", "/mnt/c"}, {"\\\\server\\share", "/mnt/share"}};
    struct Case { const char* stored; const char* native; };
    // Relative paths are joined to the base and their dots resolved, so "..\Other\x.ini" under
    // /srv/kavro becomes /srv/Other/x.ini. A mapped start is matched without case and with either
    // slash, and a closing backslash is dropped.
    const Case cases[] = {
        {".\\Data\\Archiv\\4711", "/srv/kavro/Data/Archiv/4711"},
        {"Data\\Logo\\", "/srv/kavro/Data/Logo"},
        {".\\ztSave", "/srv/kavro/ztSave"},
        {"..\\Other\\x.ini", "/srv/Other/x.ini"},
        {"C:\\Kavro\\Data", "/mnt/c/Kavro/Data"},
        {"c:/Kavro/Data", "/mnt/c/Kavro/Data"},
        {"\\\\SERVER\\Share\\Archiv\\1.mpg", "/mnt/share/Archiv/1.mpg"},
        {"\\\\server\\share", "/mnt/share"},
        {"/var/lib/kavro/Data", "/var/lib/kavro/Data"},
        {"Name mit Blank;$(x)", "/srv/kavro/Name mit Blank;$(x)"},
    };
    for (const auto& c : cases) {
        auto r = nativePath(c.stored, base, maps);
        ASSERT_TRUE(r.ok()) << c.stored << ": " << r.error().text;
        EXPECT_EQ(r.value(), fs::path(c.native)) << c.stored;
    }
}

TEST(Files, UnmappablePathsAreRefused)
{
    const std::vector<PathMapping> maps = {{"C:", "/mnt/c"}, {"\\\\server\\share", "/mnt/share"}};
    // "shareX" merely begins like the mapped share, so a mapping has to end at a separator.
    // "\Data\x" and "C:x" depend on a current drive or folder, which a stored path does not tell.
    const char* refused[] = {"", "D:\\Kavro", "\\\\other\\share\\x", "\\\\server\\shareX\\y", "\\Data\\x",
                             "C:x"};
    for (const char* stored : refused) {
        auto r = nativePath(stored, "/srv/kavro", maps);
        ASSERT_FALSE(r.ok()) << stored << " -> " << r.value();
        EXPECT_EQ(r.error().code, kErrBadPath);
        EXPECT_FALSE(r.error().text.empty());
    }
    // Without any mapping every drive path is refused, naming the path.
    auto r = nativePath("C:\\Programme\\Kavro", "/srv/kavro");
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().text.find("C:\\Programme\\Kavro"), std::string::npos);
}

TEST(Files, AtomicWriteReplacesWholeFileAndKeepsMode)
{
    TempDir dir;
    const fs::path file = dir / "Tabelle.xml";
    // The length is given because the text holds a zero byte, at which a plain literal would be
    // cut: 5 + 1 + 5 = 11.
    ASSERT_TRUE(writeFileAtomic(file, std::string("first\0bytes", 11)).ok());
    EXPECT_EQ(readFile(file).value(), std::string("first\0bytes", 11));

    ::chmod(file.c_str(), 0600);
    ASSERT_TRUE(writeFileAtomic(file, "second").ok());
    EXPECT_EQ(readFile(file).value(), "second");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The replaced content must stay as private as the old file was; a new file with default
    // rights would open it to others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    ASSERT_TRUE(writeFileAtomic(file, "").ok());
    EXPECT_EQ(readFile(file).value(), "");
    // No temporary file is left behind.
    int entries = 0;
    // The iterator lists names with a leading dot too, so a hidden temporary file would be
    // counted.
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path()))
        ++entries;
    EXPECT_EQ(entries, 1);
}

// What a writer killed mid-write left goes; what a live writer is writing
// stays, however often a clean-up runs beside it.
TEST(Files, OnlyTheTempFilesOfDeadWritersAreRemoved)
{
    TempDir dir;
    touch(dir / "Seite.ZTW");
    touch(dir / ".versteckt");
    touch(dir / "Seite.ZTW.tmp-kein-punkt");
    touch(dir / ".Seite.ZTW.tmp-a1b2c3", "left by an older writer");
    // A temporary name needs both the leading dot and the ".tmp-" part. ".versteckt" lacks the
    // second and "Seite.ZTW.tmp-kein-punkt" the first, so one file goes.
    EXPECT_EQ(removeOrphanedTempFiles(dir.path()), 1);
    EXPECT_FALSE(fs::exists(dir / ".Seite.ZTW.tmp-a1b2c3"));
    for (const char* bleibt : {"Seite.ZTW", ".versteckt", "Seite.ZTW.tmp-kein-punkt"})
        EXPECT_TRUE(fs::exists(dir / bleibt)) << bleibt;

    // Counts the temporary files of gross.bin. rfind with position 0 matches at the start of the
    // name alone.
    auto temps = [&] {
        int n = 0;
        for (const auto& e : fs::directory_iterator(dir.path()))
            n += e.path().filename().string().rfind(".gross.bin.tmp-", 0) == 0;
        return n;
    };
    // The writer is killed at some point of its loop; most points lie inside a write.
    bool liegenGeblieben = false;
    // A kill may fall between two writes and leave nothing, so up to 50 rounds are tried until one
    // leaves a file.
    for (int runde = 0; runde < 50 && !liegenGeblieben; ++runde) {
        test::Child schreiber({"rewrite", (dir / "gross.bin").string()});
        ASSERT_EQ(schreiber.readLine(), "ready");
        // If a clean-up took the file the child is writing, the child's write would fail, which
        // the check below notices.
        for (int i = 0; i < 100; ++i)
            removeOrphanedTempFiles(dir.path());
        int status = 0;
        // With WNOHANG, 0 means that the child is still running; its pid would mean that it has
        // already ended.
        ASSERT_EQ(::waitpid(schreiber.pid(), &status, WNOHANG), 0) << "the live writer failed: " << schreiber.readLine();
        schreiber.kill();
        // Counted after kill() has reaped the child, so what is found belongs to a dead writer.
        liegenGeblieben = temps() > 0;
        if (liegenGeblieben) {
            EXPECT_EQ(removeOrphanedTempFiles(dir.path()), 1);
            EXPECT_EQ(temps(), 0);
        }
    }
    // Without a single leftover the removal above was not tested at all, so that counts as a
    // failure.
    EXPECT_TRUE(liegenGeblieben);
}

TEST(Files, AtomicWriteThroughALinkKeepsTheLink)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "shared");
    touch(dir / "shared" / "KavroDeck.ini", "old");
    fs::create_symlink(dir / "shared" / "KavroDeck.ini", dir / "KavroDeck.ini");
    ASSERT_TRUE(writeFileAtomic(dir / "KavroDeck.ini", "new").ok());
    // Renaming a new file over the path itself would turn the link into a plain file and leave the
    // shared one old.
    EXPECT_TRUE(fs::is_symlink(dir / "KavroDeck.ini"));
    EXPECT_EQ(readFile(dir / "shared" / "KavroDeck.ini").value(), "new");
}

TEST(Files, ReadAndWriteErrorsNameTheFile)
{
    TempDir dir;
    auto missing = readFile(dir / "nope.txt");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().code, kErrNotFound);
    EXPECT_NE(missing.error().text.find("nope.txt"), std::string::npos);

    auto noFolder = writeFileAtomic(dir / "no" / "such" / "x.txt", "data");
    ASSERT_FALSE(noFolder.ok());
    // A missing folder on writing is an I/O error, while a missing file on reading has its own
    // code.
    EXPECT_EQ(noFolder.error().code, kErrFileIo);
    EXPECT_NE(noFolder.error().text.find("x.txt"), std::string::npos);
}

TEST(Files, DosDateTimePacking)
{
    struct Case { DosDateTime dt; uint32_t packed; };
    // The date is in the upper 16 bits and the time in the lower. For 2008-02-29, (28 << 9) + (2
    // << 5) + 29 is 0x385D; for 12:30:14, (12 << 11) + (30 << 5) + 14 / 2 is 0x63C7.
    const Case cases[] = {
        {{1980, 1, 1, 0, 0, 0}, 0x00210000},
        {{2024, 12, 31, 23, 59, 58}, 0x599FBF7D},
        {{2107, 12, 31, 23, 59, 58}, 0xFF9FBF7D},
        {{2008, 2, 29, 12, 30, 14}, 0x385D63C7},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(packDosDateTime(c.dt), c.packed) << c.dt.year;
        const DosDateTime back = unpackDosDateTime(c.packed);
        EXPECT_EQ(back.year, c.dt.year);
        EXPECT_EQ(back.month, c.dt.month);
        EXPECT_EQ(back.day, c.dt.day);
        EXPECT_EQ(back.hour, c.dt.hour);
        EXPECT_EQ(back.minute, c.dt.minute);
        EXPECT_EQ(back.second, c.dt.second);
    }
    // Odd seconds are kept to two; years out of range are clamped.
    EXPECT_EQ(unpackDosDateTime(packDosDateTime({2024, 5, 6, 7, 8, 9})).second, 8);
    // Seven bits hold the year as an offset from 1980, so 2107 is the last one that fits.
    EXPECT_EQ(unpackDosDateTime(packDosDateTime({1970, 1, 1, 0, 0, 0})).year, 1980);
    EXPECT_EQ(unpackDosDateTime(packDosDateTime({2200, 1, 1, 0, 0, 0})).year, 2107);
    // Local time round trip, to two seconds.
    const std::time_t t = 1700000000;
    // Halving the seconds loses at most one second, which is the difference allowed here.
    EXPECT_LE(std::abs(static_cast<long>(timeFromDosDateTime(dosDateTimeFromTime(t)) - t)), 1);
}

TEST(Files, PrivateWorkDirIsOnlyForTheUser)
{
    const fs::path dir = privateWorkDir();
    struct stat st {};
    // lstat does not follow links, so a link in place of the folder would fail the next check.
    ASSERT_EQ(::lstat(dir.c_str(), &st), 0) << dir;
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_EQ(privateWorkDir(), dir);
    EXPECT_FALSE(runtimeDir().empty());
    EXPECT_FALSE(hostName().empty());
    EXPECT_FALSE(userName().empty());
}

TEST(Files, ConfigDirFollowsXdg)
{
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied, because the setenv below may invalidate the pointer that getenv returned.
    const std::string saved = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", "/tmp/xdg-conf", 1);
    EXPECT_EQ(userConfigDir(), fs::path("/tmp/xdg-conf"));
    ::unsetenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    if (home) {
        EXPECT_EQ(userConfigDir(), fs::path(home) / ".config");
    }
    // If the variable was not set before, the unsetenv above has already restored that state.
    if (old)
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}
