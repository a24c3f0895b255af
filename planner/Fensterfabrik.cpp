/*
 * Keeps one shared set of dialog hooks, made on first call.
 */
#include "planner/Fensterfabrik.h"

namespace kavro::planner {

Fensterfabrik& Fenster() {
  static Fensterfabrik dienste;
  return dienste;
}

}  // namespace kavro::planner
