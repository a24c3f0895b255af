#include "common/DatenLog.h"

#include <mutex>
#include <utility>

#include "common/Log.h"

namespace kavro::common {
namespace {
// The target is set from the main thread while reconcile and transfer
// threads may be logging; it is copied under its lock and called under a
// second, recursive one, so a target sees one line at a time and may log
// itself.
std::mutex& zielSperre() {
  static std::mutex m;
  return m;
}

std::recursive_mutex& schreibSperre() {
  static std::recursive_mutex m;
  return m;
}

DatenLogZiel& ziel() {
  static DatenLogZiel z;
  return z;
}
}  // namespace

DatenLogZiel DatenLogZielSetzen(DatenLogZiel neu) {
  std::lock_guard lock(zielSperre());
  return std::exchange(ziel(), std::move(neu));
}

void DatenLogSchreiben(std::string_view text) {
  DatenLogZiel z;
  {
    std::lock_guard lock(zielSperre());
    z = ziel();
  }
  if (z) {
    std::lock_guard lock(schreibSperre());
    z(text);
  } else {
    LogSchreiben(text);
  }
}

}  // namespace kavro::common
