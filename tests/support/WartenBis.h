#pragma once
// Waiting for a condition in a test whose program runs Qt: the program's
// events go on meanwhile (its timers, its queued calls), as they would while
// an operator watches.
#include "support/TestFrist.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTest>

#include <chrono>
#include <functional>

namespace kavro::testsupport {

// Pumps the program's events until the condition holds; false after the
// deadline (stretched by the suite's time factor, TestFrist.h). The default
// deadline is generous: a loaded machine runs the program and the simulated
// device several times slower than an idle one. pause > 0
// also waits that long between looks, as QTest waits (which lets objects
// deleted later go).
inline bool WartenBis(const std::function<bool()>& bedingung,
                      std::chrono::milliseconds frist = std::chrono::seconds(180),
                      std::chrono::milliseconds pause = std::chrono::milliseconds(0))
{
    const auto ende = std::chrono::steady_clock::now() + Frist(frist);
    while (!bedingung()) {
        if (std::chrono::steady_clock::now() > ende)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (pause.count() > 0)
            QTest::qWait(static_cast<int>(pause.count()));
    }
    return true;
}

}  // namespace kavro::testsupport
