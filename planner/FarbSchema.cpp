/*
 * Builds the two colour schemes from background colours and flattens a scheme into named keys for
 * storing. mitTextfarben derives each label's text colour from its background, so the tables list
 * backgrounds only. FarbSchema hands out a pointer into the finished tables, and
 * FarbSchluesselListe turns such a record into key and value pairs.
 */
#include "planner/FarbSchema.h"

#include <array>

#include "exchange/WindowsFarbe.h"

namespace kavro::planner {
namespace {

// The schemes fill these fields by position, so reordering them would silently swap colours.
struct Hintergruende {
  std::int32_t Farbe1, Farbe2, FarbeEcke, FarbeHintergrund, FarbeHilfslinie, FarbeManuellStart, FarbeAktuell,
      FarbeMarke;
};

PlanFarben mitTextfarben(const Hintergruende& h) {
  auto text = [](std::int32_t farbe) { return static_cast<std::int32_t>(exchange::TextFarbeFuer(farbe)); };
  PlanFarben f;
  f.Farbe1 = h.Farbe1;
  f.FontFarbe1 = text(h.Farbe1);
  f.Farbe2 = h.Farbe2;
  f.FontFarbe2 = text(h.Farbe2);
  f.FarbeEcke = h.FarbeEcke;
  f.FarbeHintergrund = h.FarbeHintergrund;
  f.FarbeHilfslinie = h.FarbeHilfslinie;
  f.FontFarbeHilfslinie = text(h.FarbeHilfslinie);
  f.FarbeManuellStart = h.FarbeManuellStart;
  f.FontFarbeManuellStart = text(h.FarbeManuellStart);
  f.FarbeAktuell = h.FarbeAktuell;
  f.FontFarbeAktuell = text(h.FarbeAktuell);
  f.FarbeMarke = h.FarbeMarke;
  f.MarkeGroesse = 25;
  f.FarbeHilfslin = 0;  // black, one pixel high
  f.HilfslinieHoehe = 1;
  return f;
}

// Built once on first use and never changed, so pointers from FarbSchema stay valid until the
// program ends. Values are 0x00BBGGRR: 255 is pure red, 16711680 (0xFF0000) pure blue.
const std::array<PlanFarben, kFarbSchemaAnzahl>& schemata() {
  static const std::array<PlanFarben, kFarbSchemaAnzahl> alle = {
      mitTextfarben({8150335, 14727829, 3355616, 16777215, 1636083, 3355616, 3355616, 3355616}),
      // red, green, yellow, white, black, blue, grey, blue
      mitTextfarben({255, 32768, 65535, 16777215, 0, 16711680, 8421504, 16711680}),
  };
  return alle;
}

}  // namespace

const PlanFarben* FarbSchema(int index) {
  if (index < 0 || index >= kFarbSchemaAnzahl) return nullptr;
  return &schemata()[static_cast<std::size_t>(index)];
}

// The names are string literals, so the views outlive the list; the values are copies.
std::vector<FarbSchluessel> FarbSchluesselListe(const PlanFarben& f) {
  return {{"Farbe1", f.Farbe1},
          {"FontFarbe1", f.FontFarbe1},
          {"Farbe2", f.Farbe2},
          {"FontFarbe2", f.FontFarbe2},
          {"FarbeEcke", f.FarbeEcke},
          {"FarbeHintergrund", f.FarbeHintergrund},
          {"FarbeHilfslinie", f.FarbeHilfslinie},
          {"FontFarbeHilfslinie", f.FontFarbeHilfslinie},
          {"FarbeManuellStart", f.FarbeManuellStart},
          {"FontFarbeManuellStart", f.FontFarbeManuellStart},
          {"FarbeAktuell", f.FarbeAktuell},
          {"FontFarbeAktuell", f.FontFarbeAktuell},
          {"FarbeMarke", f.FarbeMarke},
          {"MarkeGroesse", f.MarkeGroesse},
          {"FarbeHilfslin", f.FarbeHilfslin},
          {"HilfslinieHoehe", f.HilfslinieHoehe}};
}

}  // namespace kavro::planner
