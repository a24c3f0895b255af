/*
 * Tests the file helpers on real files in a temporary folder. The deleting functions work only
 * below folders registered with LoeschWurzelnSetzen, a process-wide list that the fixture fills in
 * SetUp and empties in TearDown. Files in a folder beside the registered ones act as witnesses:
 * they must survive refused calls, paths with ".." and symbolic links. The remaining tests need no
 * registration and cover copying, dates, versions, write checks, unique names and free space.
 */
#include "common/DateiFunktionen.h"

#include "common/Log.h"
#include "platform/Files.h"
#include "platform/Version.h"

#include "platform/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

using namespace kavro::common;
using kavro::platform::test::TempDir;
namespace fs = std::filesystem;

namespace {

// Creates the parent folders too, so a test can name a deep path directly, and replaces a file
// that is already there.
void schreiben(const fs::path& p, const std::string& text = "x")
{
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

class LoeschTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_data = m_dir / "Data";
        m_archiv = m_dir / "Archiv";
        fs::create_directories(m_data);
        fs::create_directories(m_archiv);
        LoeschWurzelnSetzen({m_data, m_archiv});
    }
    void TearDown() override { LoeschWurzelnSetzen({}); }
    TempDir m_dir;
    fs::path m_data;
    fs::path m_archiv;
};

}  // namespace

TEST_F(LoeschTest, DelDirOnlyInsideTheRegisteredFolders)
{
    schreiben(m_data / "pc_user" / "a" / "b.xml");
    ASSERT_TRUE(DelDir(m_data / "pc_user").ok());
    EXPECT_FALSE(fs::exists(m_data / "pc_user"));

    schreiben(m_dir / "fremd" / "wichtig.txt");
    // The registered folders themselves are refused as well, and so is the folder that contains
    // them both. The path with ".." begins inside Data but leads to fremd, so comparing the
    // beginning of the text would not be enough.
    const fs::path refused[] = {"", "/", m_data, m_archiv, m_dir / "fremd", m_data / ".." / "fremd", m_dir.path()};
    for (const auto& p : refused) {
        auto r = DelDir(p);
        EXPECT_FALSE(r.ok()) << p;
    }
    EXPECT_TRUE(fs::exists(m_dir / "fremd" / "wichtig.txt"));
    EXPECT_TRUE(fs::exists(m_data));

    // A link inside the data folder to a foreign folder: the link goes, the foreign files stay.
    fs::create_directory_symlink(m_dir / "fremd", m_data / "link");
    EXPECT_FALSE(DelDir(m_data / "link").ok());  // it leads outside
    fs::create_directories(m_data / "echt");
    fs::create_directory_symlink(m_dir / "fremd", m_data / "echt" / "link");
    // A link met inside a folder being deleted is removed itself and not followed, whereas a link
    // given as the argument is refused.
    ASSERT_TRUE(DelDir(m_data / "echt").ok());
    EXPECT_TRUE(fs::exists(m_dir / "fremd" / "wichtig.txt"));
}

TEST_F(LoeschTest, OrdnerLeerenKeepsFoldersAndHiddenFiles)
{
    schreiben(m_data / "w" / "a.xml");
    schreiben(m_data / "w" / ".versteckt");
    schreiben(m_data / "w" / "sub" / "b.txt");
    // The hidden folder is not entered, so its visible file c.txt stays too, while the normal
    // folder sub is emptied but kept.
    schreiben(m_data / "w" / ".svn" / "c.txt");
    schreiben(m_dir / "fremd" / "bleibt.txt");
    fs::create_directory_symlink(m_dir / "fremd", m_data / "w" / "link");
    ASSERT_TRUE(OrdnerLeeren(m_data / "w").ok());
    EXPECT_FALSE(fs::exists(m_data / "w" / "a.xml"));
    EXPECT_FALSE(fs::exists(m_data / "w" / "sub" / "b.txt"));
    EXPECT_TRUE(fs::is_directory(m_data / "w" / "sub"));
    EXPECT_TRUE(fs::exists(m_data / "w" / ".versteckt"));
    EXPECT_TRUE(fs::exists(m_data / "w" / ".svn" / "c.txt"));
    EXPECT_TRUE(fs::exists(m_dir / "fremd" / "bleibt.txt"));
    // symlink_status asks about the link itself; a plain exists would follow it and answer for its
    // target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(m_data / "w" / "link")));

    EXPECT_TRUE(OrdnerLeeren(m_archiv).ok());  // a registered folder itself may be emptied
    EXPECT_FALSE(OrdnerLeeren(m_dir / "fremd").ok());
    EXPECT_FALSE(OrdnerLeeren("").ok());
    EXPECT_FALSE(OrdnerLeeren("/").ok());
    EXPECT_TRUE(fs::exists(m_dir / "fremd" / "bleibt.txt"));
}

TEST(DateiFunktionen, CopyReadSizeAndDates)
{
    TempDir dir;
    schreiben(dir / "a.txt", "Inhalt");
    EXPECT_TRUE(DateiKopieren(dir / "a.txt", dir / "b.txt"));
    EXPECT_EQ(DateiLesen(dir / "b.txt"), "Inhalt");
    schreiben(dir / "a.txt", "neu");
    EXPECT_TRUE(DateiKopieren(dir / "a.txt", dir / "b.txt"));  // overwrites
    EXPECT_EQ(DateiLesen(dir / "b.txt"), "neu");
    // Source and target being the same file is refused, and a missing source leaves no empty
    // target behind.
    EXPECT_FALSE(DateiKopieren(dir / "a.txt", dir / "a.txt"));
    EXPECT_FALSE(DateiKopieren(dir / "fehlt.txt", dir / "c.txt"));
    EXPECT_FALSE(fs::exists(dir / "c.txt"));
    EXPECT_EQ(DateiLesen(dir / "fehlt.txt"), "");
    // Only a.txt and b.txt may be there, so no copy leaves a temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);

    EXPECT_EQ(GEtFileSizeex(dir / "a.txt"), 3u);
    EXPECT_EQ(GEtFileSizeex(dir / "fehlt.txt"), 0u);
    // A folder and a missing file both give 0, so the size alone does not tell them from an empty
    // file.
    EXPECT_EQ(GEtFileSizeex(dir.path()), 0u);

    // 2024-05-06 07:08:09 local: the directory-entry date keeps 2-second steps.
    struct tm lt {};
    // tm counts years from 1900 and months from 0, so 124 and 4 mean May 2024. With -1, mktime
    // finds out by itself whether summer time applies.
    lt.tm_year = 124; lt.tm_mon = 4; lt.tm_mday = 6; lt.tm_hour = 7; lt.tm_min = 8; lt.tm_sec = 9; lt.tm_isdst = -1;
    const std::time_t t = ::mktime(&lt);
    const timespec zeiten[2] = {{t, 0}, {t, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "a.txt").c_str(), zeiten, 0), 0);
    using namespace std::chrono;
    const local_seconds erwartet = local_days{2024y / 5 / 6} + 7h + 8min + 9s;
    EXPECT_EQ(DateiDatumLokal(dir / "a.txt").value(), erwartet);
    // The odd second 9 is rounded down to 8.
    EXPECT_EQ(DateiDatum(dir / "a.txt").value(), erwartet - 1s);
    EXPECT_FALSE(DateiDatum(dir / "fehlt.txt").has_value());
}

TEST(DateiFunktionen, VersionsAndWritableChecks)
{
    TempDir dir;
    schreiben(dir / "x.exe");
    // The path leads to the running test program, which carries the version of this build.
    EXPECT_EQ(DateiVersion("/proc/self/exe"), kavro::kVersionText);
    // For a file without version data one function gives "?" and the other an empty text; "-1" is
    // kept for a missing file.
    EXPECT_EQ(DateiVersion(dir / "x.exe"), "?");
    EXPECT_EQ(DateiVersionText(dir / "x.exe"), "");
    EXPECT_EQ(DateiVersionText(dir / "fehlt.exe"), "-1");

    EXPECT_TRUE(OrdnerSchreibbar(dir.path()));
    // The check must not leave its trial file behind.
    EXPECT_FALSE(fs::exists(dir / "Test.tmp"));
    EXPECT_FALSE(OrdnerSchreibbar(dir / "fehlt"));

    schreiben(dir / "KavroDeck.ini", "[A]\r\nk=1\r\n");
    EXPECT_TRUE(IniSchreibbar(dir / "KavroDeck.ini"));
    EXPECT_EQ(DateiLesen(dir / "KavroDeck.ini"), "[A]\r\nk=1\r\n");  // not touched
    // An INI that does not exist yet counts as writable.
    EXPECT_TRUE(IniSchreibbar(dir / "fehlt.ini"));
    EXPECT_TRUE(IniDateienSchreibbar(dir.path()));
}

TEST(DateiFunktionen, UniqueFoldersBackupsAndSpace)
{
    TempDir dir;
    fs::path ordner = dir / "Import";
    ASSERT_TRUE(OrdnerEindeutigAnlegen(ordner));
    EXPECT_EQ(ordner, dir / "Import");
    // The argument is both wish and result, so each call gets a fresh variable; passing the
    // changed one again would ask for a name that already has a suffix.
    fs::path zweiter = dir / "Import";
    ASSERT_TRUE(OrdnerEindeutigAnlegen(zweiter));
    EXPECT_EQ(zweiter, dir / "Import_1");
    fs::path dritter = dir / "Import";
    ASSERT_TRUE(OrdnerEindeutigAnlegen(dritter));
    EXPECT_EQ(dritter, dir / "Import_2");

    using namespace std::chrono;
    auto s = SicherungsOrdnerErstellen(dir / "ztSave", 4711, local_days{2026y / 12 / 1} + 9h + 5min + 3s);
    ASSERT_TRUE(s.ok());
    // Number, date and time make up the name, each part with leading zeros: 9:05:03 becomes
    // 090503. The parent folder ztSave is created along the way.
    EXPECT_EQ(s.value(), dir / "ztSave" / "4711 2026_12_01 090503");
    EXPECT_TRUE(fs::is_directory(s.value()));

    std::uint64_t gesamt = 0;
    std::uint64_t frei = 0;
    // Neither the file nor its folder exists, yet the space of the file system they would lie on
    // is found.
    ASSERT_TRUE(FreierPlatz(dir / "nicht" / "da.txt", gesamt, frei));
    EXPECT_GT(gesamt, 0u);
    EXPECT_LE(frei, gesamt);
}
