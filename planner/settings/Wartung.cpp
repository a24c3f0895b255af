/*
 * Runs the maintenance operations on a device: restart, deletion of its control files, and
 * initialisation. Each puts a yes/no question to the operator before it touches the device, and a
 * refusal leaves everything as it was. The functions work on the tab's selection and on the shared
 * session state, and reach the main window through its service hooks. The restart connects, sends
 * the reset and disconnects again; initialising clears the device, deletes its control files and
 * then brings the archive in line.
 */
#include "planner/settings/Wartung.h"

#include "common/FirmwareGrenzen.h"
#include "common/Records.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "devicelink/DeviceCommands.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanZustand.h"
#include "exchange/SitzungsZugang.h"
#include "planner/HauptfensterDienste.h"
#include "planner/settings/ArchivNachInitialisierung.h"
#include "planner/settings/GeraeteAktionen.h"
#include "planner/settings/GeraeteTab.h"

namespace kavro::planner::settings {

namespace {

using exchange::Rufen;
using texts::GetTextSprache;

// Only Yes counts as consent; any other answer of the box is taken as a No.
bool Gefragt(int text, int titel, unsigned icon) {
  return texts::MsgBox(GetTextSprache(text), GetTextSprache(titel), icon | texts::kMbYesNo) == texts::kIdYes;
}

}  // namespace

bool AuswahlVirtuell(const GeraeteTab& tab) {
  const auto& liste = common::Zustand().oGeraete;
  const int i = tab.Auswahl();
  // An index outside the device list is treated like no selection and falls through to the
  // session's device.
  if (i >= 0 && static_cast<std::size_t>(i) < liste.size()) return liste[static_cast<std::size_t>(i)].OfflineArbeiten;
  return common::GeraetVirtuell();
}

bool GeraetLeerenMoeglich(bool planOffen, bool virtuell) { return !planOffen && !virtuell; }

ResetErgebnis WartungReset(GeraeteTab& tab) {
  exchange::PlanZustand& plan = exchange::Plan();
  // Remembered before connecting, so that the closing step can put back the state the operation
  // started with.
  const bool planOffen = plan.bPlanOffen;
  if (!Gefragt(590, 591, texts::kMbIconInformation)) return ResetErgebnis::Abgelehnt;
  Rufen(Hauptfenster().StatusMessage, "StatusMessage", std::string("Reset ausführen..."));
  // Every exit after the status message has to go through here: it resets the main window's device
  // record if no plan was open, restores the plan flag and clears the status line. Only the
  // refused question returns without it, as nothing has been changed by then.
  auto ende = [&](ResetErgebnis e) {
    if (!planOffen) Rufen(Hauptfenster().oKavroZuruecksetzen, "oKavroZuruecksetzen");
    plan.bPlanOffen = planOffen;
    Rufen(Hauptfenster().StatusMessage, "StatusMessage", std::string());
    return e;
  };
  // With a plan open the device is reached through the plan's own session:
  // a new set-up would reset it under the plan (its clock, status and close).
  if (!AktionVerbinden(planOffen)) return ende(ResetErgebnis::KeineVerbindung);
  // A write-protected plan ends the operation before the reset is sent; the connection made above
  // is closed first.
  if (common::Zustand().oKavro.Schreibschutz) {
    Rufen(Hauptfenster().Trennen, "Trennen");
    return ende(ResetErgebnis::KeineVerbindung);
  }
  if (tab.Auswahl() >= 0) tab.GeraeteInfoUebernehmen(tab.Auswahl());
  exchange::SitzungsZugang* s = exchange::Sitzung();
  bool neustart = false;
  try {
    // Each condition guards the next: the connection is dereferenced only if a session exists, is
    // connected and has one. An exception counts as a refused reset, so the disconnecting and
    // clean-up below still run.
    neustart = s && s->SM_Connected() && s->Verbindung() && devicelink::Reset(*s->Verbindung(), 0);
  } catch (const std::exception&) {
    neustart = false;
  }
  if (!neustart)
    texts::MsgBox(GetTextSprache(592), GetTextSprache(594), texts::kMbIconQuestion | texts::kMbOk);
  Rufen(Hauptfenster().Trennen, "Trennen");
  // The status display waits for the restarted device.
  if (neustart && planOffen) Rufen(Hauptfenster().ResetGeraetWarten, "ResetGeraetWarten");
  // Does not depend on the outcome: an open plan that may be edited is refreshed after a failed
  // reset as well.
  if (planOffen && common::Zustand().oKavro.SendeplanBearbeiten)
    Rufen(Hauptfenster().NachResetAktualisieren, "NachResetAktualisieren");
  return ende(neustart ? ResetErgebnis::Neustart : ResetErgebnis::Fehlgeschlagen);
}

std::optional<std::int32_t> WartungSteuerdatenLoeschen(GeraeteTab& tab, bool xml, bool ztw) {
  // Checked before asking, so that the operator is not questioned when there is nothing to delete.
  if (!SteuerdatenLoeschenMoeglich(xml, ztw)) return std::nullopt;
  if (!Gefragt(1486, 1487, texts::kMbIconQuestion)) return std::nullopt;
  const std::int32_t anzahl = SteuerDatenLoeschen(tab, xml, ztw);
  texts::MsgBox(std::to_string(anzahl) + " " + GetTextSprache(1489) + " " + GetTextSprache(1490),
                GetTextSprache(1487), texts::kMbIconInformation | texts::kMbOk);
  return anzahl;
}

std::optional<std::string> WartungGeraetLeeren(GeraeteTab& tab, bool planOffen, bool virtuell,
                                               const LeerenAnzeige& anzeige) {
  if (!Gefragt(1876, 1877, texts::kMbIconQuestion)) return std::nullopt;
  // Even after a Yes, an open plan or a virtual device ends the operation before anything is
  // touched.
  if (!GeraetLeerenMoeglich(planOffen, virtuell)) return std::nullopt;
  if (tab.Auswahl() >= 0) Rufen(Hauptfenster().GeraeteAuswahlSetzen, "GeraeteAuswahlSetzen", tab.Auswahl());
  const LeerenErgebnis e = GeraetLeerenLauf(tab, false, true, anzeige);
  // Runs after a success and after a failure that had already reached the content. A failure
  // before that point leaves control files and archive alone, and only the error text is returned.
  if (e.Fehler.empty() || e.InhaltAngefasst) {
    // Only the device is touched: no archive copy of the deletions.
    std::string& archiv = common::Zustand().pfad.Duplikat;
    // archiv is a reference into the shared state, so clearing it takes effect inside
    // SteuerDatenLoeschen. It must be restored before the archive folder is worked out below,
    // which reads it again.
    const std::string archivVorher = archiv;
    archiv.clear();
    SteuerDatenLoeschen(tab, true, true);
    archiv = archivVorher;
    // The archive follows the device: its plan is gone there, and the INI
    // goes along once the device took it.
    common::KavroZustand& z = common::Zustand();
    // An explicit data folder wins; otherwise it is "Data" below the archive, so "D:/Archiv" gives
    // "D:/Archiv/Data". Without either the path stays empty.
    const std::filesystem::path archivData = !z.pfad.Duplikat_Data.empty() ? std::filesystem::path(z.pfad.Duplikat_Data)
                                             : archiv.empty()               ? std::filesystem::path()
                                                                            : std::filesystem::path(archiv) / "Data";
    // After a clearing with errors the INI text is passed empty, so the archive does not get an
    // INI the device may not have taken.
    ArchivNachInitialisierung(archivData, e.NeueIniName, e.Fehler.empty() ? e.NeueIni : std::string());
  }
  if (!e.Fehler.empty()) return GetTextSprache(1880) + "\r\n" + e.Fehler;
  return GetTextSprache(1878);
}

}  // namespace kavro::planner::settings
