#include "exchange/Uhr.h"

#include <mutex>

namespace kavro::exchange {

namespace {
std::mutex g_schutz;
std::optional<common::DatumZeit> g_gesetzt;
}  // namespace

common::DatumZeit UhrJetzt() {
  {
    std::lock_guard lock(g_schutz);
    if (g_gesetzt) return *g_gesetzt;
  }
  return common::PcZeitJetzt();
}

void UhrSetzen(std::optional<common::DatumZeit> zeit) {
  std::lock_guard lock(g_schutz);
  g_gesetzt = zeit;
}

}  // namespace kavro::exchange
