// Undo and redo over the plan table in memory: the stack's depth, its redo
// tail, the hidden plan view, and what a save after an undo writes.
#include "planner/weekplan/PlanUndo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/GeaenderteTabellen.h"
#include "platform/Files.h"
#include "planner/weekplan/PlanBearbeitungFixture.h"

namespace kavro::test {
namespace {

class PlanUndoTest : public PlanBearbeitungTest {
 protected:
  void SetUp() override {
    PlanBearbeitungTest::SetUp();
    block = Block("A", 10);
    Bauen();
    undo().KnoepfeSetzen([this](bool u, bool r) {
      undoAn = u;
      redoAn = r;
    });
    undo().UndoZuruecksetzen();
  }
  PlanUndo& undo() { return bearbeitung->Undo; }
  // One change of the plan: a catalogue block dropped at Thursday 08:00 + n minutes.
  std::int32_t Aendern(int n) {
    PlanSelektion& sel = bearbeitung->Selektion;
    sel.ZielObjekt = nullptr;
    sel.MausTag = 4;
    sel.MausZeit = Frames(8, n);
    return bearbeitung->Einfuegen.BlockAusKatalogEinfuegen(block, Frames(0, 10));
  }
  std::int32_t block = 0;
  bool undoAn = true, redoAn = true;
};

TEST_F(PlanUndoTest, EinfuegenRueckgaengigUndWiederherstellen) {
  EXPECT_FALSE(undoAn);
  EXPECT_FALSE(redoAn);
  EXPECT_FALSE(undo().imgUndoClick());

  const std::int32_t id = Aendern(0);
  ASSERT_NE(id, 0);
  EXPECT_TRUE(undoAn);
  EXPECT_FALSE(redoAn);
  // The catalogue's row of the dropped block shows its new placement.
  EXPECT_EQ(haken.protokoll.von("BlockImPlanAktualisieren"),
            std::vector<std::string>{"BlockImPlanAktualisieren(" + std::to_string(block) + ")"});

  ASSERT_TRUE(undo().imgUndoClick());
  EXPECT_EQ(haken.protokoll.anzahl("KatalogNachUndo"), 1u);  // the catalogue follows the restored plan
  EXPECT_TRUE(Eintraege().empty());
  EXPECT_FALSE(undoAn);
  EXPECT_TRUE(redoAn);
  // The rebuilt grids show no trace of it.
  for (const auto& g : modell->Grids)
    for (const GridZeile& z : g->Zeilen) EXPECT_NE(z.Objekt->ID, id);

  ASSERT_TRUE(undo().imgRedoClick());
  EXPECT_EQ(haken.protokoll.anzahl("KatalogNachUndo"), 2u);
  const auto alle = Eintraege();
  ASSERT_EQ(alle.size(), 1u);
  EXPECT_EQ(alle[0].ID, id);
  EXPECT_EQ(alle[0].Tag, 4);
  EXPECT_EQ(alle[0].Zeit, Frames(8, 0));
  EXPECT_TRUE(undoAn);
  EXPECT_FALSE(redoAn);
  EXPECT_FALSE(undo().imgRedoClick());
  EXPECT_EQ(Eintraege().size(), 1u);
}

// A full stack is cut to its newest D - 1 snapshots before the next one
// goes on: never more than D steps back.
TEST_F(PlanUndoTest, TiefeBegrenztDieSchritte) {
  struct Fall {
    std::int32_t anzahl;
    int aenderungen, schritte;
  };
  const Fall faelle[] = {{3, 2, 2}, {3, 3, 3}, {3, 4, 2}, {3, 5, 3}, {3, 12, 2}, {0, 10, 10}, {0, 12, 10}};
  int minute = 0;
  for (const Fall& f : faelle) {
    undo().UndoAnzahl = f.anzahl;
    undo().UndoZuruecksetzen();
    const std::size_t vorher = Eintraege().size();
    for (int i = 0; i < f.aenderungen; ++i) ASSERT_NE(Aendern(minute++), 0);
    EXPECT_LE(undo().Anzahl(), undo().Tiefe() + 1);
    int zurueck = 0;
    while (undo().imgUndoClick()) ++zurueck;
    EXPECT_EQ(zurueck, f.schritte) << "UndoAnzahl " << f.anzahl << ", " << f.aenderungen << " changes";
    EXPECT_EQ(Eintraege().size(), vorher + static_cast<std::size_t>(f.aenderungen - f.schritte));
    while (undo().imgRedoClick()) {
    }
    EXPECT_EQ(Eintraege().size(), vorher + static_cast<std::size_t>(f.aenderungen));
  }
}

TEST_F(PlanUndoTest, NeueAenderungVerwirftDenRedoTeil) {
  Aendern(0);
  Aendern(1);
  ASSERT_TRUE(undo().imgUndoClick());
  EXPECT_TRUE(redoAn);
  const std::int32_t neu = Aendern(5);
  EXPECT_FALSE(redoAn);
  EXPECT_FALSE(undo().imgRedoClick());
  const auto alle = Eintraege();
  ASSERT_EQ(alle.size(), 2u);
  EXPECT_EQ(alle[1].ID, neu);
  EXPECT_EQ(alle[1].Zeit, Frames(8, 5));
}

TEST_F(PlanUndoTest, VerborgenerPlanNimmtNichtsAuf) {
  Ansicht().SendeplanAngezeigt = false;
  const int vorher = undo().Anzahl();
  undo().DataSetUndoAdd();
  EXPECT_EQ(undo().Anzahl(), vorher);
  Ansicht().SendeplanAngezeigt = true;
  undo().DataSetUndoAdd();
  EXPECT_EQ(undo().Anzahl(), vorher + 1);
}

// Undo leaves the file alone; the next save writes the undone plan.
TEST_F(PlanUndoTest, SpeichernNachUndoSchreibtDenZurueckgenommenenPlan) {
  common::DataSet& t = *common::zugriff::FormTabelle(common::Tabelle::Blockzeit);
  const auto datei = ordner / "Blockzeit.xml";
  t.setFileName(datei);
  ASSERT_TRUE(t.saveToFile());
  undo().UndoZuruecksetzen();
  Aendern(0);
  ASSERT_TRUE(t.saveToFile());
  const auto mitEintrag = platform::readFile(datei);
  ASSERT_TRUE(mitEintrag);

  ASSERT_TRUE(undo().imgUndoClick());
  EXPECT_EQ(platform::readFile(datei).value(), mitEintrag.value());
  EXPECT_TRUE(t.geaendert());
  EXPECT_EQ(t.fileName(), datei);

  ASSERT_TRUE(t.saveToFile());
  common::DataSet gelesen(t.name(), t.definition());
  ASSERT_TRUE(gelesen.loadFromFile(datei));
  EXPECT_EQ(gelesen.anzahlAlle(), 0u);
  // A new entry after the undo gets a number the undone one never had.
  const std::int32_t neu = Aendern(3);
  EXPECT_GT(neu, 1);
}

// An undo and a redo change the plan table as an edit does: each marks it
// to be sent, also when a send took the edit it goes back on.
TEST_F(PlanUndoTest, UndoUndRedoMarkierenDieTabelleZumSenden) {
  const std::string name = common::zugriff::FormTabelle(common::Tabelle::Blockzeit)->name();
  Aendern(0);
  ASSERT_TRUE(common::XMLGeaendert(name));
  for (const bool rueckwaerts : {true, false}) {
    SCOPED_TRACE(rueckwaerts ? "undo" : "redo");
    common::XMLGeaendertEntfernen(name);  // the send took the plan as it stood
    ASSERT_FALSE(common::XMLGeaendert(name));
    ASSERT_TRUE(rueckwaerts ? undo().imgUndoClick() : undo().imgRedoClick());
    EXPECT_TRUE(common::XMLGeaendert(name));
  }
}

}  // namespace
}  // namespace kavro::test
