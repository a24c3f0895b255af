#pragma once
// The block that today's script schedules at the device's time
// (AktuellerBlock), and the temporary plan rows that stand for the running
// block: a chained copy of the running entry (HauptBlockID -(ID + 1)) and
// item copies under BlockID -(ID + 1). These rows never count as changes to
// send.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/Records.h"

namespace kavro::planner::weekplan {

// Frames of one script item: "n-k" is k times the frames of picture n in the
// device memory list, a plain number the item's own time, anything else 0.
std::int32_t SkriptPostenFrames(const std::string& posten, const std::function<std::int32_t(std::int32_t)>& bildFrames,
                                const std::function<std::int32_t(std::int32_t)>& datenZeit);

// The entry of today's list that runs at jetzt: the last whose start is not
// after it; nothing before the first start of the day.
std::optional<std::size_t> GeplanterEintrag(const std::vector<common::RSendeListeAbJetzt>& liste, std::int32_t jetzt);

// Brings AktuellerBlock (and the temporary rows) up to date at the device's
// time jetzt (0: the device clock now). False without send-plan editing and
// when the running entry's existing copy gave the item list; kopf gets the
// status panel's header otherwise.
bool AktuellerBlockAktualisieren(std::int32_t jetzt, std::string* kopf = nullptr);

}  // namespace kavro::planner::weekplan
