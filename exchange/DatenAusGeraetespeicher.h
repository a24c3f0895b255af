#pragma once
// Taking a file that only the device memory holds into the catalogue: the
// content item under the device's file number, linked into folder 0 (the
// catalogue's device-memory folder).
#include <cstdint>

#include "common/Records.h"

namespace kavro::exchange {

// Creates the catalogue item of a device file: DatenID and BildNr = the
// device number, the device name, sub number and format; a picture gets the
// device's still-picture time, a clip the device frames. Returns the DatenID,
// or 0 when the item or its link to folder 0 could not be written (a number
// of 0 is never written: it would stand for every item).
std::int32_t DatenAusGeraetespeicherAnlegen(const common::RGeraeteSpeicherAbgleichen& eintrag);

// A device file the catalogue does not know is taken for a picture when it
// has at most this many frames.
inline constexpr std::int32_t kBildFramesHoechstens = 25;

// The device side of a comparison entry for a device memory entry: name,
// number, frames, frame rate, sub number, format, and whether it is a picture.
common::RGeraeteSpeicherAbgleichen GeraeteEintrag(const common::DatenArray& g);

}  // namespace kavro::exchange
