/*
 * Tests shared and exclusive file locks, both between holders in one process and against helper
 * processes that hold the lock until they are killed. The cross-process tests first read the
 * helper's line, which tells that it has the lock or was refused, and go on from there. The last
 * tests cover a lock file that is replaced under its holder and one that cannot be opened.
 */
#include "platform/FileLock.h"

#include "ChildHelper.h"
#include "TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <thread>

using namespace kavro::platform;
using kavro::platform::test::Child;
using kavro::platform::test::TempDir;
using namespace std::chrono_literals;

TEST(FileLock, SecondHolderInTheSameProcessIsRefused)
{
    TempDir dir;
    const auto file = dir / "Daten.lck";
    auto first = FileLock::tryLock(file, FileLock::Mode::Exclusive);
    ASSERT_TRUE(first.ok()) << first.error().text;
    EXPECT_TRUE(first->held());

    auto second = FileLock::tryLock(file, FileLock::Mode::Exclusive);
    ASSERT_FALSE(second.ok());
    EXPECT_EQ(second.error().code, kErrLocked);
    EXPECT_FALSE(FileLock::tryLock(file, FileLock::Mode::Shared).ok());

    first->release();
    first->release();  // a second release does nothing
    EXPECT_FALSE(first->held());
    EXPECT_TRUE(FileLock::tryLock(file, FileLock::Mode::Exclusive).ok());
}

TEST(FileLock, SharedHoldersShareButExcludeAWriter)
{
    TempDir dir;
    const auto file = dir / "Daten.lck";
    auto a = FileLock::tryLock(file, FileLock::Mode::Shared);
    auto b = FileLock::tryLock(file, FileLock::Mode::Shared);
    ASSERT_TRUE(a.ok());
    ASSERT_TRUE(b.ok());
    EXPECT_FALSE(FileLock::tryLock(file, FileLock::Mode::Exclusive).ok());
    a->release();
    b->release();
    EXPECT_TRUE(FileLock::tryLock(file, FileLock::Mode::Exclusive).ok());
}

TEST(FileLock, MovingKeepsOneHolder)
{
    TempDir dir;
    const auto file = dir / "Daten.lck";
    FileLock kept;
    {
        auto lock = FileLock::tryLock(file, FileLock::Mode::Exclusive);
        ASSERT_TRUE(lock.ok());
        // The lock leaves the inner block by a move, so the end of the emptied result must not
        // release it.
        kept = std::move(lock.value());
    }
    EXPECT_TRUE(kept.held());
    EXPECT_FALSE(FileLock::tryLock(file, FileLock::Mode::Exclusive).ok());
    FileLock other = std::move(kept);
    // Read after the move on purpose: the emptied object has to report that it holds nothing.
    EXPECT_FALSE(kept.held());
    EXPECT_TRUE(other.held());
    other.release();
    EXPECT_TRUE(FileLock::tryLock(file, FileLock::Mode::Exclusive).ok());
}

TEST(FileLock, WaitsForAHolderThatLetsGo)
{
    TempDir dir;
    const auto file = dir / "Daten.lck";
    Child holder({"lock", file.string()});
    // Blocks until the helper has the lock. Without this the attempt below could come first and
    // succeed.
    ASSERT_EQ(holder.readLine(), "locked");
    EXPECT_FALSE(FileLock::tryLock(file, FileLock::Mode::Exclusive, 50ms).ok());

    std::thread killer([&] {
        std::this_thread::sleep_for(100ms);
        holder.kill();
    });
    // The 10 s are an upper bound, as the holder is killed after about 100 ms.
    auto lock = FileLock::tryLock(file, FileLock::Mode::Exclusive, 10s);
    // Joined before holder goes out of scope, since the thread uses it and its destructor calls
    // kill() as well.
    killer.join();
    EXPECT_TRUE(lock.ok()) << lock.error().text;
}

TEST(FileLock, LockOfAnotherProcessDiesWithIt)
{
    TempDir dir;
    const auto file = dir / "Daten.lck";
    Child holder({"lock", file.string()});
    ASSERT_EQ(holder.readLine(), "locked");

    Child second({"lock", file.string()});
    EXPECT_EQ(second.readLine(), "busy 4");
    EXPECT_EQ(second.wait(), 2);

    // kill() also reaps the child, so the process is gone before the third one asks for the lock.
    holder.kill();
    Child third({"lock", file.string()});
    EXPECT_EQ(third.readLine(), "locked");
}

TEST(FileLock, KnowsWhenItsFileWasReplaced)
{
    TempDir dir;
    const auto file = dir / "KavroDeck.ini";
    auto lock = FileLock::tryLock(file, FileLock::Mode::Exclusive);
    ASSERT_TRUE(lock.ok());
    EXPECT_TRUE(lock->holdsCurrentFile());
    std::ofstream(dir / "new.ini") << "x";
    // The rename puts a different file under the locked name. The lock stays with the old file,
    // which the path no longer leads to.
    std::filesystem::rename(dir / "new.ini", file);
    EXPECT_FALSE(lock->holdsCurrentFile());
}

TEST(FileLock, UnopenableFileIsAnIoError)
{
    auto r = FileLock::tryLock("/nonexistent-folder/x.lck", FileLock::Mode::Exclusive);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().code, kErrFileIo);
    EXPECT_NE(r.error().text.find("x.lck"), std::string::npos);
}
