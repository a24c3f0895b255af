/*
 * Holds the process's one hook table, built on first use.
 */
#include "planner/KatalogDienste.h"

namespace kavro::planner {

KatalogDienste& Katalog() {
  static KatalogDienste dienste;
  return dienste;
}

}  // namespace kavro::planner
