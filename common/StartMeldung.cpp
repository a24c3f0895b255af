#include "common/StartMeldung.h"

namespace kavro::common {

StartMeldung StartFehlerMeldung(const PfadFehler& fehler, bool programmOrdnerSchreibbar, const TextNachNummer& text)
{
    if (!programmOrdnerSchreibbar)
        return {text(1950), text(1948) + "\n" + text(1949)};
    // The folder that failed is named: with a program folder that can be
    // written, it is the one the operator has to look at.
    return {text(1542), text(1539) + "\n" + text(1540) + " " + fehler.ordner + " " + text(1541)};
}

}  // namespace kavro::common
