/*
 * Sorts a table by giving it a named index, made on first use and found by its name afterwards.
 * For an open table with a file, the order of steps is release the lock, close, set the index,
 * open, retake the lock; errors go to the log and to the form's message hook.
 */
#include "common/DataSetSortierung.h"

#include "common/DataSets.h"
#include "common/DatenLog.h"
#include "common/Textfunktionen.h"
#include "common/texts/Sprache.h"

namespace kavro::common {
namespace {

std::vector<std::string> spaltenListe(std::string_view spalten) {
  std::vector<std::string> liste;
  for (std::string teil : TextInArray(",", spalten)) {
    while (!teil.empty() && teil.front() == ' ') teil.erase(teil.begin());
    while (!teil.empty() && teil.back() == ' ') teil.pop_back();
    if (!teil.empty()) liste.push_back(teil);
  }
  return liste;
}

// Does nothing without a form, and a failed lock does not stop the sort.
void sperren(const DataSet& d, bool halten) {
  if (TDataSets* form = DatenForm()) (void)form->sperren(d, halten);
}

void melden(const std::string& text) {
  DatenLogSchreiben(text);
  if (TDataSets* form = DatenForm(); form && form->dienste.meldung) form->dienste.meldung(text);
}

}  // namespace

platform::Result<void> DataSetSortieren(DataSet& d, std::string_view spalten, bool absteigend) {
  // For Block.xml, the columns "A,B" ascending give "Block.xml_A,B_ASC".
  const std::string index =
      d.fileName().filename().string() + "_" + std::string(spalten) + (absteigend ? "_DESC" : "_ASC");
  if (d.fileName().empty() || !d.active()) {
    // A table without a file only changes its order; so does one not open
    // (no plan loaded, its file perhaps not there yet): sorting never opens
    // a table, the order applies when it is opened.
    if (!d.hatIndex(index)) d.addIndex({index, spaltenListe(spalten), absteigend, true});
    return d.setIndexName(index);
  }
  sperren(d, false);
  // Closing may write the file, so the lock has to be released first. On failure the table is
  // still open in its old order.
  auto geschlossen = d.close();
  if (!geschlossen) {
    melden(texts::GetTextSprache(1350) + "\r\n" + geschlossen.error().text + "\r\n" + texts::GetTextSprache(1351) +
           d.fileName().string());
    sperren(d, true);
    return geschlossen;
  }
  // The table is closed here, so the name is only stored; the open below sorts by it.
  if (!d.hatIndex(index)) d.addIndex({index, spaltenListe(spalten), absteigend, true});
  (void)d.setIndexName(index);
  auto geoeffnet = d.open();
  if (!geoeffnet) {
    melden(texts::GetTextSprache(1974) + "\r\n" + geoeffnet.error().text + "\r\n" + texts::GetTextSprache(1975) +
           d.fileName().string());
  }
  // Retaken even after a failed open, which leaves the table closed.
  sperren(d, true);
  return geoeffnet;
}

// The separate name suffix keeps these case-sensitive definitions apart from those of
// DataSetSortieren.
bool DataSetIndexSetzen(DataSet& d, std::string_view spalten, bool absteigend) {
  const std::string index = std::string(spalten) + (absteigend ? "__IdxD" : "__IdxA");
  if (!d.hatIndex(index)) d.addIndex({index, spaltenListe(spalten), absteigend, false});
  return d.setIndexName(index).ok();
}

}  // namespace kavro::common
