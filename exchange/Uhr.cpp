#include "exchange/Uhr.h"

#include <chrono>
#include <cstdio>

namespace kavro::exchange {

// The one settable clock lives beside the PC clock in common, so that every
// reader of common::PcZeitJetzt (and WochentagHeute) sees the set time too.
common::DatumZeit UhrJetzt() { return common::PcZeitJetzt(); }

void UhrSetzen(std::optional<common::DatumZeit> zeit) { common::PcZeitFestlegen(zeit); }

void UhrZeitpunktSetzen(std::optional<std::chrono::system_clock::time_point> zeitpunkt) {
  common::PcZeitpunktFestlegen(zeitpunkt);
}

std::int32_t UhrVersatz() { return common::PcZeitVersatz(); }

std::optional<common::DatumZeit> GeraeteZeitLesen(const std::string& text) {
  int t = 0, m = 0, j = 0, h = 0, n = 0, s = 0;
  char rest = 0;
  if (std::sscanf(text.c_str(), "%2d.%2d.%4d %2d:%2d:%2d%c", &t, &m, &j, &h, &n, &s, &rest) != 6) return std::nullopt;
  const std::chrono::year_month_day datum{std::chrono::year{j}, std::chrono::month{static_cast<unsigned>(m)},
                                          std::chrono::day{static_cast<unsigned>(t)}};
  if (!datum.ok() || h > 23 || n > 59 || s > 59 || h < 0 || n < 0 || s < 0) return std::nullopt;
  return common::DatumZeit{std::chrono::local_days{datum} + std::chrono::hours{h} + std::chrono::minutes{n} +
                           std::chrono::seconds{s}};
}

}  // namespace kavro::exchange
