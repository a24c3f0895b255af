#pragma once
// The rows of the play-status list: what the device plays now and what
// follows today, built from the device's play status, its play list and the
// next block line of today's script. Pure: the catalogue and the device
// memory list are asked through the lookups of the input.
//
// Markers: item number -1 stands for the next block (or the stand-by row),
// -2 for the end of the running block. Times are frames since midnight at 25
// per second; a duration of -1 is unknown (the item runs for the rest of the
// day).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/Records.h"
#include "devicelink/DeviceCommands.h"
#include "devicelink/PlayStatus.h"

namespace kavro::planner::weekplan {

inline constexpr std::int32_t kTagesEnde = 2160000;
inline constexpr std::int32_t kMarkeNaechsterBlock = -1;
inline constexpr std::int32_t kMarkeBlockende = -2;
// Content numbers from here on are the device's own sources (encoders,
// live inputs): their length is unknown unless they repeat.
inline constexpr std::int32_t kErsteQuellenNr = 65024;

struct PlaylistZeile {
  std::int32_t BildNr = 0;  // item number, or a marker
  std::string Name;
  std::int32_t Zeit = 0;         // start
  std::int32_t Dauer = 0;        // -1 unknown
  std::int32_t AktivLaenge = 0;  // frames the row counts as running
  std::string Startzeit;         // Zeit as "hh:mm:ss:ff"
  bool Grafik = false;
  bool StandBy = false;

  bool IstMarke() const { return BildNr == kMarkeNaechsterBlock || BildNr == kMarkeBlockende; }
};
using TPlaylist = std::vector<PlaylistZeile>;

// The device stands by: it plays nothing, with no block or the manual
// start queue named.
inline bool StandByGemeldet(const devicelink::RPlayStatus& s) {
  return s.Status == 4 && (s.ScriptID == 0 || s.ScriptID == 0xFFFF);
}

// The first start line of today after the working time that carries a
// script number: where the running block gives way.
struct NaechsterBlock {
  std::int32_t Beginn = kTagesEnde;
  bool NachClipende = false;   // " /C": starts after the running clip
  bool NachBlockende = false;  // " /B": starts after the running block
  std::int32_t ScriptNr = 0;
  std::string Name;
};
// blockName gives the block name of a script number.
// mitternacht: the next day's start line at 00:00, if any: with no start
// of today left it is the next block, at the day's end.
NaechsterBlock NaechsterBlockSuchen(const std::vector<common::RSendeListeAbJetzt>& liste, std::int32_t iZeit,
                                    const std::function<std::string(std::int32_t scriptNr)>& blockName,
                                    const common::RSendeListeAbJetzt* mitternacht = nullptr);

// What the list needs to know of a content item.
struct PlaylistDatum {
  std::string Name;
  std::string BildNr;  // the item's picture number text (logos show it)
  std::int32_t Zeit = 0;
  bool Grafik = false;
};

struct PlaylistEingaben {
  std::int32_t iZeit = 0;                        // the working time (device clock, frames)
  std::optional<devicelink::RPlayStatus> status;  // nothing: the device was not asked
  // The device play list; nothing when it was not fetched.
  std::optional<std::vector<devicelink::IdxEintrag>> liste;
  NaechsterBlock naechster;
  bool laufendWiederholt = false;  // the running block (or manual start) repeats
  // Waiting for a restarted device: a stand-by reply does not end the list.
  bool aufResetWarten = false;
  std::string laufenderName;       // the running block's name
  // What follows a running block that does not repeat: the autostart, or the
  // block a manual start gives way to.
  std::string autostartName = "Autostart";
  std::string standByName = "StandBy";
  std::string logoVorsatz = "LOGO: ";
  std::function<PlaylistDatum(std::int32_t nr)> datum;  // unknown items: empty record
  std::function<std::int32_t(std::int32_t nr)> bildFrames;  // frames of a picture in the device memory list
};

struct PlaylistErgebnis {
  TPlaylist Zeilen;
  std::int32_t Beginn = 0;  // start of the first row
  std::int32_t Ende = 0;    // end of the listed block; 2,159,999 when the last row has no known end
  std::int32_t Dauer = 0;   // total of the listed durations
  bool StandBy = false;
};

PlaylistErgebnis PlaylistBauen(const PlaylistEingaben& e);

// Elapsed seconds of a play status (BCD seconds, minutes, hours). A digit
// above 9 reads as 0; ungueltig tells that one was met.
std::int32_t LaufzeitSekunden(const devicelink::RPlayStatus& status, bool* ungueltig = nullptr);

}  // namespace kavro::planner::weekplan
