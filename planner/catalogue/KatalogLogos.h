#pragma once
// Catalogue commands that change how content shows on air rather than what
// a block holds: the device's standard picture, hiding logos, and leaving an
// item out of the device memory reconciliation.
#include <cstdint>

namespace kavro::planner::catalogue {

class Katalog;

// Marks item iDatenID as the standard picture of a player: every other item
// loses the flag (teletext items and items not shown included), the rows of
// both grids follow. The item is checked against that player's type (1-based
// `player`; 0 or a player the device lacks: the chosen player's), the type
// it was sent for: the standard picture of an H.265 player is checked as an
// H.265 picture also while the week plan of an MPEG-2 player is shown. A
// refused item changes nothing and says why in an information box (texts
// 718 and 420); false then.
bool StandardLogoSetzen(Katalog& k, std::int32_t iDatenID, std::int32_t player = 0);

// "Logo ausblenden": every marked row of the block grid; a heading takes its
// block and all its items to logo 0 (also while its item rows are not in
// the grid), an item row only that item.
void LogoAusblenden(Katalog& k);

// "beim Abgleichen (NICHT) ignorieren" on the file grid's row zeile: stores
// NichtAbgleichen of its item when the item exists.
void AbgleichenIgnorieren(Katalog& k, int zeile, bool ignorieren);

}  // namespace kavro::planner::catalogue
