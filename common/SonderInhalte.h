#pragma once
// The special items of the plan: the encoder inputs "A".."D" (65280-65283),
// "S0" and "S1" (65024, 65025) and the players "P1".."P4" (100000-100003).
#include <cstdint>
#include <string>
#include <string_view>

namespace kavro::common {

inline constexpr std::int32_t ErsteEncoderNr = 65280;
inline constexpr std::int32_t ErstePlayerNr = 100000;

// The number of a code (case-sensitive); 0 for anything else.
std::int32_t SonderNrAusKennung(std::string_view kennung);
// The code of a number; empty for other numbers.
std::string SonderNrInKennung(std::int32_t nummer);
// The display text: PVariablen.EncA..EncD, EncS1 (65024), EncS2 (65025),
// "P " + (number - 99999) for players; empty for other numbers.
std::string SonderNrInText(std::int32_t nummer);

}  // namespace kavro::common
