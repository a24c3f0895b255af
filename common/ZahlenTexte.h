#pragma once
// Small number and text conversions of the planning program: version texts,
// time stamps, numbers read out of converter output, hexadecimal texts, name
// checks and the EPG text cleaning.
#include "platform/TextCodec.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kavro::common {

// Every run of digits written with at least two digits, all joined and read
// as a number: "1.15" -> 115, "1.5" -> 105, "1.2.3" -> 10203; 0 when that
// gives no 32-bit number.
std::int32_t VersionInZahl(std::string_view text);

// "yyyymmdd hhnnss".
std::string DatumZeitStempel(std::chrono::local_seconds zeit);

// The last run of digits as a number; 0 when there is none (or it is too long).
std::int64_t ZahlAmEnde(std::string_view text);

// The number right after the key: digits and points, at most three
// characters after the first point ("fps=29.970" -> 29.97); -1 when the key
// is missing or no number follows it.
double ZahlNachText(std::string_view text, std::string_view key);

// "a.b" -> a + b / 10^(digits of b); "a" -> a. Nothing when it is no such
// number.
std::optional<double> TextInGleitzahl(std::string_view text);

// "hh:mm:ss.mmm" -> whole milliseconds / 24 (the audio frames of that time).
// Nothing when the text is not of that form.
std::optional<std::int64_t> DauerInAudioFrames(std::string_view dauer);

// Hexadecimal text (at most 8 digits) -> number; -1 when it does not convert.
std::int32_t HexInInt(std::string_view text);
// Every byte as two upper-case hexadecimal digits.
std::string StringInHex(std::string_view bytes);
// Each character its hexadecimal digit value (other characters count 0):
// "FF" -> 255, "80" -> 128; 0 when longer than 8 characters.
std::int64_t HexZiffernInZahl(std::string_view text);

// Not empty and only A-Z, a-z, 0-9, "-", "." and "_".
bool NurNamensZeichen(std::string_view text);

// For EPG texts: control characters 0-9 and 11-31 and the characters of the
// code page's bytes 0x80-0x9F become blanks, a line feed becomes the
// character of byte 0x8A and '"' that of byte 0x9F. UTF-8 in and out.
std::string TextZeichenErsetzen(std::string_view text, platform::CodePage seite = platform::CodePage::Cp1252);

// 1 when the mixing formula has 256 or more characters; 2 when its parts
// between "+", each with ".ztw", joined exceed 40 characters; else 0.
int MischformelPruefen(std::string_view formel);

inline constexpr std::array<std::string_view, 9> GrafikEndungen = {".jpg", ".jpeg", ".bmp", ".gif", ".png",
                                                                   ".tif", ".tiff", ".tga", ".pcx"};
// The extension (with its point) is one of GrafikEndungen, in any case.
bool IstGrafikEndung(std::string_view endung);

}  // namespace kavro::common
