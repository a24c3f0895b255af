#pragma once
// Bringing the catalogue in line with the device memory lists when a plan is
// opened: every item on the device gets a catalogue item, and the operator's
// own items and logos that neither the device nor the archive holds any
// more are deleted, each with the plan's send reason.
namespace kavro::exchange {

// listenGelesen: the device memory list was read. Without it nothing is
// deleted: an empty list then says nothing about the device.
void ProofGeraetespeicherArchivtxt(bool listenGelesen = true);

}  // namespace kavro::exchange
