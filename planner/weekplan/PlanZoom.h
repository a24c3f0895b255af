#pragma once
// The zoom of the week plan (pixels per hour = 29 x zoom) and the vertical
// scrolling of the plan area: what a typed zoom means, the zoom buttons,
// the scroll bar's range and steps, the mouse wheel over the day grids and
// where the view stays anchored when the zoom changes.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kavro::planner::weekplan {

// The zoom levels offered in the zoom box; any other typed number is taken too.
inline constexpr std::int32_t kZoomStufen[] = {1, 3, 5, 8, 10, 15, 20};

// The largest zoom: a day column must stay within what a widget can be
// high (16,777,215 pixels).
inline constexpr std::int32_t kZoomGrenze = 24000;

// A typed zoom: a number (below 1 counts as 1, above kZoomGrenze as
// kZoomGrenze); any other text keeps the current zoom.
std::int32_t ZoomAusText(std::string_view text, std::int32_t aktuell);
// The zoom-in / zoom-out pictures: the number in the box changed by schritt,
// never below 1 (a text that is not a number starts from the current zoom).
std::int32_t ZoomSchritt(std::string_view text, std::int32_t schritt, std::int32_t aktuell);

// One step of the scroll bar and the wheel: ((zoom div 2) x 24) div 2, 24 when 0.
std::int32_t KleineAenderung(std::int32_t zoom);

struct ScrollBereich {
  bool Sichtbar = false;
  std::int32_t Maximum = 0;
  std::int32_t Schritt = 0;  // small and large change alike
};
// The scroll bar for a time column zeitHoehe high, the bar itself barHoehe
// high, under a header strip kopfHoehe high in a plan panel panelHoehe high.
ScrollBereich ScrollBerechnen(std::int32_t zeitHoehe, std::int32_t barHoehe, std::int32_t kopfHoehe,
                              std::int32_t panelHoehe, std::int32_t zoom);
// A scroll position kept within the bar.
std::int32_t ScrollBegrenzen(std::int32_t position, const ScrollBereich& bereich);

// The wheel over a day grid: scroll by one step (up: back); with Ctrl alone
// up also zooms in, down only zooms out (and does not scroll).
struct RadWirkung {
  std::int32_t Scroll = 0;  // pixels, negative upwards
  std::int32_t Zoom = 0;    // +1, -1 or 0
};
RadWirkung RadUeberGrid(bool hoch, bool nurStrg, std::int32_t zoom);

// The pixel row the view keeps when the zoom changes from alt to neu: the
// earliest selected start (frames, at most a day), else the scroll position
// scaled to the new zoom; 0 becomes the current time (frames).
std::int32_t ZoomAnker(const std::vector<std::int32_t>& selektierteZeiten, std::int32_t scrollPosition,
                       std::int32_t alt, std::int32_t neu, std::int32_t jetzt);

// The scroll position that puts a pixel row at the middle of a client area
// clientHoehe high.
std::int32_t MitteScroll(std::int32_t pixel, std::int32_t clientHoehe);

}  // namespace kavro::planner::weekplan
