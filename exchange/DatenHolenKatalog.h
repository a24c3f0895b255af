#pragma once
// Bringing the catalogue in line with the device memory lists when a plan is
// opened: every item on the device gets a catalogue item, and the operator's
// own items and logos that neither the device nor the archive holds any
// more are deleted, each with the plan's send reason.
#include <cstdint>

namespace kavro::exchange {

// listenGelesen: the device memory list was read. Without it nothing is
// deleted: an empty list then says nothing about the device. Neither is
// anything deleted while the device is worked without: its list is then the
// archive's copy, which is no proof that the device lost an item.
void ProofGeraetespeicherArchivtxt(bool listenGelesen = true);

// Notes whether the device's item nr has its copy in the archive: in the
// plan's list and on the catalogue item (Blind), which the catalogue's
// rows show grey with "nicht archiviert".
void ArchivMarkeSetzen(std::int32_t nr, bool archiviert);

}  // namespace kavro::exchange
