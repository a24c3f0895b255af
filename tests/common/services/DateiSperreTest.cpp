/*
 * Runs the file lock from both sides: the test first holds a lock that a child program is refused,
 * then the child holds it and the test is refused. Repeating a lock or a release in one process
 * must succeed. The release in the middle is what lets the second child get the file.
 */
#include "common/DateiSperre.h"

#include "platform/FileLock.h"

#include "platform/ChildHelper.h"
#include "platform/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace kavro::common;
using kavro::platform::test::Child;
using kavro::platform::test::TempDir;

TEST(DateiSperre, HeldFilesAreRefusedToOthers)
{
    TempDir dir;
    const auto datei = dir / "Daten.xml";
    std::ofstream(datei) << "<DATAPACKET/>";

    ASSERT_TRUE(DateiSperren(datei, true).ok());
    EXPECT_TRUE(DateiGesperrt(datei));
    EXPECT_TRUE(DateiSperren(datei, true).ok());  // already held
    EXPECT_FALSE(kavro::platform::FileLock::tryLock(datei, kavro::platform::FileLock::Mode::Exclusive).ok());
    {
        Child anderer({"lock", datei.string()});
        EXPECT_EQ(anderer.readLine(), "busy 4");
    }
    ASSERT_TRUE(DateiSperren(datei, false).ok());
    EXPECT_FALSE(DateiGesperrt(datei));
    EXPECT_TRUE(DateiSperren(datei, false).ok());  // not held: nothing to do

    // Another program holds it: the error reaches the caller.
    Child halter({"lock", datei.string()});
    // Reading this line first makes sure the child holds the lock before the test tries; otherwise
    // the two would race.
    ASSERT_EQ(halter.readLine(), "locked");
    auto r = DateiSperren(datei, true);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().code, kavro::platform::kErrLocked);
    EXPECT_FALSE(DateiGesperrt(datei));

    // Missing files are not held and not created.
    EXPECT_TRUE(DateiSperren(dir / "fehlt.xml", true).ok());
    EXPECT_FALSE(std::filesystem::exists(dir / "fehlt.xml"));
}
