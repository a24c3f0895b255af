#pragma once
// What the device page shows of a loaded device, apart from its widgets:
// the firmware text, the master choice, and the keyboard order of the device
// and teletext fields.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/Records.h"

namespace kavro::planner::settings {

// "4.28" for 428: the first digit, ".", the next two; empty for 0.
std::string FirmwareText(std::int32_t firmware);

// The master choice: "-" and every master device other than the loaded one
// as name, blank, "Nr.:", blank, number; the item of the device's master
// (the entry whose section is its MasterDevice), else 0.
struct MasterWahl {
  std::vector<std::string> Eintraege;
  std::vector<std::int32_t> Sektionen;  // per item; -1 for "-"
  int Index = 0;
};
MasterWahl MasterAuswahl(const std::vector<common::RGeraet>& geraete, std::int32_t eigeneSektion,
                         std::int32_t masterDevice);

// One step of the keyboard order: Tab released in `von` moves the focus to
// `nach`.
struct TabSchritt {
  std::string_view Von;
  std::string_view Nach;
};
// The order of the device and teletext fields (object names). Where an
// address option is the target, the one that is chosen takes the focus.
const std::vector<TabSchritt>& TabFolge();

}  // namespace kavro::planner::settings
