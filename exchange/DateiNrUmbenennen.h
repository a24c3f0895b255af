#pragma once
// Renumbering replaced content. A new version of an item the device already
// holds is sent under a temporary number T (8000 to 64767) and enters the
// catalogue as DatenID T with BildNr = its final number N. Once N neither
// plays nor is about to play, the device format T becomes N, the archive
// file follows, the catalogue row T takes over number N (the old row N goes)
// and the plan learns the new lengths.
#include <cstdint>
#include <string>

#include "common/Records.h"

namespace kavro::exchange {

class SitzungsAnzeige;

// First temporary number and the first number past them.
inline constexpr std::int32_t ErsteTemporaereNr = 8000;
inline constexpr std::int32_t EndeTemporaereNr = common::ErsteLogoNr;

// An item that plays this many frames or fewer before its end counts as
// about to be followed by the next item of the queue.
inline constexpr std::int64_t UmbenennenVorlauf = 250;

// Renumbers the temporary items. verbinden: connect for it (and disconnect
// afterwards); otherwise only an existing connection is used. anzeige: the
// caller's labels and gauge. The name and final number of the first item
// still temporary ("Name (N)"), empty when none is left; sets
// oKavro.TemporaereNummernOffen accordingly (left as it was when the run
// could not start).
std::string DateiNrUmbenennenPublic(bool verbinden, SitzungsAnzeige* anzeige = nullptr);

// After item N was renumbered: its length into its block rows (when it is a
// video, or a picture that replaced a video) and into the running block
// list; N is noted in the list of renumbered items.
void ZeitenNachUmbenennenAktualisieren(std::int32_t nummer, bool warVideo);

}  // namespace kavro::exchange
