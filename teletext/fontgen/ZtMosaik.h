#pragma once
// Glyphs of the teletext font drawn by rule: the 64 mosaic characters
// (contiguous and separated) and the marks at codes 26..31.
#include "teletext/ZtFon.h"

namespace kavro::teletext::fontgen {

// A blank glyph of the cell size.
FntGlyph Leer(int w, int h);
// The mosaic of a G1 code (0x20-0x3F, 0x60-0x7F): bit 0 top left, 1 top
// right, 2 middle left, 3 middle right, 4 bottom left, 6 bottom right.
FntGlyph Mosaik(int code, bool getrennt, int w, int h);
// The marks: 27 end of a FLOF field, 28 lower row of a double-height pair
// (also the margin mark), 29 / 30 left / right bracket under a FLOF field
// (30 also the movie-row mark), 31 the Tab filler; 26 stays blank.
FntGlyph Marke(int code, int w, int h);

}  // namespace kavro::teletext::fontgen
