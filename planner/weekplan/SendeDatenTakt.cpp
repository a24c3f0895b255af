#include "planner/weekplan/SendeDatenTakt.h"

#include "common/texts/Sprache.h"

namespace kavro::planner::weekplan {

namespace {

constexpr int kTextGeraeteDaten = 1862;   // "Gerätedaten aktualisieren"
constexpr int kTextSlaveAbgleichen = 445;  // "Slave abgleichen"
constexpr int kTextKeinSkript = 1214;     // changes made, the play script need not be made again
constexpr std::int32_t kHaltTakte = 10;   // ticks of 100 ms per halt picture

// A job still waits to be sent: selected, not worked off, not a slave
// reconcile (those are queued again with every device-data job).
bool WartetAufSenden(const TaktAuftrag& a) { return a.Wartet && !a.Uebertragen && !a.SlaveAbgleich; }

}  // namespace

SendeDatenAusgabe SendeDatenTick(const SendeDatenEingabe& e, SendeDatenTaktZustand& zustand,
                                 exchange::PlanZustand& plan) {
  SendeDatenAusgabe a;
  if (e.GeraetWirdGeleert || !e.TransferFensterDa) {
    a.Nichts = true;
    return a;
  }

  // The transfer window's load button, and its send panel following it.
  bool laden = e.LadenAn;
  if (e.ProgrammBeenden) {
    laden = false;
  } else if (e.PlanOffen) {
    if (e.Auftraege.empty())
      laden = false;
    else if (!e.TransferLaeuft && !laden)
      laden = true;
  } else {
    laden = e.Wiederherstellung;
  }
  if (laden != e.LadenAn) a.LadenAn = laden;
  if (e.TransferPanelAn != laden) a.TransferPanelAn = laden;
  if (e.ProgrammBeenden) return a;

  if (e.GridsNeuZeichnen) a.GridsNeuZeichnen = true;
  if (e.PlanOffen) {
    const std::int32_t virtuell = e.Virtuell ? 1 : 0;
    if (virtuell != e.VirtuellTag) a.VirtuellBild = virtuell;
  }
  if (e.Schreibschutz) {
    plan.bPlaySCRVeraltet = false;
    plan.bDatenGeaendert = false;
    plan.bPlanFaellig = false;
  }
  const bool panelVorher = e.SendenPanelAn;
  const TaktGeraet* gewaehlt =
      e.GewaehltesGeraet >= 0 && e.GewaehltesGeraet < static_cast<std::int32_t>(e.Geraete.size())
          ? &e.Geraete[static_cast<std::size_t>(e.GewaehltesGeraet)]
          : nullptr;
  if (!e.Geraete.empty() && gewaehlt && !gewaehlt->VideoTextBearbeiten) plan.bVideotextGeaendert = false;
  if (e.PlanOffen && e.PanelHolenAn) a.VerbindenAus = true;

  // While the device is busy the send controls keep their state.
  if ((plan.bDatenGeaendert || plan.bVideotextGeaendert) && e.Verbunden) return a;

  if (e.Wiederherstellung) {
    plan.bPlaySCRVeraltet = true;
    plan.bVideotextGeaendert = true;
  }
  // A plan the opening found due stays due after a run that did not carry
  // it (an emptied list clears bDatenGeaendert): the update is offered again.
  if (plan.bPlaySCRVeraltet || plan.bVideotextGeaendert || plan.bPlanFaellig) plan.bDatenGeaendert = true;
  if (e.Schreibschutz || (!e.PlanOffen && !e.Wiederherstellung)) {
    plan.bPlaySCRVeraltet = false;
    plan.bDatenGeaendert = false;
    plan.bVideotextGeaendert = false;
    plan.bPlanFaellig = false;
  }
  a.SendenPanelAn = plan.bDatenGeaendert;

  if (e.PlanOffen && plan.bDatenGeaendert) {
    a.TransferSendenBild = true;
    a.MenSendenAn = true;
    bool wartet = false;
    for (const TaktAuftrag& j : e.Auftraege) wartet = wartet || WartetAufSenden(j);
    if (!wartet) {
      if (plan.sSendenGrundCaption.empty()) plan.sSendenGrundCaption = texts::GetTextSprache(kTextKeinSkript);
      TaktNeuerAuftrag daten;
      daten.Text = texts::GetTextSprache(kTextGeraeteDaten);
      daten.GeraeteDaten = true;
      a.NeueAuftraege.push_back(daten);
      a.TransferFensterZeigen = !e.TransferAnsicht;
      if (gewaehlt && gewaehlt->Master) {
        for (const TaktGeraet& g : e.Geraete) {
          if (!g.Slave || g.OfflineArbeiten || g.MasterDevice != gewaehlt->Sektion) continue;
          a.SlaveZeilenEntfernen.push_back(g.Sektion);
          TaktNeuerAuftrag slave;
          slave.Text = texts::GetTextSprache(kTextSlaveAbgleichen) + " \"" + g.Name + "\"";
          slave.Slave = g;
          a.NeueAuftraege.push_back(slave);
        }
      }
    }
  } else if (e.PlanOffen && panelVorher) {
    a.TransferSendenBild = false;
    a.MenSendenAn = false;
  }

  if (e.PlanOffen && e.Angehalten) {
    if (zustand.HaltZaehler == kHaltTakte) {
      zustand.HaltZaehler = 0;
      a.HaltBild = zustand.HaltPhase == 0 ? 1 : 0;
      zustand.HaltPhase = zustand.HaltPhase == 0 ? 1 : 0;
    }
    ++zustand.HaltZaehler;
  }
  a.SlaveThreadsUebernehmen = true;
  return a;
}

}  // namespace kavro::planner::weekplan
