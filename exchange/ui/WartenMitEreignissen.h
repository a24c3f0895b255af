#pragma once
// A wait of the dialogs' runs that keeps their windows answering: events are
// handled while it lasts.
#include <chrono>

namespace kavro::exchange::ui {

void WartenMitEreignissen(std::chrono::milliseconds dauer);

}  // namespace kavro::exchange::ui
