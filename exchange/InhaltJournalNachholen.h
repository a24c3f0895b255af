#pragma once
// Opening a device's plan after a content run that its tables never took in
// (InhaltJournal.h): the clips the run delivered get their block and folder
// rows as the finished run would have made them, the rows it did not reach
// go back into the transfer list, and a box tells the operator both.
//
// A row counts as delivered when the run saw it arrive, or when the device
// holds, under the number the row was going to, an item of the row's name:
// the device filed it while the program died, and it is taken up, not sent
// a second time. A block made for the run that the opened tables lack is
// made again. A delivered item whose archive copy is there counts as
// archived. A player's standard picture delivered is that player's again;
// one not delivered is the standard picture the opening queues afresh.
#include <string>
#include <vector>

namespace kavro::exchange {

struct InhaltNachgeholt {
  std::vector<std::string> eingetragen;   // delivered, now in their blocks and folders
  std::vector<std::string> ohneEintrag;   // delivered, but the catalogue has no record of it
  std::vector<std::string> eingereiht;    // not delivered, back in the transfer list
  std::vector<std::string> nichtEingereiht;  // not delivered, and the list refused them

  bool leer() const {
    return eingetragen.empty() && ohneEintrag.empty() && eingereiht.empty() && nichtEingereiht.empty();
  }
};

// Works the current device's record off; the record itself stays until the
// plan's tables are saved. Says what it did in a box (none when nothing was
// noted) and marks the plan to be sent.
InhaltNachgeholt InhaltJournalNachholen();

// Before the opening compares the device's memory with the catalogue: an
// item the cut-off run delivered that the opened tables do not know yet
// gets its catalogue record from the device's entry (as "Übernehmen" of the
// comparison makes it). The comparison then does not offer it to the
// operator, whose "Abbrechen" there would cost the run the item, and the
// take-up finds it. The record stays for the take-up.
void InhaltJournalKatalogAnlegen();

// Before the opening looks for the players' standard pictures: a standard
// picture the cut-off run delivered becomes its player's again, so that the
// opening does not queue (and send) a second one.
void InhaltJournalStandardbilder();

}  // namespace kavro::exchange
