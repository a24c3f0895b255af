/*
 * Translates the numbers of the special items into codes and back, and into display texts. Both
 * code lookups scan the same constant table, so the two directions cannot disagree. The display
 * texts come from a separate switch, which has to be extended together with the table. A miss
 * yields 0 or an empty string.
 */
#include "common/SonderInhalte.h"

#include <array>
#include <utility>

#include "common/Records.h"
#include "common/texts/Variablen.h"

namespace kavro::common {

namespace {

constexpr std::array<std::pair<std::string_view, std::int32_t>, 10> kKennungen{{
    {"A", ErsteEncoderNr},
    {"B", ErsteEncoderNr + 1},
    {"C", ErsteEncoderNr + 2},
    {"D", ErsteEncoderNr + 3},
    {"S0", ErsteSonderNr},
    {"S1", ErsteSonderNr + 1},
    {"P1", ErstePlayerNr},
    {"P2", ErstePlayerNr + 1},
    {"P3", ErstePlayerNr + 2},
    {"P4", ErstePlayerNr + 3},
}};

}  // namespace

std::int32_t SonderNrAusKennung(std::string_view kennung) {
  for (const auto& [k, nr] : kKennungen)
    if (k == kennung) return nr;
  return 0;
}

std::string SonderNrInKennung(std::int32_t nummer) {
  for (const auto& [k, nr] : kKennungen)
    if (nr == nummer) return std::string(k);
  return {};
}

std::string SonderNrInText(std::int32_t nummer) {
  const texts::RVariablen& v = texts::PVariablen;
  switch (nummer) {
    case ErsteEncoderNr: return v.EncA;
    case ErsteEncoderNr + 1: return v.EncB;
    case ErsteEncoderNr + 2: return v.EncC;
    case ErsteEncoderNr + 3: return v.EncD;
    case ErsteSonderNr: return v.EncS1;
    case ErsteSonderNr + 1: return v.EncS2;
    default: break;
  }
  // Subtracting 99999 makes the players count from 1: 100000 gives "P 1" and 100003 gives "P 4".
  if (nummer >= ErstePlayerNr && nummer <= ErstePlayerNr + 3) return "P " + std::to_string(nummer - 99999);
  return {};
}

}  // namespace kavro::common
