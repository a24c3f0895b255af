/*
 * Splits the content number word into sub number, format and frame-rate code, joins parts again,
 * and converts between rate codes and frames per second. The text form of the split parses the
 * number and hands it to the numeric form, which the play time uses too. Nothing is stored between
 * calls.
 */
#include "common/Inhaltsnummer.h"

#include "common/Bildrate.h"

#include <charconv>
#include <cstdio>
#include <string>

namespace kavro::common {

BildNrTeile BildNrZerlegen(std::int64_t wort) {
  BildNrTeile teile;
  if (wort == 0) return teile;
  const std::int64_t u = wort & 0xFFFFFFFFLL;
  teile.SubNr = static_cast<std::int32_t>(u & 0xFF);
  teile.Format = static_cast<std::int32_t>(u & 0x1F00);
  // Clears the lower 13 bits and leaves the code in place: 33536 (0x8300) gives sub number 0,
  // format 768 and rate 32768, which is 4 x 8192 or 50 frames.
  teile.FrameRateCode = static_cast<std::int32_t>((u >> 13) << 13);
  if (teile.Format == FormatAudioMp2) teile.FrameRateCode = RateAudioFrames;
  return teile;
}

BildNrTeile BildNrZerlegen(std::string_view text) {
  std::int64_t wert = 0;
  const auto [ende, fehler] = std::from_chars(text.data(), text.data() + text.size(), wert);
  // Trailing characters void the number too: "512x" counts as 0, not 512.
  if (fehler != std::errc{} || ende != text.data() + text.size()) wert = 0;
  return BildNrZerlegen(wert);
}

std::int32_t BildNrZusammensetzen(std::int32_t nummer, std::int32_t subNr) {
  return (nummer & 0xFFFF) | subNr;
}

double FramerateAusCode(std::int64_t wert) {
  if (wert == 25) return 25.0;
  switch (wert >> 13) {
    case 1: return 24.0;
    case 2: return 30.0;
    case 3: return 29.97;
    case 4: return 50.0;
    case 5: return 23.976;
    case 6: return 60.0;
    case 7: return 59.94;
    case 8: return 41.67;
    default: return 25.0;
  }
}

double ZaehlungInSekunden(std::uint32_t anzahl, std::int64_t wort) {
  const BildNrTeile teile = BildNrZerlegen(wort);
  const Bildrate rate = BildrateAusCode(teile.Format == FormatAudioMp2 ? RateAudioFrames : teile.FrameRateCode);
  return static_cast<double>(anzahl) * static_cast<double>(rate.nenner) / static_cast<double>(rate.zaehler);
}

std::uint16_t BildNrKodieren(std::int32_t nummer, std::int32_t subNr, std::int64_t rate) {
  std::int32_t wert = nummer | (subNr & 0xFF);
  // The rate may come as plain 50 or as a code. Plain 50 needs its own test because 50 >> 13 is 0,
  // which would read as 25.
  if (rate == 50 || (rate != 25 && FramerateAusCode(rate) == 50.0)) wert |= 0x8000;
  return static_cast<std::uint16_t>(wert);
}

std::int32_t FramerateKodieren(std::string_view bilderProSekunde) {
  // The rate as text with its separators taken out: 29.97 and 29,97 alike.
  std::string ziffern;
  for (char c : bilderProSekunde)
    if (c != ',' && c != '.') ziffern += c;
  std::int32_t k = 0;
  // "29.97" arrives as "2997" and gives 3 x 8192 = 24576. "25" stays 0, which FramerateAusCode
  // reads as 25 again.
  if (ziffern == "24") k = 1;
  else if (ziffern == "30") k = 2;
  else if (ziffern == "2997") k = 3;
  else if (ziffern == "50") k = 4;
  else if (ziffern == "23976") k = 5;
  else if (ziffern == "60") k = 6;
  else if (ziffern == "5994") k = 7;
  return k << 13;
}

std::int32_t FramerateKodieren(double bilderProSekunde) {
  // Shortest text of the value, as the rate is written ("29.97", "50").
  char text[32];
  // %g drops trailing zeros, so 50.0 gives "50" and matches the texts compared above.
  std::snprintf(text, sizeof text, "%.10g", bilderProSekunde);
  return FramerateKodieren(std::string_view(text));
}

}  // namespace kavro::common
