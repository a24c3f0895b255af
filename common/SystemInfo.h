#pragma once
// The PC and its user, as the planning program names them in file names,
// logs and the device-in-use lock.
#include <string>

namespace kavro::common {

std::string PCNameHolen();        // the network host name
std::string ComputerNameHolen();  // the short host name, at most 15 characters
std::string UserNameHolen();      // the login name
// Every IPv4 address of the host name, dotted, joined by ";"; empty on failure.
std::string IPAdressenHolen();
// The name of the operating system ("Linux" and its release).
std::string WindowsVersion();
// PCNameHolen() + "_" + UserNameHolen(): names the per-PC settings, the
// per-PC working folder and the converters' logs.
std::string PcUser();

}  // namespace kavro::common
