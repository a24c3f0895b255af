#pragma once
// The colours the week plan is drawn in, as read from the per-PC settings
// ([Einstellungen]), and the colours of the eight day headers derived from
// them. Colours are Windows colour values (0x00BBGGRR).
#include <array>
#include <cstdint>
#include <optional>

#include "planner/FarbSchema.h"

namespace kavro::exchange {
class BenutzerEinstellungen;
}

namespace kavro::planner::weekplan {

// Fixed marks of a row's start mode.
inline constexpr std::int32_t kFarbeNachClipende = 0xFF00FF;   // magenta
inline constexpr std::int32_t kFarbeNachBlockende = 0x0080FF;  // orange

struct PlanAnzeigeFarben {
  std::int32_t Farbe1 = 0xFFFFFF;
  std::int32_t FontFarbe1 = 0;
  std::int32_t Farbe2 = 0xBFFFBF;
  std::int32_t FontFarbe2 = 0;
  std::int32_t FarbeEcke = 0x00FF00;
  std::int32_t FarbeHintergrund = 0xF0FBFF;
  std::int32_t FarbeHilfslinie = 0x008000;
  std::int32_t FontFarbeHilfslinie = 0xFFFFFF;
  std::int32_t FarbeManuellStart = 0xFFFF00;
  std::int32_t FontFarbeManuellStart = 0;
  std::int32_t FarbeAktuell = 0x00FFFF;
  std::int32_t FontFarbeAktuell = 0;
  std::int32_t FarbeIgnoriert = 0xC0C0C0;
};

// Reads the plan colours; each text colour defaults to the contrast colour
// of its background. Nothing when Farbe1 was never set (a first start).
std::optional<PlanAnzeigeFarben> PlanFarbenLesen(const exchange::BenutzerEinstellungen& ini);

// Writes every key of a colour scheme (a first start without the settings
// dialog at hand gets scheme 1 this way). False when a write failed.
bool SchemaSchreiben(exchange::BenutzerEinstellungen& ini, const PlanFarben& schema);

struct KopfFarbe {
  std::int32_t Hintergrund = 0;
  std::int32_t Text = 0;
  friend bool operator==(const KopfFarbe&, const KopfFarbe&) = default;
};

// Header k (1..8, index k - 1): Farbe1 on even k, Farbe2 on odd k; header 8
// (today's weekday a week ahead) takes the colours of today's header
// (heuteTag 1..7).
std::array<KopfFarbe, 8> KopfFarben(const PlanAnzeigeFarben& farben, std::int32_t heuteTag);

}  // namespace kavro::planner::weekplan
