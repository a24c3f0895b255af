#pragma once
// The empty marker a session puts on the device while it is connected and
// erases when it disconnects: another program sees the device in use. It is
// the session's own file, never content or settings of the device.

namespace kavro::exchange {

inline constexpr const char* kVerbindungsMarke = "KAVRO.ini";

}  // namespace kavro::exchange
