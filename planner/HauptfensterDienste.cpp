/*
 * Every caller gets the same hook object, built on first call.
 */
#include "planner/HauptfensterDienste.h"

namespace kavro::planner {

HauptfensterDienste& Hauptfenster() {
  static HauptfensterDienste dienste;
  return dienste;
}

}  // namespace kavro::planner
