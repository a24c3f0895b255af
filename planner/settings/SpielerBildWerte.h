#pragma once
// What the channel-picture page shows for one player of a device: the
// picture format choice and the still- and channel-picture settings read
// from the device list, with their defaults.
#include <cstdint>

#include "common/Records.h"
#include "planner/settings/BildFormatWahl.h"

namespace kavro::planner::settings {

struct SpielerBildWerte {
  FormatListe Format;
  bool BreitBilderNichtAbschneiden = false;  // the stored switch inverted
  std::int32_t GrafikFarbe = 0;
  std::int32_t KanalBildFarbe = 0;
  std::int32_t GrafikRahmen = 0;
  std::int32_t KanalBildRahmen = 54;
  std::int32_t GrafikStandzeit = 75;      // frames, rounded
  std::int32_t KanalBildStandzeit = 500;  // frames, rounded
};

// Reads [Geraet<sektion>] of the device list for the player (1-based; player
// 1 has no key suffix). Defaults when the device list is not loaded.
SpielerBildWerte SpielerBildWerteLesen(std::int32_t sektion, std::int32_t playerNr, std::int32_t controlerArt,
                                       common::TPlayerTyp typ);

}  // namespace kavro::planner::settings
