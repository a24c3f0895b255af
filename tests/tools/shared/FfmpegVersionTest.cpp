/*
 * Checks which ffmpeg version strings are accepted, both by default and when an environment
 * variable replaces the list. Entries match as prefixes, so "6." accepts 6.0.1. The variable
 * belongs to the whole process, which is why the tests change it through a scoped object that puts
 * it back.
 */
#include "tools/shared/FfmpegVersion.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace kavro::tools {
namespace {

// Sets the setting for one test and restores the environment afterwards.
class VersionSetting {
public:
    explicit VersionSetting(const char* value)
    {
        // The value is copied because the pointer from getenv may go stale at the next setenv.
        if (const char* old = std::getenv(kFfmpegVersionsVariable))
            old_ = old;
        if (value)
            ::setenv(kFfmpegVersionsVariable, value, 1);
        else
            ::unsetenv(kFfmpegVersionsVariable);
    }
    ~VersionSetting()
    {
        if (old_.empty())
            ::unsetenv(kFfmpegVersionsVariable);
        else
            ::setenv(kFfmpegVersionsVariable, old_.c_str(), 1);
    }

private:
    std::string old_;
};

TEST(FfmpegVersion, DefaultsAcceptTheOriginalBuildAndDebian)
{
    VersionSetting unset(nullptr);
    EXPECT_TRUE(FfmpegVersionAccepted("N-69835-g03adafb"));
    EXPECT_TRUE(FfmpegVersionAccepted("5.1.9-0+deb12u1"));
    EXPECT_FALSE(FfmpegVersionAccepted("6.0"));
    EXPECT_FALSE(FfmpegVersionAccepted("N-12345-gabcdef0"));
    EXPECT_FALSE(FfmpegVersionAccepted(""));
}

TEST(FfmpegVersion, SettingReplacesTheList)
{
    // Both separators work, blanks are trimmed and the empty last entry is dropped.
    VersionSetting set("6.; 7.1 ,");
    EXPECT_EQ(AcceptedFfmpegVersions(), (std::vector<std::string>{"6.", "7.1"}));
    EXPECT_TRUE(FfmpegVersionAccepted("6.0.1"));
    EXPECT_FALSE(FfmpegVersionAccepted("5.1.9"));
    // An empty setting brings the defaults back. This object is destroyed first and restores the
    // list above, then `set` restores the original.
    VersionSetting empty("");
    EXPECT_TRUE(FfmpegVersionAccepted("5.1.9"));
}

}  // namespace
}  // namespace kavro::tools
