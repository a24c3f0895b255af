#pragma once
// What the device list and the per-device INI writers need of the device
// session: whether a device is connected, ending the session, and sending a
// file to the device. The session wires these when it starts; without them
// no device counts as connected.
#include <filesystem>
#include <functional>
#include <string_view>

namespace kavro::common {

struct GeraeteSitzungDienste {
  std::function<bool()> verbunden;
  std::function<void()> trennen;
  std::function<bool(const std::filesystem::path& datei, std::string_view geraeteName)> dateiSenden;
};

GeraeteSitzungDienste& GeraeteSitzung();

}  // namespace kavro::common
