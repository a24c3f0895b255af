#pragma once
// Checks that depend on the current device: the firmware text, the standard
// pictures of the players, channel-picture sizes, the clip limit, the space
// a send needs and whether a picture may be a player's standard picture.
#include <cstdint>
#include <string>
#include <vector>

#include "common/Records.h"

namespace kavro::common {

// Clips a device with code 211 holds at most.
inline constexpr std::int32_t ClipGrenze = 1000;

// "%d.%.2X" (high byte, low byte) for device codes 192, 193, 196, 197, 200,
// 201, 204, 205, 208-211; "%d.%.2d" for the others.
std::string FirmwareVersionInString(std::uint16_t firmware, std::int32_t devCode);

// The item is the standard picture of one of the players.
bool IstStandardbild(std::int32_t datenID);

// 265 for SD 4:3 (GrafikFormat 256), else 354.
std::int32_t KanalbildVorschauBreite();
// Own layout: 500 and 768 for SD 4:3, else 900 and 1920; standard layout:
// 768 and 768 for SD 4:3, else 1446 and 1920.
void KanalbildGroesse(bool eigenesLayout, std::int32_t& erste, std::int32_t& zweite);

// Device code 211 only: the device memory list + n items, less the distinct
// positive standard pictures of the players, reach the clip limit.
bool ClipGrenzeErreicht(std::int32_t n);

// MiB that the pending send of these files needs on the device: the
// thumbnail table's file and the page files, in clusters.
std::int64_t PlatzbedarfBerechnen(const std::vector<std::string>& dateien);

// Whether the item may be the standard picture of a player of that type; on
// false the reason is in fehler (the size error leaves the result false but
// still checks the format).
bool StandardLogoPruefen(std::int32_t datenID, TPlayerTyp typ, std::string& fehler);

}  // namespace kavro::common
