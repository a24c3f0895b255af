#pragma once
// What the status panel shows of the play-status rows at a moment: the
// running row, the clip label, the grid lines from the running row on and
// the list of what follows.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "planner/weekplan/Playlist.h"

namespace kavro::planner::weekplan {

// The first row whose start <= jetzt <= start + active length.
std::optional<std::size_t> LaufendeZeile(const TPlaylist& liste, std::int32_t jetzt);

// "CLIP: <n> "<name>" hh:mm:ss" (the time since the row's start); clipWort is text 855.
std::string ClipText(const std::string& clipWort, const PlaylistZeile& zeile, std::int32_t jetzt);

struct StatusGridZeile {
  std::int32_t BildNr = 0;
  std::string Text;          // column 1
  std::size_t Index = 0;     // the row of Playlist
  bool Grafik = false;
  bool ZweiteFarbe = false;  // background: the second day-column colour
};
// The grid lines from the running row on (row 0 of height 0 not included).
// zeitZeigen: the running block does not shuffle, so starts are shown
// (markers always show theirs).
std::vector<StatusGridZeile> StatusGridZeilen(const TPlaylist& liste, std::size_t laufend, bool zeitZeigen);

// Per following row: start text, " Nr. ", number, blank, name in quotes, line break.
std::string AnstehendText(const TPlaylist& liste, std::size_t laufend);

// What the status grid's popup enables for the row clicked last (grid row
// 1 is the running row, 0 none clicked): the item entries for a row after
// the running one (after the first two when it is a picture, which the
// device holds already), pasting when the catalogue holds copied files.
struct StatusPopup {
  bool Kopieren = false;
  bool Ausschneiden = false;
  bool Loeschen = false;
  bool Einfuegen = false;
  bool operator==(const StatusPopup&) const = default;
};
StatusPopup StatusPopupFreigaben(int zeile, bool grafik, bool zwischenablageVoll);

// Whether a display tick asks the device again for the sake of today's
// script, whatever the rows show (a device standing by shows one row that
// never runs out): a start line came due since the last poll (pollZeit), or
// came due in the last few seconds while the device still reports another
// script number (a device a second late with the start is seen as soon as
// it plays), or the clock went back past the last poll (midnight, the end of
// summer time), so the rows lie in the future. All times in frames of the
// device's day.
bool SkriptStartFaellig(const std::vector<common::RSendeListeAbJetzt>& skript, std::int32_t pollZeit,
                        std::int32_t jetzt, std::int32_t laufendeScriptNr);

// Whether the device's play status, asked on a display tick, tells another
// story than the panel shows: another script number (a block or a manual
// start begun elsewhere, from another PC or at the device), or stand-by
// begun or ended. Then the tick polls the whole status and list again.
bool StatusWeichtAb(const devicelink::RPlayStatus& status, std::int32_t laufendeScriptNr, bool standBy);

}  // namespace kavro::planner::weekplan
