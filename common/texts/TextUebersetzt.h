#pragma once
// Texts the program keeps as strings (a reason to send, a row's status)
// follow a language switch by the number they are the text of.
#include <optional>
#include <string>
#include <string_view>

namespace kavro::texts {

// When `text` is a whole text of the string table in the language of offset
// `von`, the same number's text in the language of `nach`; nullopt for any
// other text. The first number with that text counts.
std::optional<std::string> TextUebersetzt(std::string_view text, int von, int nach);

}  // namespace kavro::texts
