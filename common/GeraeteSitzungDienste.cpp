/*
 * Holds the one shared set of session callbacks, empty until wired.
 */
#include "common/GeraeteSitzungDienste.h"

namespace kavro::common {

GeraeteSitzungDienste& GeraeteSitzung() {
  static GeraeteSitzungDienste dienste;
  return dienste;
}

}  // namespace kavro::common
