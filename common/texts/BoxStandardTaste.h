#pragma once
// Which button of a box Return answers, as a flag beside the button set and
// the icon of MsgBox.h.
namespace kavro::texts {

// The second button is the default one: for a question whose first answer
// replaces or removes something.
inline constexpr unsigned kMbDefButton2 = 0x100;
inline constexpr unsigned kMbDefButtonMaske = 0xF00;

}  // namespace kavro::texts
