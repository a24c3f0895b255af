#pragma once
// What the device tells of its players and how the session sets them up:
// the player type from a slot-mode word, the players from the state words of
// the play status (or of the stored PlayerStatus), the players of a device
// worked on without a connection, the cluster size, whether teletext is in
// use and which encoders are active. Plain functions; the connect routine
// puts their results into the current device.
#include "common/Records.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kavro::exchange {

using SlotWortListe = std::array<std::uint32_t, 12>;

// State word of a player that does not run.
inline constexpr std::uint16_t kPlayerAus = 6;

// Low 8 bits 0x9F PMT; else low 7 bits 0x1F MPEG-2, 0x2F H.264/MPEG-1 audio,
// 0x3F H.264/AC3, 0x5F H.265; any other value keeps `bisher`.
common::TPlayerTyp PlayerTypAusSlotwort(std::uint32_t wort, common::TPlayerTyp bisher);

// Several players (the newer family from the status firmware on): every
// player whose state word is not 6, numbered by its place, its type from
// slot word 4 + place and its slot value from bits 16-18 of that word.
// Otherwise one player (type 1 for controller kind 12, else `playerTyp`;
// slot value 2 when teletext is edited), or none when the first state word
// is 6.
std::vector<common::RPlayer> PlayerAufstellen(bool mehrerePlayer, const std::vector<std::uint16_t>& zustaende,
                                              const SlotWortListe& slot, std::int32_t controlerArt,
                                              common::TPlayerTyp playerTyp, bool videotextBearbeiten);

// Without a connection: two players for device code 209, four for 211, else
// one; all of the given type.
std::vector<common::RPlayer> PlayerOhneVerbindung(std::int32_t devCode, common::TPlayerTyp playerTyp);

// Cluster size in MiB: 16 for device codes 208-211; otherwise 2^clusterBits
// bytes in whole MiB, where 0 counts as 1 and any value but 1 becomes 16.
std::int32_t ClustergroesseMiB(std::int32_t devCode, std::uint16_t clusterBits);

// Teletext is in use when a player's slot value is above 1 or bits 16-18 of
// slot word 0, 1, 2, 3, 8 or 9 are above 1.
bool VideotextInBenutzung(const std::vector<common::RPlayer>& player, const SlotWortListe& slot);

// Encoders "A".."D" (65280-65283): active when the firmware allows logos and
// bits 8-9 of slot word 0..3 equal 1.
std::vector<common::REncoder> EncoderAufstellen(const SlotWortListe& slot, bool logoFirmware);

// Comma lists of the per-device INI (SlotModus, PlayerStatus).
std::string ZahlenListe(const std::vector<std::uint32_t>& werte);
std::vector<std::uint32_t> ZahlenListeLesen(std::string_view text);

}  // namespace kavro::exchange
