#pragma once
// The electronic programme guide of the encoder outputs and the EPG banners.
// For every EPG source of the open plan (a player or an encoder) the plan
// entries of the coming seven days become the lines of "@EPG_Data_<code>.csv"
// (EPGDatei.h has the line); EPGSenden joins them into "@EPG_Data.csv",
// sends it and makes the device reload it. EPGBannerErzeugen turns the EPG
// subtitles of the blocks of EPG-banner encoders into text banners.
//
// [EPG] of the device INI, key "P<n>" for player n, the encoder's code ("A",
// "S0" ...) for an encoder: empty or "0" no EPG; "S" static (the block
// "<EPG>_<code>" every day from 04:00 for 24 hours); "PP<n>" the plan of
// player n; "P<code>" the plan of that source; anything else its own plan.
// Plans are numbered as in the week plan (SenderID): players 0..3, an
// encoder's 2 followed by its content number (265280 for "A").
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace kavro::common {
class cBlockZeiten;
}
namespace kavro::devicelink {
class LinkView;
}

namespace kavro::exchange {

// The source code of an EPG source (player 1..4, or an encoder's content
// number): "P", "Q", "R", "S" for the players, the encoder's code else.
std::string EPGQuellCode(std::int32_t quelle);
// Its key in [EPG]: "P1".."P4", or the encoder's code.
std::string EPGSchluessel(std::int32_t quelle);
// The channel code of a source code (second field of its lines): the code
// itself; "1" for "S0" and "2" for "S1".
std::string EPGKanalCode(const std::string& quellCode);
// The plan number of a code: "P" 0 .. "S" 3; an encoder's 2 followed by its
// content number; 0 for an unknown code.
std::int32_t EPGPlanSenderNr(const std::string& code);
// The plan code an [EPG] value chooses for source code s.
std::string EPGPlanCode(const std::string& quellCode, const std::string& wert);

// The per-source file in the per-PC working folder: "@EPG_Data_<code>.csv".
std::string EPGQuellDateiName(const std::string& quellCode);
inline constexpr const char* kEPGDateiName = "@EPG_Data.csv";

// The day "today" of the EPG and the week plan: the device clock after a first
// connection, else the PC clock (the settable clock of the program).
std::chrono::local_days EPGHeute();

// Writes the per-source file of source code s with its [EPG] value. The error
// text is empty on success.
void EPGDateiERstellen(devicelink::LinkView* gauge, const std::string& quellCode, const std::string& wert,
                       std::string& sError);

// Builds the file of every EPG source of the plan, joins them, sends the
// joined file and reloads the device's EPG; archives a copy. Error text
// empty on success (also when there is nothing to do).
void EPGSenden(devicelink::LinkView* gauge, std::string& sError);

// The first plan entry after (tag, start) of plan number senderNr within a
// week: the rest of that day, the six days after it, then that day up to
// the start. tag 0 takes the day from the date and leaves out the entries
// skipped on that date. Nothing on a device without a week plan (cluster
// size 1) or when the plan has no entry.
std::unique_ptr<common::cBlockZeiten> BlockZeitenAbfragen(std::int32_t tag, std::int32_t start,
                                                          std::int32_t senderNr, std::chrono::local_days datum);
// The last entry of the nearest day before tag (going back, tag itself
// last).
std::unique_ptr<common::cBlockZeiten> LetzteBlockZeitDavor(std::int32_t tag, std::int32_t senderNr);

// Remakes the text banners of the EPG-banner encoders whose blocks' EPG
// subtitles changed (or whose banner settings were changed: force flag).
void EPGBannerErzeugen(std::string& sError);

}  // namespace kavro::exchange
