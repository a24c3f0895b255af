#pragma once
// Look-ups in the device memory lists (the device's, its archive copy, the
// device and archive file lists of KavroZustand): where a picture number
// stands, free numbers for a new clip or picture, and whether the device and
// its archive hold an item alike.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "common/Records.h"

namespace kavro::common {

inline constexpr std::int32_t LetzteClipNr = 7999;
inline constexpr std::int32_t ErsteBildNr = 8000;

// True and the index of the first entry with that picture number; -1 and
// false when there is none.
bool BildNrSuchen(const PDatenArray& liste, std::int32_t bildNr, std::int32_t& index);
bool BildNrImGeraetespeicher(std::int32_t bildNr);
bool BildNrImGeraetespeicherSuchen(std::int32_t bildNr, std::int32_t& index);
bool BildNrImArchiv(std::int32_t bildNr);
bool BildNrImArchivSuchen(std::int32_t bildNr, std::int32_t& index);
// Frame count of the entry in the device memory list; 0 when absent.
std::int32_t BildNrFrames(std::int32_t bildNr);

// The next clip number after [KavroDeck] ClipNrLetzte of the device INI
// (values above 7999 or below 0 start again at 1) that neither the device
// memory list nor its archive copy uses, searched up to 7999 and then from 1;
// nothing when all 7999 numbers are in use.
std::optional<std::int32_t> FreieClipNrSuchen();
// The first number from 8000 upward that the device memory list does not use.
std::int32_t FreieBildNrSuchen();

// 0 while offline; 1 when the device memory list lacks the number; 2 when
// both lists hold it with another format, sub number or name (0 again when
// the catalogue item is marked NichtAbgleichen); else 0.
std::int32_t BildNrMitArchivVergleichen(std::int32_t bildNr);
// The same between "Files.txt" and "FilesArchiv.txt", without the name and
// without the catalogue mark.
std::int32_t DateiMitArchivVergleichen(std::int32_t bildNr);

// Sorts page files by their date text (byte order) when the key is "Datum";
// any other key leaves the order.
void SeitenDateienSortieren(std::vector<ZTWDatei>& liste, std::string_view schluessel, bool absteigend);

}  // namespace kavro::common
