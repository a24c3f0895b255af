/*
 * Creates the process-wide hook set on first use and shares it.
 */
#include "planner/EinstellungsDienste.h"

namespace kavro::planner {

EinstellungsDienste& Einstellungen() {
  static EinstellungsDienste dienste;
  return dienste;
}

}  // namespace kavro::planner
