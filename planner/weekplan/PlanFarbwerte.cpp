/*
 * Reads the plan colours from the settings, writes a colour scheme there, and derives the colours
 * of the eight day headers from the two alternating plan colours.
 */
#include "planner/weekplan/PlanFarbwerte.h"

#include "exchange/BenutzerEinstellungen.h"

namespace kavro::planner::weekplan {

std::optional<PlanAnzeigeFarben> PlanFarbenLesen(const exchange::BenutzerEinstellungen& ini) {
  namespace k = exchange::ini;
  PlanAnzeigeFarben f;
  f.Farbe1 = ini.Farbe(k::Farbe1);
  // This one key speaks for the whole scheme; the others are not tested.
  if (f.Farbe1 == -1) return std::nullopt;
  f.FontFarbe1 = ini.TextFarbe(k::Farbe1);
  f.Farbe2 = ini.Farbe(k::Farbe2);
  f.FontFarbe2 = ini.TextFarbe(k::Farbe2);
  f.FarbeEcke = ini.Farbe(k::FarbeEcke);
  f.FarbeHintergrund = ini.Farbe(k::FarbeHintergrund);
  f.FarbeHilfslinie = ini.Farbe(k::FarbeHilfslinie);
  f.FontFarbeHilfslinie = ini.TextFarbe(k::FarbeHilfslinie);
  f.FarbeManuellStart = ini.Farbe(k::FarbeManuellStart);
  f.FontFarbeManuellStart = ini.TextFarbe(k::FarbeManuellStart);
  f.FarbeAktuell = ini.Farbe(k::FarbeAktuell);
  f.FontFarbeAktuell = ini.TextFarbe(k::FarbeAktuell);
  f.FarbeIgnoriert = ini.Farbe(k::FarbeIgnoriert);
  return f;
}

bool SchemaSchreiben(exchange::BenutzerEinstellungen& ini, const PlanFarben& schema) {
  bool ok = true;
  // The write stands left of the &&, so one failed key does not keep the others from being
  // written, yet the result stays false.
  for (const FarbSchluessel& s : FarbSchluesselListe(schema))
    ok = ini.schreiben(exchange::ini::Farbe1.sektion, s.Name, s.Wert) && ok;
  return ok;
}

std::array<KopfFarbe, 8> KopfFarben(const PlanAnzeigeFarben& farben, std::int32_t heuteTag) {
  std::array<KopfFarbe, 8> k;
  for (int i = 1; i <= 8; ++i)
    k[i - 1] = i % 2 == 0 ? KopfFarbe{farben.Farbe1, farben.FontFarbe1} : KopfFarbe{farben.Farbe2, farben.FontFarbe2};
  // Example: with heuteTag 3, header 8 takes Farbe2 from header 3 instead of its own even Farbe1;
  // outside 1..7 it keeps Farbe1.
  if (heuteTag >= 1 && heuteTag <= 7) k[7] = k[heuteTag - 1];
  return k;
}

}  // namespace kavro::planner::weekplan
