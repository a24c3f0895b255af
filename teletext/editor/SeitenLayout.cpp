/*
 * Stacks the ruler, the page box and the optional FLOF panel from top to bottom, each placed from
 * the lower edge of the one before.
 */
#include "teletext/editor/SeitenLayout.h"

#include <algorithm>

namespace kavro::teletext::editor {

SeitenLayout SeitenLayoutFuer(int w, int h, bool flof) {
  SeitenLayout l;
  l.lineal = {0, 0, 21 * w + 2, h + 5};
  l.seite = {0, l.lineal.unten() + 2, 40 * w + 2, 23 * h};
  // Without FLOF the area has no size, so it adds nothing to the column's width.
  l.flof = flof ? Flaeche{0, l.seite.unten() + 4, 40 * w + 2, 2 * h + 6} : Flaeche{0, l.seite.unten(), 0, 0};
  l.breite = std::max({l.lineal.breite, l.seite.breite, l.flof.breite});
  l.hoehe = flof ? l.flof.unten() : l.seite.unten();
  return l;
}

int EditorZellHoehe(int fontHoehe) { return fontHoehe == 24 ? 22 : fontHoehe; }

}  // namespace kavro::teletext::editor
