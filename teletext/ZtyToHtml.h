#pragma once
// TZtyToHTML: one teletext cell at a time into HTML text, for the page body
// from which channel pictures are drawn.
//
// Every cell becomes one character or one entity inside a pre-formatted
// block: colour codes open "<font color=#RRGGBB> " tags, double height gives
// "<b>", mosaics become blanks (capital letters and the characters of 0x40
// and 0x5B..0x5F stay, as a teletext decoder shows them in mosaic mode), and
// the national positions of the page's language are written as entities.
// Numeric entities are Windows-1252 code points ("&#146;" is the right
// single quote). The converter keeps the state of the current row; after the
// 40th cell it closes the open tag and ends the line with CR LF.
//
// TStrStream and TParseStream are the memory streams the export writes into
// and reads from.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace kavro::teletext {

// National options of the converter (the order of its national table).
namespace htmlnational {
inline constexpr int Englisch = 0;
inline constexpr int Deutsch = 1;
inline constexpr int Schwedisch = 2;
inline constexpr int Italienisch = 3;
inline constexpr int Franzoesisch = 4;
inline constexpr int Spanisch = 5;
}  // namespace htmlnational

// The national option for a page's `Sprache` byte: 0 German, 2 French,
// 3 Italian, 4 Spanish, 5 Swedish, anything else English.
int HtmlNationalOption(std::uint8_t sprache);

class TZtyToHTML {
 public:
  // Starts a page: column 0, no tag open, mosaic off.
  void Reset();

  // The HTML text of cell character c (see the file comment); at the first
  // cell of a row a row without a leading colour code opens a black tag, at
  // the 40th the row is closed with CR LF.
  std::string ConvertCell(std::uint8_t c);

  // No colour tags: colour codes give blanks.
  bool Plain = false;
  // 0..5, see htmlnational.
  int National = htmlnational::Deutsch;

  bool Mosaik() const { return mosaik_; }
  int Spalte() const { return spalte_; }
  const std::string& SchlussTag() const { return schlussTag_; }

 private:
  std::string Zeichen(std::uint8_t c);

  bool mosaik_ = false;
  int spalte_ = 0;
  std::string schlussTag_;
};

// A memory stream of text: Write appends, WriteLine appends and ends the
// line with CR LF.
class TStrStream {
 public:
  void Clear() { daten_.clear(); }
  void Write(std::string_view text) { daten_.append(text); }
  void WriteLine(std::string_view text) {
    daten_.append(text);
    daten_.append("\r\n");
  }
  const std::string& Daten() const { return daten_; }
  std::size_t Size() const { return daten_.size(); }

 private:
  std::string daten_;
};

// A memory stream read byte by byte with one remembered position.
class TParseStream {
 public:
  explicit TParseStream(std::string daten = {}) : daten_(std::move(daten)) {}

  std::size_t Position() const { return pos_; }
  std::size_t Size() const { return daten_.size(); }
  bool AmEnde() const { return pos_ >= daten_.size(); }
  // The next byte, or -1 at the end.
  int Lesen();

  // Remembers the current position.
  void Merken() { merke_ = pos_; }
  // Goes back to the remembered position.
  void Zurueck() { pos_ = merke_; }
  // Steps one byte past the remembered position (never beyond the end).
  void Weiter();
  // Starts over at position 0.
  void VonVorn() { pos_ = 0; }

 private:
  std::string daten_;
  std::size_t pos_ = 0;
  std::size_t merke_ = 0;
};

}  // namespace kavro::teletext
