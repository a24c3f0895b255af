/*
 * One list for all callers, created empty on first use.
 */
#include "exchange/ZwischenablageGlobal.h"

namespace kavro::exchange {

std::vector<common::DatenArray>& ZwischenablageGlobal() {
  static std::vector<common::DatenArray> liste;
  return liste;
}

}  // namespace kavro::exchange
