#pragma once
// The empty EPG file "@EPG_Data.csv" that a cleared device of controller
// kind 14 gets: first one line per player ("<device>,<letter>", players 1 to
// 4 are "P" to "S"), then per player one line per day 0 (Sunday) to 6:
//   <device>,<letter>,-,<day>,<start hhnnss>,<length hhnnss>,"Autostart","Autostart","Autostart"
// Every day runs "000000" for "240000". Today is split at five minutes from
// now (whole minutes): "000000" for that time, then from that time for the
// rest of the day. When five minutes from now is already tomorrow, today is
// written like the other days. The lines and the file are the EPG file's own
// (EPGDatei).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/Records.h"
#include "platform/Result.h"

namespace kavro::exchange {

inline constexpr const char* kLeereEPGName = "@EPG_Data.csv";

// The file's lines. autostart: the block name (text 890 in the operator's
// language).
std::vector<std::string> LeereEPGZeilen(std::int32_t geraeteNr, std::int32_t playerAnzahl, common::DatumZeit jetzt,
                                        const std::string& autostart);

// Writes the lines into the file.
platform::Result<void> LeereEPGSchreiben(const std::filesystem::path& datei, std::int32_t geraeteNr,
                                         std::int32_t playerAnzahl, common::DatumZeit jetzt,
                                         const std::string& autostart);

}  // namespace kavro::exchange
