// The device profile of the simulated device: what it reports of itself in
// its status answer ("STAT"): players and their types, encoders, teletext
// pages, memory (cluster) size, standard picture. With a profile the device
// also plays out the play script it holds (FakePlayout.h).
//
// The same option names serve the command line ("--players 2") and a
// profile file ("players = 2", one option a line; "[section]" lines and
// lines beginning with ";" or "#" are skipped). `profileOptionHelp` lists
// them.
#pragma once

#include "FakePlayout.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kavro::fakecoder {

using Bytes = std::vector<std::uint8_t>;

struct PlayerProfile {
    // Low byte of the player's slot word: 0x1F MPEG-2, 0x2F H.264 with
    // MPEG-1 audio, 0x3F H.264 with AC3, 0x5F H.265, 0x9F PMT.
    std::uint8_t type = 0x1F;
    std::uint8_t slot = 2;  // bits 16-18 of the slot word; above 1: the player carries teletext
    bool off = false;       // reported with state 6: the player does not run
};

struct DeviceProfile {
    std::vector<PlayerProfile> players{PlayerProfile{}};  // 1 to 4
    // Encoder inputs "A".."D" with a logo inserter (bits 8-9 of their slot words).
    std::string encoders = "ABCD";
    // The operating mode byte: 0 and 3 are devices without encoders (no EPG).
    std::uint8_t encoderByte = 1;
    std::uint16_t pages = 200;        // teletext pages; 65535: no teletext
    std::uint16_t clusterBits = 24;   // the cluster is 2^bits bytes: 24 is 16 MiB
    std::uint16_t standardPicture = 0;  // 0 means picture number 1
    std::uint8_t statusFlags = 1;     // bit 0: the first flag of the state word
};

// Applies one option of the profile; false with a message for an unknown
// name or a value it cannot take.
bool applyProfileOption(DeviceProfile& profile, const std::string& name, const std::string& value, std::string* error);
bool isProfileOption(const std::string& name);
// Lines "name = value" of a profile file; the other options of the device
// (type, firmware, ...) are handed to `other` (false there: unknown).
bool readProfileFile(const std::string& path, DeviceProfile& profile,
                     const std::function<bool(const std::string&, const std::string&, std::string*)>& other,
                     std::string* error);
// The profile options with their defaults, for "--help".
std::string profileOptionHelp();

// The twelve slot words the profile gives.
std::vector<std::uint32_t> slotWords(const DeviceProfile& profile);
// One 240-byte status block of a player (index 0 first); the first player's
// block carries the device-wide values.
Bytes statusBlock(const DeviceProfile& profile, std::size_t player, const PlayerNow& now);

}  // namespace kavro::fakecoder
