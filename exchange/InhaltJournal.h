#pragma once
// The device folder's record of a content run that the plan's tables do not
// hold yet.
//
// A run enters each clip it delivers into its block and folders, but only in
// the working tables; they reach the archive and the device when the plan is
// saved. A program killed in between leaves the clips on the device and in
// no block, and the rows not reached yet are gone with the job list. So
// before a run the rows it is to send are noted here (source, name, block,
// folder), each delivered row gets its number as it arrives, and a save that
// put the tables into the archive or onto the device clears the record. The
// next opening of the device's plan finds the record and finishes the run's
// part (KavroPlan's InhaltJournalNachholen).
//
// One key per row, each written whole (the file is replaced, never written
// in place): a kill leaves every row either as it was or as it is now.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kavro::exchange {

struct InhaltJournalZeile {
  std::int32_t nummer = 0;  // the item's number on the device; 0: not delivered
  std::int32_t blockID = 0;
  std::int32_t verzeichnisID = 0;
  std::string name;
  std::string quelle;

  bool operator==(const InhaltJournalZeile&) const = default;
};

// The record of the current device, "Inhaltssenden.ini" in its folder
// Data/<number> (which an opening leaves as it is); empty when no device is
// current.
std::filesystem::path InhaltJournalDatei();

// A run starts with these rows to send: rows delivered before (their block
// rows still unsaved) stay, rows not delivered are replaced by these. False
// when the record could not be written (logged).
bool InhaltJournalBeginnen(const std::filesystem::path& datei, const std::vector<InhaltJournalZeile>& zeilen);

// The first not delivered row of that source and block arrived as `nummer`.
void InhaltJournalGeliefert(const std::filesystem::path& datei, const std::string& quelle, std::int32_t blockID,
                            std::int32_t nummer);

// The rows noted, in their order; none without a record.
std::vector<InhaltJournalZeile> InhaltJournalLesen(const std::filesystem::path& datei);

// The plan's tables were saved: the delivered rows are in them. While a run
// goes on its rows not delivered stay; otherwise the record goes.
void InhaltJournalGesichert(const std::filesystem::path& datei, bool laufAktiv);

}  // namespace kavro::exchange
