#pragma once
// ZtDef: the small utility unit every window program links.
//
// It holds the process-wide teletext settings of the page model (character
// set, page limit, FLOF defaults, merge formula), the character, colour,
// font-face and FLOF tables that the page files, the renderer and the editing
// engine share, and plain helpers: page-number and DOS-date text, national
// character mapping, hexadecimal and IPv4 text, file copy and program runs.
//
// Characters handed to and returned by the character mapping are single bytes
// of the installation's Windows code page (1252, 1250 or 1251); conversion
// from and to UTF-8 happens at the text boundary (platform/TextCodec.h).
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Result.h"
#include "platform/TextCodec.h"
#include "teletext/TafelZelle.h"

namespace kavro::teletext {

// Process-wide settings of the page model, set by the program at start.
struct ZtSettings {
  std::filesystem::path IniDatei = "KavroW.INI";  // program INI file
  std::uint16_t MaxTafeln = 1024;                 // largest page count of a page file
  std::uint8_t Zeichensatz = 0;                   // 0 Western, 1 Eastern, 2 Cyrillic
  bool FlofAktiv = false;                         // FLOF rows shown, printed, checked
  bool KanalbildAktiv = false;                    // page option "channel picture" offered
  bool HtmlAktiv = false;                         // page option "HTML page" offered
  bool Tafel19xErlaubt = false;                   // page numbers 190..199 accepted
  std::uint8_t FlofTlgStandard = 0;               // FLOF layout of new pages
  std::uint8_t FlofFolgeStandard = 0;             // FLOF order of new pages
  // The editor's start, repeat and movie slider values and its undo depth.
  std::uint8_t EditorStart = 15;
  std::uint8_t EditorRepeat = 4;
  std::uint8_t EditorMovie = 2;
  std::uint8_t EditorUndo = 8;
  std::uint8_t ManagerCode = 255;  // code announced to the manager (255 = none)
  std::string MischFormel;         // merge formula, page-file names joined by '+'
};

// The one instance of the settings.
ZtSettings& ztSettings();

// Sets IniDatei to "KavroW.INI" in the user's configuration folder (the
// current folder when there is none) and clears the merge formula.
void InitZtDef();

// --- Tables -----------------------------------------------------------------

// Default cell: row-end mark, white on black.
inline constexpr TafelZelle LeerZelle{194, 0x0700};
// Filler blank the line layout puts behind the text of a row.
inline constexpr TafelZelle FuellZelle{32, 0x8040};
// Cell of the lower row of a double-height pair.
inline constexpr TafelZelle UnterZeileZelle{192, 0x8000};
// Normal-size code the line layout puts into a row.
inline constexpr TafelZelle NormalZelle{12, 0x8000};

// The eight teletext colours as Windows colour values (blue in the high byte).
inline constexpr std::array<std::uint32_t, 8> ZtFarben{0x000000, 0x0000FF, 0x00FF00, 0x00FFFF,
                                                         0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
// Order of the colours in the editor's colour picker.
inline constexpr std::array<std::uint8_t, 8> FarbReihenfolge{0, 4, 6, 2, 3, 5, 1, 7};
// Character cell size in pixels for zoom 1..4 (index 0..3).
inline constexpr std::array<std::uint8_t, 4> ZeichenBreite{10, 14, 20, 28};
inline constexpr std::array<std::uint8_t, 4> ZeichenHoehe{12, 16, 24, 32};

// Font faces per character set: text, mosaic, text double height, mosaic
// double height.
inline constexpr std::array<std::array<std::string_view, 4>, 3> ZtFontNamen{{
    {"ZtWest", "ZtGraf", "ZtWestH", "ZtGrafH"},
    {"ZtEast", "ZtGraf", "ZtEastH", "ZtGrafH"},
    {"ZtKyr", "ZtGraf", "ZtKyrH", "ZtGrafH"},
}};

// National option byte per character set and page language 0..8; the option
// number is bit 5 * 4 + bit 6 * 2 + bit 7.
inline constexpr std::array<std::array<std::uint8_t, 9>, 3> NationalOptionen{{
    {0x80, 0x00, 0x20, 0xC0, 0xA0, 0x40, 0x60, 0xE0, 0x40},
    {0x80, 0x00, 0x40, 0xC0, 0xA0, 0x60, 0xE0, 0x20, 0xE0},
    {0x00, 0x40, 0xC0, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00},
}};

// Short language codes (UTF-8) the editor shows in its header.
inline constexpr std::array<std::array<std::string_view, 9>, 3> SprachKuerzel{{
    {"D", "GB", "F", "I", "Es", "Sw", "T\u00fc", "?", "N"},
    {"D", "PL", "Sc", "H", "Sc", "Cz", "Rm", "?", "?"},
    {"GB", "Es", "Lt", "Ru", "?", "?", "?", "?", "?"},
}};

// National strings, all single bytes of Windows-1252 (or the old DOS code page).
// Danish-Norwegian letters "æøåÆØÅ".
inline constexpr std::array<std::uint8_t, 6> DaenischBuchstaben{0xE6, 0xF8, 0xE5, 0xC6, 0xD8, 0xC5};
// The German letters "äöüÄÖÜß§°~" ...
inline constexpr std::array<std::uint8_t, 10> DeutscheBuchstaben{0xE4, 0xF6, 0xFC, 0xC4, 0xD6,
                                                                 0xDC, 0xDF, 0xA7, 0xB0, 0x7E};
// ... at the same positions in the old DOS code page ...
inline constexpr std::array<std::uint8_t, 10> DosBuchstaben{0x84, 0x94, 0x81, 0x8E, 0x99,
                                                            0x9A, 0x9B, 0xF5, 0xF8, 0x7E};
// ... and at their teletext positions.
inline constexpr std::array<std::uint8_t, 10> TeletextPositionen{0x7B, 0x7C, 0x7D, 0x5B, 0x5C,
                                                                 0x5D, 0x7E, 0x40, 0x60, 0x7F};
// The 14 national positions of the G0 set.
inline constexpr std::array<std::uint8_t, 14> NationalePositionen{
    0x23, 0x24, 0x40, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F, 0x60, 0x7B, 0x7C, 0x7D, 0x7E, 0x7F};

// Teletext code of each Windows-1251 letter 0xC0..0xFF.
inline constexpr std::array<std::uint8_t, 64> KyrillTabelle{
    0x41, 0x42, 0x57, 0x47, 0x44, 0x45, 0x56, 0x5A, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F, 0x50,
    0x52, 0x53, 0x54, 0x55, 0x46, 0x48, 0x43, 0x5E, 0x5B, 0x5D, 0x59, 0x5F, 0x58, 0x5C, 0x40, 0x51,
    0x61, 0x62, 0x77, 0x67, 0x64, 0x65, 0x76, 0x7A, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F, 0x70,
    0x72, 0x73, 0x74, 0x75, 0x66, 0x68, 0x63, 0x7E, 0x7B, 0x7D, 0x79, 0x26, 0x78, 0x7C, 0x60, 0x71};

using FlofZeilenBytes = std::array<std::uint8_t, 40>;

// FLOF key-row template of a layout 0..4 and order 0..1 (layout 0: all zero).
const FlofZeilenBytes& FlofVorlage(int layout, int order);

// --- Page keys and page numbers ---------------------------------------------

// A page key: page number in bits 0-15, sub-page in bits 16-23 (bit 23: movie).
using PageKey = std::uint32_t;
inline constexpr PageKey MakePageKey(std::uint16_t page, std::uint8_t sub) {
  return static_cast<PageKey>(page) | (static_cast<PageKey>(sub) << 16);
}
inline constexpr std::uint16_t KeyPage(PageKey key) { return static_cast<std::uint16_t>(key & 0xFFFF); }
inline constexpr std::uint8_t KeySub(PageKey key) { return static_cast<std::uint8_t>((key >> 16) & 0xFF); }

// Page number * 256 + sub-page: the order of the page index.
inline constexpr std::int32_t PageSortKey(PageKey key) { return KeyPage(key) * 256 + KeySub(key); }

// The 10-character text of a page key: "100    ", "100.05 ", "123:05 ".
std::string PageNrToStr(PageKey key);

struct PageNr {
  std::uint16_t page = 0;
  std::uint8_t sub = 0;
};
// "123" or "123.4": page 100..999 (190..199 only with Tafel19xErlaubt),
// sub-page below 100 with at most two digits. Empty on refusal.
std::optional<PageNr> StrToPageNr(std::string_view text);

// --- Texts and numbers ------------------------------------------------------

std::string RTrimStr(std::string_view text);
std::string TrimStr(std::string_view text);
std::string FillStr(char c, int count);
// Decimal number below 65,536 (a negative value is taken as its low 16 bits).
std::optional<std::uint16_t> StrToWord(std::string_view text);

inline constexpr std::uint32_t MakeLong(std::uint16_t high, std::uint16_t low) {
  return (static_cast<std::uint32_t>(high) << 16) | low;
}

std::string ByteToHex(std::uint8_t value);
std::string WordToHex(std::uint16_t value);
std::string LongToHex(std::uint32_t value);
inline constexpr std::uint32_t SwapWords(std::uint32_t v) { return (v << 16) | (v >> 16); }
inline constexpr std::uint32_t SwapBytes(std::uint32_t v) {
  return ((v & 0xFF) << 24) | ((v & 0xFF00) << 8) | ((v >> 8) & 0xFF00) | (v >> 24);
}

// --- DOS dates (valid-from / valid-to of a page) ----------------------------

// Bits 9-15 year (1980 + n; two-digit years 0..80 mean 20xx, 81..99 19xx),
// bits 5-8 month, bits 0-4 day.
std::uint16_t EncodeDosDate(int year, int month, int day);
// "dd.mm.yyyy"; 0, 0xFFFF or an impossible date give "__.__.____".
std::string DosDateToStr(std::uint16_t date);
// The text for a masked date edit: empty for 0 / 0xFFFF, else DosDateToStr.
std::string DosDateToMaskEdit(std::uint16_t date);
// A text that does not begin with a digit is "no date" (0xFFFF); otherwise a
// date "d.m.y" (two-digit years are 19xx, years below 1980 get 100 added).
// Empty when the date cannot be read.
std::optional<std::uint16_t> StrToDosDate(std::string_view text);

// --- National characters ----------------------------------------------------

// The installation's Windows code page by its character set: 0 Western
// (1252), 1 Eastern (1250), 2 Cyrillic (1251), any other value Western. Page
// titles, and text typed into or taken out of a page, are bytes of it.
platform::CodePage SeitenCodePage(int zeichensatz);
// The same for this installation's character set (ztSettings()).
platform::CodePage SeitenCodePage();

// Windows character -> teletext byte (Cyrillic table with Zeichensatz 2,
// otherwise the German and Danish-Norwegian letters to their positions).
std::uint8_t AnsiToTeletextChar(std::uint8_t c);
// Teletext byte -> Windows character (the German letters).
std::uint8_t TeletextToAnsiChar(std::uint8_t c);
// National option number 0..7 of a character set and page language.
int NationalOptionBits(int zeichensatz, int sprache);

// FLOF row and the six link slots of a layout and order.
struct FlofLinkSlot {
  std::uint16_t TafelNr = 0;
  std::uint8_t UnterNr = 0;
  friend bool operator==(const FlofLinkSlot&, const FlofLinkSlot&) = default;
};
using FlofLinks = std::array<FlofLinkSlot, 6>;
struct FlofVorgabe {
  FlofZeilenBytes zeile{};
  FlofLinks links{};
};
FlofVorgabe MakeFlofRow(int layout, int order);

// The four key-label fields of a FLOF layout 1..4 (zero-based column and
// width): layout 1 at 3, 13, 23, 33 (7 wide); 2 at 3, 8, 13, 28 (2, 2, 12, 12);
// 3 at 1, 11, 21, 31 (9); 4 at 1, 5, 9, 25 (3, 3, 15, 15).
struct FlofFeld {
  int spalte;
  int breite;
};
const std::array<FlofFeld, 4>& FlofFelder(int layout);

// --- IPv4 text --------------------------------------------------------------

// One octet of a dotted text: takes the part before the first point off the
// text; clears `valid` when the part is not a number below 256.
std::uint8_t NextIPOctet(std::string& text, bool& valid);
// "10.0.0.1" -> {10, 0, 0, 1} (first number in the lowest byte).
std::optional<std::array<std::uint8_t, 4>> StrToIP(std::string_view text);
std::string IPToStr(const std::array<std::uint8_t, 4>& ip);

// --- Files, paths, ticks, merge formula -------------------------------------

// Copies a whole file; the destination is created or replaced whole (written
// beside it and renamed). Copying a file onto itself is refused.
platform::Result<void> FileCopy(const std::filesystem::path& quelle, const std::filesystem::path& ziel);

// Runs a program (argument vector, never a shell) and waits for its end; its
// exit code. When it cannot be started: "Fehler (<code>) beim Ausführen: "
// followed by the command.
platform::Result<int> RunAndWait(const std::filesystem::path& programm, const std::vector<std::string>& args);

// Adds the folder separator when the path does not end with one.
std::string AddBackslash(std::string_view path);
// Milliseconds of a steady clock.
std::uint64_t GetTicks();

void SetMergeFormula(std::string_view formula);
// n = 0: the whole formula; n >= 1: its n-th part between plus signs (empty
// when there are fewer). Without a manager program an empty formula stays empty.
std::string GetMergeFile(int n);

// The outside manager program has no counterpart here: every query answers -1
// ("no manager").
int SendToManager(int code);
// Records the announced code. Returns true when the command line named a
// manager window ("/H:...") that does not exist: the caller beeps.
bool RegisterWithManager(int code, const std::vector<std::string>& args);
// Forgets the announced code.
void NotifyManagerExit();

}  // namespace kavro::teletext
