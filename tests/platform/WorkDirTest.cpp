// The process's own work folder: private, never shared by two processes of
// the user, gone with its process, also when the process was killed.
#include "platform/Files.h"

#include "ChildHelper.h"
#include "TempDir.h"

#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace kavro::platform;
using kavro::platform::test::Child;
using kavro::platform::test::TempDir;
namespace fs = std::filesystem;

namespace {

// Each test works in a temporary folder of its own (TMPDIR, which the
// children it starts inherit), so the user's real folder is not touched.
class WorkDirTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* old = std::getenv("TMPDIR");
        m_had = old != nullptr;
        m_saved = old ? old : "";
        ::setenv("TMPDIR", m_tmp.path().c_str(), 1);
    }
    void TearDown() override
    {
        if (m_had)
            ::setenv("TMPDIR", m_saved.c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }

    fs::path usersFolder() const { return m_tmp / ("kavro-work-" + std::to_string(::geteuid())); }

    static bool onlyForTheUser(const fs::path& dir)
    {
        struct stat st {};
        return ::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & 0777) == 0700
               && st.st_uid == ::geteuid();
    }

    TempDir m_tmp;
    std::string m_saved;
    bool m_had = false;
};

}  // namespace

TEST_F(WorkDirTest, AFolderOfItsOwnOnlyForTheUserMadeAgainWhenGone)
{
    const fs::path dir = privateWorkDir();
    EXPECT_EQ(dir.parent_path(), usersFolder());
    EXPECT_TRUE(onlyForTheUser(dir)) << dir;
    EXPECT_TRUE(onlyForTheUser(usersFolder()));
    EXPECT_EQ(privateWorkDir(), dir);

    // Removed by someone: the next use gets a new one.
    fs::remove_all(dir);
    const fs::path again = privateWorkDir();
    EXPECT_NE(again, dir);
    EXPECT_TRUE(onlyForTheUser(again)) << again;

    // Another temporary folder: a new one there.
    TempDir other;
    ::setenv("TMPDIR", other.path().c_str(), 1);
    const fs::path there = privateWorkDir();
    EXPECT_EQ(there.parent_path().parent_path(), other.path());
    EXPECT_TRUE(onlyForTheUser(there));
}

TEST_F(WorkDirTest, TwoProcessesNeverShareAndEachRemovesItsOwnAtItsEnd)
{
    const fs::path mine = privateWorkDir();
    Child first({"workdir", "hold"});
    Child second({"workdir", "hold"});
    const fs::path a = first.readLine();
    const fs::path b = second.readLine();
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_NE(a, b);
    EXPECT_NE(a, mine);
    EXPECT_NE(b, mine);
    EXPECT_TRUE(fs::exists(a / "work.mpg"));
    EXPECT_TRUE(fs::exists(b / "work.mpg"));

    // A program that ends takes its folder and its files with it; the
    // others keep theirs.
    Child ending({"workdir"});
    const fs::path c = ending.readLine();
    ASSERT_FALSE(c.empty());
    EXPECT_EQ(ending.wait(), 0);
    EXPECT_FALSE(fs::exists(c));
    EXPECT_TRUE(fs::exists(a / "work.mpg"));
    EXPECT_TRUE(fs::exists(mine));
}

TEST_F(WorkDirTest, AFolderLeftByAKilledProcessGoesWithTheNextProcessThatMakesOne)
{
    Child killed({"workdir", "hold"});
    Child living({"workdir", "hold"});
    const fs::path left = killed.readLine();
    const fs::path kept = living.readLine();
    ASSERT_FALSE(left.empty());
    ASSERT_FALSE(kept.empty());
    killed.kill();
    ASSERT_TRUE(fs::exists(left / "work.mpg")) << "kill -9 gives no chance to clean up";

    Child next({"workdir"});
    ASSERT_FALSE(next.readLine().empty());
    EXPECT_EQ(next.wait(), 0);
    EXPECT_FALSE(fs::exists(left));
    EXPECT_TRUE(fs::exists(kept / "work.mpg"));
}

TEST_F(WorkDirTest, TheUsersFolderGoesWithTheLastProcessThatUsedIt)
{
    Child only({"workdir"});
    const fs::path dir = only.readLine();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(fs::path(dir).parent_path(), usersFolder());
    EXPECT_EQ(only.wait(), 0);
    EXPECT_FALSE(fs::exists(usersFolder()));
}

// A console tool that a signal ends (SIGTERM, SIGINT, SIGHUP: it dies by the
// signal, and no exit handler runs) takes its work folder with what it holds
// with it, and the user's folder when it was the last to use it.
TEST_F(WorkDirTest, AConsoleToolEndedByASignalLeavesNoWorkFolder)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        Child tool({"workdir", "ending"});
        const fs::path dir = tool.readLine();
        ASSERT_FALSE(dir.empty());
        ASSERT_TRUE(fs::exists(dir / "child-tmp" / "deeper" / "x"));
        ::kill(tool.pid(), signal);
        EXPECT_EQ(tool.wait(), -1) << "ended by the signal, not by an exit";
        EXPECT_FALSE(fs::exists(dir)) << dir;
        EXPECT_FALSE(fs::exists(usersFolder()));
    }
}

// A temporary folder that exists but takes no folder (read-only; for root,
// who writes into any folder whatever its mode, one of the kernel's) is
// passed over as a missing one is: the work folder lies in /tmp.
TEST_F(WorkDirTest, ATemporaryFolderThatCannotBeWrittenIsPassedOverForTmp)
{
    const bool root = ::geteuid() == 0;
    const fs::path gesperrt = root ? fs::path("/sys") : m_tmp / "gesperrt";
    if (!root) {
        fs::create_directory(gesperrt);
        fs::permissions(gesperrt, fs::perms::owner_read | fs::perms::owner_exec);
    }
    for (const fs::path& tmp : {gesperrt, m_tmp / "fehlt"}) {
        SCOPED_TRACE(tmp);
        ::setenv("TMPDIR", tmp.c_str(), 1);
        const fs::path dir = privateWorkDir();
        EXPECT_EQ(dir.parent_path().parent_path(), fs::path("/tmp")) << dir;
        EXPECT_TRUE(onlyForTheUser(dir)) << dir;
        EXPECT_EQ(privateWorkDir(), dir) << "made once, not on every use";
        EXPECT_NE(tempFolder(), m_tmp / "fehlt");
    }
    if (!root)
        fs::permissions(gesperrt, fs::perms::owner_all);
}
