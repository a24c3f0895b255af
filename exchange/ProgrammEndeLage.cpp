/*
 * Holds one flag for the whole process, false until someone writes true through the returned
 * reference.
 */
#include "exchange/ProgrammEndeLage.h"

namespace kavro::exchange {

bool& EndeUnbeaufsichtigt() {
  static bool unbeaufsichtigt = false;
  return unbeaufsichtigt;
}

}  // namespace kavro::exchange
