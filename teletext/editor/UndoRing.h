#pragma once
// The undo stack of the current page: snapshots of the 920 cells of rows
// 0..22 with the left margin, a count of valid snapshots and a top up to
// which redo works. When full, the oldest snapshot is dropped.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "teletext/TafelZelle.h"

namespace kavro::teletext::editor {

inline constexpr int kUndoZellen = 920;

struct UndoBild {
  std::array<TafelZelle, kUndoZellen> Zellen{};
  std::uint8_t Rand = 0;
  friend bool operator==(const UndoBild&, const UndoBild&) = default;
};

class UndoRing {
 public:
  explicit UndoRing(int tiefe = 8) { SetTiefe(tiefe); }

  // 1..32; clears the stack.
  void SetTiefe(int tiefe);
  int Tiefe() const { return tiefe_; }

  void Push(const UndoBild& bild);
  // The snapshot to restore; `aktuell` is kept first when nothing was undone
  // yet, so that redo can come back to it. Empty when there is nothing.
  std::optional<UndoBild> Undo(const UndoBild& aktuell);
  std::optional<UndoBild> Redo();
  void Clear() { anzahl_ = top_ = 0; }

  int Anzahl() const { return anzahl_; }
  int Top() const { return top_; }
  bool KannUndo() const { return anzahl_ > 0; }
  bool KannRedo() const { return anzahl_ < top_; }

 private:
  std::vector<UndoBild> plaetze_;
  int tiefe_ = 8;
  int anzahl_ = 0;
  int top_ = 0;
};

}  // namespace kavro::teletext::editor
