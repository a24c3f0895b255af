#pragma once
// How the program ends, for the closing of its plan: a termination request
// (SIGTERM) ends it with nobody to answer. Closing then asks nothing, runs
// no waiting job and keeps for the next opening what it cannot send. The
// program's start-up wiring sets it; tests reset it.
namespace kavro::exchange {

// True from a termination request on.
bool& EndeUnbeaufsichtigt();

}  // namespace kavro::exchange
