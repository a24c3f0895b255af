/*
 * Holds the single hook table, built on first use and shared process-wide.
 */
#include "exchange/PlanDienste.h"

namespace kavro::exchange {

PlanDienste& Dienste() {
  static PlanDienste dienste;
  return dienste;
}

}  // namespace kavro::exchange
