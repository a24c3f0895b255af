#pragma once
// The marker files of a running reconciliation ("Masterabgleich<n>" in the
// run folder, "Slaveabgleich<n>" in App/Data): KavroSync holds its marker with
// a kernel lock for as long as the phase runs, so another program sees that a
// reconciliation of that device is going on, and a marker left behind by a run
// that crashed is free again (the lock died with its holder) and is cleared.
#include "platform/ErrorCodes.h"
#include "platform/Result.h"

#include <filesystem>

namespace kavro::common {

enum class MarkeZustand {
  Frei,      // no marker, or one nobody held: it is gone now
  Gesperrt,  // another process holds it (or it cannot be deleted)
};

// Clears a marker left by an earlier run. A marker this process holds itself
// counts as held.
MarkeZustand AbgleichMarkeFreimachen(const std::filesystem::path& marke);

// Creates the (empty) marker when missing and holds it for this process;
// kErrLocked when another process holds it.
platform::Result<void> AbgleichMarkeHalten(const std::filesystem::path& marke);

// Lets go of a marker this process holds and deletes it. A marker held by
// another process stays; one that nobody holds is deleted.
void AbgleichMarkeLoesen(const std::filesystem::path& marke);

}  // namespace kavro::common
