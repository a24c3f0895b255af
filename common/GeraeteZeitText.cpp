/*
 * Reads the device's date-time text into a local time point, without any time zone conversion.
 * Length and separators are checked first, so that the digits can be taken from fixed positions;
 * the time of day and the calendar date follow.
 */
#include "common/GeraeteZeitText.h"

#include <chrono>

namespace kavro::common {

namespace {

// The digits at text[pos..pos+n) as a number; -1 when one is no digit.
int Ziffern(std::string_view text, std::size_t pos, std::size_t n) {
  // Digits never give a negative number, which leaves -1 free as the error mark. The caller must
  // make sure that pos + n lies within the text.
  int wert = 0;
  for (std::size_t i = pos; i < pos + n; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return -1;
    wert = wert * 10 + (c - '0');
  }
  return wert;
}

}  // namespace

std::optional<DatumZeit> GeraeteZeitLesen(std::string_view text) {
  // dd.mm.yyyy hh:nn:ss
  // 0123456789012345678
  if (text.size() != 19) return std::nullopt;
  if (text[2] != '.' || text[5] != '.' || text[10] != ' ' || text[13] != ':' || text[16] != ':') return std::nullopt;
  const int t = Ziffern(text, 0, 2);
  const int m = Ziffern(text, 3, 2);
  const int j = Ziffern(text, 6, 4);
  const int h = Ziffern(text, 11, 2);
  const int n = Ziffern(text, 14, 2);
  const int s = Ziffern(text, 17, 2);
  if (t < 0 || m < 0 || j < 0 || h < 0 || n < 0 || s < 0) return std::nullopt;
  if (h > 23 || n > 59 || s > 59) return std::nullopt;
  const std::chrono::year_month_day datum{std::chrono::year{j}, std::chrono::month{static_cast<unsigned>(m)},
                                          std::chrono::day{static_cast<unsigned>(t)}};
  // Catches what the digit checks let through, such as day or month 0: 29.02.2024 passes,
  // 29.02.2023 does not.
  if (!datum.ok()) return std::nullopt;
  return DatumZeit{std::chrono::local_days{datum} + std::chrono::hours{h} + std::chrono::minutes{n} +
                   std::chrono::seconds{s}};
}

}  // namespace kavro::common
