/*
 * Builds a week of placeholder entries for every player and passes the lines to EPGDateiSchreiben.
 * The split time is worked out once, before the loops, so all players share it. Times are kept in
 * seconds and become frames only when a line is formed.
 */
#include "exchange/LeereEPGDatei.h"

#include <chrono>

#include "exchange/EPGDatei.h"

namespace kavro::exchange {

namespace {

using namespace std::chrono;

constexpr std::int64_t kTagSekunden = 24 * 3600;
constexpr std::int32_t kFramesJeSekunde = 25;

std::string Kanal(std::int32_t player) { return std::string(1, static_cast<char>('P' + player - 1)); }

}  // namespace

std::vector<std::string> LeereEPGZeilen(std::int32_t geraeteNr, std::int32_t playerAnzahl, common::DatumZeit jetzt,
                                        const std::string& autostart) {
  const std::string texte = "\"" + autostart + "\",\"" + autostart + "\",\"" + autostart + "\"";
  const local_days heute = floor<days>(jetzt);
  const int wochentag = static_cast<int>(weekday{heute}.c_encoding());  // 0 = Sunday
  // Five minutes from now in whole minutes of today; 0 when that is tomorrow.
  const std::int64_t teilung =
      floor<minutes>(jetzt + minutes{5}) < heute + days{1} ? floor<minutes>(jetzt + minutes{5} - heute).count() * 60 : 0;

  std::vector<std::string> zeilen;
  // A loop of its own puts all header lines before the first day line; a player count of 0 gives
  // no lines at all.
  for (std::int32_t p = 1; p <= playerAnzahl; ++p) zeilen.push_back(EPGKopfzeile(geraeteNr, Kanal(p)));
  for (std::int32_t p = 1; p <= playerAnzahl; ++p) {
    const std::string praefix = EPGPraefix(geraeteNr, Kanal(p));
    auto zeile = [&](int tag, std::int64_t start, std::int64_t laenge) {
      // The largest value is a whole day, 86400 * 25 = 2160000 frames, which fits 32 bits.
      zeilen.push_back(EPGZeile(praefix, std::to_string(tag), static_cast<std::int32_t>(start * kFramesJeSekunde),
                                static_cast<std::int32_t>(laenge * kFramesJeSekunde), texte));
    };
    for (int tag = 0; tag < 7; ++tag) {
      // At 14:32:40 the split is 14:37, so today gets 52620 s and then 33780 s. From 23:55 on it
      // is 0 and today stays one line, so no entry has zero length.
      if (tag == wochentag && teilung > 0) {
        zeile(tag, 0, teilung);
        zeile(tag, teilung, kTagSekunden - teilung);
      } else {
        zeile(tag, 0, kTagSekunden);
      }
    }
  }
  return zeilen;
}

platform::Result<void> LeereEPGSchreiben(const std::filesystem::path& datei, std::int32_t geraeteNr,
                                         std::int32_t playerAnzahl, common::DatumZeit jetzt,
                                         const std::string& autostart) {
  return EPGDateiSchreiben(datei, LeereEPGZeilen(geraeteNr, playerAnzahl, jetzt, autostart));
}

}  // namespace kavro::exchange
