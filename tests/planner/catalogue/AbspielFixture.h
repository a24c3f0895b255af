/*
 * Holds small in-memory tables and hands them to the play list as a set of lookup callbacks. The
 * constructor fills the maps, and Nachschlag() wraps them in lambdas that search on each call, so
 * a map entry changed later is still seen. The lambdas capture this, so the Tabellen object must
 * outlive every lookup set it gave out and must not move.
 */
#pragma once
// Fixed tables behind today's play list: contents, plan entries and blocks
// as the list looks them up.
#include <map>
#include <optional>
#include <string>

#include "planner/catalogue/Abspielliste.h"

namespace kavro::planner::catalogue::test {

// Times count frames at 25 a second: 3600 * 25 = 90000.
inline constexpr std::int32_t kStunde = 90000;
inline constexpr std::int32_t kMinute = 1500;

// Contents: 1001..1003 one hour each, 1004 two hours, 1005 ten minutes, 900
// a picture (25 frames a second of display), 1010 a clip of 40 s.
class Tabellen {
 public:
  Tabellen() {
    inhalte[1001] = {"Eins", kStunde};
    inhalte[1002] = {"Zwei", kStunde};
    inhalte[1003] = {"Drei", kStunde};
    inhalte[1004] = {"Vier", 2 * kStunde};
    inhalte[1005] = {"Fuenf", 10 * kMinute};
    inhalte[1010] = {"Zehn", 1000};
    inhalte[900] = {"Bild", 0};
    eintraege[5] = 50;  // plan entry ID -> BlockID
    eintraege[6] = 60;
    eintraege[7] = 70;
    // No entry -2 exists in bloecke, so Block(-2) finds nothing; the autostart block comes from
    // AutostartBlock(2).
    eintraege[9] = -2;  // the autostart block of player 2
    bloecke[50] = {50, "Nacht", 0x00FF00};
    bloecke[60] = {60, "Morgen", -1};
    bloecke[70] = {70, "Kurz", 0x000080};
  }
  AbspielNachschlag Nachschlag() {
    AbspielNachschlag n;
    n.Inhalt = [this](std::int32_t id) -> std::optional<AbspielInhalt> {
      const auto it = inhalte.find(id);
      if (it == inhalte.end()) return std::nullopt;
      return it->second;
    };
    n.FramesAusBildNr = [](std::int32_t nr) { return nr == 900 ? 25 : 1; };
    // An unknown number gives 0, the same as the picture 900.
    n.GeraeteFrames = [this](std::int32_t nr) {
      const auto it = inhalte.find(nr);
      return it == inhalte.end() ? 0 : it->second.Zeit;
    };
    n.EintragNachID = [this](std::int32_t id) -> std::optional<AbspielEintrag> {
      const auto it = eintraege.find(id);
      if (it == eintraege.end()) return std::nullopt;
      return AbspielEintrag{it->second};
    };
    // Gives nullopt until a test fills scriptIDs, which starts empty.
    n.EintragNachScriptID = [this](std::int32_t sid) { return n_script(sid); };
    n.Block = [this](std::int32_t id) -> std::optional<AbspielBlock> {
      const auto it = bloecke.find(id);
      if (it == bloecke.end()) return std::nullopt;
      return it->second;
    };
    n.AutostartBlock = [](std::int32_t player) -> std::optional<AbspielBlock> {
      // Answers for any player number: 2 gives ID 92, "Autostart_2" and 0x00FFFF.
      return AbspielBlock{90 + player, "Autostart_" + std::to_string(player), player == 1 ? 0x0000FF : 0x00FFFF};
    };
    n.SchriftFarbe = [](std::int32_t farbe) { return farbe == 0x000080 ? 0xFFFFFF : 0; };
    n.Standardbild = 900;
    // Copied here, unlike the maps, so set version before calling Nachschlag().
    n.ScriptVersion = version;
    return n;
  }
  std::optional<AbspielEintrag> n_script(std::int32_t sid) {
    const auto it = scriptIDs.find(sid);
    if (it == scriptIDs.end()) return std::nullopt;
    return AbspielEintrag{it->second};
  }

  std::map<std::int32_t, AbspielInhalt> inhalte;
  std::map<std::int32_t, std::int32_t> eintraege;
  std::map<std::int32_t, std::int32_t> scriptIDs;
  std::map<std::int32_t, AbspielBlock> bloecke;
  std::int32_t version = 8000400;
};

}  // namespace kavro::planner::catalogue::test
