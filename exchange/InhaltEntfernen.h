#pragma once
// Removing a content item: from the device (its format and its archive
// files), from the device memory lists, and from the data store with its
// block rows and folder links.
#include <cstdint>
#include <vector>

#include "common/Records.h"

namespace kavro::exchange {

// Deletes the item from the device (format type ControlerArt), then its
// archive files "NNNN.mpg" and "NNNN.ts" and its entries in both memory
// lists. Offline or without a connection only the archive and the lists are
// touched. A device refusal shows a box (texts 415-417) and keeps the rest.
bool ClipAusGeraetLoeschen(std::int32_t nummer);

// The archive keeps no copy of the item any more: its files "NNNN.mpg" and
// "NNNN.ts" go, and its entry in the archive's memory list, so that no
// archive reconcile brings it back to the device. The archive INI is stamped
// as changed when anything went; false when nothing did (or there is no
// archive). The device is not touched.
bool ArchivKopieEntfernen(std::int32_t nummer);

// Removes the number from the device memory list and its archive copy.
void GeraetespeicherEintragEntfernen(std::int32_t nummer);
// Removes every entry whose Nr is the number; the others keep their order.
void DatenArrayEintragEntfernen(std::int32_t nummer, common::PDatenArray& liste);

// Deletes the item from the data store: its block rows (their BlockIDs are
// added to bloecke, which the caller keeps over several calls), its folder
// links (their folders land in ordner) and its row. imPlan tells whether the
// plan used the item before its rows went. The result is the data store's.
bool DatenLoeschen(std::int32_t nummer, bool& imPlan, std::vector<std::int32_t>& bloecke,
                   std::vector<std::int32_t>& ordner);

}  // namespace kavro::exchange
