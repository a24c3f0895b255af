/*
 * Holds the process's one table of transfer hooks, built on first use.
 */
#include "planner/TransferDienste.h"

namespace kavro::planner {

TransferDienste& Transfer() {
  static TransferDienste dienste;
  return dienste;
}

}  // namespace kavro::planner
