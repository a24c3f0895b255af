/*
 * Draws mosaics and marks as filled rectangles on a blank glyph from Leer, with every measure
 * derived from the cell size so that one set of rules serves all sizes.
 */
#include "teletext/fontgen/ZtMosaik.h"

#include <algorithm>

namespace kavro::teletext::fontgen {

namespace {

// The right and lower edges are exclusive, and everything is clipped to the cell.
void fill(FntGlyph& g, int h, int x0, int y0, int x1, int y1) {
  for (int y = std::max(y0, 0); y < std::min(y1, h); ++y) {
    for (int x = std::max(x0, 0); x < std::min(x1, g.width); ++x) g.pixels[static_cast<std::size_t>(y * g.width + x)] = 1;
  }
}

}  // namespace

FntGlyph Leer(int w, int h) {
  FntGlyph g;
  g.width = w;
  g.pixels.assign(static_cast<std::size_t>(w * h), 0);
  return g;
}

FntGlyph Mosaik(int code, bool getrennt, int w, int h) {
  FntGlyph g = Leer(w, h);
  const int xs[3] = {0, (w + 1) / 2, w};
  // The middle row takes the remainder: h = 16 gives 0, 5, 11, 16.
  const int ys[4] = {0, (h + 1) / 3, h - (h + 1) / 3, h};
  // Separated blocks lose this strip at the left and bottom, 1 pixel each at 10x12.
  const int gx = getrennt ? std::max(1, w / 6) : 0;
  const int gy = getrennt ? std::max(1, h / 12) : 0;
  // Bit 0x20 is left out because it carries no block. Code 0x35 fills the left column.
  const int bits[6] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x40};
  for (int i = 0; i < 6; ++i) {
    if (!(code & bits[i])) continue;
    const int col = i % 2;
    const int row = i / 2;
    fill(g, h, xs[col] + gx, ys[row], xs[col + 1], ys[row + 1] - gy);
  }
  return g;
}

FntGlyph Marke(int code, int w, int h) {
  FntGlyph g = Leer(w, h);
  const int t = std::max(1, h / 12);  // line thickness
  const int unten = h - 2 * t;
  switch (code) {
    case 27:  // end of a field: a short stroke down and to the left
      fill(g, h, 0, h / 2, t, unten + t);
      break;
    case 28: {  // a small downward wedge in the middle of the cell
      const int top = h / 3;
      const int rows = h / 3;
      for (int r = 0; r < rows; ++r) {
        // Half width per row; a 10x12 cell gives 5, 3, 2, 1.
        const int half = (w / 2) * (rows - r) / rows;
        fill(g, h, w / 2 - half, top + r, w / 2 + half, top + r + 1);
      }
      break;
    }
    case 29:  // left bracket
      fill(g, h, t, h / 2, 2 * t, unten + t);
      fill(g, h, t, unten, w, unten + t);
      break;
    case 30:  // right bracket
      fill(g, h, w - 2 * t, h / 2, w - t, unten + t);
      fill(g, h, 0, unten, w - t, unten + t);
      break;
    case 31: {  // Tab filler: a dot in the middle
      const int d = std::max(2, w / 5);
      fill(g, h, (w - d) / 2, (h - d) / 2, (w + d) / 2, (h + d) / 2);
      break;
    }
    default:
      break;
  }
  return g;
}

}  // namespace kavro::teletext::fontgen
