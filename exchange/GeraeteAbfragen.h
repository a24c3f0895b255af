#pragma once
// Questions about a content item and the device: is it on the device and may
// it be removed, is it loaded in the play queue, does the plan use it, and
// what is the device's time at the end of the running item. Every question
// answers false (or the plain clock) on a device or transfer failure.
#include <cstdint>
#include <string>

namespace kavro::devicelink {
class LinkView;
}

namespace kavro::exchange {

// The item is on the device and may be removed. Logos (64769 and up) are
// looked for as "NN.ELG" in the directory; a standard picture of a player or
// an item of the play queue may not be removed (the reason says why).
bool DateiAufGeraetPruefen(std::int32_t nummer, std::string& grund, devicelink::LinkView* anzeige = nullptr);

// The item is loaded in the device's play queue (the index list of type
// ControlerArt + 128): its number is the low word of an entry's Nr, or,
// while the running block repeats, of its Extra.
bool DatenImAbspielregister(std::int32_t nummer);

// Time of day at the device in frames (art 0); with art 1 the end of player
// p's running item, with art 2 also of the rest of its queue. 0 when the
// device is neither connected nor offline. May exceed one day.
std::int64_t AktuelleGeraeteZeit(int art, int player);

// The item is used by a player's autostart block or by a block with plan
// entries.
bool DatenImPlan(std::int32_t nummer);

// The text of a program or transfer error code.
void FehlerText(int code, std::string& text);

}  // namespace kavro::exchange
