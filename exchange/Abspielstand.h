#pragma once
// What player 1 of the current device plays now and what it plays next, as
// far as a replacement needs it: an item that plays, or is about to, must
// keep its number until it has run out.
#include "devicelink/PlayStatus.h"

#include <cstdint>
#include <optional>

namespace kavro::exchange {

class SitzungsZugang;

// Frames of a play-status time (BCD seconds, minutes, hours).
std::int64_t GespielteFrames(const devicelink::RPlayStatus& status);

// The item the device plays after the running one: the first entry of its
// queue (fast index of the controller kind with bit 7, 10-byte entries)
// whose number word is set, else the first whose second word is set. 0 when
// there is none or the queue cannot be read.
std::int32_t NaechstesItem(SitzungsZugang& sitzung);

struct Abspielstand {
  std::int32_t laufend = 0;     // the running item; 0 while the player stands by
  std::int64_t restFrames = 0;  // frames until it has run out (its repeats included)
};
// Player 1's state by "STAT"; nothing when the device gave none. The length
// of the running item comes from its catalogue record (pictures: the frames
// of their number, videos: their Zeit).
std::optional<Abspielstand> AbspielstandLesen(SitzungsZugang& sitzung);

}  // namespace kavro::exchange
