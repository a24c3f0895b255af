#pragma once
// Files and folders dropped from the file manager onto a day of the week
// plan: every folder becomes a block named after it (a free name "X (k)"
// when X is taken) placed at the drop's day and time, its media files handed
// to the transfer window for that block; loose files go into one block named
// through the catalogue's name dialog, or into a given block. The first entry
// the drop makes is the main entry at the drop time; every later one is
// chained behind it, so a drop never puts two main entries at one start.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "planner/HauptfensterDienste.h"

namespace kavro::planner::weekplan {

// What the drop uses of the catalogue, the plan and the transfer window.
struct DateienInPlanDienste {
  // A block of exactly this name exists.
  std::function<bool(const std::string& name)> BlockVorhanden;
  // Creates a block of that name (selected, audio 0): its BlockID, 0 none.
  std::function<std::int32_t(const std::string& name)> BlockNeu;
  // The name dialog preset with name: BlockID, -2 cancelled, 0 none made.
  std::function<std::int32_t(std::string& name)> NeuerBlockERstellen;
  // Stores one plan entry; its ID (0 when refused).
  std::function<std::int32_t(const NeueBlockzeit& neu)> BlockzeitAnlegen;
  // The block's catalogue row and the day column after an entry was made.
  std::function<void(std::int32_t blockID)> BlockImPlanAktualisieren;
  std::function<void(std::int32_t tag)> WochenplanTagLaden;
  // Queues the files for the transfer window, into the block (0 none).
  std::function<void(const std::vector<std::string>& dateien, std::int32_t blockID)> DateienUebergeben;
};

// One drop: the dropped paths in the order given, the day (1..7), the
// minute of the day under the drop point and the week plan shown.
struct ShellDrop {
  std::vector<std::string> Pfade;
  std::int32_t Tag = 0;
  std::int32_t Minute = 0;
  std::int32_t SenderID = 0;
};

struct DateienInPlanErgebnis {
  std::vector<std::int32_t> Bloecke;   // blocks made, in order
  std::vector<std::int32_t> Eintraege; // plan entries made, main entry first
  bool Abgebrochen = false;            // the name dialog was cancelled
  bool KeinBlock = false;              // no block could be made: the drop ended
  bool DateienUebergeben = false;      // the transfer window got files
};

// The media files directly in a folder: regular, not hidden, whose extension
// (lower case, with its dot) is one of endungen; sorted without regard to case.
std::vector<std::string> MedienDateien(const std::string& ordner, const std::vector<std::string>& endungen);

// The first free block name: name, else "name (1)", "name (2)" ...
std::string FreierBlockName(const std::string& name, const std::function<bool(const std::string&)>& vorhanden);

// The drop's work. blockID 0 makes new blocks; else loose files go into that
// block without a plan entry.
DateienInPlanErgebnis DateienInPlanEinfuegen(const ShellDrop& drop, std::int32_t blockID,
                                             const std::vector<std::string>& endungen,
                                             const DateienInPlanDienste& dienste);

}  // namespace kavro::planner::weekplan

namespace kavro::planner::weekplan {

// A block of exactly this name is in the catalogue's block table (a typed
// condition: any character of the name is safe).
bool BlockNameVorhanden(const std::string& name);

// The drop's services of this program: the catalogue, the main window and the
// transfer window through their seams.
DateienInPlanDienste ProgrammDienste();

}  // namespace kavro::planner::weekplan
