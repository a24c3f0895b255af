#pragma once
// Which of the page numbers an import source carries a page file may hold:
// a visible page 100..999 (0 is no page, 1000 and above are hidden pages,
// 30000 and above mark deleted records), a sub-page 0..99 (a damaged
// record may carry any byte there), each key once, and a page either
// as .00 alone or as sub-pages, never both. A source from another system
// (or a damaged one) may carry any of these; such pages are skipped and
// counted, so the import can say how many it left.
#include <cstdint>
#include <map>
#include <set>

namespace kavro::teletext::editor {

class ImportNummern {
 public:
  // True when the page may be added (it then counts as read); false when it
  // is skipped.
  bool Nehmen(std::uint16_t tafelNr, int unterNr);
  int Uebersprungen() const { return uebersprungen_; }

 private:
  std::map<std::uint16_t, std::set<int>> gelesen_;
  int uebersprungen_ = 0;
};

}  // namespace kavro::teletext::editor
