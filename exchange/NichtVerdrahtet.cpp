#include "exchange/NichtVerdrahtet.h"

#include <mutex>
#include <set>
#include <string>

#include "common/Log.h"

namespace kavro::exchange {

void NichtVerdrahtetMelden(std::string_view name) {
  static std::mutex schutz;
  static std::set<std::string, std::less<>> gemeldet;
  {
    std::lock_guard lock(schutz);
    if (!gemeldet.emplace(name).second) return;
  }
  common::LogSchreiben("not wired: " + std::string(name));
}

}  // namespace kavro::exchange
