/*
 * Turns dates and frame counts into the comma-separated lines of the programme file and passes
 * whole line lists to and from the Skript functions. The EPGZeile overload for an event only
 * formats the date and hands on to the other one, so both give the same layout. EPGWochentagsForm
 * works on such finished lines afterwards, finding the date by its commas.
 */
#include "exchange/EPGDatei.h"

#include <chrono>
#include <cstdio>

#include "common/PlanZeitRechnung.h"
#include "exchange/PlaySCR.h"
#include "exchange/PlaySCRDatei.h"

namespace kavro::exchange {

namespace {

constexpr std::int32_t kFramesProSekunde = 25;

std::string Zweistellig(std::int32_t wert) {
  char puffer[16];
  std::snprintf(puffer, sizeof puffer, "%02d", wert);
  return puffer;
}

// Weekday 0 (Sunday) .. 6 of an eight-digit date field; -1 when it is none.
std::int32_t WochentagVon(const std::string& feld) {
  // Length and digits are checked first, so the stoi calls below cannot throw.
  if (feld.size() != 8) return -1;
  for (const char c : feld)
    if (c < '0' || c > '9') return -1;
  using namespace std::chrono;
  const year_month_day d{year{std::stoi(feld.substr(0, 4))}, month{static_cast<unsigned>(std::stoi(feld.substr(4, 2)))},
                         day{static_cast<unsigned>(std::stoi(feld.substr(6, 2)))}};
  // Eight digits may still be no date: 20260230 ends here instead of rolling over into March.
  if (!d.ok()) return -1;
  return static_cast<std::int32_t>(weekday{sys_days{d}}.c_encoding());
}

}  // namespace

std::string EPGPraefix(std::int32_t kundenNr, const std::string& kanal) {
  return std::to_string(kundenNr) + "," + kanal + ",-,";
}

std::string EPGKopfzeile(std::int32_t kundenNr, const std::string& kanal) {
  return std::to_string(kundenNr) + "," + kanal;
}

std::string EPGStartFeld(std::int32_t frames) {
  // Integer division drops a begun second. 1822500 frames are 72900 seconds, which gives "201500";
  // a start of exactly 24 hours wraps to "000000".
  const std::int32_t sek = frames / kFramesProSekunde;
  return Zweistellig((sek / 3600) % 24) + Zweistellig((sek / 60) % 60) + Zweistellig(sek % 60);
}

std::string EPGDauerFeld(std::int32_t frames) {
  // Must come before the calculation, whose % 24 would turn a whole day into "000000".
  if (frames == common::FramesProTag) return "240000";
  // A begun minute is dropped: 67500 frames give "004500", one frame less gives "004400".
  const std::int32_t minuten = frames / (60 * kFramesProSekunde);
  return Zweistellig((minuten / 60) % 24) + Zweistellig(minuten % 60) + "00";
}

std::string EPGZeile(const std::string& praefix, const std::string& datumFeld, std::int32_t start,
                     std::int32_t dauer, const std::string& texte) {
  return praefix + datumFeld + "," + EPGStartFeld(start) + "," + EPGDauerFeld(dauer) + "," + texte;
}

std::string EPGZeile(const std::string& praefix, const EPGEreignis& e) {
  char datum[16];
  std::snprintf(datum, sizeof datum, "%.8d", e.Datum);
  return EPGZeile(praefix, datum, e.Start, e.Dauer, e.Texte);
}

std::vector<std::string> EPGWochentagsForm(const std::vector<std::string>& zeilen, std::int32_t wochentagHeute) {
  std::vector<std::string> vorn, hinten;
  for (const std::string& zeile : zeilen) {
    // The date is the fourth field: after the third comma, up to the fourth.
    std::size_t anfang = 0;
    bool da = true;
    for (int i = 0; i < 3 && da; ++i) {
      const std::size_t komma = zeile.find(',', anfang);
      if (komma == std::string::npos) da = false;
      // Without a comma this wraps to 0, which does no harm: da is then false and anfang is not
      // used again.
      anfang = komma + 1;
    }
    const std::size_t ende = da ? zeile.find(',', anfang) : std::string::npos;
    const std::int32_t tag = ende == std::string::npos ? -1 : WochentagVon(zeile.substr(anfang, ende - anfang));
    if (tag < 0) {
      hinten.push_back(zeile);
      continue;
    }
    // The rest from ende on keeps its leading comma. 20261216 is a Wednesday, so the field becomes
    // 3; the line goes to the front when today is 4 and stays behind when today is 3. A Sunday, 0,
    // is below every weekday 1 to 7.
    std::string neu = zeile.substr(0, anfang) + std::to_string(tag) + zeile.substr(ende);
    (tag < wochentagHeute ? vorn : hinten).push_back(std::move(neu));
  }
  vorn.insert(vorn.end(), hinten.begin(), hinten.end());
  return vorn;
}

platform::Result<void> EPGDateiSchreiben(const std::filesystem::path& datei, const std::vector<std::string>& zeilen) {
  return SkriptSchreiben(datei, zeilen);
}

platform::Result<std::vector<std::string>> EPGDateiLesen(const std::filesystem::path& datei) {
  auto text = SkriptLesen(datei);
  if (!text) return text.error();
  return SkriptZeilen(text.value());
}

}  // namespace kavro::exchange
