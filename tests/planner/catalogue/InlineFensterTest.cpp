// The inline editors of the block grid offscreen, driven by keys: a display
// time is stored on Enter (never while it is typed), a failed check shows
// its box and the fallback, Down stores and moves on, a name is stored on
// Enter and dropped on Esc.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>

#include "KatalogFixture.h"
#include "common/cDaten.h"
#include "common/texts/Sprache.h"
#include "exchange/PlanZustand.h"
#include "planner/catalogue/ui/TBlockHinzufuegen.h"
#include "planner/catalogue/ui/TFramesEingabe.h"
#include "support/plandienste/BoxSkript.h"
#include "support/QtTestAnwendung.h"

namespace kavro::planner::catalogue::test {
namespace {

using ui::TBlockHinzufuegen;

void anwendung() { kavro::testsupport::QtAnwendungStarten(); }

class InlineFenster : public KatalogTest {
 protected:
  void SetUp() override {
    anwendung();
    KatalogTest::SetUp();
    common::Zustand().oKavro.Offline = true;  // virtual: renames reach no device
    common::Zustand().oKavro.ErstverbindungHergestellt = true;
    exchange::Plan().bPlanOffen = true;
    Inhalt(1, "Bild", 75, 256, true);
    Inhalt(3, "Zweites", 75, 256, true);
    a = Block("A");
    Eintrag(a, 1, 1, 75);
    Eintrag(a, 3, 2, 75);
    katalog->Blockzustand = {{a, false, true}};
    fenster = std::make_unique<TBlockHinzufuegen>(*katalog, false);
    fenster->resize(1000, 600);
    fenster->show();
    QApplication::setActiveWindow(fenster.get());
    fenster->BlockKatalogAktualisieren();
    QCoreApplication::processEvents();
    zeile = katalog->KopfzeileSuchen(a, true) + 1;
  }
  void TearDown() override {
    fenster.reset();
    KatalogTest::TearDown();
  }
  void Oeffnen(int r, int spalte) {
    katalog->grdBlock.Row = r;
    katalog->grdBlock.Col = spalte;
    fenster->Markierung->blockselekt.Anker = r;
    fenster->Markierung->ZeileAktivieren(GridArt::Block);
  }
  std::int32_t Zeit(int r) {
    common::cDatenBlock z;
    return z.LadenDatenBlockID(katalog->grdBlock.Objekt(r)->id) ? z.ZeitBlock : -1;
  }
  QLineEdit* ZeitFeld() { return fenster->FramesEingabe1->edtZeit; }

  std::int32_t a = 0;
  int zeile = 0;
  std::unique_ptr<TBlockHinzufuegen> fenster;
  kavro::test::BoxSkript boxen;
};

TEST_F(InlineFenster, ZeitErstMitEnterGespeichert) {
  Oeffnen(zeile, TabelleBlock.ColZeit);
  ASSERT_TRUE(fenster->FramesEingabe1->isVisible());
  ZeitFeld()->selectAll();
  QTest::keyClicks(ZeitFeld(), "00000001");
  // Typing stores nothing and asks nothing.
  EXPECT_EQ(Zeit(zeile), 75);
  EXPECT_TRUE(boxen.gefragt.empty());
  QTest::keyClick(ZeitFeld(), Qt::Key_Return);
  ASSERT_EQ(boxen.gefragt.size(), 1u);
  EXPECT_EQ(boxen.gefragt[0].caption, texts::GetTextSprache(348));
  EXPECT_EQ(ZeitFeld()->text().toStdString(), "00:00:01:00");
  EXPECT_EQ(Zeit(zeile), 75);

  ZeitFeld()->setText("00:00:05:00");
  QTest::keyClick(ZeitFeld(), Qt::Key_Return);
  EXPECT_EQ(Zeit(zeile), 125);
  EXPECT_TRUE(fenster->FramesEingabe1->isVisible());
  // Down stores as well and moves the editor to the next picture.
  ZeitFeld()->setText("00:00:02:00");
  QTest::keyClick(ZeitFeld(), Qt::Key_Down);
  EXPECT_EQ(Zeit(zeile), 50);
  EXPECT_TRUE(fenster->FramesEingabe1->isVisible());
  EXPECT_EQ(ZeitFeld()->text().toStdString(), "00:00:03:00");
  ZeitFeld()->setText("00:00:04:00");
  QTest::keyClick(ZeitFeld(), Qt::Key_Escape);
  EXPECT_FALSE(fenster->FramesEingabe1->isVisible());
  EXPECT_EQ(Zeit(zeile + 1), 75);
}

TEST_F(InlineFenster, PfeilklickSpeichert) {
  Oeffnen(zeile, TabelleBlock.ColZeit);
  ASSERT_TRUE(fenster->FramesEingabe1->isVisible());
  QToolButton* hoch = fenster->FramesEingabe1->upSek();
  ASSERT_NE(hoch, nullptr);
  QTest::mouseClick(hoch, Qt::LeftButton);
  EXPECT_EQ(ZeitFeld()->text().toStdString(), "00:00:04:00");
  EXPECT_EQ(Zeit(zeile), 100);
  QTest::mouseClick(fenster->FramesEingabe1->DownFr(), Qt::LeftButton);
  EXPECT_EQ(Zeit(zeile), 99);
  EXPECT_TRUE(boxen.gefragt.empty());
}

TEST_F(InlineFenster, NameMitEnterEscVerwirft) {
  Oeffnen(zeile, TabelleBlock.ColName);
  QLineEdit* name = fenster->edtBearbeiten;
  ASSERT_TRUE(name->isVisible());
  QTest::keyClicks(name, "Verworfen");
  QTest::keyClick(name, Qt::Key_Escape);
  EXPECT_FALSE(name->isVisible());
  common::cDaten d;
  ASSERT_TRUE(d.LadenDatenID(1));
  EXPECT_EQ(d.Name, "Bild");

  Oeffnen(zeile, TabelleBlock.ColName);
  ASSERT_TRUE(name->isVisible());
  QTest::keyClicks(name, "Neuer Name");
  QTest::keyClick(name, Qt::Key_Return);
  EXPECT_FALSE(name->isVisible());
  ASSERT_TRUE(d.LadenDatenID(1));
  EXPECT_EQ(d.Name, "Neuer Name");
  EXPECT_EQ(katalog->grdBlock.Objekt(zeile)->Name, "Neuer Name");
  EXPECT_EQ(katalog->grdBlock.Cell(TabelleBlock.ColName, zeile), "Neuer Name");
  EXPECT_TRUE(exchange::Plan().bDatenGeaendert);
}

// The time editor with its arrows stands inside its own row, which grows
// while it is open: the rows above and below stay readable.
TEST_F(InlineFenster, ZeitEditorDecktKeineNachbarzeilen) {
  ui::KatalogGridAnsicht* g = fenster->grdBlock;
  const int normal = g->rowHeight(zeile - 1);
  Oeffnen(zeile + 1, TabelleBlock.ColZeit);
  ASSERT_TRUE(fenster->FramesEingabe1->isVisible());
  const QRect editor = fenster->FramesEingabe1->geometry();
  const QRect oben = g->ZellRechteck(zeile, TabelleBlock.ColZeit);
  const QRect eigene = g->ZellRechteck(zeile + 1, TabelleBlock.ColZeit);
  EXPECT_GE(editor.top(), oben.bottom() + 1) << "covers the row above";
  EXPECT_LE(editor.bottom(), eigene.bottom()) << "reaches into the row below";
  EXPECT_GE(eigene.height(), fenster->FramesEingabe1->sizeHint().height());
  // The row model keeps its height; closing gives the row its height back.
  EXPECT_EQ(katalog->grdBlock.RowHeight(zeile + 1), normal);
  QTest::keyClick(ZeitFeld(), Qt::Key_Escape);
  EXPECT_FALSE(fenster->FramesEingabe1->isVisible());
  EXPECT_EQ(g->rowHeight(zeile), normal);
}

// With the main window active, the pointer on a picture's time cell opens
// the time editor there; on another column or a heading it opens nothing,
// and moving within the open cell keeps what is being typed.
TEST_F(InlineFenster, ZeigerAufZeitOeffnetDenEditor) {
  ui::KatalogGridAnsicht* g = fenster->grdBlock;
  const auto bewegen = [&](int r, int spalte) {
    const QPoint p = g->ZellRechteck(r, spalte).center();
    QMouseEvent e(QEvent::MouseMove, p, g->viewport()->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(g->viewport(), &e);
  };
  hauptfenster->istAktiv = false;
  bewegen(zeile, TabelleBlock.ColZeit);
  EXPECT_FALSE(fenster->FramesEingabe1->isVisible()) << "only while the main window is active";

  hauptfenster->istAktiv = true;
  bewegen(zeile, TabelleBlock.ColName);
  bewegen(zeile - 1, TabelleBlock.ColZeit);
  EXPECT_FALSE(fenster->FramesEingabe1->isVisible());
  bewegen(zeile + 1, TabelleBlock.ColZeit);
  ASSERT_TRUE(fenster->FramesEingabe1->isVisible());
  EXPECT_EQ(fenster->Markierung->blockselekt.Anker, zeile + 1);
  EXPECT_EQ(ZeitFeld()->text().toStdString(), "00:00:03:00");
  ZeitFeld()->setText("00:00:07:00");
  bewegen(zeile + 1, TabelleBlock.ColZeit);
  EXPECT_EQ(ZeitFeld()->text().toStdString(), "00:00:07:00");
  // Enter stores it like a click-opened editor.
  QTest::keyClick(ZeitFeld(), Qt::Key_Return);
  EXPECT_EQ(Zeit(zeile + 1), 175);

  // A name being edited stays when the pointer crosses a time cell.
  QTest::keyClick(ZeitFeld(), Qt::Key_Escape);
  Oeffnen(zeile, TabelleBlock.ColName);
  ASSERT_TRUE(fenster->edtBearbeiten->isVisible());
  QTest::keyClicks(fenster->edtBearbeiten, "Halb");
  bewegen(zeile + 1, TabelleBlock.ColZeit);
  EXPECT_TRUE(fenster->edtBearbeiten->isVisible());
  EXPECT_FALSE(fenster->FramesEingabe1->isVisible());
  EXPECT_EQ(fenster->edtBearbeiten->text().toStdString(), "Halb");
}

}  // namespace
}  // namespace kavro::planner::catalogue::test
