#include "teletext/editor/UndoRing.h"

#include <algorithm>

namespace kavro::teletext::editor {

void UndoRing::SetTiefe(int tiefe) {
  // One place more than the depth: undo keeps the present page there so
  // that redo can come back to it without dropping the oldest snapshot.
  tiefe_ = std::clamp(tiefe, 1, 32);
  plaetze_.assign(static_cast<std::size_t>(tiefe_ + 1), UndoBild{});
  Clear();
}

void UndoRing::Push(const UndoBild& bild) {
  if (anzahl_ == tiefe_) {
    std::rotate(plaetze_.begin(), plaetze_.begin() + 1, plaetze_.end());
    --anzahl_;
  }
  plaetze_[static_cast<std::size_t>(anzahl_)] = bild;
  ++anzahl_;
  top_ = anzahl_;
}

std::optional<UndoBild> UndoRing::Undo(const UndoBild& aktuell) {
  if (anzahl_ == 0) return std::nullopt;
  if (anzahl_ == top_) plaetze_[static_cast<std::size_t>(anzahl_)] = aktuell;
  --anzahl_;
  return plaetze_[static_cast<std::size_t>(anzahl_)];
}

std::optional<UndoBild> UndoRing::Redo() {
  if (anzahl_ >= top_) return std::nullopt;
  ++anzahl_;
  return plaetze_[static_cast<std::size_t>(anzahl_)];
}

}  // namespace kavro::teletext::editor
