/*
 * Searches a week plan for the next main entry by running one filter over the list with a changing
 * day condition. Each pass returns its first match, so the result is the earliest only while the
 * list is ordered. Empty means that no entry of the week qualifies.
 */
#include "exchange/NaechsteBlockZeit.h"

namespace kavro::exchange {

using namespace std::chrono;

std::int32_t DatumAlsZahl(local_days d) {
  const year_month_day t{d};
  return static_cast<std::int32_t>(t.year()) * 10000 + static_cast<std::int32_t>(static_cast<unsigned>(t.month())) * 100 +
         static_cast<std::int32_t>(static_cast<unsigned>(t.day()));
}

std::optional<PlanTermin> NaechsteBlockZeit(const std::vector<PlanTermin>& alle, std::int32_t tag, std::int32_t start,
                                            std::int32_t senderNr, local_days datum) {
  std::optional<std::int32_t> ausgelassen;  // the entries skipped on that date carry it as their colour
  if (tag == 0) {
    ausgelassen = DatumAlsZahl(datum);
    // ISO numbering makes Monday 1 and Sunday 7, which the wrap below relies on.
    tag = static_cast<std::int32_t>(weekday{datum}.iso_encoding());
  }
  const auto erster = [&](auto passt) -> std::optional<PlanTermin> {
    for (const PlanTermin& e : alle) {
      if (e.Farbe < 0 || e.HauptBlockID < 0 || e.SenderID != senderNr) continue;
      if (e.Tag == 0 && e.HauptBlockID != 0) continue;  // chained entries follow their main entry
      if (ausgelassen && e.Farbe == *ausgelassen) continue;
      if (passt(e)) return e;
    }
    return std::nullopt;
  };
  if (auto e = erster([&](const PlanTermin& x) { return x.Tag == tag && x.Zeit > start; })) return e;
  std::int32_t d = tag;
  for (int i = 0; i < 6; ++i) {
    // From day 6 the passes take 7, 1, 2, 3, 4, 5.
    d = d >= 7 ? 1 : d + 1;
    if (auto e = erster([&](const PlanTermin& x) { return x.Tag == d; })) return e;
  }
  // An entry exactly at start fails the first pass and is found only here, as next week's.
  return erster([&](const PlanTermin& x) { return x.Tag == tag && x.Zeit <= start; });
}

}  // namespace kavro::exchange
