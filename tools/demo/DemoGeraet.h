// The demo device's content as a send puts it there: each file goes through
// the program's own format send to the simulated device over the link, so
// the device keeps the clip in its own form (a transport stream, whatever
// the file was) and measures its length, and its memory list names the
// sizes it holds. A slave reconcile that copies the demo device's archive
// then finds the slave's copies the size the master's list gives them.
#pragma once

#include "common/Records.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kavro::demo {

struct GeraetInhalt {
  std::int32_t nr = 0;
  std::string name;
  std::filesystem::path datei;
  std::uint16_t wort = 0;     // the content number word the device lists the item under
  std::int32_t frames = 0;    // what the send measured
};

// The customer number of a demo device started without a number of its own.
inline constexpr std::uint16_t kDemoKunde = 4711;

// Sends the items to a simulated device whose memory is `speicher`, its
// formats recorded in the state file `zustand` (read first, written after);
// fills each item's frames and `liste` with the device's memory list. The
// device answers to the customer number `kunde`, as demo.sh starts it.
// False with `fehler` when a send or the list failed.
bool AufsGeraetSenden(const std::filesystem::path& speicher, const std::filesystem::path& zustand,
                      std::vector<GeraetInhalt>& inhalte, common::PDatenArray& liste, std::string& fehler,
                      std::uint16_t kunde = kDemoKunde);

}  // namespace kavro::demo
