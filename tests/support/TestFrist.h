#pragma once
// How long a test waits for what it expects before it calls its absence a
// fault. Each wait names one generous limit for an idle machine; a slow or
// busy machine stretches every limit by one factor, KAVRO_TEST_TIMEOUT_FACTOR
// in the environment (the build gives it to every test: the factor CI
// configures, tripled in sanitizer builds; 1 when unset). A test waits for a
// condition up to such a limit, never for a fixed time.
#include <chrono>
#include <cstdlib>

namespace kavro::testsupport {

inline int FristFaktor()
{
    static const int faktor = [] {
        const char* text = std::getenv("KAVRO_TEST_TIMEOUT_FACTOR");
        const long f = text ? std::strtol(text, nullptr, 10) : 1;
        return f >= 1 && f <= 1000 ? static_cast<int>(f) : 1;
    }();
    return faktor;
}

// The limit for a wait that an idle machine ends well within `basis`.
inline std::chrono::milliseconds Frist(std::chrono::milliseconds basis)
{
    return basis * FristFaktor();
}

// The same in milliseconds, as QTest::qWaitFor takes it.
inline int FristMs(std::chrono::milliseconds basis)
{
    return static_cast<int>(Frist(basis).count());
}

// The time-out of a simulated device that answers ("TimeOut=" of the device
// list, in units of 40 ms per try): the devices' default of 20, stretched by
// the factor, so that an answer a loaded machine delivers late is never taken
// for a lost one. Answers that come cost nothing of it; only a device that is
// to be unreachable gets a short one.
inline int GeraeteTimeOut()
{
    return 20 * FristFaktor();
}

}  // namespace kavro::testsupport
