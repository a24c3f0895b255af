// The working folder of a planning program found held by another one: taken
// beside it while that program runs, taken itself once the holder has ended,
// also while a program the ended holder was starting still has the lock file
// open (the holder was killed between that child's start and its program's).
#include "common/ArbeitsordnerBelegung.h"

#include "platform/TempDir.h"

#include <climits>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using kavro::platform::test::TempDir;

namespace {

// A planning program in a child process that holds `ordner` and has a child
// of its own (started by fork, not yet running its own program) with a copy
// of the open lock file. That child lets go of it only once another program
// has tried the lock and closed the file again: so a start that gives up at
// once sees the folder held for sure.
class HalterMitKind
{
public:
    explicit HalterMitKind(const fs::path& ordner)
    {
        int rohr[2];
        if (::pipe(rohr) != 0)
            return;
        const fs::path sperre = ordner.parent_path() / ("." + ordner.filename().string() + ".lock");
        m_halter = ::fork();
        if (m_halter == 0) {
            ::close(rohr[0]);
            if (kavro::common::ArbeitsordnerBelegen(ordner) != ordner)
                ::_exit(1);
            const pid_t kind = ::fork();
            if (kind == 0) {
                const int beobachter = ::inotify_init1(IN_CLOEXEC);
                if (beobachter < 0 || ::inotify_add_watch(beobachter, sperre.c_str(), IN_CLOSE_WRITE) < 0)
                    ::_exit(1);
                const pid_t ich = ::getpid();
                if (::write(rohr[1], &ich, sizeof ich) != sizeof ich)
                    ::_exit(1);
                alignas(inotify_event) char ereignis[sizeof(inotify_event) + NAME_MAX + 1];
                [[maybe_unused]] const ssize_t n = ::read(beobachter, ereignis, sizeof ereignis);
                ::_exit(0);
            }
            for (;;)
                ::pause();
        }
        ::close(rohr[1]);
        if (m_halter > 0 && ::read(rohr[0], &m_kind, sizeof m_kind) != sizeof m_kind)
            m_kind = -1;
        ::close(rohr[0]);
    }
    ~HalterMitKind()
    {
        toeten();
        if (m_kind > 0)
            ::kill(m_kind, SIGKILL);
    }
    HalterMitKind(const HalterMitKind&) = delete;
    HalterMitKind& operator=(const HalterMitKind&) = delete;

    bool bereit() const { return m_halter > 0 && m_kind > 0; }
    // "kill -9" for the holder, reaped before this returns; its child goes on.
    void toeten()
    {
        if (m_halter <= 0)
            return;
        ::kill(m_halter, SIGKILL);
        ::waitpid(m_halter, nullptr, 0);
        m_halter = -1;
    }

private:
    pid_t m_halter = -1;
    pid_t m_kind = -1;
};

struct Fall
{
    const char* name;
    bool halterGetoetet;
    const char* erwartet;  // the folder taken: "" for the folder itself, else its suffix
};

class ArbeitsordnerBelegung : public ::testing::TestWithParam<Fall>
{
protected:
    void TearDown() override { kavro::common::ArbeitsordnerFreigeben(); }
};

TEST_P(ArbeitsordnerBelegung, AStartTakesTheFolderOfAnEndedHolderAndOneBesideARunningOne)
{
    const Fall& fall = GetParam();
    TempDir dir;
    const fs::path ordner = dir / "pc_user";
    HalterMitKind halter(ordner);
    ASSERT_TRUE(halter.bereit());
    if (fall.halterGetoetet)
        halter.toeten();

    const fs::path genommen = kavro::common::ArbeitsordnerBelegen(ordner);
    EXPECT_EQ(genommen, fs::path(ordner.string() + fall.erwartet));
}

INSTANTIATE_TEST_SUITE_P(Halter, ArbeitsordnerBelegung,
                         ::testing::Values(Fall{"Running", false, "_2"}, Fall{"Killed", true, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
