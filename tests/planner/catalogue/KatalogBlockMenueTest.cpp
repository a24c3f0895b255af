// The block menu of the catalogue window offscreen: what it shows when it
// opens for the marked rows, keys that run only where the menu allows, a new
// block made through the menu and the progress box of a plan removal.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "KatalogFixture.h"
#include "common/cBlock.h"
#include "common/texts/Sprache.h"
#include "exchange/PlanZustand.h"
#include "exchange/ui/TLoeschen.h"
#include "planner/catalogue/ui/KatalogBlockMenue.h"
#include "planner/catalogue/ui/KatalogBlockStart.h"
#include "planner/catalogue/ui/TBlockStarten.h"
#include "planner/catalogue/ui/KatalogGridAnsicht.h"
#include "planner/catalogue/ui/TBlockHinzufuegen.h"
#include "support/plandienste/BoxSkript.h"
#include "support/QtTestAnwendung.h"
#include "support/TestFrist.h"

namespace kavro::planner::catalogue::test {
namespace {

using ui::TBlockHinzufuegen;

void anwendung() { kavro::testsupport::QtAnwendungStarten(); }

class BlockMenue : public KatalogTest {
 protected:
  void SetUp() override {
    anwendung();
    KatalogTest::SetUp();
    Inhalt(1, "Clip", 250);
    block = Block("Nachrichten");
    Eintrag(block, 1, 1, 250);
    Platzierung(block);
    common::Zustand().oKavro.Clustergroesse = 16;
    exchange::Plan().bPlanOffen = true;
    katalog->Blockzustand = {{block, false, true}};
    fenster = std::make_unique<TBlockHinzufuegen>(*katalog, false);
    menue = new ui::KatalogBlockMenue(*fenster);
    fenster->show();
    fenster->BlockKatalogAktualisieren();
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    fenster.reset();
    KatalogTest::TearDown();
  }
  void Markieren(int zeile) {
    for (int r = 1; r < katalog->grdBlock.RowCount(); ++r)
      if (auto* o = katalog->grdBlock.Objekt(r)) o->Markiert = r == zeile;
    fenster->Markierung->blockselekt.row = zeile;
    katalog->grdBlock.Row = zeile;
  }
  QAction* Aktion(const char* name) {
    for (QAction* a : fenster->popBlock->actions())
      if (a->objectName() == name) return a;
    return nullptr;
  }
  // The visible entries of the opened menu, "-" after a disabled one.
  std::string Offen() {
    QMetaObject::invokeMethod(fenster->popBlock, "aboutToShow");
    std::string s;
    for (QAction* a : fenster->popBlock->actions())
      if (a->isVisible()) s += (s.empty() ? "" : " ") + a->objectName().toStdString() + (a->isEnabled() ? "" : "-");
    return s;
  }
  int PlanAnzahl() {
    common::cBlockZeiten z;
    z.SetFilter(common::Filter::gleich("BlockID", block));
    return z.Anzahl();
  }

  std::int32_t block = 0;
  std::unique_ptr<TBlockHinzufuegen> fenster;
  ui::KatalogBlockMenue* menue = nullptr;
  kavro::test::BoxSkript boxen;
};

TEST_F(BlockMenue, EintraegeNachMarkierung) {
  // The added entries stand in the menu's order.
  std::string alle;
  for (QAction* a : fenster->popBlock->actions()) alle += a->objectName().toStdString() + " ";
  EXPECT_EQ(alle.rfind("mnuBlockNeu ", 0), 0u) << alle;
  EXPECT_NE(alle.find("mnuBlockAusschneiden mnuBlockKopieren mnuBlockEinfuegen mnuBlockSendeplanentfernen "
                      "mnuBlockEntfernen mnuBlockAusGeraetespeicherLoeschen mnuBlockUmbenennen"),
            std::string::npos)
      << alle;
  // The time mark follows the new entry, the channel pictures close the menu.
  EXPECT_EQ(alle.rfind("mnuBlockNeu mnuBlockZeitmarke ", 0), 0u) << alle;
  EXPECT_EQ(alle.substr(alle.size() - std::string("mnuBlockKanalbildaktualisieren ").size()),
            "mnuBlockKanalbildaktualisieren ");

  const int kopf = katalog->KopfzeileSuchen(block, true);
  Markieren(kopf);
  EXPECT_EQ(Offen(),
            "mnuBlockNeu mnuBlockZeitmarke mnuBlockanHilfsliniesetzen mnuBlockSendeplanentfernen mnuBlockEntfernen "
            "mnuBlockUmbenennen");
  EXPECT_EQ(Aktion("mnuBlockUmbenennen")->text().toStdString(), texts::GetTextSprache(847) + " ...");
  Markieren(kopf + 1);
  EXPECT_EQ(Offen(),
            "mnuBlockNeu mnuBlockAusschneiden mnuBlockKopieren mnuBlockEinfuegen mnuBlockEntfernen mnuBlockUmbenennen");
  // No plan open: nothing.
  exchange::Plan().bPlanOffen = false;
  EXPECT_EQ(Offen(), "");
}

// Ctrl+S ("Start ...") in the block grid, as the program wires the entry
// before the menu: after the menu last opened on an item (which hid the start
// entry, and a hidden entry's key does nothing), the key on a heading opens
// the start dialog as the menu entry would, and on an item it opens nothing.
class BlockMenueStart : public BlockMenue {
 protected:
  void SetUp() override {
    anwendung();
    KatalogTest::SetUp();
    Inhalt(1, "Clip", 250);
    block = Block("Nachrichten");
    Eintrag(block, 1, 1, 250);
    Platzierung(block);
    common::Zustand().oKavro.Clustergroesse = 16;
    exchange::Plan().bPlanOffen = true;
    katalog->Blockzustand = {{block, false, true}};
    fenster = std::make_unique<TBlockHinzufuegen>(*katalog, false);
    teile = &ui::BlockStartVerdrahten(*fenster);
    menue = new ui::KatalogBlockMenue(*fenster);
    fenster->show();
    fenster->BlockKatalogAktualisieren();
    QCoreApplication::processEvents();
  }
  // Ctrl+S in the focused block grid; the name the start dialog showed ("" for none).
  QString strgS() {
    fenster->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(fenster.get()));
    fenster->grdBlock->setFocus();
    // The start dialog of the press before gives the focus back as it hides.
    EXPECT_TRUE(QTest::qWaitFor([&] {
      if (!fenster->grdBlock->hasFocus()) fenster->grdBlock->setFocus();
      return fenster->grdBlock->hasFocus();
    }, kavro::testsupport::FristMs(std::chrono::seconds(5))));
    QString gezeigt;
    QTimer::singleShot(0, [&] {
      if (!teile->dialog->isVisible()) return;
      gezeigt = teile->dialog->lblBlock->text();
      teile->dialog->reject();
    });
    QTest::keyClick(fenster->grdBlock, Qt::Key_S, Qt::ControlModifier);
    QCoreApplication::processEvents();
    return gezeigt;
  }
  ui::BlockStartTeile* teile = nullptr;
};

TEST_F(BlockMenueStart, CtrlSFollowsTheRowItIsPressedOnNotTheMenuLastOpened) {
  const int kopf = katalog->KopfzeileSuchen(block, true);
  Markieren(kopf);
  ASSERT_NE(Offen().find("mnuBlockStart"), std::string::npos) << "the menu offers no start on the heading";
  QMetaObject::invokeMethod(fenster->popBlock, "aboutToHide");
  Markieren(kopf + 1);
  ASSERT_EQ(Offen().find("mnuBlockStart"), std::string::npos);
  QMetaObject::invokeMethod(fenster->popBlock, "aboutToHide");
  ASSERT_FALSE(Aktion("mnuBlockStart")->isEnabled());

  Markieren(kopf);
  EXPECT_EQ(strgS(), "Nachrichten");
  Markieren(kopf + 1);
  EXPECT_EQ(strgS(), "");
  Markieren(kopf);
  EXPECT_EQ(strgS(), "Nachrichten");
}

TEST_F(BlockMenue, NeuerBlockUeberDasMenue) {
  boxen.eingaben = {"Wetter"};
  const int vorher = fenster->grdBlock->model()->rowCount();
  Aktion("mnuBlockNeu")->trigger();
  ASSERT_EQ(boxen.eingabeGefragt.size(), 1u);
  const int r = katalog->grdBlock.RowCount() - 1;
  ASSERT_NE(katalog->grdBlock.Objekt(r), nullptr);
  EXPECT_EQ(katalog->grdBlock.Objekt(r)->Name, "Wetter");
  EXPECT_EQ(fenster->grdBlock->model()->rowCount(), vorher + 1);  // the view follows
  common::cBlock b;
  EXPECT_TRUE(b.LadenBlockID(katalog->grdBlock.Objekt(r)->blockid));
  // The transfer window's block choices offer it.
  EXPECT_EQ(transfer->protokoll.anzahl("BlockKombosFreigeben"), 1u);
}

TEST_F(BlockMenue, TastenNurWoDasMenueEsErlaubt) {
  // A plan removal with an item row marked first does nothing, even by key.
  Markieren(katalog->KopfzeileSuchen(block, true) + 1);
  Aktion("mnuBlockSendeplanentfernen")->trigger();
  EXPECT_TRUE(boxen.gefragt.empty());
  EXPECT_EQ(PlanAnzahl(), 1);

  // On the heading it runs: the progress box shows and is hidden again.
  Markieren(katalog->KopfzeileSuchen(block, true));
  boxen.antworten({texts::kIdYes});
  Aktion("mnuBlockSendeplanentfernen")->trigger();
  ASSERT_EQ(boxen.gefragt.size(), 1u);
  EXPECT_EQ(PlanAnzahl(), 0);
  exchange::ui::TLoeschen& box = menue->Loeschbox();
  EXPECT_EQ(box.windowTitle().toStdString(), texts::GetTextSprache(2504));
  EXPECT_EQ(box.btnAbbrechen->text().toStdString(), texts::GetTextSprache(1360));
  EXPECT_FALSE(box.isVisible());

  // Shift+Del on a write-protected plan: nothing is asked.
  common::Zustand().oKavro.Schreibschutz = true;
  boxen.gefragt.clear();
  Aktion("mnuBlockAusGeraetespeicherLoeschen")->trigger();
  EXPECT_TRUE(boxen.gefragt.empty());
  EXPECT_TRUE(common::cBlock().LadenBlockID(block));
}

// "an Hilfslinie setzen" (Ctrl+H) puts the marked block on the plan's helper
// line; while play-out is halted the menu withholds it, and so does its key.
TEST_F(BlockMenue, BlockAnDieHilfslinie) {
  QAction* a = Aktion("mnuBlockanHilfsliniesetzen");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_H));
  Markieren(katalog->KopfzeileSuchen(block, true));
  common::Zustand().oKavro.angehalten = true;
  a->trigger();
  EXPECT_TRUE(hauptfenster->hilfslinie.empty());
  common::Zustand().oKavro.angehalten = false;
  a->trigger();
  ASSERT_EQ(hauptfenster->hilfslinie.size(), 1u);
  ASSERT_EQ(hauptfenster->hilfslinie[0].size(), 1u);
  EXPECT_EQ(hauptfenster->hilfslinie[0][0].BlockID, block);
  EXPECT_EQ(hauptfenster->hilfslinie[0][0].Name, "Nachrichten");
}

}  // namespace
}  // namespace kavro::planner::catalogue::test
