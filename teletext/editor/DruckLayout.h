#pragma once
// What goes on which sheet when the print module prints: the grid of page
// cards for a printer page and a scale, and the sheets of the page list.
// Plain numbers, so that the layout is checked without a printer.
#include <optional>
#include <string_view>

namespace kavro::teletext::editor {

// A card is 401 x 364 card pixels, drawn on a 419 x 384 bitmap; on the sheet
// each card takes a cell of 419 x 384 card pixels times the scale.
inline constexpr int kKarteBreite = 401;
inline constexpr int kKarteHoehe = 364;
inline constexpr int kKarteLinie = 335;  // line above the FLOF row
inline constexpr int kZelleBreite = 419;
inline constexpr int kZelleHoehe = 384;
inline constexpr int kSkalaMin = 1;
inline constexpr int kSkalaMax = 64;
inline constexpr int kSkalaNachEinrichten = 2;  // printer setup sets a larger scale back to this

struct KartenRaster {
  int spalten = 0;
  int zeilen = 0;
  int randX = 0;  // printer pixels
  int randY = 0;
  bool brauchbar = false;
  int proBlatt() const { return spalten * zeilen; }
};

// The grid of a printer page of `breite` x `hoehe` pixels at scale `skala`.
KartenRaster RasterFuer(int breite, int hoehe, int skala);

// Sheets for `markiert` cards; 0 when the grid is not usable.
int KartenBlaetter(int markiert, const KartenRaster& raster);

// Steps the scale down by one as long as no card fits (stopping at 1); the
// number of steps is the number of beeps.
struct SkalaAnpassung {
  int skala = kSkalaMin;
  int schritte = 0;
};
SkalaAnpassung PassendeSkala(int breite, int hoehe, int skala);

// Where card `i` (counted from 0 over the printed cards) goes: its sheet
// (from 0), whether a new sheet begins before it, and its top left corner
// and size in printer pixels.
struct KartenPlatz {
  int blatt = 0;
  bool neuesBlatt = false;
  int x = 0;
  int y = 0;
  int breite = 0;
  int hoehe = 0;
};
KartenPlatz PlatzFuer(int i, const KartenRaster& raster, int skala);

// --- Page list ---------------------------------------------------------------

inline constexpr int kZeilenStandard = 72;  // lines per page when none is stored
inline constexpr int kZeilenMax = 255;      // held in one byte

// Lines per page typed into the field: a number 1..255, else nothing.
std::optional<int> ZeilenProSeite(std::string_view text);
// The stored value: 72 for 0 or anything outside 1..255.
int ZeilenOderStandard(int gespeichert);

// Sheets of a list of `eintraege` lines: a sheet is begun only for a line
// that needs it, so a list that fills its last sheet exactly ends there.
int ListenBlaetter(int eintraege, int zeilenProSeite);

// What the list prints around line `i` (1-based) of `n`.
struct ListenZeile {
  int blatt = 1;               // sheet of the line, from 1
  bool kopf = false;           // the sheet's header and column heads come first
  bool blattEnde = false;      // the line fills its sheet: thick line below it
  bool neuesBlatt = false;     // ... and another line follows on a new sheet
  bool tabellenEnde = false;   // the last line, on a sheet it does not fill: thick line below it
};
ListenZeile ListenZeileFuer(int i, int n, int zeilenProSeite);

// Row height and font height of the list on a page `hoehe` pixels high.
struct ListenMasse {
  int zeilenHoehe = 0;
  int fontHoehe = 0;
};
ListenMasse ListenMasseFuer(int hoehe, int zeilenProSeite, double pixelProMmX);

// Millimetres from the sheet's left edge in printer pixels, rounded.
int MmZuPixel(double mm, double pixelProMm);

}  // namespace kavro::teletext::editor
