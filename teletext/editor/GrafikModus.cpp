/*
 * Keeps drawings and copied regions as pixel bitmaps and converts between them and the mosaic
 * characters of a page. Shapes are built from lines, and each pixel passes through a bounds check,
 * so a shape may run over the edge and is simply cut off. Reading the page tests one sextant bit
 * per pixel; writing collects the black pixels of a cell into one character. Red pixels only bound
 * a fill and are not written back.
 */
#include "teletext/editor/GrafikModus.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <cstdlib>
#include <vector>

#include "teletext/ZtEditor.h"

namespace kavro::teletext::editor {

namespace {

// Indexed by row in the cell times two plus column. The value 0x20 is left out because that bit is
// set in every mosaic character and stands for no pixel.
constexpr std::array<std::uint8_t, 6> kBits{0x01, 0x02, 0x04, 0x08, 0x10, 0x40};

bool Innen(Pixel p) { return p.x >= 0 && p.x < kGrafBreite && p.y >= 0 && p.y < kGrafHoehe; }

// Does no check of its own; callers test Innen first or loop within the canvas.
std::size_t Index(Pixel p) { return static_cast<std::size_t>(p.y * kGrafBreite + p.x); }

TafelZelle& Zelle(TafelZellen& zellen, Pixel p) {
  return zellen[static_cast<std::size_t>((p.y / 3) * kSpalten + p.x / 2)];
}

}  // namespace

// The lower limit of 1 prevents a division by zero for tiny cells. Multiplying by 3 before
// dividing keeps heights exact that are not multiples of 3: with cells of 12 x 20, the point (50,
// 45) gives pixel (8, 6). The result is not limited to the canvas.
Pixel PixelAusMaus(int mausX, int mausY, int zellBreite, int zellHoehe) {
  return {mausX / std::max(1, zellBreite / 2), mausY * 3 / std::max(1, zellHoehe)};
}

// Needs coordinates of zero or more, since a negative remainder would index outside the table.
// Pixel (11, 16) has remainders 1 and 1, hence index 3 and bit 0x08.
std::uint8_t SextantBit(Pixel p) { return kBits[static_cast<std::size_t>((p.y % 3) * 2 + p.x % 2)]; }

bool SeitenPixel(const TafelZellen& zellen, Pixel p) {
  if (!Innen(p)) return false;
  const TafelZelle& z = zellen[static_cast<std::size_t>((p.y / 3) * kSpalten + p.x / 2)];
  // Codes 64 to 95 are excluded although they may contain sextant bits. A blank, 32, has none to
  // show.
  const bool zeichen = (z.Zeichen >= 33 && z.Zeichen <= 63) || (z.Zeichen >= 96 && z.Zeichen <= 127);
  return (z.Attr & attr::Mosaik) && zeichen && (z.Zeichen & SextantBit(p));
}

// Outside the canvas reads as white, so Fuellen needs its own bounds test.
std::uint8_t GrafZeichnung::Wert(Pixel p) const { return Innen(p) ? bild_[Index(p)] : Weiss; }

void GrafZeichnung::Setzen(Pixel p, std::uint8_t wert) {
  if (Innen(p)) bild_[Index(p)] = wert;
}

// Both end pixels are drawn, and equal ends give one pixel. From (0, 0) to (3, 1) the error starts
// at 2 and the line takes (0, 0), (1, 0), (2, 1) and (3, 1).
void GrafZeichnung::Linie(Pixel a, Pixel b) {
  // Bresenham over all octants.
  const int dx = std::abs(b.x - a.x), sx = a.x < b.x ? 1 : -1;
  const int dy = -std::abs(b.y - a.y), sy = a.y < b.y ? 1 : -1;
  int fehler = dx + dy;
  for (Pixel p = a;;) {
    Setzen(p);
    if (p == b) break;
    const int e2 = 2 * fehler;
    if (e2 >= dy) {
      fehler += dy;
      p.x += sx;
    }
    if (e2 <= dx) {
      fehler += dx;
      p.y += sy;
    }
  }
}

void GrafZeichnung::Rechteck(Pixel a, Pixel b) {
  Linie(a, {b.x, a.y});
  Linie({b.x, a.y}, b);
  Linie(b, {a.x, b.y});
  Linie({a.x, b.y}, a);
}

// A step covers at most the angle times the larger radius, which the sum of both radii plus 1
// exceeds. A full circle of radius 10 takes 132 steps. Linie joins the rounded points, so no gap
// remains.
void GrafZeichnung::Bogen(double cx, double cy, double rx, double ry, double von, double bis) {
  // Enough steps that neighbouring points are at most a pixel apart.
  const int schritte = std::max(4, static_cast<int>(std::ceil((bis - von) * (rx + ry + 1))));
  auto punkt = [&](int i) {
    const double t = von + (bis - von) * i / schritte;
    return Pixel{static_cast<int>(std::lround(cx + rx * std::cos(t))), static_cast<int>(std::lround(cy + ry * std::sin(t)))};
  };
  Pixel vorher = punkt(0);
  for (int i = 1; i <= schritte; ++i) {
    const Pixel p = punkt(i);
    Linie(vorher, p);
    vorher = p;
  }
}

// Computed in doubles so that odd sizes keep their half pixels: columns 0 to 5 give centre 2.5 and
// radius 2.5, and the curve touches both edges.
void GrafZeichnung::Ellipse(Pixel a, Pixel b) {
  const double x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
  const double y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
  Bogen((x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2, 0, 2 * std::numbers::pi);
}

void GrafZeichnung::RundRechteck(Pixel a, Pixel b) {
  const int x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
  const int y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
  const double rx = (x1 - x0) / 4.0, ry = (y1 - y0) / 4.0;
  constexpr double pi = std::numbers::pi;
  // The corners' arcs end where the straight edges begin.
  Bogen(x1 - rx, y0 + ry, rx, ry, 1.5 * pi, 2 * pi);
  Bogen(x1 - rx, y1 - ry, rx, ry, 0, 0.5 * pi);
  Bogen(x0 + rx, y1 - ry, rx, ry, 0.5 * pi, pi);
  Bogen(x0 + rx, y0 + ry, rx, ry, pi, 1.5 * pi);
  // Rounded inset of the edges: a box from (0, 0) to (40, 20) has radii 10 and 5, so its top edge
  // runs from x 10 to 30.
  const int ex = static_cast<int>(std::lround(rx)), ey = static_cast<int>(std::lround(ry));
  Linie({x0 + ex, y0}, {x1 - ex, y0});
  Linie({x0 + ex, y1}, {x1 - ex, y1});
  Linie({x0, y0 + ey}, {x0, y1 - ey});
  Linie({x1, y0 + ey}, {x1, y1 - ey});
}

void GrafZeichnung::SeiteLaden(const TafelZellen& zellen) {
  for (int y = 0; y < kGrafHoehe; ++y)
    for (int x = 0; x < kGrafBreite; ++x)
      if (SeitenPixel(zellen, {x, y})) bild_[Index({x, y})] = Rot;
}

// Spreads to the four direct neighbours only, so a diagonal chain of pixels is a closed border. A
// start on a red or black pixel does nothing. The explicit stack avoids deep recursion over the
// canvas.
void GrafZeichnung::Fuellen(Pixel start) {
  if (Wert(start) != Weiss || !Innen(start)) return;
  std::vector<Pixel> offen{start};
  while (!offen.empty()) {
    const Pixel p = offen.back();
    offen.pop_back();
    // A pixel can be pushed by several neighbours before it is filled; the later entries end here.
    if (!Innen(p) || bild_[Index(p)] != Weiss) continue;
    bild_[Index(p)] = Schwarz;
    offen.push_back({p.x + 1, p.y});
    offen.push_back({p.x - 1, p.y});
    offen.push_back({p.x, p.y + 1});
    offen.push_back({p.x, p.y - 1});
  }
}

bool GrafZeichnung::HatSchwarz() const {
  return std::find(bild_.begin(), bild_.end(), Schwarz) != bild_.end();
}

// Black pixels at (10, 15) and (11, 16) give 0x01 | 0x08 = 0x09 for row 5, column 5.
std::uint8_t GrafZeichnung::ZellBits(int zeile, int spalte) const {
  std::uint8_t bits = 0;
  for (int dy = 0; dy < 3; ++dy)
    for (int dx = 0; dx < 2; ++dx) {
      const Pixel p{spalte * 2 + dx, zeile * 3 + dy};
      if (Wert(p) == Schwarz) bits |= SextantBit(p);
    }
  return bits;
}

bool GrafClip::Wert(Pixel p) const { return Innen(p) && bild_[Index(p)] != 0; }

void GrafClip::Kopieren(const TafelZellen& zellen, Pixel a, Pixel b) {
  // Cleared before the size test, so marking a single pixel also discards the previous copy.
  Leeren();
  const Pixel von{std::min(a.x, b.x), std::min(a.y, b.y)};
  const Pixel bis{std::max(a.x, b.x), std::max(a.y, b.y)};
  if (von == bis) return;  // one pixel is no region
  for (int y = von.y; y <= bis.y; ++y)
    for (int x = von.x; x <= bis.x; ++x) {
      const Pixel ziel{x - von.x, y - von.y};
      if (Innen(ziel) && SeitenPixel(zellen, {x, y})) bild_[Index(ziel)] = 1;
    }
}

// Empty clip pixels are skipped, so they do not erase what the drawing already holds.
void GrafClip::Zeichnen(GrafZeichnung& z, Pixel bei) const {
  for (int y = 0; y < kGrafHoehe; ++y)
    for (int x = 0; x < kGrafBreite; ++x)
      if (bild_[Index({x, y})]) z.Setzen({bei.x + x, bei.y + y});
}

bool GrafClip::HatPixel() const { return std::find(bild_.begin(), bild_.end(), 1) != bild_.end(); }

int ZeichnungAnwenden(TZtEditEngine& engine, TafelZellen& zellen, const GrafZeichnung& z, bool radierer) {
  int n = 0;
  for (int zeile = 0; zeile < kTextZeilen; ++zeile) {
    for (int spalte = 0; spalte < kSpalten; ++spalte) {
      const std::uint8_t bits = z.ZellBits(zeile, spalte);
      if (bits == 0) continue;
      TafelZelle& zelle = zellen[static_cast<std::size_t>(zeile * kSpalten + spalte)];
      if (radierer) {
        // Only pixels of mosaic cells can be erased; text stays.
        if ((zelle.Attr & attr::Mosaik) && IstMosaikZeichen(zelle.Zeichen)) {
          // The mask never contains 0x20, so the result is still a mosaic character: 0x7F without
          // 0x09 becomes 0x76, and without all six pixels 0x20.
          zelle.Zeichen = static_cast<std::uint8_t>(zelle.Zeichen & ~bits);
          ++n;
        }
        continue;
      }
      // Typed in place: laying the row out as running text would move a
      // cell of an empty row to the margin.
      engine.CursorZeile = zeile * kSpalten;
      engine.CursorSpalte = spalte;
      engine.TypeMosaik(static_cast<std::uint8_t>(0x20 | bits));
      ++n;
    }
  }
  return n;
}

void RegionLoeschen(TafelZellen& zellen, Pixel a, Pixel b) {
  const Pixel von{std::min(a.x, b.x), std::min(a.y, b.y)};
  const Pixel bis{std::max(a.x, b.x), std::max(a.y, b.y)};
  if (von == bis) return;  // one pixel is no region
  // Zelle does not check its index, so the loops are limited to the canvas here.
  for (int y = std::max(von.y, 0); y <= std::min(bis.y, kGrafHoehe - 1); ++y)
    for (int x = std::max(von.x, 0); x <= std::min(bis.x, kGrafBreite - 1); ++x) {
      TafelZelle& zelle = Zelle(zellen, {x, y});
      if ((zelle.Attr & attr::Mosaik) && IstMosaikZeichen(zelle.Zeichen))
        zelle.Zeichen = static_cast<std::uint8_t>(zelle.Zeichen & ~SextantBit({x, y}));
    }
}

}  // namespace kavro::teletext::editor
