#pragma once
// PAM (Netpbm portable arbitrary map) files of the logo action.
// Written: "P7", "WIDTH", w, "HEIGHT", h, "DEPTH", "4", "MAXVAL", "255",
// "TUPLTYPE", "RGB_ALPHA", "ENDHDR", each on a line of its own, then R, G, B,
// alpha of each pixel, one byte each, rows from the top.
// Read: any file that starts with "P7", has "4" after "DEPTH" and its
// separator, and holds "ENDHDR"; width and height follow "WIDTH" and
// "HEIGHT" and one separator; the samples are the bytes after "ENDHDR" and
// its line feed.
#include <cstdint>
#include <string>

#include "tools/conv/InputInfo.h"
#include "tools/conv/Settings.h"

namespace kavro::conv {

// Reads the PAM named by the description's path; sets its width and height
// and returns the samples. Stops with 0x0510 (cannot open) or 0x0513 (header).
std::string ReadPam(InputInfo& description, const Settings& settings);

// The 8-bit header for a picture size.
std::string PamHeader(std::uint16_t width, std::uint16_t height);

// Writes an 8-bit RGBA PAM to the description's path from 16-bit big-endian
// samples (8 bytes a pixel): the high byte of each sample.
void WritePam(const InputInfo& description, const std::string& samples16);

}  // namespace kavro::conv
