#pragma once
// A small week plan for the model's tests: today is Wednesday 16 December
// 2026 at 10:00, zoom 1, week plan 0; entries and blocks added by hand.
#include <chrono>
#include <cstdint>
#include <string>

#include "planner/weekplan/WochenplanBau.h"
#include "planner/weekplan/WochenplanEingaben.h"

namespace kavro::test {

using planner::weekplan::AGrids;
using planner::weekplan::iSpaltenAnzahl;
using planner::weekplan::Planeintrag;
using planner::weekplan::WochenplanBau;
using planner::weekplan::WochenplanEingaben;

// Frames of a number of hours.
constexpr std::int32_t Std(double stunden) { return static_cast<std::int32_t>(stunden * 90000); }

class WochenplanPlan {
 public:
  // Today is Wednesday 16 December 2026, 10:00.
  WochenplanPlan() {
    e.HeuteTag = 3;
    e.Heute = std::chrono::local_days{std::chrono::year{2026} / std::chrono::December / 16};
    e.Jetzt = Std(10);
    e.Zoom = 1;
    e.SenderID = 0;
  }
  Planeintrag& Eintrag(std::int32_t id, std::int32_t tag, std::int32_t zeit, std::int32_t block) {
    Planeintrag p;
    p.ID = p.ScriptID = id;
    p.Tag = tag;
    p.Zeit = zeit;
    p.BlockID = block;
    p.HauptBlockID = tag == 0 ? 0 : id;
    e.Eintraege.push_back(p);
    return e.Eintraege.back();
  }
  Planeintrag& Kette(std::int32_t id, std::int32_t haupt, std::int32_t zeile, std::int32_t block) {
    Planeintrag& p = Eintrag(id, 0, 0, block);
    p.HauptBlockID = haupt;
    p.Zeile = zeile;
    return p;
  }
  void Block(std::int32_t id, const std::string& name, std::int32_t dauer) { e.Bloecke[id] = {name, -1, dauer}; }

  // All eight columns anew.
  void AlleBauen() {
    WochenplanBau bau(e);
    grids.clear();
    for (int s = 1; s <= iSpaltenAnzahl; ++s) {
      grids.push_back(bau.GridAnlegen(s));
      bau.SpalteBauen(grids.back(), s);
    }
  }

  WochenplanEingaben e;
  AGrids grids;
};

}  // namespace kavro::test
