/*
 * Runs the device tab's actions on a real device: setting its clock and reading its details, each
 * over a connection made for that purpose. An action notes whether a plan is open, connects
 * through verbinden, works on the global device state and ends with zurueck, which disconnects
 * and, for a closed plan, puts the main window back on its former device. Device values must be
 * copied out before zurueck runs. The free functions at the end choose the connect hook and store
 * the memory comparison flag.
 */
#include "planner/settings/GeraeteAktionen.h"

#include <filesystem>

#include "common/FirmwareGrenzen.h"
#include "common/GeraeteChecks.h"
#include "common/Geraeteliste.h"
#include "common/Records.h"
#include "common/Zeitfunktionen.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "devicelink/DeviceCommands.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanZustand.h"
#include "exchange/PlaySCR.h"
#include "exchange/SitzungsZugang.h"
#include "exchange/Uhr.h"
#include "exchange/Verbinden.h"
#include "planner/HauptfensterDienste.h"
#include "planner/settings/GeraetAnzeige.h"
#include "planner/settings/GeraeteTab.h"
#include "platform/IniFile.h"

namespace kavro::planner::settings {

namespace {

using common::Zustand;
using exchange::Rufen;
using texts::GetTextSprache;

// Gives null unless a session exists and is connected, so callers can test and use it in one step.
exchange::SitzungsZugang* Verbunden() {
  exchange::SitzungsZugang* s = exchange::Sitzung();
  return s && s->SM_Connected() ? s : nullptr;
}

// The pending-change state of the plan, kept across an action.
struct Aenderung {
  bool veraltet;
  std::string grund;
  // Takes the values when constructed and writes them back when destroyed, so every return after
  // its declaration restores them, early ones too.
  Aenderung() : veraltet(exchange::Plan().bPlaySCRVeraltet), grund(exchange::Plan().sSendenGrundCaption) {}
  ~Aenderung() {
    exchange::Plan().bPlaySCRVeraltet = veraltet;
    exchange::Plan().sSendenGrundCaption = grund;
  }
};

}  // namespace

bool GeraeteAktionen::verbinden(int textPlanOffen, int textPlanZu) {
  // Remembered before the choice is moved below, because zurueck needs the former index to return
  // to.
  hauptfensterIndex_ = Zustand().oKavro.GeraeteIndex;
  // An open plan keeps the main window's device, so the tab's selection is applied only when no
  // plan is open.
  if (exchange::Plan().bPlanOffen) {
    Rufen(Hauptfenster().StatusMessage, "StatusMessage", GetTextSprache(textPlanOffen));
    return AktionVerbinden(true);
  }
  Rufen(Hauptfenster().GeraeteAuswahlSetzen, "GeraeteAuswahlSetzen", tab_.Auswahl());
  Rufen(Hauptfenster().StatusMessage, "StatusMessage", GetTextSprache(textPlanZu));
  return AktionVerbinden(false);
}

void GeraeteAktionen::zurueck(bool planOffen) {
  Rufen(Hauptfenster().Trennen, "Trennen");
  if (!planOffen) {
    Rufen(Hauptfenster().GeraeteAuswahlSetzen, "GeraeteAuswahlSetzen", hauptfensterIndex_);
    // Connecting may have put another device's settings in place, so those of the main window's
    // device are loaded again. A section of 0 or less has none to load.
    if (Zustand().oKavro.oGeraet.Sektion > 0) common::GeraetEinstellungenLaden(Zustand().oKavro.oGeraet.Sektion);
    Rufen(Hauptfenster().oKavroZuruecksetzen, "oKavroZuruecksetzen");
  }
}

bool GeraeteAktionen::ZeitSetzen(const std::string& zeitVariable) {
  if (!texts::MeldungenErlaubt()) return false;
  if (tab_.Auswahl() < 0) {
    texts::MsgBox(GetTextSprache(582), GetTextSprache(583), texts::kMbIconWarning | texts::kMbOk);
    return false;
  }
  if (texts::MsgBox(GetTextSprache(584), GetTextSprache(585), texts::kMbIconWarning | texts::kMbYesNo) != texts::kIdYes)
    return false;
  // Stands after the questions and before the connection, so the connection's own changes to the
  // pending state are undone too.
  const Aenderung aenderung;
  // Noted before connecting, so the clean-up follows the state in which the action began.
  const bool planOffen = exchange::Plan().bPlanOffen;
  if (!verbinden(593, 595)) return false;
  if (Zustand().oKavro.Schreibschutz) {
    // Another PC holds the device: it is not ours to set.
    Rufen(Hauptfenster().Trennen, "Trennen");
    return false;
  }
  // The identity is read before the tab takes it over; offline there is no device to ask.
  if (!Zustand().oKavro.Offline) exchange::GeraeteKennungLesen();
  tab_.GeraeteInfoUebernehmen(tab_.Auswahl());
  if (Verbunden()) {
    // Text that is not a number is passed on as 0.
    const platform::Result<std::int32_t> variable = common::TextInZahl(zeitVariable);
    exchange::PlaySCRInstant(planOffen, variable ? variable.value() : 0);
  }
  if (!planOffen) uhr_.VersatzLoeschen();
  zurueck(planOffen);
  return true;
}

std::optional<GeraeteInfo> GeraeteAktionen::InfoLesen() {
  const Aenderung aenderung;
  const bool planOffen = exchange::Plan().bPlanOffen;
  // With an open plan, a non-empty answer from the connection check ends the action before
  // anything is connected.
  if (planOffen && !exchange::VerbindungPruefen().empty()) return std::nullopt;
  if (!verbinden(600, 596)) {
    Rufen(Hauptfenster().Trennen, "Trennen");
    return std::nullopt;
  }
  common::KavroZustand& z = Zustand();
  common::KavroGeraet& k = z.oKavro;
  GeraeteInfo info;
  info.Adresse = k.ipAdresse;
  const std::int32_t i = tab_.Auswahl();
  // A connection for this button does not set the device up: what the
  // device told at login is taken here, so the entry gets the device's own
  // values and not those the list held before.
  if (!k.Offline) exchange::GeraeteKennungLesen();
  tab_.GeraeteInfoUebernehmen(i);
  std::string zeit;
  // The session keeps the firmware as its version number ("5.00" as 500);
  // the text comes from the word the device sent.
  info.Firmware = FirmwareText(k.Firmware);
  // These values need a live link. Without one, zeit stays empty and the firmware text set above
  // remains.
  if (exchange::SitzungsZugang* s = Verbunden(); s && s->Verbindung()) {
    info.FreierSpeicher = std::to_string(devicelink::GetSpace(*s->Verbindung()));
    devicelink::GetDateTime(*s->Verbindung(), zeit);
    info.Firmware = common::FirmwareVersionInString(s->Verbindung()->FirmwareNr, k.DevCode);
  }
  // Handed over before ZeitUebernehmen is called on the same object further down.
  uhr_.Firmware = info.Firmware;
  // Devices 209 and 211 say their cluster size through the type ("Profi":
  // 16); the others report it.
  if (i >= 0 && static_cast<std::size_t>(i) < z.oGeraete.size()) {
    common::RGeraet& g = z.oGeraete[static_cast<std::size_t>(i)];
    // For these two codes the list entry decides: 16 stays 16 and any other value becomes 1. This
    // must precede GeraeteTypErmitteln, which receives the corrected size.
    if (k.DevCode == 209 || k.DevCode == 211) k.Clustergroesse = g.Clustergroesse == 16 ? 16 : 1;
    g.Clustergroesse = k.Clustergroesse;
    g.ControlerArt = k.ControlerArt;
    // Stored only for a real connection, so an offline run leaves the saved cluster size as it
    // was.
    if (z.iniKavroDeck && !k.Offline)
      (void)z.iniKavroDeck->writeString("Geraet" + std::to_string(g.Sektion), "Clustergroesse",
                                        std::to_string(k.Clustergroesse));
  }
  info.TypText = tab_.GeraeteTypErmitteln(k.ControlerArt, k.Clustergroesse, k.DevCode,
                                          k.Offline ? k.PlayerTyp : common::TPlayerTyp::P_None);
  // The device's INI is fetched only when none is loaded; customer number 1234 asks for "1234.ini"
  // and places it in the Data folder.
  if (!z.iniGeraeteNr) {
    if (exchange::SitzungsZugang* s = Verbunden()) {
      bool da = false;
      const std::string name = std::to_string(k.KundenNr) + ".ini";
      s->SM_ReceiveFile(name, std::filesystem::path(z.pfad.Data) / name, da);
    }
  }
  // k refers into the global state, which zurueck has reset when no plan is open, so both flags
  // are copied first.
  info.SendeplanDatenaustausch = k.Sendeplandatenaustausch;
  info.VideotextDatenaustausch = k.VideotextDatenaustausch;
  zurueck(planOffen);
  // Runs after the disconnect on the local copy of the time. When messages are not allowed,
  // ZeitUebernehmen is not called and GeraeteZeit is not filled.
  if (texts::MeldungenErlaubt() && uhr_.ZeitUebernehmen(i, zeit, exchange::UhrJetzt())) info.GeraeteZeit = zeit;
  return info;
}

}  // namespace kavro::planner::settings

namespace kavro::planner::settings {

bool AktionVerbinden(bool planOffen) {
  if (planOffen) return Rufen(Hauptfenster().PlanVerbinden, "PlanVerbinden", false);
  return Rufen(Hauptfenster().Verbinden, "Verbinden", false);
}

bool GeraeteSpeicherAbgleichSetzen(const GeraeteTab& tab, bool ein) {
  common::KavroZustand& z = Zustand();
  const std::int32_t i = tab.Auswahl();
  // No selection, or an index beyond the array, changes nothing.
  if (i < 0 || static_cast<std::size_t>(i) >= z.oGeraete.size()) return false;
  common::RGeraet& g = z.oGeraete[static_cast<std::size_t>(i)];
  g.GeraeteSpeicherAbgleichen = ein;
  // The same device is also held in the full list and as the current device. Copies are matched by
  // section, since positions in the two lists may differ, and one left out would keep the old
  // value.
  for (common::RGeraet& a : z.oGeraeteAlle)
    if (a.Sektion == g.Sektion) a.GeraeteSpeicherAbgleichen = ein;
  if (z.oKavro.oGeraet.Sektion == g.Sektion) z.oKavro.oGeraet.GeraeteSpeicherAbgleichen = ein;
  // The copies in memory are already set here; the result tells only whether the device list file
  // took the value.
  if (!z.iniKavroDeck) return false;
  return static_cast<bool>(
      z.iniKavroDeck->writeString("Geraet" + std::to_string(g.Sektion), "GeraeteSpeicherAbgleichen", ein ? "1" : "0"));
}

}  // namespace kavro::planner::settings
