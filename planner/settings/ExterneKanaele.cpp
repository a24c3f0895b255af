/*
 * Turns firmware, controller kind and state words into the channel offer, returning before any
 * mode is set when the channels are not offered.
 */
#include "planner/settings/ExterneKanaele.h"

#include <cstddef>

namespace kavro::planner::settings {

ExterneKanalLage ExterneKanaeleLesen(const SendeplanLage& l) {
  ExterneKanalLage lage;
  lage.Frei = (l.Virtuell || l.Firmware >= l.FwEncoder) && !(l.ControlerArt == 12 && l.Clustergroesse == 1);
  if (!lage.Frei) return lage;
  // Rows 1..4 of the encoder grid are the inputs "A".."D", rows 5 and 6 "S0", "S1".
  for (int zeile = 1; zeile <= 6; ++zeile) {
    // Row 4 gives kErsterKanal + 3, row 5 gives kErsterService + 0.
    const std::int32_t nummer = zeile <= 4 ? kErsterKanal + zeile - 1 : kErsterService + zeile - 5;
    std::uint32_t wort = 0;
    if (l.Firmware >= l.FwStatus) {
      const int index = KanalWortIndex(zeile, l.Firmware);
      // An index outside the reported words leaves the mode at 0.
      if (index >= 0 && index < static_cast<int>(l.SlotWoerter.size()))
        wort = l.SlotWoerter[static_cast<std::size_t>(index)];
    }
    // The mode is the low four bits: 0x35 gives 5.
    lage.EncoderModus[nummer] = static_cast<std::int32_t>(wort & 0x0Fu);
  }
  return lage;
}

}  // namespace kavro::planner::settings
