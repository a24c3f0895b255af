/*
 * Translates between device values and list items in both directions. TypVorbelegen presets the
 * dialog, and TypUebernehmen turns the confirmed items back into values.
 */
#include "planner/settings/GeraeteTypWahl.h"

namespace kavro::planner::settings {

TypAuswahl TypVorbelegen(std::int32_t controlerArt, std::int32_t devCode, std::int32_t clustergroesse,
                         common::TPlayerTyp player) {
  TypAuswahl a;
  a.Typ = controlerArt == 14 ? 1 : 0;
  // The device code overrides the controller kind: kind 14 with code 205 ends as item 2, not 1.
  if (devCode == 205) a.Typ = 2;
  if (devCode == 211) a.Typ = 3;
  if (devCode == 209) a.Typ = 4;
  a.Speicher = clustergroesse == 16 ? 1 : 0;
  const int p = static_cast<int>(player);
  a.PlayerSchreiben = p >= 1 && p <= 3;
  a.Player = a.PlayerSchreiben ? p - 1 : 0;
  return a;
}

GewaehlterTyp TypUebernehmen(const TypAuswahl& a, std::int32_t bisherigeControlerArt) {
  GewaehlterTyp t;
  switch (a.Typ) {
    case 0: t.ControlerArt = 12; break;
    case 1:
    case 2: t.ControlerArt = 14; break;
    default: t.ControlerArt = bisherigeControlerArt; break;
  }
  switch (a.Typ) {
    case 2: t.DevCode = 205; break;
    case 3: t.DevCode = 211; break;
    case 4: t.DevCode = 209; break;
    // Code 1 matches none of the codes tested in TypVorbelegen, so there the controller kind
    // decides between items 0 and 1.
    default: t.DevCode = 1; break;
  }
  t.Clustergroesse = a.Speicher == 1 ? 16 : 1;
  t.PlayerTyp = a.Player >= 0 && a.Player <= 2 ? static_cast<common::TPlayerTyp>(a.Player + 1) : common::TPlayerTyp::P_None;
  return t;
}

}  // namespace kavro::planner::settings
