#pragma once
// How the move box looks while a block is dragged from the block grid into
// the week plan, apart from any widget: one day column of the plan wide, as
// high as the block lasts at the plan's scale (both carried by the drag's
// header), in the block's colours.
#include <cstdint>

#include "planner/HauptfensterDienste.h"
#include "planner/KatalogZiehen.h"

namespace kavro::planner::catalogue {

// The box as designed, before a block is set: red, 143 x 50 pixels.
inline constexpr std::int32_t kBoxEntwurfBreite = 143;
inline constexpr std::int32_t kBoxEntwurfHoehe = 50;
inline constexpr std::int32_t kBoxEntwurfFarbe = 0x0000FF;  // 0x00BBGGRR

struct VerschiebeBoxAussehen {
  std::int32_t Breite = kBoxEntwurfBreite;
  std::int32_t Hoehe = kBoxEntwurfHoehe;
  std::int32_t Farbe = kBoxEntwurfFarbe;  // 0x00BBGGRR
  std::int32_t SchriftFarbe = 0;
};

// The box of the dragged block d. A size the header does not carry (no plan
// shows a day column) keeps the designed one; a block without a colour of
// its own (negative) shows in the plan's colour 2 with its text colour.
VerschiebeBoxAussehen VerschiebeBoxBestimmen(const KatalogZiehDaten& d, const KatalogFarben& plan);

}  // namespace kavro::planner::catalogue
