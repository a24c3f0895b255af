#pragma once
// Where a click into the channel of the page-text track bar puts the
// position: (click - L) x Max / (R - L), rounded to the nearest integer with
// halves to even, L and R the channel's ends less half the handle. The bar
// itself clamps the result to its range.
namespace kavro::planner::settings {

// 0 when the channel has no length (R <= L).
int TrackBarSprung(int klick, int links, int rechts, int maximum);

}  // namespace kavro::planner::settings
