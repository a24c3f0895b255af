#pragma once
// The channel pictures of the open device, kept in its INI: one section per
// picture whose name begins with "channelpic" (any case), written back as
// "Channelpic0", "Channelpic1" ...:
//   From / To        page + "." + sub-page as two digits ("100.01")
//   Background       picture file in the device folder ("BG*.*"), optional
//   BackgroundColor  colour value; FontColor (0 when missing)
//   Grafik           the standard layout (true when missing)
//   Font, FileDate   ("yyyymmdd hhnnss" of the background file), TafelLeft (-1)
#include <vector>

#include "common/Records.h"

namespace kavro::platform {
class IniFile;
}

namespace kavro::exchange {

// The pictures of an INI, in the order of its sections. A section without a
// readable "From" or "To" keeps 0 there.
std::vector<common::RKanalbilder> KanalbilderLesen(const platform::IniFile& ini);

// Reads the pictures of the open device INI into Zustand().Kanalbilder (only
// while teletext editing is on; otherwise the list is emptied).
void KanalbilderHolen();

// After a send, when `geaendert`: for a real device a background whose file
// date in the device folder differs from its FileDate is copied into the
// archive's Data folder and takes the new date; the INI's picture sections
// are rewritten from Zustand().Kanalbilder (pictures without a from or a to
// page are dropped); "BG*" files that no picture uses are deleted from the
// device folder (real device) and from the archive's Data folder. False when
// no device INI is open.
bool KanalbilderSpeichern(bool geaendert);

}  // namespace kavro::exchange
