#include "common/DatenLog.h"

#include <utility>

#include "common/Log.h"

namespace kavro::common {
namespace {
DatenLogZiel& ziel() {
  static DatenLogZiel z;
  return z;
}
}  // namespace

DatenLogZiel DatenLogZielSetzen(DatenLogZiel neu) {
  return std::exchange(ziel(), std::move(neu));
}

void DatenLogSchreiben(std::string_view text) {
  if (ziel()) {
    ziel()(text);
  } else {
    LogSchreiben(text);
  }
}

}  // namespace kavro::common
