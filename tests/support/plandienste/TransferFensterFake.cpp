/*
 * Redirects hooks of the transfer window to a call log and to the laden and gauge fields until the
 * destructor puts the saved table back.
 */
#include "support/plandienste/TransferFensterFake.h"

namespace kavro::test {

TransferFensterFake::TransferFensterFake() : vorher_(planner::Transfer()) {
  planner::TransferDienste& t = planner::Transfer();
  t.StartVorbereiten = [this] { protokoll.merken("StartVorbereiten"); };
  t.EinstellungenSichern = [this] { protokoll.merken("EinstellungenSichern"); };
  // Logs only whether a host was given, so no pointer value that differs between runs gets into
  // the log.
  t.PanelAndocken = [this](QWidget* host) { protokoll.merken("PanelAndocken", host != nullptr); };
  t.FensterZeigen = [this] { protokoll.merken("FensterZeigen"); };
  t.BlockKombosFreigeben = [this] { protokoll.merken("BlockKombosFreigeben"); };
  t.VerzeichnisKombosFreigeben = [this] { protokoll.merken("VerzeichnisKombosFreigeben"); };
  t.SlaveThreadsUebernehmen = [this] { protokoll.merken("SlaveThreadsUebernehmen"); };
  t.AllesSenden = [this] { protokoll.merken("AllesSenden"); };
  // Answers true without logging, so callers find a transfer window present.
  t.Vorhanden = [] { return true; };
  t.LadenFreigegeben = [this] { return laden; };
  t.Gauge = [this] {
    protokoll.merken("Gauge");
    return gauge;
  };
  // Changes what LadenFreigegeben answers from the next query on.
  t.LadenFreigeben = [this](bool an) {
    laden = an;
    protokoll.merken("LadenFreigeben", an);
  };
}

TransferFensterFake::~TransferFensterFake() { planner::Transfer() = vorher_; }

}  // namespace kavro::test
