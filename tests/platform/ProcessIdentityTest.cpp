/*
 * Checks that a pid paired with a start value names one process, and that this pair survives the
 * trip through text. The first test forks a child that sends its identity through one pipe and
 * lives until the parent closes the other, so the checks meet it running, ended but unreaped, and
 * reaped. The second covers parsing and the way back to text.
 */
#include "platform/ProcessIdentity.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace kavro::platform;

TEST(ProcessIdentity, NamesARunningProcessUntilItEndsAlsoBeforeItIsReaped)
{
    const auto ich = ownProcessIdentity();
    ASSERT_TRUE(ich.has_value());
    EXPECT_EQ(ich->pid, ::getpid());
    EXPECT_TRUE(processIdentityRunning(*ich));
    // The same id with another start is another process.
    EXPECT_FALSE(processIdentityRunning({ich->pid, ich->start + 1}));

    // A child tells its identity as text, then ends once told to.
    int hin[2];
    int zurueck[2];
    ASSERT_EQ(::pipe(hin), 0);
    ASSERT_EQ(::pipe(zurueck), 0);
    const pid_t kind = ::fork();
    if (kind == 0) {
        ::close(hin[1]);
        ::close(zurueck[0]);
        const auto k = ownProcessIdentity();
        const std::string text = k ? processIdentityText(*k) : std::string("-");
        [[maybe_unused]] ssize_t n = ::write(zurueck[1], text.data(), text.size());
        ::close(zurueck[1]);
        char c = 0;
        // Nothing is written to this pipe: the read returns 0 at end of file, which needs the
        // child's own copy of hin[1] closed too.
        n = ::read(hin[0], &c, 1);
        ::_exit(0);
    }
    ASSERT_GT(kind, 0);
    ::close(hin[0]);
    ::close(zurueck[1]);
    std::string text;
    char puffer[64];
    for (ssize_t n; (n = ::read(zurueck[0], puffer, sizeof puffer)) > 0;)
        text.append(puffer, static_cast<std::size_t>(n));
    ::close(zurueck[0]);
    const auto k = parseProcessIdentity(text);
    ASSERT_TRUE(k.has_value()) << text;
    EXPECT_EQ(k->pid, kind);
    EXPECT_TRUE(processIdentityRunning(*k));

    ::close(hin[1]);  // the child ends
    siginfo_t info{};
    // WNOWAIT waits for the end but leaves the zombie, so the pid still exists at the next check.
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(kind), &info, WEXITED | WNOWAIT), 0);
    EXPECT_FALSE(processIdentityRunning(*k)) << "ended, not yet reaped";
    ::waitpid(kind, nullptr, 0);
    EXPECT_FALSE(processIdentityRunning(*k)) << "reaped";
}

TEST(ProcessIdentity, TextsThatNameNoProcess)
{
    for (const char* text : {"", "abc", "12", "12 ", "0 5", "-3 5", "12 x", " 12 5"})
        EXPECT_FALSE(parseProcessIdentity(text).has_value()) << '"' << text << '"';
    const auto p = parseProcessIdentity("4711 123456789012");
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->pid, 4711);
    // Beyond 32 bits (4294967295 at most), so a narrower field would fail here.
    EXPECT_EQ(p->start, 123456789012u);
    EXPECT_EQ(processIdentityText(*p), "4711 123456789012");
}
