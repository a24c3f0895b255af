/*
 * Holds the one plan state, built on first use, shared process-wide.
 */
#include "exchange/PlanZustand.h"

namespace kavro::exchange {

PlanZustand& Plan() {
  static PlanZustand zustand;
  return zustand;
}

}  // namespace kavro::exchange
