// The block items window offscreen: a stay-on-top tool window per BlockID,
// the grid's columns and rows, the playing row white on red following the
// device clock, Escape and closing.
#include "exchange/ui/TDateien.h"

#include "KatalogTabellenFixture.h"
#include "common/Zeitfunktionen.h"
#include "support/QtTestAnwendung.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace kavro::exchange::test {
namespace {

using namespace std::chrono_literals;

// Drives block items windows through TDateienListe, which creates, finds and hides them. SetUp
// puts a two-item block into Monday's plan at ten o'clock; the tests then open its window with
// Zeigen and read the grid cells directly. The playing mark depends on two shared globals, the
// running block's ScriptNr in Plan() and GeraeteZeit in Zustand(), so tests set these first and
// then call the timer slot. Plan times count frames at 25 a second: 10 * 90000 is 10:00:00:00.
constexpr std::int32_t kZehnUhr = 10 * 90000;

void anwendung() { kavro::testsupport::QtAnwendungStarten(); }

// 1 January 2024 was a Monday, so a time of day below 24h stays on the weekday of the plan entry,
// while 24h or more moves on to Tuesday.
common::DatumZeit Montag(std::chrono::seconds uhrzeit) {
  return common::DatumZeit{std::chrono::local_days{std::chrono::year{2024} / 1 / 1} + uhrzeit};
}

class TDateienTest : public KatalogTabellenTest {
 protected:
  void SetUp() override {
    anwendung();
    KatalogTabellenTest::SetUp();
    common::Zustand().oKavro.ErstverbindungHergestellt = true;
    common::Zustand().GeraeteZeit = Montag(9h);
    Inhalt(12, "Morgen", 250, true);
    Inhalt(14, "Abend", 125, true);
    // Item 12 alone gets a picture, which lets the tests compare a row with a thumbnail (38 pixels
    // high) to one without.
    Thumbnail(common::Tabelle::Thumbs, 12, Jpeg(50, 38, Qt::green));
    block = Block("Abendblock");
    InBlock(block, 12, 250, 1);
    InBlock(block, 14, 125, 2);
    id = Eintrag(block, 1, kZehnUhr);
  }
  // The windows go first and pending events are drained while the base fixture's data still
  // exists; only then does the base class clear up.
  void TearDown() override {
    liste.reset();
    QApplication::processEvents();
    KatalogTabellenTest::TearDown();
  }

  // Checks the name cell (column 2) for both colours. The cell must exist, because item() returns
  // null for an empty one and is dereferenced here.
  bool rot(ui::TDateien* f, int zeile) {
    return f->grdDateien->item(zeile, 2)->background().color() == QColor(Qt::red) &&
           f->grdDateien->item(zeile, 2)->foreground().color() == QColor(Qt::white);
  }

  std::int32_t block = 0;
  std::int32_t id = 0;
  // Created along with the fixture object, before SetUp has run; windows first come with Zeigen.
  std::unique_ptr<ui::TDateienListe> liste = std::make_unique<ui::TDateienListe>();
};

TEST_F(TDateienTest, OneStayOnTopWindowPerBlock) {
  ui::TDateien* f = liste->Zeigen(id, block, kZehnUhr, 1, false, "Abendblock");
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
  EXPECT_TRUE(f->isVisible());
  EXPECT_TRUE(f->windowFlags() & Qt::WindowStaysOnTopHint);
  // Qt::Tool is made of several bits that other window types share, so the masked value is
  // compared with the whole constant instead of being tested for non-zero.
  EXPECT_EQ(f->windowFlags() & Qt::Tool, Qt::Tool);
  EXPECT_EQ(f->windowTitle(), "Abendblock");
  EXPECT_TRUE(f->timBlock->isActive());

  QTableWidget* g = f->grdDateien;
  EXPECT_EQ(g->columnCount(), 10);
  EXPECT_TRUE(g->isColumnHidden(0));
  EXPECT_EQ(g->columnWidth(2), 150);
  EXPECT_EQ(g->columnWidth(4), 80);
  // Title row, heading row and two items. The check is fatal because the cells read below would
  // otherwise be null.
  ASSERT_EQ(g->rowCount(), 4);
  EXPECT_TRUE(g->item(0, 2)->font().bold());
  EXPECT_TRUE(g->item(1, 2)->font().bold());
  EXPECT_EQ(g->item(1, 3)->text(), "(2)");
  EXPECT_EQ(g->item(3, 2)->text(), "Abend");
  // Column 6 holds the end of the item: 250 + 125 frames after ten o'clock are 375 frames, or 15
  // seconds.
  EXPECT_EQ(g->item(3, 6)->text(), "10:00:15:00");
  EXPECT_FALSE(g->item(3, 2)->font().bold());
  EXPECT_TRUE(g->item(2, 2)->data(Qt::DecorationRole).isValid()) << "the thumbnail before the name";
  EXPECT_EQ(g->rowHeight(2), 38 + 10);
  EXPECT_EQ(g->rowHeight(3), g->verticalHeader()->defaultSectionSize() + 10);

  // The same block again: the open window, no second one.
  EXPECT_EQ(liste->Zeigen(id, block, kZehnUhr, 1, false, "Abendblock"), f);
  EXPECT_EQ(liste->Anzahl(), 1u);
  // Block 0 gives no window and leaves no entry in the list.
  EXPECT_EQ(liste->Zeigen(id, 0, kZehnUhr, 1, false, "leer"), nullptr);
  EXPECT_EQ(liste->Anzahl(), 1u);

  // Closing removes it from the list.
  f->close();
  // One round of events runs before counting, so that a removal posted by close() is covered too.
  QApplication::processEvents();
  EXPECT_EQ(liste->Anzahl(), 0u);
  EXPECT_EQ(liste->Fenster(block), nullptr);
}

TEST_F(TDateienTest, ThePlayingRowIsWhiteOnRed) {
  ui::TDateien* f = liste->Zeigen(id, block, kZehnUhr, 1, false, "Abendblock");
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
  // Makes the window's block the running one; the clock alone then decides which row is marked.
  Plan().LaufenderBlock.ScriptNr = f->Logik().ScriptID;
  // Item 12 runs from second 0 to 10 and item 14 from 10 to 15, so second 12 falls in row 3 and
  // second 2, further down, in row 2.
  common::Zustand().GeraeteZeit = Montag(10h + 12s);
  f->timBlockTimer();
  EXPECT_FALSE(rot(f, 2));
  EXPECT_TRUE(rot(f, 3));

  common::Zustand().GeraeteZeit = Montag(10h + 2s);
  f->timBlockTimer();
  EXPECT_TRUE(rot(f, 2));
  EXPECT_FALSE(rot(f, 3));

  // Another weekday: the mark goes.
  common::Zustand().GeraeteZeit = Montag(24h + 10h + 2s);
  f->timBlockTimer();
  EXPECT_FALSE(rot(f, 2));
  EXPECT_FALSE(rot(f, 3));
}

// The title row and the heading stay above the item rows while these
// scroll; the scrolling part starts with the first item.
TEST_F(TDateienTest, TitleAndHeadingStayWhileTheItemsScroll) {
  for (int i = 0; i < 30; ++i) InBlock(block, 14, 125, 3 + i);
  ui::TDateien* f = liste->Zeigen(id, block, kZehnUhr, 1, false, "Abendblock");
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
  QTableWidget* g = f->grdDateien;
  QTableView* kopf = f->grdKopf;
  // 2 fixed rows plus 32 items: two from SetUp and 30 added here.
  ASSERT_EQ(g->rowCount(), 34);
  EXPECT_TRUE(kopf->isVisible());
  // Both views share one model and hide complementary rows: the header view shows rows 0 and 1,
  // the grid the rest. A row hidden in both would vanish, one shown in both would appear twice.
  EXPECT_EQ(kopf->model(), g->model());
  for (int z = 0; z < g->rowCount(); ++z) {
    const bool fest = z < 2;
    EXPECT_EQ(g->isRowHidden(z), fest) << z;
    EXPECT_EQ(kopf->isRowHidden(z), !fest) << z;
  }
  EXPECT_EQ(kopf->height(), kopf->rowHeight(0) + kopf->rowHeight(1));
  // The height sum above would also hold with a collapsed heading, hence this separate check.
  EXPECT_GT(kopf->rowHeight(1), 0);
  EXPECT_EQ(kopf->model()->index(1, 3).data().toString(), "(32)");
  g->verticalScrollBar()->setValue(g->verticalScrollBar()->maximum());
  QApplication::processEvents();
  // Row 2 is the first item, so a higher row at the top edge proves that the grid moved.
  EXPECT_GT(g->rowAt(0), 2) << "the items scrolled";
  EXPECT_EQ(kopf->rowAt(0), 0) << "the title row stays on top";
  EXPECT_EQ(kopf->rowAt(kopf->rowHeight(0) + 1), 1) << "the heading below it";
}

TEST_F(TDateienTest, EscapeHidesTheWindow) {
  ui::TDateien* f = liste->Zeigen(id, block, kZehnUhr, 1, false, "Abendblock");
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
  // The key goes to the grid, not the window, since that is where the focus may be when the user
  // presses it.
  QTest::keyClick(f->grdDateien, Qt::Key_Escape);
  EXPECT_FALSE(f->isVisible());
  EXPECT_EQ(liste->Anzahl(), 1u) << "hidden, not closed";
}

// The plan asks whether a files window is shown and hides them all when the
// mouse has moved on.
TEST_F(TDateienTest, ThePlanHidesEveryOpenWindow) {
  // An empty list counts as nothing visible.
  EXPECT_FALSE(liste->EinesSichtbar());
  ui::TDateien* f = liste->Zeigen(id, block, kZehnUhr, 1, false, "Abendblock");
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
  EXPECT_TRUE(liste->EinesSichtbar());
  liste->AlleVerbergen();
  EXPECT_FALSE(f->isVisible());
  EXPECT_FALSE(liste->EinesSichtbar());
  // Hiding keeps the window in the list, unlike close().
  EXPECT_EQ(liste->Anzahl(), 1u);
}

}  // namespace
}  // namespace kavro::exchange::test
