// The hover panel offscreen: the mouse over a day grid shows it on the
// block, presses, moves and releases on it drag the marked entries (left:
// to the time under the panel, Alt: onto the block under it, right: the
// drag menu), the drag images keep or stack the entries, and the block
// menu copies and pastes.
#include "planner/weekplan/ui/PlanSchwebe.h"
#include "planner/KatalogZiehen.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "planner/weekplan/Pixelmass.h"
#include "planner/weekplan/PlanBearbeitungFixture.h"
#include "planner/weekplan/ui/PlanGitter.h"
#include "planner/weekplan/ui/PlanMaus.h"
#include "planner/weekplan/ui/TagesGridAnzeige.h"
#include "support/QtTestAnwendung.h"

namespace kavro::test {
namespace {

using planner::weekplan::ui::PlanGitter;
using planner::weekplan::ui::PlanMaus;
using planner::weekplan::ui::PlanSchwebe;
using planner::weekplan::ui::TagesGridAnzeige;

class PlanSchwebeTest : public PlanBearbeitungTest {
 protected:
  void SetUp() override {
    testsupport::QtAnwendungStarten();
    PlanBearbeitungTest::SetUp();
    block = Block("Nachrichten", 15);
    wetter = Block("Wetter", 15);
  }
  void TearDown() override {
    schwebe.reset();
    maus.reset();
    menue.reset();
    gitter.reset();
    PlanBearbeitungTest::TearDown();
  }
  void Zeigen() {
    Bauen();
    gitter = std::make_unique<PlanGitter>();
    modell->GridNeuzeichnen = [this](int) { gitter->GridsSetzen(modell->Grids); };
    gitter->HeuteSetzen(3);
    gitter->GridsSetzen(modell->Grids);
    gitter->resize(1000, 700);
    gitter->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(gitter.get()));
    maus = std::make_unique<PlanMaus>(gitter.get(), *bearbeitung);
    maus->Zoom = [] { return 1; };
    menue = std::make_unique<QMenu>();
    schwebe = std::make_unique<PlanSchwebe>(gitter.get(), *bearbeitung, menue.get());
    schwebe->Zoom = [] { return 1; };
    schwebe->Status = [this](int panel, const std::string& text) { status[panel] = text; };
    schwebe->MenueZeigen = [this](QMenu*, QPoint) { ++menues; };
    maus->Schweben = [this](TagesGridAnzeige& g, const TabellenObjekt& o) { schwebe->Zeigen(&g, o); };
  }
  // Rebuilds after a change, as the window's redraw does.
  void Neu() { gitter->GridsSetzen(modell->Grids); }
  TagesGridAnzeige* Spalte(int c) { return gitter->Grid(c); }
  // The mouse without a button over entry id in column c: the panel comes.
  void Ueber(std::int32_t id, int c) {
    const TabellenObjekt o = Zelle(id, c);
    const QPoint p(20, Spalte(c)->ZeilenOben(o.get()) + 1);
    QMouseEvent e(QEvent::MouseMove, p, Spalte(c)->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Spalte(c), &e);
    ASSERT_TRUE(schwebe->panBlock->isVisible()) << "no panel over entry " << id;
    ASSERT_EQ(bearbeitung->Selektion.AktuellesObjekt, o);
  }
  void Senden(QEvent::Type art, QPoint p, Qt::MouseButton knopf, Qt::MouseButtons knoepfe,
              Qt::KeyboardModifiers mod = Qt::NoModifier) {
    QWidget* w = schwebe->oGridTemp;
    QMouseEvent e(art, p, w->mapToGlobal(p), knopf, knoepfe, mod);
    QApplication::sendEvent(w, &e);
  }
  // A drag on the panel: pressed at (20, 5), moved by (dx, dy) pixels in
  // steps, released there.
  void Ziehen(int dx, int dy, Qt::MouseButton knopf = Qt::LeftButton, Qt::KeyboardModifiers mod = Qt::NoModifier) {
    const QPoint start(20, 5);
    Senden(QEvent::MouseButtonPress, start, knopf, knopf, mod);
    // The panel follows the pointer: each move is relative to where it stands.
    Senden(QEvent::MouseMove, start + QPoint(dx, dy), Qt::NoButton, knopf, mod);
    Senden(QEvent::MouseMove, start, Qt::NoButton, knopf, mod);
  }
  void Loslassen(Qt::MouseButton knopf = Qt::LeftButton, Qt::KeyboardModifiers mod = Qt::NoModifier) {
    Senden(QEvent::MouseButtonRelease, QPoint(20, 5), knopf, Qt::NoButton, mod);
  }
  void Markieren(std::int32_t id, int c) {
    const TabellenObjekt o = Zelle(id, c);
    bearbeitung->Selektion.BlockSelektieren(id, modell->Grids[static_cast<std::size_t>(c - 1)], false, true, o);
  }
  int SpaltenAbstand(int von, int nach) { return Spalte(nach)->x() - Spalte(von)->x(); }

  std::int32_t block = 0, wetter = 0;
  std::unique_ptr<PlanGitter> gitter;
  std::unique_ptr<PlanMaus> maus;
  std::unique_ptr<QMenu> menue;
  std::unique_ptr<PlanSchwebe> schwebe;
  std::map<int, std::string> status;
  int menues = 0;
};

// The left button moves the entry to the time under the panel, even where
// the panel stands over another block; the status tells the time.
TEST_F(PlanSchwebeTest, LinksVerschiebtNachZeit) {
  const std::int32_t e = Haupt(block, 2, Frames(10, 0));
  const std::int32_t anderer = Haupt(wetter, 2, Frames(10, 55));
  Zeigen();
  Ueber(e, 2);
  EXPECT_EQ(status[0].substr(0, 13), "\"Nachrichten\"");
  const int oben = schwebe->panBlock->y();
  Ziehen(0, StundenPixel(1));
  EXPECT_EQ(schwebe->panBlock->y(), oben + StundenPixel(1));
  EXPECT_EQ(bearbeitung->Selektion.ZielObjekt, Zelle(anderer, 2));
  EXPECT_EQ(status[0], "Block verschieben nach Uhrzeit: 11:00");
  EXPECT_EQ(schwebe->panBlock->cursor().shape(), Qt::DragMoveCursor);
  EXPECT_TRUE(schwebe->plHilfslinieBlockVor->isVisible());
  Loslassen();
  const auto alle = Eintraege();
  ASSERT_EQ(alle.size(), 2u);
  const Reihe* neu = Finden(alle, block);
  EXPECT_NE(neu->ID, e);
  EXPECT_EQ(neu->Tag, 2);
  EXPECT_EQ(neu->Zeit, Frames(11, 0));
  EXPECT_EQ(neu->HauptBlockID, 0);
  EXPECT_EQ(Finden(alle, wetter)->ID, anderer);
  EXPECT_FALSE(schwebe->panBlock->isVisible());
  EXPECT_TRUE(schwebe->ZiehBoxen().empty());
  EXPECT_EQ(schwebe->panBlock->cursor().shape(), Qt::ArrowCursor);
}

// With Alt the entry is appended to the block under the panel.
TEST_F(PlanSchwebeTest, AltHaengtAn) {
  const std::int32_t e = Haupt(block, 2, Frames(10, 0));
  const std::int32_t anderer = Haupt(wetter, 4, Frames(10, 55));
  Zeigen();
  Ueber(e, 2);
  Ziehen(SpaltenAbstand(2, 4), StundenPixel(1), Qt::LeftButton, Qt::AltModifier);
  EXPECT_EQ(schwebe->panBlock->x(), Spalte(4)->x());
  EXPECT_EQ(bearbeitung->Selektion.ZielObjekt, Zelle(anderer, 4));
  EXPECT_EQ(status[0], "Block anfügen an: Wetter");
  Loslassen(Qt::LeftButton, Qt::AltModifier);
  const auto alle = Eintraege();
  ASSERT_EQ(alle.size(), 2u);
  const Reihe* neu = Finden(alle, block);
  EXPECT_EQ(neu->HauptBlockID, anderer);
  EXPECT_EQ(neu->Zeile, 1);
  EXPECT_EQ(neu->Tag, 0);
  EXPECT_NE(neu->ID, e);
}

// Three entries of one day: the images keep their distances and the paste
// keeps them in the plan.
TEST_F(PlanSchwebeTest, DreiEintraegeBehaltenAbstaende) {
  const std::int32_t a = Haupt(block, 2, Frames(10, 0));
  const std::int32_t b = Haupt(wetter, 2, Frames(10, 30));
  const std::int32_t c = Haupt(Block("Sport", 15), 2, Frames(11, 0));
  Zeigen();
  Markieren(c, 2);
  Markieren(a, 2);
  Markieren(b, 2);
  Ueber(b, 2);
  Ziehen(0, 2 * StundenPixel(1));
  const auto& boxen = schwebe->ZiehBoxen();
  ASSERT_EQ(boxen.size(), 3u);
  EXPECT_EQ(boxen[0].Objekt->ID, a);
  EXPECT_EQ(boxen[2].Objekt->ID, c);
  EXPECT_FALSE(boxen[1].Box->isVisible());  // the panel stands for it
  EXPECT_TRUE(boxen[0].Box->isVisible());
  EXPECT_EQ(boxen[1].Box->y(), schwebe->panBlock->y());
  EXPECT_EQ(boxen[2].Box->y() - boxen[0].Box->y(), ZeitInPixel(Frames(1, 0), 1));
  EXPECT_EQ(boxen[0].Label->text(), "12:00 \"Nachrichten\"");
  EXPECT_EQ(status[0], "3 Blöcke verschieben nach Uhrzeit: 12:00");
  EXPECT_EQ(schwebe->panBlock->cursor().shape(), Qt::ClosedHandCursor);
  Loslassen();
  const auto alle = Eintraege();
  ASSERT_EQ(alle.size(), 3u);
  EXPECT_EQ(Finden(alle, block)->Zeit, Frames(12, 0));
  EXPECT_EQ(Finden(alle, wetter)->Zeit, Frames(12, 30));
  for (const Reihe& r : alle) {
    EXPECT_EQ(r.Tag, 2);
    EXPECT_NE(r.ID, a);
    EXPECT_NE(r.ID, b);
    EXPECT_NE(r.ID, c);
  }
  std::vector<std::int32_t> zeiten;
  for (const Reihe& r : alle) zeiten.push_back(r.Zeit);
  std::sort(zeiten.begin(), zeiten.end());
  EXPECT_EQ(zeiten, (std::vector<std::int32_t>{Frames(12, 0), Frames(12, 30), Frames(13, 0)}));
}

// Entries of two days are stacked: the first becomes the main entry at the
// target, the other is chained behind it.
TEST_F(PlanSchwebeTest, ZweiTageWerdenGestapelt) {
  const std::int32_t mo = Haupt(block, 1, Frames(10, 0));
  const std::int32_t di = Haupt(wetter, 2, Frames(10, 0));
  Zeigen();
  Markieren(mo, 1);
  Markieren(di, 2);
  Ueber(mo, 1);
  Ziehen(SpaltenAbstand(1, 4), StundenPixel(1));
  const auto& boxen = schwebe->ZiehBoxen();
  ASSERT_EQ(boxen.size(), 2u);
  EXPECT_EQ(boxen[0].Objekt->ID, mo);
  EXPECT_EQ(boxen[1].Box->y(), boxen[0].Box->y() + boxen[0].Box->height());
  EXPECT_TRUE(boxen[1].Box->isVisible());
  Loslassen();
  const auto alle = Eintraege();
  ASSERT_EQ(alle.size(), 2u);
  const Reihe* haupt = Finden(alle, block);
  const Reihe* kette = Finden(alle, wetter);
  EXPECT_EQ(haupt->Tag, 4);
  EXPECT_EQ(haupt->Zeit, Frames(11, 0));
  EXPECT_EQ(kette->HauptBlockID, haupt->ID);
  EXPECT_EQ(kette->Zeile, 1);
}

// A release where the drag began changes nothing, nor does a plain click.
TEST_F(PlanSchwebeTest, LoslassenAmStartAendertNichts) {
  const std::int32_t e = Haupt(block, 2, Frames(10, 0));
  Zeigen();
  bearbeitung->Undo.UndoZuruecksetzen();
  const auto vorher = Eintraege();
  Ueber(e, 2);
  Senden(QEvent::MouseButtonPress, QPoint(20, 5), Qt::LeftButton, Qt::LeftButton);
  Senden(QEvent::MouseMove, QPoint(20, 5 + StundenPixel(1)), Qt::NoButton, Qt::LeftButton);
  Senden(QEvent::MouseMove, QPoint(20, 5 - StundenPixel(1)), Qt::NoButton, Qt::LeftButton);
  EXPECT_TRUE(bearbeitung->Selektion.BlockGezogen);
  EXPECT_EQ(bearbeitung->Selektion.MausZeit, Frames(10, 0));
  Loslassen();
  const auto nachher = Eintraege();
  ASSERT_EQ(nachher.size(), 1u);
  EXPECT_EQ(nachher[0].ID, e);
  EXPECT_EQ(nachher[0].Zeit, Frames(10, 0));
  EXPECT_TRUE(schwebe->ZiehBoxen().empty());
  EXPECT_FALSE(bearbeitung->Undo.imgUndoClick());  // no snapshot was taken
  // A click without a move.
  Ueber(e, 2);
  Senden(QEvent::MouseButtonPress, QPoint(20, 5), Qt::LeftButton, Qt::LeftButton);
  Loslassen();
  ASSERT_EQ(Eintraege().size(), 1u);
  EXPECT_EQ(Eintraege()[0].ID, e);
  EXPECT_TRUE(Zelle(e, 2)->bMarkiert);
}

// The right button opens the drag menu; "Anhängen" is disabled over a
// dragged entry and appends elsewhere.
// The insertion guide lines stand in the pointer's way during a drag: a
// button released over either of them ends the drag as over the panel.
TEST_F(PlanSchwebeTest, LoslassenAufEinerLinieBeendetDasZiehen) {
  struct Fall {
    const char* name;
    bool vor;
  };
  for (const Fall f : {Fall{"line before", true}, Fall{"line after", false}}) {
    SCOPED_TRACE(f.name);
    const std::int32_t e = Haupt(block, 2, Frames(10, 0));
    Zeigen();
    Ueber(e, 2);
    Ziehen(0, StundenPixel(1));
    QFrame* linie = f.vor ? schwebe->plHilfslinieBlockVor : schwebe->plHilfslinieBlockNach;
    ASSERT_TRUE(linie->isVisible());
    const QPoint mitte(linie->width() / 2, 0);
    QMouseEvent los(QEvent::MouseButtonRelease, mitte, linie->mapToGlobal(mitte), Qt::LeftButton, Qt::NoButton,
                    Qt::NoModifier);
    QApplication::sendEvent(linie, &los);
    const auto alle = Eintraege();
    ASSERT_EQ(alle.size(), 1u);
    EXPECT_EQ(alle[0].Zeit, Frames(11, 0));
    EXPECT_FALSE(schwebe->panBlock->isVisible());
    EXPECT_FALSE(linie->isVisible());
    EXPECT_TRUE(schwebe->ZiehBoxen().empty());
    common::cBlockZeiten weg;
    weg.LoeschenID(alle[0].ID);
    schwebe.reset();
    maus.reset();
    gitter.reset();
  }
}

// A catalogue block dragged over the plan: the hover panel gives way,
// whether the drag reaches the panel or a day grid first, so the grid takes
// the drag (and the move box follows the pointer there).
TEST_F(PlanSchwebeTest, EinKatalogblockVerdraengtDasSchwebefenster) {
  const std::int32_t e = Haupt(block, 2, Frames(10, 0));
  Zeigen();
  planner::KatalogZiehDaten d;
  d.BlockID = wetter;
  d.Dauer = Frames(0, 15);
  d.Name = "Wetter";
  QMimeData m;
  const std::string bytes = planner::KatalogZiehenKodieren(d);
  m.setData(QString::fromLatin1(planner::kKatalogMimeTyp), QByteArray(bytes.data(), static_cast<int>(bytes.size())));
  struct Fall {
    const char* name;
    bool aufDasFenster;
  };
  for (const Fall f : {Fall{"onto the panel", true}, Fall{"onto the grid", false}}) {
    SCOPED_TRACE(f.name);
    Ueber(e, 2);
    ASSERT_TRUE(schwebe->panBlock->isVisible());
    QWidget* ziel = f.aufDasFenster ? static_cast<QWidget*>(schwebe->panBlock) : Spalte(2);
    const QPoint p(20, f.aufDasFenster ? 5 : Spalte(2)->height() - 20);
    QDragEnterEvent rein(p, Qt::CopyAction, &m, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(ziel, &rein);
    EXPECT_FALSE(schwebe->panBlock->isVisible());
    // The panel takes no drop itself; the grid accepts the block.
    EXPECT_EQ(rein.isAccepted(), !f.aufDasFenster);
  }
}

TEST_F(PlanSchwebeTest, RechtsOeffnetZiehmenue) {
  const std::int32_t e = Haupt(block, 2, Frames(10, 0));
  const std::int32_t anderer = Haupt(wetter, 2, Frames(10, 55));
  Zeigen();
  Ueber(e, 2);
  // Over itself (a few pixels down): "Anhängen" is disabled.
  Ziehen(0, 2, Qt::RightButton);
  Loslassen(Qt::RightButton);
  EXPECT_EQ(menues, 1);
  QAction* hierher = schwebe->Eintrag(planner::weekplan::PopBlockPunkt::popVerschiebenHierher);
  EXPECT_TRUE(hierher->isVisible());
  EXPECT_FALSE(hierher->isEnabled());
  EXPECT_FALSE(schwebe->Eintrag(planner::weekplan::PopBlockPunkt::popBlockkopieren)->isVisible());
  EXPECT_TRUE(schwebe->Eintrag(planner::weekplan::PopBlockPunkt::popAbbrechen)->isVisible());
  schwebe->Eintrag(planner::weekplan::PopBlockPunkt::popAbbrechen)->trigger();
  EXPECT_TRUE(schwebe->ZiehBoxen().empty());
  EXPECT_FALSE(bearbeitung->Selektion.BlockGezogen);
  ASSERT_EQ(Finden(Eintraege(), block)->ID, e);

  Ueber(e, 2);
  Ziehen(0, StundenPixel(1), Qt::RightButton);
  EXPECT_EQ(status[0], "Block anfügen an: Wetter");
  Loslassen(Qt::RightButton);
  EXPECT_EQ(menues, 2);
  EXPECT_TRUE(hierher->isEnabled());
  hierher->trigger();
  // The rows must outlive the pointer into them.
  const auto nachher = Eintraege();
  const Reihe* neu = Finden(nachher, block);
  EXPECT_EQ(neu->HauptBlockID, anderer);
  EXPECT_EQ(neu->Zeile, 1);
}

// Copy of two entries from the block menu shows the count; "Einfügen" at
// another time inserts copies. The "..." button names the delete entry
// for several.
TEST_F(PlanSchwebeTest, KopierenUndEinfuegenUeberDasMenue) {
  const std::int32_t a = Haupt(block, 1, Frames(8, 0));
  const std::int32_t b = Haupt(wetter, 1, Frames(9, 0));
  Zeigen();
  Markieren(a, 1);
  Markieren(b, 1);
  Ueber(b, 1);
  schwebe->btnBlockBearbeiten->click();
  EXPECT_EQ(menues, 1);
  using planner::weekplan::PopBlockPunkt;
  EXPECT_EQ(schwebe->Eintrag(PopBlockPunkt::popBlockloeschen)->text(), "Blöcke löschen");
  EXPECT_FALSE(schwebe->Eintrag(PopBlockPunkt::popBlockEinfuegenZeitmarke)->isEnabled());
  schwebe->Eintrag(PopBlockPunkt::popBlockkopieren)->trigger();
  EXPECT_EQ(status[0], "2 Blöcke zum Kopieren");
  bearbeitung->Selektion.MausTag = 5;
  bearbeitung->Selektion.MausZeit = Frames(14, 0);
  schwebe->popBlockPopup();
  QAction* einfuegen = schwebe->Eintrag(PopBlockPunkt::popBlockEinfuegenZeitmarke);
  ASSERT_TRUE(einfuegen->isEnabled());
  einfuegen->trigger();
  const auto alle = Eintraege();
  ASSERT_EQ(alle.size(), 4u);
  EXPECT_EQ(Finden(alle, block, 5)->Zeit, Frames(14, 0));
  EXPECT_EQ(Finden(alle, wetter, 5)->Zeit, Frames(15, 0));
  EXPECT_EQ(Finden(alle, block, 1)->ID, a);
  EXPECT_EQ(Finden(alle, wetter, 1)->ID, b);
  // One marked: the singular caption.
  Neu();
  Ueber(a, 1);
  Senden(QEvent::MouseButtonPress, QPoint(20, 5), Qt::LeftButton, Qt::LeftButton);
  Loslassen();
  Ueber(a, 1);
  schwebe->btnBlockBearbeiten->click();
  EXPECT_EQ(schwebe->Eintrag(PopBlockPunkt::popBlockloeschen)->text(), "Block l&öschen");
}

// A double click opens the block in the catalogue; on the playing block
// its files window instead.
TEST_F(PlanSchwebeTest, DoppelklickOeffnetDenBlock) {
  const std::int32_t e = Haupt(block, 2, Frames(10, 0));
  Zeigen();
  std::vector<std::int32_t> katalog;
  schwebe->BlockImKatalog = [&](std::int32_t id) { katalog.push_back(id); };
  Ueber(e, 2);
  Senden(QEvent::MouseButtonDblClick, QPoint(20, 5), Qt::LeftButton, Qt::LeftButton);
  Loslassen();
  EXPECT_EQ(katalog, std::vector<std::int32_t>{block});
  // Enter on the panel does the same.
  QTest::keyClick(schwebe->oGridTemp, Qt::Key_Return);
  EXPECT_EQ(katalog.size(), 2u);
  ASSERT_EQ(Eintraege().size(), 1u);
}

}  // namespace
}  // namespace kavro::test
