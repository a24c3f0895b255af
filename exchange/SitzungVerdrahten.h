#pragma once
// Makes the session object of this process the program's device session and
// wires the seams of the data store to it.
namespace kavro::common {
class TDataSets;
}

namespace kavro::exchange {

// The session becomes Sitzung(); the device list and the INI writers learn
// whether a device is connected, end a session through TrennenPublic and
// send files through the session; the data form (when given) fetches its
// tables and play scripts through it.
void SitzungStarten(common::TDataSets* datenForm = nullptr);

}  // namespace kavro::exchange
