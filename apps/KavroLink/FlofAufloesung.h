// FLOF completion of a page record and the resolution of its link
// placeholders. A link slot whose page is 1..6 is a placeholder that the
// editor puts in: 1 next page, 2 previous page, 3 next hundred, 4 previous
// hundred, 5 no link, 6 page 100. The merged page file resolves them against
// the mixing table, the load file against the page file's index; both use
// the same walk over a list of page numbers by position.
#pragma once

#include "teletext/TafelSatz.h"

#include <cstdint>
#include <span>

namespace kavro::kavrolink {

// Where the placeholders of one page are resolved.
struct LinkZiele {
    std::span<const std::uint16_t> seiten;  // page number by position
    int erste = 0;   // first position (0 for the table, 1 for an index)
    int basis = 0;   // position of the page itself
    int letzte = 0;  // last position of a page that links may reach
};

// The six link slots with their placeholders resolved: the sub-page becomes
// 0 for a page above 99 and (page | 0x80) otherwise; pages 1..4 become the
// page number of the target position, 5 becomes 0, 6 becomes 100.
void LinksAufloesen(teletext::FlofLinks& links, const LinkZiele& ziele);

// FLOF row and links from the default layout and order when the first link
// page is 0 or the FLOF row is empty; a record without layout (layout 0)
// takes the defaults as its layout and order in any case.
void FlofErgaenzen(teletext::TafelSatz& satz, std::uint8_t tlg, std::uint8_t folge);

}  // namespace kavro::kavrolink
