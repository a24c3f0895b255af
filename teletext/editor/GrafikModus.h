#pragma once
// Graphics mode: an 80 x 69 pixel canvas over the 40 x 23 mosaic cells of a
// page (two pixels across and three down per cell). Shapes are drawn into a
// drawing and then written into the page as mosaic characters; the eraser
// clears pixels of mosaic cells only.
#include <array>
#include <cstdint>

#include "teletext/TafelZelle.h"

namespace kavro::teletext {
class TZtEditEngine;
}

namespace kavro::teletext::editor {

inline constexpr int kGrafBreite = 80;
inline constexpr int kGrafHoehe = 69;

struct Pixel {
  int x = 0;
  int y = 0;
  friend bool operator==(const Pixel&, const Pixel&) = default;
};

// The pixel under a mouse point for a cell size.
Pixel PixelAusMaus(int mausX, int mausY, int zellBreite, int zellHoehe);
// The sextant bit of a pixel within its cell: 0x01 0x02 / 0x04 0x08 / 0x10 0x40.
std::uint8_t SextantBit(Pixel p);
// A character that holds sextant bits (32..63 or 96..127).
inline bool IstMosaikZeichen(std::uint8_t c) { return (c >= 32 && c <= 63) || (c >= 96 && c <= 127); }
// A pixel the page shows: its cell is in mosaic mode and its character (33..63
// or 96..127) has the pixel's bit.
bool SeitenPixel(const TafelZellen& zellen, Pixel p);

// The drawing: 0 white (empty), 1 black (drawn), 2 red (the page's own pixels,
// loaded for the fill tool).
class GrafZeichnung {
 public:
  static constexpr std::uint8_t Weiss = 0, Schwarz = 1, Rot = 2;
  GrafZeichnung() { Leeren(); }
  void Leeren() { bild_.fill(Weiss); }
  std::uint8_t Wert(Pixel p) const;
  void Setzen(Pixel p, std::uint8_t wert = Schwarz);
  void Linie(Pixel a, Pixel b);
  void Rechteck(Pixel a, Pixel b);
  // The ellipse inside the box of two corners.
  void Ellipse(Pixel a, Pixel b);
  // A rectangle whose corners are quarters of an ellipse half as wide and
  // half as high as the rectangle.
  void RundRechteck(Pixel a, Pixel b);
  // The page's pixels in red.
  void SeiteLaden(const TafelZellen& zellen);
  // Fills in black the white area connected to the start pixel.
  void Fuellen(Pixel start);
  bool HatSchwarz() const;
  // Sextant bits of the black pixels in a cell.
  std::uint8_t ZellBits(int zeile, int spalte) const;

 private:
  // The arc of the ellipse around a centre with radii rx, ry from angle
  // `von` to `bis` (radians, y downwards), as joined lines.
  void Bogen(double cx, double cy, double rx, double ry, double von, double bis);
  std::array<std::uint8_t, kGrafBreite * kGrafHoehe> bild_{};
};

// The clip bitmap: the last copied region, at its top-left corner.
class GrafClip {
 public:
  GrafClip() { Leeren(); }
  void Leeren() { bild_.fill(0); }
  bool Wert(Pixel p) const;
  // Copies the page's mosaic pixels of a region (corners in any order); a
  // region of one pixel leaves the clip empty.
  void Kopieren(const TafelZellen& zellen, Pixel a, Pixel b);
  // Its pixels drawn black into a drawing with the top-left corner at `bei`.
  void Zeichnen(GrafZeichnung& z, Pixel bei) const;
  // At least one pixel anywhere in the 80 x 69.
  bool HatPixel() const;

 private:
  std::array<std::uint8_t, kGrafBreite * kGrafHoehe> bild_{};
};

// Writes the drawing into the page: with the eraser, the black pixels are
// cleared from mosaic cells; otherwise each cell with black pixels gets the
// mosaic character 0x20 OR its bits typed in place at its own column (added
// to the mosaic already there, a mosaic code put into the free cell before
// it). The number of cells touched.
int ZeichnungAnwenden(TZtEditEngine& engine, TafelZellen& zellen, const GrafZeichnung& z, bool radierer);

// Clears every pixel of a region (corners in any order) in the mosaic cells.
void RegionLoeschen(TafelZellen& zellen, Pixel a, Pixel b);

}  // namespace kavro::teletext::editor
