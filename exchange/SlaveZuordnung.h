#pragma once
// Assigning slaves to the current master and checking them: the change
// requests of the device pick dialog are written into the slaves' own INI
// ([Redundanzgeraete] "Liste" = master + "(1)"/"(0)", "Master" = false; the
// section erased on removal) and into the master's ("Liste" of every slave,
// "Master" = true), and the redundancy list (Zustand().RedundanzGeraete)
// follows them. SlaveStatusPruefen checks the slaves of that list before a run.
#include "common/Records.h"

#include <cstdint>

namespace kavro::exchange {

// Applies the change requests (entries with Hinzufuegen or Entfernen set).
// Only after a first connection while the master's INI is open. Unreachable
// slaves are asked about (removal: 1526-1529; assignment: 1530-1532, 1872).
void SlaveAktualisieren(const common::PRedundanzGeraete& anfragen);

// Checks the slaves of the redundancy list: with autoOnly those with auto
// send, otherwise those chosen for the run. Each checked entry gets
// Verwendbar, Erreichbar, Status and MussGeleertWerden; the counters tell
// how many were checked and reached. The current device record is the
// master's again afterwards.
void SlaveStatusPruefen(bool autoOnly, std::int32_t& geprueft, std::int32_t& erreicht);

// Makes device i of the device choice current again and connects to it
// quietly; what the settings dialog's reconnect does besides selecting it.
bool GeraetWiederVerbinden(std::int32_t geraeteIndex);

}  // namespace kavro::exchange
