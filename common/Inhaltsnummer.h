#pragma once
// The content number word: a 32-bit value that packs an item's sub number
// (bits 0-7), its content format code in place (bits 8-12, code x 256) and
// its frame-rate code in place (bits 13-16, k x 8192, k = 0..8). The word is
// the Eigenschaften column of a content item and the number part of a device
// file number.
#include <cstdint>
#include <string_view>

namespace kavro::common {

// Format word of MPEG audio (code 0x17); such items always run at the audio
// frame rate (rate value 65536).
inline constexpr std::int32_t FormatAudioMp2 = 5888;
inline constexpr std::int32_t RateAudioFrames = 65536;

struct BildNrTeile {
  std::int32_t Format = 0;          // format word (code x 256)
  std::int32_t SubNr = 0;           // 0..255
  std::int32_t FrameRateCode = 25;  // 25, or k x 8192
};

// Takes a word apart; 0 gives format 0, sub 0 and rate value 25.
BildNrTeile BildNrZerlegen(std::int64_t wort);
// The same for a text; a text that is not a number counts as 0.
BildNrTeile BildNrZerlegen(std::string_view text);

// Joins a format word and a sub number: (number AND 0xFFFF) OR sub number.
// A rate code of 8 (65536) does not fit in the 16 bits and is lost.
std::int32_t BildNrZusammensetzen(std::int32_t nummer, std::int32_t subNr);

// Frames per second of a rate value: 25 for 25, else by value >> 13:
// 1 → 24, 2 → 30, 3 → 29.97, 4 → 50, 5 → 23.976, 6 → 60, 7 → 59.94,
// 8 → 41.67 (audio frames), anything else 25.
double FramerateAusCode(std::int64_t wert);

// The seconds `anzahl` units play in the unit the word names, as a device
// takes a clip's count with its content number word: 24-ms audio frames for
// MPEG audio (format code 0x17), else pictures at the word's frame rate.
double ZaehlungInSekunden(std::uint32_t anzahl, std::int64_t wort);

// Device file number of a memory-list line: number part OR (sub number AND
// 0xFF), with bit 15 set when the frame rate is 50 (rate value 4 x 8192, or
// the rate given as 50); other rate codes are not carried.
std::uint16_t BildNrKodieren(std::int32_t nummer, std::int32_t subNr, std::int64_t rate);

// Rate value of a frame rate ("25" 0, "24" 1, "30" 2, "29.97" 3, "50" 4,
// "23.976" 5, "60" 6, "59.94" 7, anything else 0), shifted into place (x 8192).
std::int32_t FramerateKodieren(double bilderProSekunde);
std::int32_t FramerateKodieren(std::string_view bilderProSekunde);

}  // namespace kavro::common
