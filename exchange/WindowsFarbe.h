#pragma once
// Colours as the settings files store them: a Windows colour value
// $00BBGGRR, or a system colour ($FF000000 + the system colour's index, as
// clBtnFace = $FF00000F). The per-PC settings and the settings dialog read
// them through these two helpers only.
#include <cstdint>

namespace kavro::exchange {

// The RGB value ($00BBGGRR) of a stored colour: a system colour becomes the
// value of the classic Windows scheme (an unknown index black); any other
// value keeps its low three bytes.
std::uint32_t FarbeInRgb(std::int32_t farbe);

// The text colour on a stored background colour: white when
// 61 R + 174 G + 21 B of its RGB value is below 32,768, else black.
std::uint32_t TextFarbeFuer(std::int32_t farbe);

}  // namespace kavro::exchange
