/*
 * Runs the warning's countdown and carries out its result. Tick reads iRestSekunden and calls
 * Ignorieren itself at 0; Ignorieren leaves the plan entry and its start in the shared plan state.
 * OptionGeklickt uses none of the countdown's fields: it settles the two options, copies them to
 * the global device state and writes them out.
 */
#include "planner/catalogue/BlockWarnung.h"

#include <utility>

#include "common/DatenLog.h"
#include "common/Records.h"
#include "common/Zeitfunktionen.h"
#include "common/texts/Sprache.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanZustand.h"
#include "planner/HauptfensterDienste.h"
#include "platform/IniFile.h"

namespace kavro::planner::catalogue {

std::string BlockWarnung::IgnorierenText() const {
  return common::SekundenInZeit(iRestSekunden > 0 ? iRestSekunden : 0) + " " + texts::GetTextSprache(1069);
}

BlockWarnung::Takt BlockWarnung::Tick() {
  Takt t = Takt::Weiter;
  // The count drops after the checks, so starting at 1 the ticks give Weiter, Ignoriert,
  // Schliessen, and the 0 branch runs once.
  if (iRestSekunden == 0) {
    Ignorieren();
    exchange::Rufen(Hauptfenster().WochenplanTagLaden, "HauptfensterDienste.WochenplanTagLaden",
                    common::WochentagHeute());
    t = Takt::Ignoriert;
  } else if (iRestSekunden < 0) {
    t = Takt::Schliessen;
  }
  --iRestSekunden;
  return t;
}

void BlockWarnung::Ignorieren() {
  // A deleted block has no plan entry to remember, but the warning still counts as ignored.
  if (bPlatzierungVorhanden) {
    // The block timer polls the status again once this start has passed;
    // ScriptNr names the plan entry as for the manual start.
    exchange::PlanZustand& plan = exchange::Plan();
    plan.AnstehenderBlock.ScriptNr = iWarnBlockZeitID;
    plan.AnstehenderBlock.Beginn = iBeginn;
  }
  bWarnungIgnoriert = true;
  exchange::Rufen(Hauptfenster().GridsNeuZeichnen, "HauptfensterDienste.GridsNeuZeichnen");
}

bool BlockWarnung::OptionGeklickt(Optionen& o, int geklickt) {
  // Only checking a box clears the other; unchecking leaves it alone, so both may be off.
  if (geklickt == 0 && o.AutomatischSenden) o.SendenIgnorieren = false;
  if (geklickt == 1 && o.SendenIgnorieren) o.AutomatischSenden = false;
  common::KavroZustand& z = common::Zustand();
  z.oKavro.AutomatischSenden = o.AutomatischSenden;
  z.oKavro.SendenIgnorieren = o.SendenIgnorieren;
  // The open device already has the new options here, even when false is returned.
  if (!z.iniKavroDeck) return false;
  const std::string sektion = "Geraet" + std::to_string(z.oKavro.oGeraet.Sektion);
  bool ok = true;
  for (const auto& [schluessel, wert] :
       {std::pair{"AutomatischSenden", o.AutomatischSenden}, std::pair{"SendenIgnorieren", o.SendenIgnorieren}}) {
    // A failed key is logged and the loop goes on, so the second option is still tried.
    if (auto r = z.iniKavroDeck->writeBool(sektion, schluessel, wert); !r) {
      common::DatenLogSchreiben("Error while writing the device list Sektion: " + sektion + " Key: " + schluessel +
                                " Exception: " + r.error().text);
      ok = false;
    }
  }
  return ok;
}

}  // namespace kavro::planner::catalogue
