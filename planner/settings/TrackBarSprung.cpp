#include "planner/settings/TrackBarSprung.h"

#include <cstdint>

namespace kavro::planner::settings {

int TrackBarSprung(int klick, int links, int rechts, int maximum) {
  const std::int64_t nenner = static_cast<std::int64_t>(rechts) - links;
  if (nenner <= 0) return 0;
  const std::int64_t zaehler = (static_cast<std::int64_t>(klick) - links) * maximum;
  // Integer division that rounds down, then the remainder decides: above
  // half up, exactly half to the even neighbour.
  std::int64_t q = zaehler / nenner;
  std::int64_t r = zaehler % nenner;
  if (r < 0) {
    --q;
    r += nenner;
  }
  if (2 * r > nenner || (2 * r == nenner && (q % 2 != 0))) ++q;
  return static_cast<int>(q);
}

}  // namespace kavro::planner::settings
