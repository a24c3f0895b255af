#pragma once
// The EPG file of the encoder outputs: one CSV line per programme event.
//   customer number , channel , "-" , date , start , duration , "title","subtitle","description"
//   4711,P,-,20261216,201500,004500,"News","Today","The day in pictures"
// The date is the event's day as yyyymmdd (eight digits); on devices with the
// weekday form it becomes the weekday number 0 (Sunday) .. 6 (Saturday), and
// a static EPG writes the day offset 0 .. 6 from today. Start: hours,
// minutes, seconds as six digits; duration: hours and minutes + "00", a
// whole day "240000". Only the three texts are quoted (EPGDaten).
// The combined file "@EPG_Data.csv" begins with one header line per source,
// "customer number,channel". Files are CP1252 text with CR LF line ends,
// written crash-safe.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Result.h"

namespace kavro::exchange {

// One programme event of a source.
struct EPGEreignis {
  std::int32_t Datum = 0;  // yyyymmdd
  std::int32_t Start = 0;  // frames of the day (25 per second)
  std::int32_t Dauer = 0;  // frames
  std::string Texte;       // the three quoted texts (EPGDaten)
};

// "4711,P,-,": customer number, channel code and the fixed "-".
std::string EPGPraefix(std::int32_t kundenNr, const std::string& kanal);
// The header line of a source in the combined file: "4711,P".
std::string EPGKopfzeile(std::int32_t kundenNr, const std::string& kanal);

// Six digits hhnnss of a time of day in frames (whole seconds).
std::string EPGStartFeld(std::int32_t frames);
// Six digits hhnn00 of a duration in frames; exactly one day is "240000".
std::string EPGDauerFeld(std::int32_t frames);

// prefix + date field + "," + start + "," + duration + "," + texts.
std::string EPGZeile(const std::string& praefix, const std::string& datumFeld, std::int32_t start,
                     std::int32_t dauer, const std::string& texte);
// The line of an event with its date as "%.8d".
std::string EPGZeile(const std::string& praefix, const EPGEreignis& e);

// The weekday form: each line's date field (the fourth field) becomes the
// weekday number of that date (0 Sunday .. 6 Saturday), whatever the length
// of the customer number. The lines whose weekday number is below today's
// (wochentagHeute: 1 Monday .. 7 Sunday) come first, in their order, then all
// others in theirs. A line whose date field is no date stays as it is.
std::vector<std::string> EPGWochentagsForm(const std::vector<std::string>& zeilen, std::int32_t wochentagHeute);

// Writes and reads an EPG file (CP1252, CR LF).
platform::Result<void> EPGDateiSchreiben(const std::filesystem::path& datei, const std::vector<std::string>& zeilen);
platform::Result<std::vector<std::string>> EPGDateiLesen(const std::filesystem::path& datei);

}  // namespace kavro::exchange
