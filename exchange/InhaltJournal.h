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
// Two more facts keep a kill from costing or doubling anything: the number a
// row goes to the device under is noted before its transfer starts (a device
// that filed the item while the program died holds it under that number,
// and the opening takes it up instead of sending it again), and the blocks
// the rows are for are noted with the run (a block made for the drop lives
// only in the unsaved tables, and the opening makes it again). A player's
// standard picture is a row of its own, with its player.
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
  // The number the row went to the device under, noted before its transfer
  // (a new item: the number was free then); 0: not started.
  std::int32_t ziel = 0;
  // The player whose standard picture the row sends; 0: a content row.
  std::int32_t player = 0;

  bool operator==(const InhaltJournalZeile&) const = default;
};

// A block a run's rows are for, as the tables held it when the run started.
struct InhaltJournalBlock {
  std::int32_t blockID = 0;
  std::string name;
  std::int32_t farbe = -1;
  std::int32_t player = 0;
  std::int32_t logoNr = 0;
  std::int32_t bannerLogoNr = 0;
  bool audioGesetzt = false;
  std::int32_t audiokanal = 0;
  bool kennung3 = false;
  std::int32_t kennung4 = 0;

  bool operator==(const InhaltJournalBlock&) const = default;
};

// The record of the current device, "Inhaltssenden.ini" in its folder
// Data/<number> (which an opening leaves as it is); empty when no device is
// current.
std::filesystem::path InhaltJournalDatei();

// A run starts with these rows to send: rows delivered before (their block
// rows still unsaved) stay, rows not delivered are replaced by these. False
// when the record could not be written (logged).
// The blocks of the rows are noted with them (a block noted before keeps
// the first note).
bool InhaltJournalBeginnen(const std::filesystem::path& datei, const std::vector<InhaltJournalZeile>& zeilen,
                           const std::vector<InhaltJournalBlock>& bloecke = {});

// The first row of that source and block not delivered goes to the device
// as `ziel` now (rows of one source and block stand for each other).
void InhaltJournalZiel(const std::filesystem::path& datei, const std::string& quelle, std::int32_t blockID,
                       std::int32_t ziel);

// The first not delivered row of that source and block arrived as `nummer`.
void InhaltJournalGeliefert(const std::filesystem::path& datei, const std::string& quelle, std::int32_t blockID,
                            std::int32_t nummer);

// The rows noted, in their order; none without a record.
std::vector<InhaltJournalZeile> InhaltJournalLesen(const std::filesystem::path& datei);
// The blocks noted, in their order.
std::vector<InhaltJournalBlock> InhaltJournalBloeckeLesen(const std::filesystem::path& datei);

// The plan's tables were saved: the delivered rows and the blocks are in
// them. While a run goes on its rows not delivered stay; otherwise the
// record goes.
void InhaltJournalGesichert(const std::filesystem::path& datei, bool laufAktiv);

}  // namespace kavro::exchange
