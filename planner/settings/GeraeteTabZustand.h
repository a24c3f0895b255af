#pragma once
// The device tab's state between its events: whether a field was edited
// since the device was loaded or saved, whether a device is being loaded
// into the fields (those edits do not count), whether a new device is being
// entered, which device was loaded last, and the device type chosen for a
// virtual device. Plain data with the few rules that tie it together.
#include <cstdint>

#include "common/Records.h"

namespace kavro::planner::settings {

// The device type chosen through the type button; 0 (P_None) = not chosen.
struct GewaehlterTyp {
  std::int32_t ControlerArt = 0;
  std::int32_t Clustergroesse = 0;
  std::int32_t DevCode = 0;
  common::TPlayerTyp PlayerTyp = common::TPlayerTyp::P_None;
};

struct GeraeteTabZustand {
  bool AenderungOffen = false;  // pending change
  bool Laedt = false;           // a device is being loaded into the fields
  bool NeuesGeraet = false;
  std::int32_t LetzterIndex = -1;  // index into the device array of the device loaded last
  std::int32_t Sektion = -1;       // its section number n of [Geraet<n>]; -1 = none
  GewaehlterTyp Typ;

  // Every edit of a device field.
  void FeldGeaendert() { AenderungOffen = true; }

  // Loading a listed device into the fields: the chosen type values go, the
  // device becomes the loaded one and is no longer new.
  void LadenBeginnen(std::int32_t index, std::int32_t sektion) {
    Typ.ControlerArt = 0;
    Typ.Clustergroesse = 0;
    Typ.DevCode = 0;
    Laedt = true;
    LetzterIndex = index;
    Sektion = sektion;
    NeuesGeraet = false;
  }
  // The fields hold the device: what loading changed is no edit.
  void LadenBeenden() {
    Laedt = false;
    AenderungOffen = false;
  }

  // The dialog is shown: nothing is pending yet.
  void DialogGezeigt() { AenderungOffen = false; }

  // The Save button (checked every 100 ms): on while an edit is pending and
  // no device is being loaded, or while a new device is being entered.
  bool SpeichernAktiv() const { return (AenderungOffen && !Laedt) || NeuesGeraet; }
};

}  // namespace kavro::planner::settings
