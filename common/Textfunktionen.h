#pragma once
// Text helpers shared by the tables and the windows: the HTML entities with
// which names and EPG texts are stored, sort keys with umlauts spelled out,
// splitting and joining of texts, and the text colour for a background.
// Texts are UTF-8.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Result.h"

namespace kavro::common {

// "&" → "&amp;", umlauts and ß → their entities, "<" "&lt;", ">" "&gt;",
// '"' → "&quot;".
std::string TextInHtml(std::string_view text);
// The reverse; "&amp;" is decoded last so every entity is decoded once, then
// "&#146;" → "´", "&#130;" → ",", "&#167;" → "§", "&#176;" → "°".
std::string HtmlInText(std::string_view text);
// ASCII letters compared without case (names of columns, files, keys).
bool GleichOhneGross(std::string_view a, std::string_view b);

// Ä → AE, Ö → OE, Ü → UE, ä → ae, ö → oe, ü → ue, ß → ss.
std::string UmlauteErsetzen(std::string_view text);

// Splits by the delimited-text rules of a string list: parts in double
// quotes stay whole (a doubled quote inside is one quote); outside quotes
// blanks separate as well as the delimiter.
std::vector<std::string> TextTeilen(char trenner, std::string_view text);
// Parts between occurrences of the separator; at most anzahl parts when
// anzahl > 0 (the last takes the rest); a separator at the end adds no part.
std::vector<std::string> TextInArray(std::string_view trenner, std::string_view text, int anzahl = 0);
platform::Result<std::vector<std::int32_t>> TextInIntArray(std::string_view trenner, std::string_view text);
// Fills feld[0..hoch] from the parts and stops at the first missing or
// non-numeric part; later elements keep their values.
void TextInIntArrayFest(std::string_view trenner, std::string_view text, std::int32_t* feld, int hoch);
std::string IntArrayInText(std::string_view trenner, const std::vector<std::int32_t>& werte);
std::string KardinalArrayInText(std::string_view trenner, const std::vector<std::uint32_t>& werte);

// White ($FFFFFF) on dark backgrounds, black (0) on light ones. The colour is
// $00BBGGRR; system colours must be resolved by the caller.
std::uint32_t SchriftFarbeFuerHintergrund(std::uint32_t farbe);

}  // namespace kavro::common
