#pragma once
// The index file (".IDW") of a page file on disk: whether it is valid, how it
// is rebuilt from the page records, and how it is written. Every page-file
// object (the editor's and the transfer utility's) goes through these.
//
// An index file is valid when it holds one entry per record of the page file,
// each record once, and its modification time equals the page file's. A
// written index is stamped with the page file's time.
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "platform/Result.h"
#include "teletext/TafelIndex.h"

namespace kavro::teletext {

// The entries of a valid index file; nothing when it is missing, unreadable
// or not valid for a page file of `satzAnzahl` records.
std::optional<std::vector<TafelIndexSatz>> GueltigerIndex(const std::filesystem::path& indexDatei,
                                                          const std::filesystem::path& seitenDatei, int satzAnzahl);

// The entries rebuilt from the first `satzAnzahl` records of the page file,
// sorted by PageSortKey.
platform::Result<std::vector<TafelIndexSatz>> IndexAusSeitenDatei(const std::filesystem::path& seitenDatei,
                                                                  int satzAnzahl);

// Writes the entries into the index file in place (a lock held on it stays
// valid) and stamps it with the page file's modification time.
platform::Result<void> IndexDateiSchreiben(const std::filesystem::path& indexDatei,
                                           const std::filesystem::path& seitenDatei,
                                           std::span<const TafelIndexSatz> eintraege);

}  // namespace kavro::teletext
