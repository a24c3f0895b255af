/*
 * Holds the process-wide state object and the clock its device time starts from. A fixed local
 * time is answered first, then a fixed instant, then the system clock; the latter two are
 * converted through the time zone. One mutex guards both fixed values but not the state object,
 * which callers get by plain reference.
 */
#include "common/Records.h"

#include <ctime>
#include <mutex>

namespace kavro::common {

void KavroZustand::reset() {
  *this = KavroZustand{};
  // The assignment above has zeroed GeraeteZeit and dropped this object's shares in the open INI
  // files; only the time is set anew.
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
// At most one of the two is set: each setter clears the other under the same lock.
std::optional<DatumZeit> g_uhrFest;
std::optional<std::chrono::system_clock::time_point> g_zeitpunktFest;

// The instant the clock reads now: the fixed one or the PC's.
std::time_t Zeitpunkt() {
  {
    std::lock_guard lock(g_uhrSchutz);
    if (g_zeitpunktFest) return std::chrono::system_clock::to_time_t(*g_zeitpunktFest);
  }
  return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
}
}  // namespace

void PcZeitFestlegen(std::optional<DatumZeit> zeit) {
  std::lock_guard lock(g_uhrSchutz);
  g_uhrFest = zeit;
  g_zeitpunktFest.reset();
}

void PcZeitpunktFestlegen(std::optional<std::chrono::system_clock::time_point> zeitpunkt) {
  std::lock_guard lock(g_uhrSchutz);
  g_zeitpunktFest = zeitpunkt;
  g_uhrFest.reset();
}

DatumZeit PcZeitJetzt() {
  {
    // The lock must end with this block, since Zeitpunkt takes the same non-recursive mutex.
    std::lock_guard lock(g_uhrSchutz);
    if (g_uhrFest) return *g_uhrFest;
  }
  using namespace std::chrono;
  const std::time_t jetzt = Zeitpunkt();
  std::tm lokal{};
  localtime_r(&jetzt, &lokal);
  const auto tag = local_days{year{lokal.tm_year + 1900} / month{static_cast<unsigned>(lokal.tm_mon + 1)} /
                              day{static_cast<unsigned>(lokal.tm_mday)}};
  return DatumZeit{tag + hours{lokal.tm_hour} + minutes{lokal.tm_min} + seconds{lokal.tm_sec}};
}

std::int32_t PcZeitVersatz() {
  std::optional<DatumZeit> fest;
  {
    std::lock_guard lock(g_uhrSchutz);
    fest = g_uhrFest;
  }
  std::tm lokal{};
  if (fest) {
    // The local time back to an instant, the time zone choosing summer time.
    using namespace std::chrono;
    const local_days tag = floor<days>(*fest);
    const year_month_day d{tag};
    const hh_mm_ss<seconds> u{*fest - tag};
    // tm counts years from 1900 and months from 0: July 2024 becomes 124 and 6.
    lokal.tm_year = static_cast<int>(d.year()) - 1900;
    lokal.tm_mon = static_cast<int>(static_cast<unsigned>(d.month())) - 1;
    lokal.tm_mday = static_cast<int>(static_cast<unsigned>(d.day()));
    lokal.tm_hour = static_cast<int>(u.hours().count());
    lokal.tm_min = static_cast<int>(u.minutes().count());
    lokal.tm_sec = static_cast<int>(u.seconds().count());
    lokal.tm_isdst = -1;
    // mktime also fills in tm_gmtoff, the value returned below; when it fails, the offset is 0.
    if (mktime(&lokal) == static_cast<std::time_t>(-1)) return 0;
  } else {
    const std::time_t jetzt = Zeitpunkt();
    localtime_r(&jetzt, &lokal);
  }
  return static_cast<std::int32_t>(lokal.tm_gmtoff);
}

}  // namespace kavro::common
