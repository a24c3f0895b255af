#pragma once
// The two colour schemes of the week plan ("Schema 1", "Schema 2"): the
// background colours of the plan's rows and marks, the time mark and the
// helper line. The settings dialog applies a scheme on request; the main
// window applies scheme 1 when a PC has no colours yet. Colours are Windows
// colour values (0x00BBGGRR) as the per-PC settings store them.
#include <cstdint>
#include <string_view>
#include <vector>

namespace kavro::planner {

// Every colour the program settings page and the week plan share, with the
// text colours of the rows that carry a label.
struct PlanFarben {
  std::int32_t Farbe1 = 0;
  std::int32_t FontFarbe1 = 0;
  std::int32_t Farbe2 = 0;
  std::int32_t FontFarbe2 = 0;
  std::int32_t FarbeEcke = 0;
  std::int32_t FarbeHintergrund = 0;
  std::int32_t FarbeHilfslinie = 0;
  std::int32_t FontFarbeHilfslinie = 0;
  std::int32_t FarbeManuellStart = 0;
  std::int32_t FontFarbeManuellStart = 0;
  std::int32_t FarbeAktuell = 0;
  std::int32_t FontFarbeAktuell = 0;
  std::int32_t FarbeMarke = 0;
  std::int32_t MarkeGroesse = 25;
  std::int32_t FarbeHilfslin = 0;  // the helper line itself
  std::int32_t HilfslinieHoehe = 1;
};

inline constexpr int kFarbSchemaAnzahl = 2;

// Scheme 1 (index 0) or 2 (index 1), text colours by contrast; nullptr for
// any other index.
const PlanFarben* FarbSchema(int index);

// One key of [Einstellungen] with its value.
struct FarbSchluessel {
  std::string_view Name;
  std::int32_t Wert;
};

// The 16 keys a scheme writes, in the order written: Farbe1, FontFarbe1,
// Farbe2, FontFarbe2, FarbeEcke, FarbeHintergrund, FarbeHilfslinie,
// FontFarbeHilfslinie, FarbeManuellStart, FontFarbeManuellStart,
// FarbeAktuell, FontFarbeAktuell, FarbeMarke, MarkeGroesse, FarbeHilfslin,
// HilfslinieHoehe.
std::vector<FarbSchluessel> FarbSchluesselListe(const PlanFarben& farben);

}  // namespace kavro::planner
