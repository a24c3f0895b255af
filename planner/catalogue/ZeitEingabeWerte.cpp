/*
 * Turns edit text into time parts and back for the two entry controls. Text is first read as
 * frames, formatted again at 25 frames per second and split into the working values, which
 * Anzeigen then brings into range and writes as the new text. An arrow step takes the same path
 * before it changes one part, so it starts from what the edit shows and not from older working
 * values. Anything unreadable ends up as 0 and raises no error.
 */
#include "planner/catalogue/ZeitEingabeWerte.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "common/Zeitfunktionen.h"

namespace kavro::planner::catalogue {

namespace {

constexpr std::int64_t kRate = 25;

std::string ohneLuecken(std::string_view text) {
  std::string t(text);
  std::replace(t.begin(), t.end(), ' ', '0');
  return t;
}

// A text that ZeitInFrames rejects gives 0, so callers cannot tell it from a real time of zero.
std::int32_t framesLesen(const std::string& text) {
  const auto frames = common::ZeitInFrames(text);
  return frames ? frames.value() : 0;
}

// The parts of a "hh:mm:ss:ff" text; a part that is no number reads 0.
std::array<std::int32_t, 4> teile(const std::string& text) {
  std::array<std::int32_t, 4> aus{0, 0, 0, 0};
  std::size_t start = 0;
  for (std::size_t i = 0; i < aus.size() && start <= text.size(); ++i) {
    // Without a further colon the part runs to the end of the text, and start then passes the size
    // and ends the loop: "12:34" gives 12, 34, 0, 0.
    const std::size_t ende = std::min(text.find(':', start), text.size());
    const auto wert = common::TextInZahl(std::string_view(text).substr(start, ende - start));
    aus[i] = wert ? wert.value() : 0;
    start = ende + 1;
  }
  return aus;
}

std::string zweiStellig(std::int32_t wert) {
  char puffer[16];
  std::snprintf(puffer, sizeof puffer, "%02d", static_cast<int>(wert));
  return puffer;
}

// Wraps a part at its ends and hands the carry to the next larger part.
void tragen(std::int32_t& teil, std::int32_t groesster, std::int32_t& naechster) {
  // Handles a single step past an end only: 60 seconds become 0 with one minute carried, but 75
  // would also become 0, not 15.
  if (teil > groesster) {
    teil = 0;
    ++naechster;
  } else if (teil < 0) {
    teil = groesster;
    --naechster;
  }
}

void wickeln(std::int32_t& teil, std::int32_t groesster) {
  if (teil > groesster)
    teil = 0;
  else if (teil < 0)
    teil = groesster;
}

}  // namespace

// ------------------------------------------------------------ frame entry

void FramesEingabeWerte::FramesSetzen(std::int64_t frames) { ZeitSetzen(common::FramesInZeit(frames, kRate)); }

void FramesEingabeWerte::ZeitSetzen(std::string_view text) {
  const std::int32_t frames = framesLesen(std::string(text));
  const auto t = teile(common::FramesInZeitFormat(frames, kRate, "hh:mm:ss:ff"));
  Stunden = t[0];
  Minuten = t[1];
  Sekunden = t[2];
  Frames = t[3];
  Anzeigen();
}

std::int32_t FramesEingabeWerte::FramesHolen(std::string_view text) { return framesLesen(ohneLuecken(text)); }

void FramesEingabeWerte::Anzeigen() {
  // The order from small to large lets a carry run through: one frame up from 23:59:59:24 gives 25
  // frames, then 60 seconds, 60 minutes and 24 hours, and ends at 00:00:00:00.
  tragen(Frames, 24, Sekunden);
  tragen(Sekunden, 59, Minuten);
  tragen(Minuten, 59, Stunden);
  wickeln(Stunden, 23);
  text_ = zweiStellig(Stunden) + ":" + zweiStellig(Minuten) + ":" + zweiStellig(Sekunden) + ":" + zweiStellig(Frames);
}

void FramesEingabeWerte::TextGeaendert(std::string_view editText) { ZeitSetzen(ohneLuecken(editText) + ":00"); }

int FramesEingabeWerte::Schritt(std::string_view editText, ZeitTeil t, int richtung) {
  FramesSetzen(FramesHolen(editText));
  // The order must match the values of ZeitTeil, which index this array.
  std::int32_t* teil[] = {&Stunden, &Minuten, &Sekunden, &Frames};
  *teil[static_cast<int>(t)] += richtung > 0 ? 1 : -1;
  Anzeigen();
  return TeilStart(t);
}

// ------------------------------------------------------------ time entry

void ZeitEingabeWerte::FramesSetzen(std::int64_t frames) { ZeitSetzen(common::FramesInZeit(frames, kRate, true)); }

void ZeitEingabeWerte::ZeitSetzen(std::string_view text) {
  const std::int32_t frames = framesLesen(std::string(text));
  const auto t = teile(common::FramesInZeitFormat(frames, kRate, "hh:mm:ss:ff", true));
  Stunden = t[0];
  Minuten = t[1];
  Sekunden = t[2];
  Anzeigen();
}

std::int32_t ZeitEingabeWerte::FramesHolen(std::string_view text) { return framesLesen(ohneLuecken(text) + ":00"); }

void ZeitEingabeWerte::Anzeigen() {
  wickeln(Sekunden, 59);
  wickeln(Minuten, 59);
  // 24 is a valid hour here, so the hour arrow goes from 23 to 24 and then to 0, and down from 0
  // to 24.
  if (Stunden > 24)
    Stunden = 0;
  else if (Stunden < 0)
    Stunden = 24;
  // Nothing may lie past 24:00:00: an hour up from 23:30:10 shows 24:00:00.
  if (Stunden == 24) Minuten = Sekunden = 0;
  text_ = zweiStellig(Stunden) + ":" + zweiStellig(Minuten) + ":" + zweiStellig(Sekunden);
}

void ZeitEingabeWerte::TextGeaendert(std::string_view editText) { ZeitSetzen(ohneLuecken(editText) + ":00"); }

int ZeitEingabeWerte::Schritt(std::string_view editText, ZeitTeil t, int richtung) {
  // Returns before the text is read; the array below has no fourth entry for this part.
  if (t == ZeitTeil::Frames) return TeilStart(ZeitTeil::Sekunden);
  FramesSetzen(FramesHolen(editText));
  std::int32_t* teil[] = {&Stunden, &Minuten, &Sekunden};
  *teil[static_cast<int>(t)] += richtung > 0 ? 1 : -1;
  Anzeigen();
  return TeilStart(t);
}

}  // namespace kavro::planner::catalogue
