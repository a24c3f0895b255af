#pragma once
// The short waits of opening a plan (1 s after the device clock was set, and
// between steps that let the device settle). Tests put in their own wait so
// that nothing sleeps; the program keeps the default, a plain sleep.
#include <chrono>
#include <functional>

namespace kavro::exchange {

using DatenHolenPause = std::function<void(std::chrono::milliseconds)>;

// Empty: the default wait.
void DatenHolenPauseSetzen(DatenHolenPause pause);
void DatenHolenWarten(std::chrono::milliseconds dauer);

}  // namespace kavro::exchange
