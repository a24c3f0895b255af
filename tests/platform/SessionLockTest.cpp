#include "platform/SessionLock.h"

#include "platform/Files.h"

#include "ChildHelper.h"
#include "TempDir.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace kavro::platform;
using kavro::platform::test::Child;
using kavro::platform::test::TempDir;
using namespace std::chrono_literals;

namespace {

// Each test gets a runtime folder of its own, so parallel runs never meet.
class SessionLockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        m_saved = old ? old : "";
        m_had = old != nullptr;
        ::setenv("XDG_RUNTIME_DIR", m_dir.path().c_str(), 1);
    }
    void TearDown() override
    {
        if (m_had)
            ::setenv("XDG_RUNTIME_DIR", m_saved.c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
    }
    TempDir m_dir;
    std::string m_saved;
    bool m_had = false;
};

}  // namespace

TEST_F(SessionLockTest, LockFileLivesInTheRuntimeFolder)
{
    ::chmod(m_dir.path().c_str(), 0700);
    EXPECT_EQ(runtimeDir(), m_dir.path());
    auto lock = SessionLock::acquire(SessionLock::kDeviceSession);
    ASSERT_TRUE(lock.ok()) << lock.error().text;
    EXPECT_TRUE(std::filesystem::exists(m_dir / "cdObdca.lock"));
}

TEST_F(SessionLockTest, SecondAcquireIsRefusedUntilReleased)
{
    ::chmod(m_dir.path().c_str(), 0700);
    auto first = SessionLock::acquire("cdObdca");
    ASSERT_TRUE(first.ok());
    auto second = SessionLock::acquire("cdObdca", 20ms);
    ASSERT_FALSE(second.ok());
    EXPECT_EQ(second.error().code, kErrLocked);
    EXPECT_TRUE(SessionLock::acquire("other", 0ms).ok());

    first->release();
    first->release();  // at most once: the second call does nothing
    EXPECT_FALSE(first->held());
    auto third = SessionLock::acquire("cdObdca", 0ms);
    ASSERT_TRUE(third.ok());
    // A release of the old handle must not free the new holder's lock.
    first->release();
    EXPECT_FALSE(SessionLock::acquire("cdObdca", 0ms).ok());
}

TEST_F(SessionLockTest, AnotherProcessIsRefusedAndTheLockDiesWithItsHolder)
{
    ::chmod(m_dir.path().c_str(), 0700);
    Child holder({"session", "cdObdca"});
    ASSERT_EQ(holder.readLine(), "acquired");

    // The second program waits its 200 ms and is told the lock is taken.
    Child second({"session", "cdObdca"});
    EXPECT_EQ(second.readLine(), "busy " + std::to_string(kErrLocked));
    EXPECT_EQ(second.wait(), 2);
    EXPECT_FALSE(SessionLock::acquire("cdObdca").ok());

    holder.kill();
    auto mine = SessionLock::acquire("cdObdca");
    EXPECT_TRUE(mine.ok()) << mine.error().text;
    Child third({"session", "cdObdca"});
    EXPECT_EQ(third.readLine(), "busy " + std::to_string(kErrLocked));
}

TEST_F(SessionLockTest, BadNamesAndMissingFolderAreErrors)
{
    ::chmod(m_dir.path().c_str(), 0700);
    for (const char* name : {"", "../escape", "a/b", ".", "..", "with space"}) {
        auto r = SessionLock::acquire(name, 0ms);
        ASSERT_FALSE(r.ok()) << name;
        EXPECT_EQ(r.error().code, kErrInvalidName) << name;
    }
    // A runtime folder that cannot hold the lock file: the lock cannot be made.
    ::chmod(m_dir.path().c_str(), 0500);
    auto r = SessionLock::acquire("cdObdca", 0ms);
    ::chmod(m_dir.path().c_str(), 0700);
    if (::geteuid() != 0) {
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().code, kErrFileIo);
    }
}
