#pragma once
// The device-type dialog's choices and what they mean: the preset from a
// device's known values and, after OK, the controller kind, device code,
// cluster size and player type the choices stand for.
#include <cstdint>

#include "common/Records.h"
#include "planner/settings/GeraeteTabZustand.h"

namespace kavro::planner::settings {

// The items of the three lists: model (cmbTyp: "QUNA", "QUNA HD-TV",
// "QUNA 4", "ZUVARO", "QUNA 4 C"), memory (cmbGeraetFB: 0 "Mini", 1 "Profi")
// and player (cmbPlayertyp: "MPEG 2", "H.264 Audio: MP2", "H.264 Audio: AC3").
struct TypAuswahl {
  int Typ = 0;
  int Speicher = 0;
  int Player = 0;
  // The player type has an item of its own: only then is "PlayerTyp" written
  // before the dialog is shown.
  bool PlayerSchreiben = false;
};

// What the device brings: its controller kind and cluster size, the device
// code of its section and its player type.
TypAuswahl TypVorbelegen(std::int32_t controlerArt, std::int32_t devCode, std::int32_t clustergroesse,
                         common::TPlayerTyp player);

// The values of the confirmed choices; the controller kind is kept for the
// models "ZUVARO" and "QUNA 4 C".
GewaehlterTyp TypUebernehmen(const TypAuswahl& auswahl, std::int32_t bisherigeControlerArt);

}  // namespace kavro::planner::settings
