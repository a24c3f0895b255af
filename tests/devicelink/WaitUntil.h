// Waiting in tests for what the fake device does with a message the link sends
// without waiting for an answer (a good-bye, a hang-up command).
#pragma once

#include "support/TestFrist.h"

#include <chrono>
#include <thread>

namespace kavro::devicelink::test {

// True once `done` holds; false when it still does not after `limit`
// (stretched by the suite's time factor), which only ends a failing test.
template <class Done>
bool waitUntil(Done done, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    const auto end = std::chrono::steady_clock::now() + kavro::testsupport::Frist(limit);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace kavro::devicelink::test
