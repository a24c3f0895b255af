#include "common/Records.h"

#include <ctime>
#include <mutex>

namespace kavro::common {

void KavroZustand::reset() {
  *this = KavroZustand{};
  GeraeteZeit = PcZeitJetzt();
}

KavroZustand& Zustand() {
  static KavroZustand zustand = [] {
    KavroZustand z;
    z.GeraeteZeit = PcZeitJetzt();
    return z;
  }();
  return zustand;
}

namespace {
std::mutex g_uhrSchutz;
std::optional<DatumZeit> g_uhrFest;
}  // namespace

void PcZeitFestlegen(std::optional<DatumZeit> zeit) {
  std::lock_guard lock(g_uhrSchutz);
  g_uhrFest = zeit;
}

DatumZeit PcZeitJetzt() {
  {
    std::lock_guard lock(g_uhrSchutz);
    if (g_uhrFest) return *g_uhrFest;
  }
  using namespace std::chrono;
  const std::time_t jetzt = system_clock::to_time_t(system_clock::now());
  std::tm lokal{};
  localtime_r(&jetzt, &lokal);
  const auto tag = local_days{year{lokal.tm_year + 1900} / month{static_cast<unsigned>(lokal.tm_mon + 1)} /
                              day{static_cast<unsigned>(lokal.tm_mday)}};
  return DatumZeit{tag + hours{lokal.tm_hour} + minutes{lokal.tm_min} + seconds{lokal.tm_sec}};
}

}  // namespace kavro::common
