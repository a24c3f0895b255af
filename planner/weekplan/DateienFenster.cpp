/*
 * Places the block files window from measurements passed in, and tells which cells have one.
 */
#include "planner/weekplan/DateienFenster.h"

namespace kavro::planner::weekplan {

FensterPunkt DateienFensterLage(const DateienFensterMasse& m) {
  FensterPunkt p;
  p.Oben = m.MenueY;
  if (m.ArbeitsflaecheUnten < p.Oben + m.Hoehe)
    p.Oben = m.HauptOben + m.ScrollBox1Oben + m.PanBlockOben - m.Hoehe + 55;
  p.Links = m.HauptLinks + m.PanBlockLinks;
  // Applied last; a window wider than the screen gets a negative Links.
  if (m.BildschirmBreite < p.Links + m.Breite) p.Links = m.BildschirmBreite - m.Breite;
  return p;
}

bool DateienFensterFuer(const TTabellenObject* zelle) { return zelle && zelle->ID != 0 && zelle->BlockID != 0; }

}  // namespace kavro::planner::weekplan
