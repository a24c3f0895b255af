/*
 * Checks the ring of saved page states behind undo and redo. A state is pushed before each action,
 * and Undo is handed the page as it is now, so that Redo can later bring it back. Push ends any
 * redo.
 */
#include "teletext/editor/UndoRing.h"

#include <gtest/gtest.h>

namespace kavro::teletext::editor {
namespace {

UndoBild Bild(std::uint8_t n) {
  UndoBild b;
  b.Zellen[0].Zeichen = n;
  b.Rand = n;
  return b;
}

// 0 means that nothing came back, so the test states are numbered from 1.
std::uint8_t Nr(const std::optional<UndoBild>& b) { return b ? b->Zellen[0].Zeichen : 0; }

TEST(UndoRing, UndoBackThroughThreeActionsRedoForwardAgain) {
  UndoRing r(8);
  // States 1, 2, 3 were each saved before an action; the page is now 4.
  r.Push(Bild(1));
  r.Push(Bild(2));
  r.Push(Bild(3));
  // State 4 was never pushed; passing it here is what lets the second Redo return it.
  EXPECT_EQ(Nr(r.Undo(Bild(4))), 3);
  EXPECT_TRUE(r.KannRedo());
  EXPECT_EQ(Nr(r.Undo(Bild(3))), 2);
  EXPECT_EQ(Nr(r.Redo()), 3);
  EXPECT_EQ(Nr(r.Redo()), 4);
  EXPECT_FALSE(r.Redo().has_value());
  EXPECT_EQ(r.Anzahl(), 3);
  EXPECT_EQ(r.Top(), 3);
}

TEST(UndoRing, AFullRingDropsTheOldest) {
  UndoRing r(2);
  r.Push(Bild(1));
  r.Push(Bild(2));
  r.Push(Bild(3));
  // State 1 was dropped, so undo ends at 2.
  EXPECT_EQ(r.Anzahl(), 2);
  EXPECT_EQ(Nr(r.Undo(Bild(4))), 3);
  EXPECT_EQ(Nr(r.Undo(Bild(3))), 2);
  EXPECT_FALSE(r.Undo(Bild(2)).has_value());
  EXPECT_EQ(Nr(r.Redo()), 3);
  EXPECT_EQ(Nr(r.Redo()), 4);
}

TEST(UndoRing, DepthOneStillUndoesAndRedoes) {
  UndoRing r(0);  // clamped to one
  EXPECT_EQ(r.Tiefe(), 1);
  r.Push(Bild(1));
  EXPECT_EQ(Nr(r.Undo(Bild(2))), 1);
  EXPECT_EQ(Nr(r.Redo()), 2);
  // The depth is limited to 1 through 32.
  EXPECT_EQ(UndoRing(40).Tiefe(), 32);
}

TEST(UndoRing, ANewActionAfterUndoEndsRedoAndClearEmptiesBoth) {
  UndoRing r(8);
  r.Push(Bild(1));
  r.Push(Bild(2));
  ASSERT_EQ(Nr(r.Undo(Bild(3))), 2);
  r.Push(Bild(2));
  EXPECT_FALSE(r.KannRedo());
  r.Clear();
  EXPECT_FALSE(r.KannUndo());
  EXPECT_FALSE(r.Undo(Bild(9)).has_value());
  EXPECT_FALSE(r.Redo().has_value());
}

}  // namespace
}  // namespace kavro::teletext::editor
