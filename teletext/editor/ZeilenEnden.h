#pragma once
// Line ends of texts typed into a page (text files and the clipboard): CR LF
// is one line end, and so are CR alone (old Macintosh texts) and LF alone
// (texts of this system and its clipboard). The text is read a character at
// a time, so a CR LF split between two read blocks still counts once.
#include <cstdint>
#include <optional>

namespace kavro::teletext::editor {

class ZeilenEnden {
 public:
  // The character to type: a line end becomes 13 (Enter); the line feed
  // that completes a CR LF gives nothing. Other characters pass unchanged.
  std::optional<std::uint8_t> Zeichen(std::uint8_t c) {
    const bool nachCr = vorigesCr_;
    vorigesCr_ = c == 13;
    if (c != 10) return c;
    if (nachCr) return std::nullopt;
    return std::uint8_t{13};
  }

 private:
  bool vorigesCr_ = false;
};

}  // namespace kavro::teletext::editor
