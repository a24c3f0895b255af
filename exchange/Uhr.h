#pragma once
// The PC clock the planning program reads (common::PcZeitJetzt), settable so
// that tests can fix "now": the start-up's device clock, day changes and
// script times all read it here.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "common/Records.h"

namespace kavro::exchange {

// The set time when one is set, else the PC clock.
common::DatumZeit UhrJetzt();
// Fixes the clock at a time; nullopt returns to the PC clock.
void UhrSetzen(std::optional<common::DatumZeit> zeit);
// Fixes the clock at an instant: local time and its offset from UTC follow
// the time zone, as across a change to or from summer time.
void UhrZeitpunktSetzen(std::optional<std::chrono::system_clock::time_point> zeitpunkt);
// The local clock's offset from UTC in seconds; it changes with summer time.
std::int32_t UhrVersatz();

// The device clock as the device tells it, "dd.mm.yyyy hh:nn:ss"; nothing
// when the text is not a valid date and time of that form.
std::optional<common::DatumZeit> GeraeteZeitLesen(const std::string& text);

}  // namespace kavro::exchange
