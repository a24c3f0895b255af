/*
 * Turns zoom input into a level from 1 to kZoomGrenze and works out the scroll figures that go
 * with it. The functions keep no state; each result depends on the arguments alone. Scroll bar and
 * wheel both take their step from KleineAenderung, so they move alike. ZoomAnker yields a pixel
 * row at the new zoom, which MitteScroll can turn into a scroll position.
 */
#include "planner/weekplan/PlanZoom.h"

#include <algorithm>
#include <charconv>

#include "planner/weekplan/Pixelmass.h"
#include "planner/weekplan/TagesGrid.h"

namespace kavro::planner::weekplan {
namespace {

std::optional<std::int32_t> zahl(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int32_t wert = 0;
  const auto [ende, fehler] = std::from_chars(text.data(), text.data() + text.size(), wert);
  // The whole text must be a number: "5x" or a value beyond 32 bits gives nullopt, and the callers
  // then use the current zoom.
  if (text.empty() || fehler != std::errc{} || ende != text.data() + text.size()) return std::nullopt;
  return wert;
}

}  // namespace

std::int32_t ZoomAusText(std::string_view text, std::int32_t aktuell) {
  return std::clamp(zahl(text).value_or(aktuell), 1, kZoomGrenze);
}

std::int32_t ZoomSchritt(std::string_view text, std::int32_t schritt, std::int32_t aktuell) {
  // Added in 64 bits, as a typed 2147483647 plus 1 would overflow before the clamp.
  const std::int64_t z = static_cast<std::int64_t>(zahl(text).value_or(aktuell)) + schritt;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(z, 1, kZoomGrenze));
}

std::int32_t KleineAenderung(std::int32_t zoom) {
  // The first division drops the remainder: zoom 15 gives 7 * 24 / 2 = 84, zoom 1 gives 0 and so
  // 24.
  const std::int32_t s = ((zoom / 2) * 24) / 2;
  return s == 0 ? 24 : s;
}

ScrollBereich ScrollBerechnen(std::int32_t zeitHoehe, std::int32_t barHoehe, std::int32_t kopfHoehe,
                              std::int32_t panelHoehe, std::int32_t zoom) {
  ScrollBereich b;
  if (zeitHoehe <= barHoehe) return b;
  b.Sichtbar = true;
  b.Maximum = std::max(0, zeitHoehe + kopfHoehe - panelHoehe);
  b.Schritt = KleineAenderung(zoom);
  return b;
}

std::int32_t ScrollBegrenzen(std::int32_t position, const ScrollBereich& bereich) {
  if (!bereich.Sichtbar) return 0;
  return std::clamp(position, 0, bereich.Maximum);
}

RadWirkung RadUeberGrid(bool hoch, bool nurStrg, std::int32_t zoom) {
  const std::int32_t schritt = KleineAenderung(zoom);
  if (hoch) return {-schritt, nurStrg ? 1 : 0};
  if (nurStrg) return {0, -1};
  return {schritt, 0};
}

std::int32_t ZoomAnker(const std::vector<std::int32_t>& selektierteZeiten, std::int32_t scrollPosition,
                       std::int32_t alt, std::int32_t neu, std::int32_t jetzt) {
  alt = std::max(alt, 1);
  neu = std::max(neu, 1);
  std::int32_t anker = 0;
  if (!selektierteZeiten.empty()) {
    const std::int32_t z = std::min(*std::min_element(selektierteZeiten.begin(), selektierteZeiten.end()), kFramesProTag);
    anker = ZeitInPixel(std::max(z, 0), neu);
  } else {
    anker = static_cast<std::int32_t>(static_cast<std::int64_t>(scrollPosition) * neu / alt);
  }
  // Row 0 comes from a selection at the day's start or an unscrolled view.
  if (anker == 0) anker = ZeitInPixel(std::clamp(jetzt, 0, kFramesProTag), neu);
  return anker;
}

// Negative for rows in the upper half of the first screen: row 100 at height 600 gives -200.
std::int32_t MitteScroll(std::int32_t pixel, std::int32_t clientHoehe) { return pixel - clientHoehe / 2; }

}  // namespace kavro::planner::weekplan
