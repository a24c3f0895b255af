#pragma once
// The checks at the start of a content send, as plain rules: the sub number
// of a replacement, and whether the device's disk or the archive's disk
// takes the file. The step that runs
// them against the current device is in DateiSendenPruefungen.cpp.
#include <cstdint>

namespace kavro::exchange {

// The sub number of a new version: the old one + 1, from 16 (or an old
// value outside 1..15) back to 1.
std::int32_t ErsatzSubNr(std::int32_t alteSubNr);

// The device's disk is too small: what the pending send needs besides the
// file (MiB) + the file (whole MiB) reaches the free MiB the device reports.
bool GeraetVoll(std::int64_t platzbedarfMiB, std::uint64_t dateiBytes, std::int64_t freiMiB);

// The archive's disk cannot take the file.
bool ArchivVoll(std::uint64_t freiBytes, std::uint64_t dateiBytes);

}  // namespace kavro::exchange
