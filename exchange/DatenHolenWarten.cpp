/*
 * Waits through one process-wide function object, and puts the calling thread to sleep for the
 * given time while that object is empty.
 */
#include "exchange/DatenHolenWarten.h"

#include <thread>

namespace kavro::exchange {

namespace {
DatenHolenPause& Pause() {
  static DatenHolenPause pause;
  return pause;
}
}  // namespace

void DatenHolenPauseSetzen(DatenHolenPause pause) { Pause() = std::move(pause); }

void DatenHolenWarten(std::chrono::milliseconds dauer) {
  if (Pause()) {
    Pause()(dauer);
    return;
  }
  std::this_thread::sleep_for(dauer);
}

}  // namespace kavro::exchange
