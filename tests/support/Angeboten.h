#pragma once
// A control pressed as an operator presses it: once the program offers it.
// A timer of the program may enable a menu command or show a button a moment
// after the step that calls for it; a press before that meets a disabled
// control and does nothing, and the test would then wait in vain for its
// effect. These wait (up to a limit stretched as every limit of the tests)
// until the control is offered, then press it; false when it never was.
#include <QAbstractButton>
#include <QAction>
#include <QtCore/qtestsupport_core.h>

#include <chrono>

#include "support/TestFrist.h"

namespace kavro::testsupport {

[[nodiscard]] inline bool AngebotenAusloesen(QAction* aktion,
                                             std::chrono::milliseconds basis = std::chrono::seconds(10))
{
    if (!aktion || !QTest::qWaitFor([aktion] { return aktion->isEnabled(); }, FristMs(basis)))
        return false;
    aktion->trigger();
    return true;
}

[[nodiscard]] inline bool AngebotenKlicken(QAbstractButton* knopf,
                                           std::chrono::milliseconds basis = std::chrono::seconds(10))
{
    if (!knopf || !QTest::qWaitFor([knopf] { return knopf->isEnabled() && knopf->isVisibleTo(knopf->window()); }, FristMs(basis)))
        return false;
    knopf->click();
    return true;
}

}  // namespace kavro::testsupport
