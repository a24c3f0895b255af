/*
 * Carries termination signals over to the Qt event loop through a non-blocking pipe. The
 * constructor opens the pipe before it installs the handlers, and the destructor puts the default
 * handling back before it closes both ends, so that the handler has a valid descriptor while it is
 * installed.
 */
#include "apps/KavroPlan/SignalSchliessen.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace kavro::kavroplan {

namespace {

int g_rohr[2] = {-1, -1};

void signalEmpfangen(int)
{
    const char zeichen = 1;
    // Only async-signal-safe work here; a full pipe drops the byte, which
    // loses nothing: a close is already pending.
    [[maybe_unused]] const ssize_t n = ::write(g_rohr[1], &zeichen, 1);
}

}  // namespace

SignalSchliessen::SignalSchliessen(std::function<void()> schliessen) : m_schliessen(std::move(schliessen))
{
    if (::pipe2(g_rohr, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_melder = new QSocketNotifier(g_rohr[0], QSocketNotifier::Read, this);
    connect(m_melder, &QSocketNotifier::activated, this, [this] {
        char puffer[16];
        // Empties the pipe, so signals that pile up before the loop gets here lead to one call of
        // m_schliessen; O_NONBLOCK lets the last read return instead of hanging.
        while (::read(g_rohr[0], puffer, sizeof puffer) > 0) {
        }
        if (m_schliessen)
            m_schliessen();
    });
    struct sigaction art {};
    art.sa_handler = signalEmpfangen;
    sigemptyset(&art.sa_mask);
    art.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &art, nullptr);
    ::sigaction(SIGINT, &art, nullptr);
}

SignalSchliessen::~SignalSchliessen()
{
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
    delete m_melder;
    m_melder = nullptr;
    for (int& fd : g_rohr) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

}  // namespace kavro::kavroplan
