/*
 * Keeps an INI record for each running slave reconcile and turns records left behind into new
 * runs. SlaveLaufMerken writes the record under a name built from the slave's section, and
 * SlaveLaufVergessen deletes it by the same name. AbgebrocheneSlaveLaeufe reads and removes the
 * leftovers and yields master/slave pairs, from which SlaveLaeufeWiederaufnehmen makes list rows
 * and threads. Leftovers must be gathered before new runs write their records, since a record does
 * not show whether its run is still alive. SlaveHaltLoesen uses no record: it asks the device
 * itself who holds it.
 */
#include "exchange/SlaveWiederaufnahme.h"

#include "common/Log.h"
#include "common/ZahlenTexte.h"
#include "common/texts/Sprache.h"
#include "devicelink/LinkCodes.h"
#include "devicelink/LinkView.h"
#include "devicelink/UdpLink.h"
#include "exchange/Auftragsliste.h"
#include "exchange/SlaveAbgleich.h"
#include "platform/Files.h"
#include "platform/IniFile.h"

#include <algorithm>
#include <memory>

namespace kavro::exchange {

namespace fs = std::filesystem;

namespace {

constexpr const char* kAbschnitt = "SlaveLauf";
constexpr const char* kPraefix = "SlaveLauf";
constexpr int kTextSlaveAbgleichen = 445;
constexpr int kTextWiederholt = 8986;  // "Abgleich nach Programmabbruch wird wiederholt"
constexpr int kZeitLimit = 5;          // seconds for the link to answer

// Silent: the take-over is decided here, never asked.
class StilleAnzeige : public devicelink::LinkView {};

// The result points into geraete, so it holds only while that vector is unchanged; null when no
// device has the section.
const common::RGeraet* geraetDerSektion(const std::vector<common::RGeraet>& geraete, std::int32_t sektion) {
  const auto it = std::find_if(geraete.begin(), geraete.end(),
                               [&](const common::RGeraet& g) { return g.Sektion == sektion; });
  return it == geraete.end() ? nullptr : &*it;
}

}  // namespace

// The name depends on the slave alone: section 7 gives "SlaveLauf7.ini" whichever master runs it,
// so a newer run replaces the older record. An empty path tells the callers to do nothing.
fs::path SlaveLaufDatei(const fs::path& ordner, std::int32_t slaveSektion) {
  if (ordner.empty()) return {};
  return ordner / (std::string(kPraefix) + std::to_string(slaveSektion) + ".ini");
}

void SlaveLaufMerken(const fs::path& ordner, const common::RGeraet& master, const common::RGeraet& slave) {
  const fs::path datei = SlaveLaufDatei(ordner, slave.Sektion);
  if (datei.empty()) return;
  const std::string text = "[" + std::string(kAbschnitt) + "]\r\nMaster=" + std::to_string(master.Sektion) +
                           "\r\nSlave=" + std::to_string(slave.Sektion) + "\r\n";
  // A failed write is only logged: the reconcile can go on, but it could not be resumed after a
  // kill.
  if (auto r = platform::writeFileAtomic(datei, text); !r)
    common::LogSchreiben("Slave run record " + datei.string() + " not written: " + r.error().text);
}

void SlaveLaufVergessen(const fs::path& ordner, const common::RGeraet& slave) {
  const fs::path datei = SlaveLaufDatei(ordner, slave.Sektion);
  if (datei.empty()) return;
  std::error_code ec;
  // A record that is already gone is no error here, and a failed removal is ignored.
  fs::remove(datei, ec);
}

std::vector<AbgebrochenerSlaveLauf> AbgebrocheneSlaveLaeufe(const fs::path& ordner,
                                                           const std::vector<common::RGeraet>& geraete) {
  std::vector<AbgebrochenerSlaveLauf> laeufe;
  std::error_code ec;
  if (ordner.empty() || !fs::is_directory(ordner, ec)) return laeufe;
  std::vector<fs::path> dateien;
  for (const auto& e : fs::directory_iterator(ordner, ec)) {
    const std::string name = e.path().filename().string();
    // The paths are collected first because the loop below deletes files, which should not happen
    // while the folder is being iterated.
    if (name.rfind(kPraefix, 0) == 0 && e.path().extension() == ".ini") dateien.push_back(e.path());
  }
  // Gives a repeatable order, though by text and not by number: "SlaveLauf10.ini" comes before
  // "SlaveLauf2.ini".
  std::sort(dateien.begin(), dateien.end());
  for (const fs::path& datei : dateien) {
    const platform::IniFile ini(datei);
    const std::int32_t masterSektion = ini.readInteger(kAbschnitt, "Master", -1);
    const std::int32_t slaveSektion = ini.readInteger(kAbschnitt, "Slave", -1);
    // Removed before the devices are looked up, so a record naming an unlisted device does not
    // turn up again at every start.
    fs::remove(datei, ec);
    const common::RGeraet* master = geraetDerSektion(geraete, masterSektion);
    const common::RGeraet* slave = geraetDerSektion(geraete, slaveSektion);
    if (!master || !slave) continue;
    laeufe.push_back({*master, *slave});
  }
  return laeufe;
}

SlaveHalt SlaveHaltLoesen(const common::RGeraet& slave, const devicelink::LinkSettings& einstellungen) {
  // Without an address or a positive number there is no device to ask, and the slave counts as
  // free.
  if (slave.IP.empty() || slave.Nr <= 0) return SlaveHalt::Frei;
  StilleAnzeige anzeige;
  // Not forced first: the device names its holder.
  auto link = std::make_unique<devicelink::TUdpLink>(slave.IP, slave.Port, &anzeige, slave.Nr, -kZeitLimit,
                                                     einstellungen);
  if (link->LinkCode == 0 && link->LoggedIn) return SlaveHalt::Frei;
  // Only a busy device names a holder worth comparing; code 0 without a login also ends here as
  // not reached.
  if (link->LinkCode != devicelink::LinkCodes::CoderBusy) return SlaveHalt::NichtErreicht;
  const std::string halter = link->CurUserName;
  // The holder's name was copied above because it goes with the link. The first link is closed
  // before the forced one opens.
  link.reset();
  if (halter != platform::hostName()) {
    common::LogSchreiben("Slave " + std::to_string(slave.Nr) + " is held by " + halter + ": left to it");
    return SlaveHalt::Fremd;
  }
  link = std::make_unique<devicelink::TUdpLink>(slave.IP, slave.Port, &anzeige, -slave.Nr, -kZeitLimit, einstellungen);
  const bool ok = link->LinkCode == 0 && link->LoggedIn;
  link.reset();  // logs out: the slave is free for the run
  common::LogSchreiben("Slave " + std::to_string(slave.Nr) + " held by a killed session of this PC: " +
                       (ok ? "taken over" : "not taken over"));
  return ok ? SlaveHalt::Uebernommen : SlaveHalt::NichtErreicht;
}

int SlaveLaeufeWiederaufnehmen(Auftragsliste& liste, const std::vector<AbgebrochenerSlaveLauf>& laeufe) {
  int gestartet = 0;
  for (const AbgebrochenerSlaveLauf& l : laeufe) {
    // Reset before each run and once more after the last, so that one slave's request is not left
    // for the next load.
    liste.UebertragungZuruecksetzen();
    liste.Anfrage.DateiListe = {texts::GetTextSprache(kTextSlaveAbgleichen) + " \"" + l.slave.Name + "\""};
    liste.Anfrage.SlaveAbgleichAuftrag = true;
    liste.Anfrage.SlaveGeraet = l.slave;
    const int zeile = liste.DateienLaden(0, false);
    // No row was made: the run gets no thread and is not counted.
    if (zeile <= 0) continue;
    AuftragsZeile& r = liste.Zeile(zeile);
    r.Auftrag.InArbeit = 1;
    r.Auftrag.Senden = 0;
    r.Auftrag.Aktiv = 0;
    r.Zellen[Spalte::Status] = texts::GetTextSprache(kTextWiederholt);
    liste.ZeileMelden(zeile);
    common::LogSchreiben("Slave reconcile " + std::to_string(l.slave.Nr) + " of master " + std::to_string(l.master.Nr) +
                         " broken off when the program ended: made again");
    auto thread = std::make_unique<TThreadSlaveAbgleichen>(l.master, l.slave, true);
    thread->HaltLoesen = true;
    // Taken before the move, which empties the unique_ptr. The thread is resumed only once its
    // options are set and SlaveThreads owns it.
    TThreadSlaveAbgleichen* t = thread.get();
    SlaveThreads().Hinzufuegen(std::move(thread));
    t->Resume();
    ++gestartet;
  }
  liste.UebertragungZuruecksetzen();
  return gestartet;
}

}  // namespace kavro::exchange
