/*
 * Turns the queue into boxes by carrying two running values from block to block: a pixel position
 * for the top edge and a frame count for the start. Both advance by the block's length, but only
 * the position gains the one-pixel gap. The objects are updated on the way, and what the last
 * block has left after midnight is then cut into pieces of at most one day.
 */
#include "planner/weekplan/HilfslinienBoxen.h"

#include <cstdio>

#include "planner/weekplan/Pixelmass.h"

namespace kavro::planner::weekplan {

namespace {

constexpr std::int32_t kFramesProMinute = 1500;

// "hh:nn:ss" of a start in frames (the hours may pass 23 past midnight).
std::string StartText(std::int32_t frames) {
  const std::int32_t s = frames / 25;
  char puffer[24];
  std::snprintf(puffer, sizeof puffer, "%02d:%02d:%02d", s / 3600, (s / 60) % 60, s % 60);
  return puffer;
}

std::int32_t Folgetag(std::int32_t tag) { return tag >= 7 ? 1 : tag + 1; }

}  // namespace

// Multiplied in 64 bits before dividing, so the product cannot overflow and parts of a minute
// count. An hour is 90000 frames, so 45000 give half of StundenPixel(zoom).
std::int32_t HilfslinienHoehe(std::int32_t frames, std::int32_t zoom) {
  // The plan's scale with fractional minutes, cut towards zero.
  const std::int64_t pixel = static_cast<std::int64_t>(frames) * StundenPixel(zoom) / (60 * kFramesProMinute);
  return pixel > 0 ? static_cast<std::int32_t>(pixel) : kHilfslinieLeerHoehe;
}

std::vector<HilfslinienBox> HilfslinieLegen(std::vector<TabellenObjekt>& objekte, std::int32_t jetzt,
                                            std::int32_t heute, std::int32_t zoom) {
  std::vector<HilfslinienBox> boxen;
  // From the next full minute, one pixel between the boxes.
  const std::int32_t naechsteMinute = (jetzt / kFramesProMinute + 1) * kFramesProMinute;
  // An exact minute still moves on to the next one: 3000 frames is minute 2, and the queue begins
  // at 4500.
  std::int32_t oben = ZeitInPixel(naechsteMinute, zoom);
  std::int32_t start = jetzt;
  const TTabellenObject* letztes = nullptr;
  for (std::size_t i = 0; i < objekte.size(); ++i) {
    TTabellenObject* o = objekte[i].get();
    if (!o) continue;
    o->Zeit = start;
    o->Tag = heute;
    // The factor leaves room for a whole day of frames, so keys sort by weekday first and start
    // second.
    o->iSortierung = heute * 10000000 + start;
    o->bUnterblock = i > 0;
    o->iDauer = o->iDauerOriginal;
    o->bHilfslinienObjekt = true;
    HilfslinienBox b;
    // The index into objekte, which stays right when null entries are skipped.
    b.Objekt = i;
    b.Tag = heute;
    b.Oben = oben;
    b.Hoehe = HilfslinienHoehe(o->iDauerOriginal, zoom);
    b.Zeit = start;
    b.Text = i == 0 ? StartText(start) + " " + o->Name : "---> " + o->Name;
    o->Text = b.Text;
    oben += b.Hoehe + 1;
    // A block without length takes up 20 pixels but no time, so its successor starts at the same
    // frame.
    start += o->iDauerOriginal > 0 ? o->iDauerOriginal : 0;
    boxen.push_back(b);
    letztes = o;
  }
  if (!letztes) return boxen;

  // The last block's part past midnight goes on in the following days.
  const std::size_t letzterIndex = boxen.back().Objekt;
  const std::string text = boxen.back().Text;
  std::int64_t rest = static_cast<std::int64_t>(letztes->Zeit) + (letztes->iDauerOriginal > 0 ? letztes->iDauerOriginal : 0) -
                      kFramesProTag;
  std::int32_t tag = Folgetag(heute);
  // Stops before coming back to today, so at most six following days get a piece.
  while (rest > 0 && tag != heute) {
    const std::int32_t teil = static_cast<std::int32_t>(rest < kFramesProTag ? rest : kFramesProTag);
    HilfslinienBox b;
    b.Objekt = letzterIndex;
    b.Tag = tag;
    b.Oben = 0;
    b.Hoehe = HilfslinienHoehe(teil, zoom);
    b.Zeit = 0;
    b.Text = text;
    b.Fortsetzung = true;
    boxen.push_back(b);
    rest -= kFramesProTag;
    tag = Folgetag(tag);
  }
  return boxen;
}

}  // namespace kavro::planner::weekplan
