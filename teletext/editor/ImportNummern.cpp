/*
 * Decides page by page whether a number may join the import, from the range limits and the keys
 * accepted so far.
 */
#include "teletext/editor/ImportNummern.h"

namespace kavro::teletext::editor {

namespace {
constexpr int kErsteTafel = 100;
constexpr int kLetzteTafel = 999;
constexpr int kLetzteUnterNr = 99;
}  // namespace

bool ImportNummern::Nehmen(std::uint16_t tafelNr, int unterNr) {
  bool erlaubt = tafelNr >= kErsteTafel && tafelNr <= kLetzteTafel && unterNr >= 0 && unterNr <= kLetzteUnterNr;
  if (erlaubt) {
    auto it = gelesen_.find(tafelNr);
    if (it != gelesen_.end()) {
      // After 150.01, 150.02 passes, while 150.01 and 150.00 are refused. Refused keys are not
      // recorded, so they block nothing later.
      const std::set<int>& unter = it->second;
      // .00 stands alone: not beside sub-pages, not twice, and no sub-page beside it.
      erlaubt = unterNr != 0 && !unter.contains(0) && !unter.contains(unterNr);
    }
  }
  if (!erlaubt) {
    ++uebersprungen_;
    return false;
  }
  gelesen_[tafelNr].insert(unterNr);
  return true;
}

}  // namespace kavro::teletext::editor
