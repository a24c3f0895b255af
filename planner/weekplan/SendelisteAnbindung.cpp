/*
 * Keeps the program's single set of hooks, created on first use.
 */
#include "planner/weekplan/SendelisteAnbindung.h"

namespace kavro::planner::weekplan {

SendelisteAnbindung& Anbindung() {
  static SendelisteAnbindung anbindung;
  return anbindung;
}

}  // namespace kavro::planner::weekplan
