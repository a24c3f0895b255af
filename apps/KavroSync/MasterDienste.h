#pragma once
// What the master reconcile asks of its neighbours: reading and writing the
// tag of an archive stream (KavroConv "-tag"), sending an archive file to the
// current device as a content item, and saving the editorial data with the
// memory lists. The standard services do this with the converter, the device
// session and the data form of this process; tests may put in their own to
// script a failure.
#include "exchange/DateiSenden.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace kavro::devicelink {
class LinkView;
}

namespace kavro::kavrosync {

struct MasterDienste {
  // The tag of a stream file; 0 when it has none or it cannot be read.
  std::function<std::int64_t(const std::filesystem::path&)> TagLesen;
  // Writes the tag into the file; true when the converter reported success.
  std::function<bool(const std::filesystem::path&, std::int64_t)> TagSchreiben;
  // Saves the tables; with liste also writes "GeraetespeicherArchiv.txt",
  // "Files.txt" and "FilesArchiv.txt" into the working folder; with senden
  // and a connection sends the tables and "Files.txt" (TabellenSenden).
  // False when something failed.
  std::function<bool(bool senden, bool liste)> RedaktionsDatenSenden;
  // The content send (both reconciles send archive copies through it);
  // the DatenID of the record, 0 with the error kind and text in the data.
  std::function<std::int32_t(exchange::DateiSendenDaten&)> DateiSenden;
};

// The services of this process (converter in the App folder, the session SM()).
MasterDienste StandardMasterDienste();

// Saves the tables of the data form and sends every one of them, with
// "Files.txt", to the connected device by the plan send's copy scheme (each
// under a copy name, renamed once all arrived). The archive is left as it is.
// False without a connection or when a table could not be sent.
bool TabellenSenden(devicelink::LinkView* anzeige);

}  // namespace kavro::kavrosync
