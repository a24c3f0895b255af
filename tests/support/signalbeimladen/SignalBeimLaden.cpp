// Sends the program it is preloaded into the signal of KAVRO_SIGNAL_BEIM_LADEN
// from a library's initialisation, that is before the program's main. The
// program's children do not inherit the preload: they start as usual.
#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace {

[[gnu::constructor]] void signalBeimLaden()
{
    const char* text = std::getenv("KAVRO_SIGNAL_BEIM_LADEN");
    const int signal = text ? std::atoi(text) : 0;
    ::unsetenv("LD_PRELOAD");
    ::unsetenv("KAVRO_SIGNAL_BEIM_LADEN");
    if (signal > 0)
        ::kill(::getpid(), signal);
}

}  // namespace
