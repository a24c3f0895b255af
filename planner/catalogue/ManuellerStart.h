#pragma once
// Starting one block of the catalogue by hand on one player: at once, after
// the running clip or after the running block, outside the week plan. The
// device gets a one-off play script that begins with an "#INSTANT" line; the
// plan keeps the start as a temporary entry (Farbe -yyyymmdd of today) with
// a copy of the block's items under the BlockID -(ID + 1), and the device
// INI notes when it ends ([ManuellerBlockstart_<p>] Ende, -1 while it
// repeats). Earlier manual starts of the same player are cleared first.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "common/Records.h"
#include "planner/HauptfensterDienste.h"

namespace kavro::planner::catalogue {

struct BlockStartAuftrag {
  std::int32_t iBlock = 0;  // BlockID
  common::TBlockStart Para = common::TBlockStart::Sofort;
  bool bRepeat = false;
  bool bShuffle = false;
  std::int32_t Audio = 0;   // audio number; below 0: no audio switch
  std::int32_t Player = 1;  // 1-based player number p
};

enum class BlockStartErgebnis {
  Gestartet,        // script sent, plan entry and item copy written
  KeineVerbindung,  // nothing changed
  Schreibschutz,    // nothing changed
  LeererBlock,      // nothing changed, nothing sent
  NichtGesendet,    // entry and copy written, the script did not reach the device
};

// The switches after "#INSTANT ": the start switch of the mode, " /R" when
// repeating, " /U<n>" when audio >= 0 and the device reads audio switches.
std::string BlockStartSchalter(common::TBlockStart para, bool repeat, std::int32_t audio);

// The pause between sending and the one status poll (1 s). Empty: a plain
// sleep; tests put their own.
using BlockStartPause = std::function<void(std::chrono::milliseconds)>;
void BlockStartPauseSetzen(BlockStartPause pause);

// The player (1-based) of the chosen week-plan entry; 1 when none is chosen.
std::int32_t GewaehlterPlayer(const Wochenplanwahl& wahl);

// Runs a manual start on the connected (or virtual) device. The new plan
// entry's ID comes back in neueID when it was written.
BlockStartErgebnis BlockStarten(const BlockStartAuftrag& auftrag, std::int32_t* neueID = nullptr);

}  // namespace kavro::planner::catalogue
