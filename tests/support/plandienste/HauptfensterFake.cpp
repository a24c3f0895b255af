#include "support/plandienste/HauptfensterFake.h"

namespace kavro::test {

HauptfensterFake::HauptfensterFake() : vorher_(planner::Hauptfenster()) {
  planner::HauptfensterDienste& h = planner::Hauptfenster();
  h.GeraeteListeAnzeigen = [this] { protokoll.merken("GeraeteListeAnzeigen"); };
  h.GeraeteAuswahlSetzen = [this](int index) { protokoll.merken("GeraeteAuswahlSetzen", index); };
  h.cmbKundenNrChange = [this] { protokoll.merken("cmbKundenNrChange"); };
  h.VirtuellChange = [this] { protokoll.merken("VirtuellChange"); };
  h.MenuesFreigeben = [this](bool frei) { protokoll.merken("MenuesFreigeben", frei); };
}

HauptfensterFake::~HauptfensterFake() { planner::Hauptfenster() = vorher_; }

}  // namespace kavro::test
