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

}  // namespace kavro::exchange
