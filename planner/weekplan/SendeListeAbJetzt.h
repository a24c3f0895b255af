#pragma once
// Today's part of the play script the PC last wrote for the chosen player:
// one entry per block start line of today ("!<day>-hh:mm:ss:ff ... /ID:<n>")
// with the item lines that follow it, and the play section ("#PLAY" up to
// "#END") that the script writer reuses when it does not recompute the plan.
// Day digits count Sunday as 0, Monday 1 .. Saturday 6.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/Records.h"

namespace kavro::planner::weekplan {

struct HeutigeSendeliste {
  std::vector<common::RSendeListeAbJetzt> Eintraege;
  std::vector<std::string> PlaySektionZeilen;
};

// The script's day digit of a plan weekday (1 Monday .. 7 Sunday): 1..6, Sunday 0.
int SkriptTagZiffer(std::int32_t wochentag);

// Reads the lines of a script (the first line, its header, is never read).
// A start line whose script number is no number is skipped with its items.
HeutigeSendeliste SendeListeAbJetztLesen(const std::vector<std::string>& zeilen, int tagZiffer);

// The script of week plan senderID in the working folder: "PlaySCR.dat" for
// plan 0, "PlaySCR_<n+1>.dat" for 1..9,999, found without case; nothing for
// a channel plan (above 9,999) or when the folder holds no such file.
std::optional<std::filesystem::path> SendeListeDatei(const std::filesystem::path& ordner, std::int32_t senderID);

// The first start line with a script number at 00:00:00:00 of a day (the
// next day's, read along with today's lines): where today's last block
// gives way at midnight.
std::optional<common::RSendeListeAbJetzt> MitternachtsStartLesen(const std::vector<std::string>& zeilen,
                                                                 int tagZiffer);
// The next day's midnight start of the script SendeListeAbJetztLaden read last.
const std::optional<common::RSendeListeAbJetzt>& MitternachtsStart();
// The next day's start lines of that script: the near-term check looks past
// midnight into them late in the day.
const std::vector<common::RSendeListeAbJetzt>& SendeListeMorgen();

// Rebuilds SendeListeAbJetzt and PlaySektionZeilen of the process state from
// the working folder's script of the plan (both empty when there is none or
// it cannot be read), for today's weekday of the device clock, and the next
// day's start lines with its midnight start.
void SendeListeAbJetztLaden(std::int32_t senderID);

}  // namespace kavro::planner::weekplan
