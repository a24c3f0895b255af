#pragma once
// What a manual block start calls outside the catalogue: the main window and
// the transfer window as recording fakes, and the plan run's hourglass and
// the transfer window's temporary numbering recorded here. While it lives
// the hooks point here; afterwards they are as before.
#include <cstdint>

#include "exchange/PlanDienste.h"
#include "support/plandienste/AufrufProtokoll.h"
#include "support/plandienste/HauptfensterFake.h"
#include "support/plandienste/TransferFensterFake.h"

namespace kavro::planner::catalogue::test {

class ManuellStartHaken {
 public:
  ManuellStartHaken() : diensteVorher_(exchange::Dienste()) {
    exchange::PlanDienste& d = exchange::Dienste();
    d.Sanduhr = [this](bool an) { protokoll.merken("Sanduhr", an); };
    d.ClipNrTemporaerUmbenennen = [this] { protokoll.merken("ClipNrTemporaerUmbenennen"); };
  }
  ~ManuellStartHaken() { exchange::Dienste() = diensteVorher_; }
  ManuellStartHaken(const ManuellStartHaken&) = delete;
  ManuellStartHaken& operator=(const ManuellStartHaken&) = delete;

  kavro::test::HauptfensterFake hauptfenster;
  kavro::test::TransferFensterFake transfer;
  kavro::test::AufrufProtokoll protokoll;  // Sanduhr(an), ClipNrTemporaerUmbenennen()

 private:
  exchange::PlanDienste diensteVorher_;
};

}  // namespace kavro::planner::catalogue::test
