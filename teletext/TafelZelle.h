#pragma once
// TafelZelle: the decoded form of the 920 text bytes of a page record.
//
// A cell is an 8-bit character and a 16-bit attribute word. The stored byte
// is one per cell: 0x00-0x1F spacing codes, 0x20-0x7F G0 characters; bit 7 on
// a code up to 0xA0 marks a layout cell (attribute bit 15); 0xC0, 0xC1, 0xC3
// and every byte above 0xA0 are stored as they are; 0x1B / 0x9B is the
// row-end mark, decoded as character 194.
//
// Attribute word: bit 0 double height, 1 flash, 2 conceal, 3 box, 4 mosaic,
// 5 separated, 6 filler blank, 7 in the marked block, 8-10 foreground,
// 12-14 background, 15 layout cell.
#include <array>
#include <cstdint>

namespace kavro::teletext {

struct TafelZelle {
  std::uint8_t Zeichen = 194;
  std::uint16_t Attr = 0x0700;
  friend constexpr bool operator==(const TafelZelle&, const TafelZelle&) = default;
};

namespace attr {
inline constexpr std::uint16_t DoppelHoch = 0x0001;
inline constexpr std::uint16_t Blinken = 0x0002;
inline constexpr std::uint16_t Verdeckt = 0x0004;
inline constexpr std::uint16_t Box = 0x0008;
inline constexpr std::uint16_t Mosaik = 0x0010;
inline constexpr std::uint16_t Getrennt = 0x0020;
inline constexpr std::uint16_t Fueller = 0x0040;
inline constexpr std::uint16_t Markiert = 0x0080;
inline constexpr std::uint16_t Vordergrund = 0x0700;  // bits 8-10
inline constexpr std::uint16_t Hintergrund = 0x7000;  // bits 12-14
inline constexpr std::uint16_t Layout = 0x8000;
inline constexpr int Vorder(std::uint16_t a) { return (a >> 8) & 7; }
inline constexpr int Hinter(std::uint16_t a) { return (a >> 12) & 7; }
}  // namespace attr

// Cell characters that stand for special stored bytes.
inline constexpr std::uint8_t kZeichenUnterZeile = 192;  // byte 0xC0
inline constexpr std::uint8_t kZeichenTabFueller = 193;  // byte 0xC1
inline constexpr std::uint8_t kZeichenZeilenende = 194;  // byte 0x1B or 0x9B
inline constexpr std::uint8_t kZeichenMosaikLeer = 195;  // byte 0xC3

inline constexpr int kSpalten = 40;
inline constexpr int kTextZeilen = 23;                     // rows 1..23 of the page
inline constexpr int kTextBytes = kSpalten * kTextZeilen;  // 920
inline constexpr int kZellenZeilen = 46;                   // 23 page rows + room to push text down
inline constexpr int kZellenAnzahl = kSpalten * kZellenZeilen + 1;  // 1,841

using TafelText = std::array<std::uint8_t, kTextBytes>;
using TafelZellen = std::array<TafelZelle, kZellenAnzahl>;

// One stored byte of a cell, and one row of 40 bytes into cells (the running
// attribute starts white on black at the row start).
std::uint8_t EncodeZelle(const TafelZelle& zelle);
void DecodeZeile(const std::uint8_t* bytes, TafelZelle* zellen);

// The 920 bytes into cells; cells 920..1840 get the default cell.
TafelZellen DecodeText(const TafelText& text);
// The first 920 cells back into bytes. The spacing codes in the cells carry
// the attributes; attribute words other than bit 15 are not stored.
TafelText EncodeText(const TafelZellen& zellen);

}  // namespace kavro::teletext
