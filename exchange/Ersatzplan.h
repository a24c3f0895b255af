#pragma once
// Tables that cannot be loaded leave the opening an empty stand-in plan
// (send reason 1297). Saved or sent, the stand-in goes over the plan the
// device and the archive hold. A directory list that names no table is no
// proof that there is none: a device whose lists come garbled holds the
// whole plan and lists garbage. So before the stand-in may be edited, the
// device is asked for each table directly and the archive is looked at;
// where either holds a plan, the stand-in is edited (and sent at the close)
// only when the operator says so in a box that names the risk. Otherwise it
// is only shown: nothing of it is saved or sent.
#include <filesystem>
#include <string>

#include "exchange/AndererPlan.h"

namespace kavro::exchange {

class SitzungsZugang;

// Where a plan lies that the stand-in would replace.
struct ErsatzplanLage {
  bool geraet = false;  // the device hands out a plan table, whatever its directory list says
  bool archiv = false;  // the archive's data folder holds plan tables
  bool ErsetztEtwas() const { return geraet || archiv; }
};

// archivData: the archive's data folder (empty: no archive). sitzung: the
// open session (nullptr or not connected: the device is not asked); each
// table is fetched without the directory check into the working folder
// arbeit under a name of its own, which is removed again, until one comes.
ErsatzplanLage ErsatzplanLageErmitteln(const std::filesystem::path& archivData, SitzungsZugang* sitzung,
                                       const std::filesystem::path& arbeit);

// The question: the tables could not be loaded, what the stand-in replaces
// where, and whether to edit and send it all the same.
std::string ErsatzplanFrage(const ErsatzplanLage& lage);

// Asks through frage (Yes/No); true only when the operator answered Yes.
// A box that is not shown (an unattended run) answers no. Logs the outcome.
bool ErsatzplanFreigeben(const ErsatzplanLage& lage, const BoxFrage& frage);

}  // namespace kavro::exchange
