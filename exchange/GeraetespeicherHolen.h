#pragma once
// Loads the device memory list of the current device: from the device while
// connected, from the archive copy while offline or while a slave
// reconciliation reads from the archive, from the restore folder while a
// restore runs.
namespace kavro::devicelink {
class LinkView;
}

namespace kavro::exchange {

// True when a list was read (it may be empty); false when there is neither a
// connection nor an archive to read from, or when the device's list could not
// be fetched whole (the list is then empty).
bool GeraetespeicherHolen(devicelink::LinkView* anzeige = nullptr);

// The list fetched again as GeraetespeicherHolen fetches it, but only a list
// that came whole replaces the one held: without a connection, or with a
// fetch that broke off, the session keeps the list it had (an empty list
// would make the next play script drop every item of the device).
bool GeraetespeicherErneuern(devicelink::LinkView* anzeige = nullptr);

// Before a play script is made: when a block of the plan names an item the
// held list lacks, the list is fetched again from the connected device (a
// list that came whole replaces it), so that no item the device holds drops
// out of the script. True when the held list names every item of the plan
// afterwards.
bool GeraetespeicherFuerBloeckePruefen(devicelink::LinkView* anzeige = nullptr);

}  // namespace kavro::exchange
