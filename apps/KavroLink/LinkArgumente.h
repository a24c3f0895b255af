// Reading the arguments of a command line: positions are 1-based character
// positions of the whole line.
#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <utility>

namespace kavro::kavrolink {

// Characters from 1-based position `pos`, at most `n`.
inline std::string ab(const std::string& s, std::size_t pos, std::size_t n = std::string::npos) {
    return pos - 1 < s.size() ? s.substr(pos - 1, n) : std::string();
}

// Text up to the first comma, and after it.
inline std::pair<std::string, std::string> teile(const std::string& s) {
    const auto c = s.find(',');
    if (c == std::string::npos) return {s, {}};
    return {s.substr(0, c), s.substr(c + 1)};
}

// A whole decimal number, blanks around it allowed; none for anything else.
inline std::optional<long long> zahl(std::string text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace kavro::kavrolink
