/*
 * Waits for a device's confirmation by repeated receives; a user break and ten empty tries both
 * give false.
 */
#include "devicelink/AnswerLoop.h"

#include "devicelink/LinkCodes.h"

namespace kavro::devicelink {

bool receiveConfirmation(TCoderLink& link) {
    for (int i = 0; i < 10; ++i) {
        if (link.Receive()) return true;
        if (link.target() == LinkCodes::UserBreak || UserBreak) break;
    }
    return false;
}

}  // namespace kavro::devicelink
