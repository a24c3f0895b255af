#include "exchange/NichtVerdrahtet.h"

#include <mutex>
#include <set>
#include <string>

#include "common/Log.h"

// A test program defines this function (tests/support/NichtVerdrahtetPruefen.cpp)
// so that a call into an empty hook fails the test that made it; in the
// programs it is absent and the call is logged.
extern "C" __attribute__((weak, visibility("default"))) void kavro_test_nicht_verdrahtet(const char* name);

namespace kavro::exchange {

void NichtVerdrahtetMelden(std::string_view name) {
  if (kavro_test_nicht_verdrahtet) {
    kavro_test_nicht_verdrahtet(std::string(name).c_str());
    return;
  }
  static std::mutex schutz;
  static std::set<std::string, std::less<>> gemeldet;
  {
    std::lock_guard lock(schutz);
    if (!gemeldet.emplace(name).second) return;
  }
  common::LogSchreiben("not wired: " + std::string(name));
}

}  // namespace kavro::exchange
