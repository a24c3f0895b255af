#pragma once
// Slave reconciles that a session of this PC started and never saw end: the
// program was killed (kill -9, a crash) while KavroSync ran for a slave, and
// KavroSync ended with it. Each run of a slave thread keeps a record file in
// the per-user data folder while it runs ("SlaveLauf<section>.ini": the
// master's and the slave's device-list sections); a record left behind names
// a run that was broken off. The next start takes the slave back from the
// dead session (the device still holds that session's login, which names
// this PC) and queues the run again.
#include "common/Records.h"
#include "devicelink/LinkSettings.h"

#include <filesystem>
#include <string>
#include <vector>

namespace kavro::exchange {

class Auftragsliste;

// The record of a running slave reconcile (empty folder: none is kept).
std::filesystem::path SlaveLaufDatei(const std::filesystem::path& ordner, std::int32_t slaveSektion);
void SlaveLaufMerken(const std::filesystem::path& ordner, const common::RGeraet& master, const common::RGeraet& slave);
void SlaveLaufVergessen(const std::filesystem::path& ordner, const common::RGeraet& slave);

struct AbgebrochenerSlaveLauf {
  common::RGeraet master;
  common::RGeraet slave;
};
// The runs whose records were left in the folder, by the devices of the
// list (records of devices no longer listed are dropped); the records are
// removed.
std::vector<AbgebrochenerSlaveLauf> AbgebrocheneSlaveLaeufe(const std::filesystem::path& ordner,
                                                           const std::vector<common::RGeraet>& geraete);

enum class SlaveHalt {
  Frei,         // nobody held the slave (or it has no fixed address)
  Uebernommen,  // a login of this PC held it: taken over and let go
  Fremd,        // another PC holds it: left alone
  NichtErreicht,
};
// Frees the slave from a login of this PC that a killed session left on it:
// a login whose holder is this PC's name is taken over (and the link closed
// again); another PC's login stays.
SlaveHalt SlaveHaltLoesen(const common::RGeraet& slave, const devicelink::LinkSettings& einstellungen);

// Queues the broken-off runs again: one "Slave abgleichen" row per run,
// busy, whose status says that the run is made again, and its thread
// (reconciling everything, the slave first taken back from the dead
// session). The number of runs started.
int SlaveLaeufeWiederaufnehmen(Auftragsliste& liste, const std::vector<AbgebrochenerSlaveLauf>& laeufe);

}  // namespace kavro::exchange
