#pragma once
// Logo file (".elg"): one picture with transparency in the coders' colour
// format.
//   header, 16 bytes, eight 16-bit little-endian words:
//     0 magic "EL" (0x4C45), 2 version 0x0101, 4 header size 16,
//     6 flags (bit 0 always 1, bit 1 half resolution, bit 2 fade in,
//       bit 3 fade out, bit 6 move), 8 top, 10 left (coded pixels),
//     12 height (lines), 14 width (coded pixels, even)
//   then width x height 32-bit little-endian words, rows from the top:
//     even column: alpha << 16 | Y' << 8 | Cb of the pair
//     odd column:  alpha << 16 | Y' << 8 | Cr of the pair
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/conv/InputInfo.h"
#include "tools/conv/Settings.h"

namespace kavro::conv {

struct LogoHeader {
    std::uint16_t magic = 0x4C45;
    std::uint16_t version = 0x0101;
    std::uint16_t headerSize = 16;
    std::uint16_t flags = 1;
    std::uint16_t top = 0;
    std::uint16_t left = 0;
    std::uint16_t height = 0;
    std::uint16_t width = 0;
};

inline constexpr std::size_t kLogoHeaderSize = 16;
inline constexpr std::uint16_t kLogoMagic = 0x4C45;
inline constexpr std::size_t kLargestLogoBytes = 131072;  // 32,768 pixels of RGBA

std::string EncodeLogoHeader(const LogoHeader& header);
// Missing bytes of a short text count as 0.
LogoHeader DecodeLogoHeader(const std::string& bytes);

// RGBA samples (4 bytes a pixel, rows from the top) to logo words, pair by pair.
std::vector<std::uint32_t> RgbaToLogoWords(std::span<const std::uint8_t> rgba, std::size_t pixels);
std::string EncodeLogoWords(const std::vector<std::uint32_t>& words);

// The header flags of a new logo from the settings.
std::uint16_t LogoFlags(const Settings& settings);

// "-left" (square pixels) as stored: / PAR, halved at half resolution, even.
std::uint16_t StoredLeft(const Settings& settings, std::uint16_t resolution);

// Writes a new logo file to the output path from PAM samples (R, G, B, alpha).
// Stops with 0x0515 when the samples are too few, 0x0512 when the file cannot
// be written; warns 0x0516 when they exceed the largest logo.
void WriteLogoFile(const std::string& rgba, const Settings& settings);

// Copies a logo file to the output path with this run's top and left.
// Stops with 0x0511 (cannot open), 0x0514 (shorter than its header says),
// 0x0512 (cannot write).
void EditLogoFile(const std::string& inputPath, const Settings& settings);

// Reads the header of a logo input for the driver: sizes into the input
// description and the settings, the resolution from flag bit 1.
// Stops with 0x0511 (cannot open) or 0x0514 (no "EL").
void ReadLogoHeader(InputInfo& input, Settings& settings);

}  // namespace kavro::conv
