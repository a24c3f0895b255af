#pragma once
// Everything the day columns are built from, gathered once per build: the
// plan entries, the blocks they place, the clock, the zoom, the chosen week
// plan, the four running-block records, the selection and the colours. The
// builder reads nothing else, so a column can be built for any plan and any
// moment without a window, a clock or a table.
#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/Records.h"
#include "common/ScriptNummer.h"
#include "planner/weekplan/TagesGrid.h"

namespace kavro::planner::weekplan {

// One row of the plan table with its "Zyklus" flags read.
struct Planeintrag {
  std::int32_t ID = 0;
  std::int32_t BlockID = 0;
  std::int32_t Tag = 0;  // 1..7, 0 for a chained entry
  std::int32_t Zeit = 0;
  std::int32_t Farbe = 0;  // < 0 manual start; > 0 yyyymmdd in force from
  std::int32_t HauptBlockID = 0;
  std::int32_t Zeile = 0;
  std::int32_t SenderID = 0;
  std::int32_t ScriptID = 0;
  bool Wiederholen = false;
  bool Zufall = false;
  bool StartClipende = false;
  bool StartBlockende = false;
  bool AudioGesetzt = false;
  std::int32_t Audiokanal = 0;

  bool Hauptblock() const { return Tag != 0 || HauptBlockID == 0; }
};

// What a row shows of its block.
struct BlockAngaben {
  std::string Name;
  std::int32_t Farbe = -1;  // -1 none: the day colour
  std::int32_t Dauer = 0;   // frames at 25/s, -1 endless
};

struct WochenplanFarben {
  std::int32_t FarbeHintergrund = 0xFFFFFF;
  std::int32_t FarbeAktuell = 0x00FF00;
  std::int32_t FarbeManuellStart = 0x00FFFF;
  std::int32_t FontFarbeManuellStart = 0;
};

struct WochenplanEingaben {
  std::vector<Planeintrag> Eintraege;
  // By the BlockID the plan entries carry (an autostart block under its
  // negative number).
  std::map<std::int32_t, BlockAngaben> Bloecke;

  std::int32_t HeuteTag = 1;  // T: today's weekday 1..7
  std::chrono::local_days Heute{};  // today's date
  std::int32_t Jetzt = 0;     // G: frames since midnight
  std::int32_t Zoom = 1;
  std::int32_t SenderID = 0;  // the chosen week plan

  common::TAktuellerBlock LaufenderBlock;   // what the device plays (ScriptNr 0xFFFF: the manual queue)
  common::TAktuellerBlock AktuellerBlock;   // what the play script schedules now
  common::TAktuellerBlock ManuellerBlock;   // the running manual start (ScriptNr: its plan entry, -1 none)
  common::TAktuellerBlock AnstehenderBlock;
  std::int32_t ManuellerBlockTag = 0;  // weekday the manual start began on; 0 = today
  // The status poll found that the playing block was deleted from the
  // catalogue: no now-playing row.
  bool LaufenderBlockGeloescht = false;

  std::vector<TabellenObjekt> SelektierteObjekte;
  std::vector<PBlockArray> EingefuegteBlockzeiten;

  // The version of the device's play script: which number its start lines
  // give an entry (common/ScriptNummer.h).
  std::int32_t ScriptVersion = common::kScriptIDSchwelle;
  bool AudioAbFirmware = true;     // ... the audio threshold, or the device is virtual
  bool SendestatusAngezeigt = false;
  // The weekday menu's ticks, index weekday - 1.
  std::array<bool, 7> TagSichtbar{true, true, true, true, true, true, true};
  WochenplanFarben Farben;

  // Texts in the current language.
  std::string TextJetzt = "Jetzt:";
  std::string TextManuellerStart = "Manueller Blockstart";
  std::array<std::string, 7> Wochentage{"Montag",  "Dienstag", "Mittwoch", "Donnerstag",
                                        "Freitag", "Samstag",  "Sonntag"};
};

}  // namespace kavro::planner::weekplan
