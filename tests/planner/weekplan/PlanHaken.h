#pragma once
// What the plan's editing and play-out code asks of the rooms around it,
// recorded for the plan tests: the main window (HauptfensterFake, showing
// week plan 0), and the catalogue, dialog factory and status-bar hooks the
// plan calls beside it. While it lives the hooks record here; afterwards
// they are as before.
#include <cstdint>
#include <string>

#include "exchange/PlanDienste.h"
#include "planner/Fensterfabrik.h"
#include "planner/KatalogDienste.h"
#include "support/plandienste/AufrufProtokoll.h"
#include "support/plandienste/HauptfensterFake.h"

namespace kavro::test {

class PlanHaken {
 public:
  PlanHaken() : dienste_(exchange::Dienste()), katalog_(planner::Katalog()), fenster_(planner::Fenster()) {
    hauptfenster.wochenplan.iWochenplanArray = {0};
    hauptfenster.wochenplan.Index = 0;
    exchange::PlanDienste& d = exchange::Dienste();
    d.StatusTextSetzen = [this](const std::string& text) { protokoll.merken("StatusTextSetzen", text); };
    d.BlockImPlanAktualisieren = [this](std::int32_t blockID) { protokoll.merken("BlockImPlanAktualisieren", blockID); };
    planner::Katalog().KatalogNachUndo = [this] { protokoll.merken("KatalogNachUndo"); };
    planner::Fensterfabrik& f = planner::Fenster();
    f.VerschiebeBoxPlatzieren = [this](int x, int y, const std::string& zeit) {
      protokoll.merken("VerschiebeBoxPlatzieren", x, y, zeit);
    };
    f.VerschiebeBoxBeenden = [this] { protokoll.merken("VerschiebeBoxBeenden"); };
  }
  ~PlanHaken() {
    exchange::Dienste() = dienste_;
    planner::Katalog() = katalog_;
    planner::Fenster() = fenster_;
  }
  PlanHaken(const PlanHaken&) = delete;
  PlanHaken& operator=(const PlanHaken&) = delete;

  HauptfensterFake hauptfenster;
  AufrufProtokoll protokoll;  // the calls into the other rooms

 private:
  exchange::PlanDienste dienste_;
  planner::KatalogDienste katalog_;
  planner::Fensterfabrik fenster_;
};

}  // namespace kavro::test
