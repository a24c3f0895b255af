// The teletext settings of a KavroLink run: filled from the device INI by the
// mixing jobs and read by the load-file writer. One set lives for the whole
// process; FLOF, once switched off by a job's INI, stays off.
#pragma once

#include <cstdint>
#include <string>

namespace kavro::kavrolink {

struct LinkEinstellungen {
    // Device kind: selects a group of load-file flag bits (0: none).
    std::uint8_t geraeteArt = 0;
    // FLOF rows and links are written and resolved.
    bool flofAn = true;
    // Header text (at most 18 characters) and status text (at most 20), as
    // bytes of the Windows code page.
    std::string kopfText;
    std::string statusText;
    std::uint8_t unterseitenZeit = 20;
    // 1: no reload time, 3: reload time valid (hour * 256 + minute).
    std::uint8_t reloadModus = 1;
    std::uint16_t reloadZeit = 0;
};

}  // namespace kavro::kavrolink
