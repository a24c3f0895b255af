#pragma once
// Text sources (a DOS or Windows text file, or the clipboard's text): the
// text is typed into the page through the editing engine, so wrapping and
// the page language's character mapping apply as for keyed text. A form
// feed (12 or 14) ends a page, as does a line end in the last row or a full
// page. Line ends are CR, CR LF or LF alone.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "teletext/editor/ImportLeser.h"
#include "teletext/editor/ZeilenEnden.h"

namespace kavro::teletext::editor {

// The German letters of the DOS code page 437 and what they become.
inline constexpr std::array<std::uint8_t, 10> kDosZeichen{0x84, 0x94, 0x81, 0x8E, 0x99, 0x9A, 0xE1, 0xF5, 0xF8, 0x7E};
inline constexpr std::array<std::uint8_t, 10> kDosNachAnsi{0xE4, 0xF6, 0xFC, 0xC4, 0xD6, 0xDC, 0xDF, 0xA7, 0xB0, 0x7E};

// One character of the source as it is typed: the DOS letters mapped when
// `dos`, then braces and brackets to parentheses, bars and backslashes to
// slashes (the national positions they would take hold letters).
std::uint8_t TextZeichen(std::uint8_t c, bool dos);

class TextLeser : public ImportLeser {
 public:
  // From a file, read in blocks of 2000 bytes.
  TextLeser(ImportDatei datei, bool dos, std::uint8_t farben);
  // From a text in memory (the clipboard's), up to its first zero.
  TextLeser(const std::string& text, std::uint8_t farben);
  void ReadPage(LeserZiel& z) override;
  bool Konvertieren() const override { return false; }

 private:
  std::optional<std::uint8_t> NextChar();

  std::optional<ImportDatei> datei_;
  std::string puffer_;
  std::size_t pos_ = 0;
  bool dos_ = false;
  ZeilenEnden zeilenEnden_;
  std::uint16_t attr_ = 0;
  // A character that no longer fit on the full page: the next page starts with it.
  std::optional<std::uint8_t> uebertrag_;
};

}  // namespace kavro::teletext::editor
