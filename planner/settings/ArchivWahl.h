#pragma once
// Choosing a device's archive folder with the folder chooser (the archive
// button of the device tab, and after an archive warning on saving): the
// chooser starts at the archive field's folder, or its nearest existing
// parent, or the data folder's "Archiv"; it opens again until a folder passes
// the archive check or the operator cancels.
#include <functional>
#include <optional>
#include <string>

#include "common/Records.h"

namespace kavro::planner::settings {

// The folder the chooser starts at for the archive field's text.
std::string ArchivStartOrdner(const std::string& archivFeld, const common::RPfad& pfad);

// The folder chooser: the chosen folder, nothing when cancelled.
using OrdnerWaehler = std::function<std::optional<std::string>(const std::string& start)>;

// Asks until a chosen folder is writable (with the device INI in its "Data"
// folder; warning 1470 with 1432, 1436, the folder, 1437) and lies outside the
// App folder and is not the data folder (warning 1470 with 2467 and the
// folder). The folder that passed; nothing when the operator cancelled.
std::optional<std::string> ArchivOrdnerWaehlen(const std::string& archivFeld, std::int32_t geraeteNr,
                                               const common::RPfad& pfad, const OrdnerWaehler& waehlen);

}  // namespace kavro::planner::settings
