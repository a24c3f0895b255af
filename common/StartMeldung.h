#pragma once
// What the planning program tells the operator when it cannot run in its
// installation folder: the folder set could not be made or written there.
#include "common/ProgrammPfade.h"
#include "common/SicherungsPfad.h"

#include <string>

namespace kavro::common {

struct StartMeldung
{
    std::string titel;
    std::string text;
};

// The program folder itself is not writable:
//   1948 "\n" 1949                            under 1950
// otherwise (a folder of the set cannot be made or written):
//   1539 "\n" 1540 " " <folder> " " 1541      under 1542
StartMeldung StartFehlerMeldung(const PfadFehler& fehler, bool programmOrdnerSchreibbar, const TextNachNummer& text);

}  // namespace kavro::common
