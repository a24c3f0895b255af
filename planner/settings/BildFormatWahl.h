#pragma once
// The picture format choice of a player on the channel-picture page: which
// entries the list offers, which one a stored value selects, the default
// channel-picture border, and what a choice stores.
//
// Devices of controller kind 12 have no "HD" entry, so their list starts at
// "SD 16:9" and the stored value v selects entry v - 1; an H.265 player has
// "UHD" alone. The stored value is always 0 = HD/UHD, 1 = SD 16:9, 2 = SD 4:3.
#include <cstdint>
#include <optional>
#include <vector>

#include "common/Records.h"

namespace kavro::planner::settings {

struct FormatListe {
  std::vector<int> Texte;            // text numbers of the entries
  int Eintrag = 0;                   // the entry the stored value selects
  std::int32_t KanalbildRahmen = 54; // default channel-picture border width
};

// gespeichert: "GrafikFormat" + suffix of the player, none when missing.
FormatListe FormatListeFuer(std::int32_t controlerArt, common::TPlayerTyp typ, std::optional<std::int32_t> gespeichert);

struct FormatWahl {
  std::int32_t Gespeichert = 0;  // the value written to "GrafikFormat" + suffix
  std::int32_t Code = 768;       // the session's format code: 768, 512, 256
};
// The entry chosen in a list of `eintraege` entries.
FormatWahl FormatAusEintrag(int eintrag, int eintraege);

// A stored "GrafikFormat" as the session's format code (0 768, 1 512, 2 256,
// anything else 0).
std::int32_t FormatCodeAusWert(std::int32_t wert);

}  // namespace kavro::planner::settings
