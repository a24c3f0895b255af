// The day grids offscreen with the plan editing's mouse: clicks and the
// rubber band mark entries, catalogue blocks arrive as drag events under
// the catalogue's MIME type and become plan entries, undo and redo follow.
#include "planner/weekplan/ui/PlanMaus.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include "common/texts/Sprache.h"
#include "exchange/PlanZustand.h"
#include "planner/Fensterfabrik.h"
#include "planner/KatalogZiehen.h"
#include "planner/weekplan/Pixelmass.h"
#include "planner/weekplan/PlanBearbeitungFixture.h"
#include "planner/KatalogDienste.h"
#include "planner/weekplan/ui/PlanGitter.h"
#include "planner/weekplan/ui/TagesGridAnzeige.h"
#include "support/QtTestAnwendung.h"

namespace kavro::test {
namespace {

using planner::weekplan::ui::PlanGitter;
using planner::weekplan::ui::PlanMaus;
using planner::weekplan::ui::TagesGridAnzeige;

class PlanMausTest : public PlanBearbeitungTest {
 protected:
  void SetUp() override {
    PlanBearbeitungTest::SetUp();
    block = Block("Nachrichten", 15);
  }
  // Builds the week and shows it with the mouse handling on it.
  void Zeigen() {
    Bauen();
    modell->GridNeuzeichnen = [this](int) { gitter->GridsSetzen(modell->Grids); };
    gitter = std::make_unique<PlanGitter>();
    gitter->HeuteSetzen(3);
    gitter->GridsSetzen(modell->Grids);
    gitter->resize(1000, 700);
    gitter->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(gitter.get()));
    maus = std::make_unique<PlanMaus>(gitter.get(), *bearbeitung);
    maus->Zoom = [] { return 1; };
    maus->Status = [this](int panel, const std::string& text) { status[panel] = text; };
    maus->Wochentag = [](std::int32_t tag) { return "Tag " + std::to_string(tag); };
  }
  void TearDown() override {
    maus.reset();
    gitter.reset();
    PlanBearbeitungTest::TearDown();
  }
  TagesGridAnzeige* Spalte(int c) { return gitter->Grid(c); }
  // The height of a minute of the day in a day grid.
  static int Hoehe(std::int32_t minute) {
    for (int y = 0; y < 2000; ++y)
      if (MinutenAnPosition(false, y, 1) == minute) return y;
    ADD_FAILURE() << "no height for minute " << minute;
    return 0;
  }
  // The middle of entry id's row in column c.
  QPoint Mitte(std::int32_t id, int c) {
    const TabellenObjekt o = Zelle(id, c);
    return {20, Spalte(c)->ZeilenOben(o.get()) + std::max(o->iHoehe / 2, 1)};
  }
  std::unique_ptr<QMimeData> Zug(planner::KatalogZiehDaten d) {
    auto m = std::make_unique<QMimeData>();
    const std::string bytes = planner::KatalogZiehenKodieren(d);
    m->setData(QString::fromLatin1(planner::kKatalogMimeTyp), QByteArray(bytes.data(), static_cast<int>(bytes.size())));
    return m;
  }
  planner::KatalogZiehDaten Blockzug() {
    planner::KatalogZiehDaten d;
    d.BlockID = block;
    d.Dauer = Frames(0, 15);
    d.Name = "Nachrichten";
    return d;
  }
  // The drag enters the grid at p; accepted or not.
  bool Ueber(int c, QPoint p, const QMimeData& m) {
    QDragEnterEvent e(p, Qt::CopyAction, &m, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Spalte(c), &e);
    return e.isAccepted();
  }
  bool Ablegen(int c, QPoint p, const QMimeData& m) {
    Ueber(c, p, m);
    QDropEvent e(QPointF(p), Qt::CopyAction, &m, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Spalte(c), &e);
    return e.isAccepted();
  }
  void Ziehen(int c, QPoint p) {
    QMouseEvent e(QEvent::MouseMove, p, Spalte(c)->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Spalte(c), &e);
  }

  std::int32_t block = 0;
  std::unique_ptr<PlanGitter> gitter;
  std::unique_ptr<PlanMaus> maus;
  std::map<int, std::string> status;
};

// A catalogue block dropped on Tuesday 10:15 becomes an entry of the shown
// week plan, marked, with the send reason; undo takes it back, redo again.
TEST_F(PlanMausTest, KatalogblockAufDienstag1015) {
  Zeigen();
  bearbeitung->Undo.UndoZuruecksetzen();
  // The move box follows the cursor and goes with the drop.
  std::vector<std::string> box;
  const planner::Fensterfabrik vorher = planner::Fenster();
  planner::Fenster().VerschiebeBoxPlatzieren = [&](int x, int y, const std::string& zeit) {
    box.push_back(std::to_string(x) + "," + std::to_string(y) + " " + zeit);
  };
  planner::Fenster().VerschiebeBoxBeenden = [&] { box.push_back("weg"); };
  const QPoint p(30, Hoehe(10 * 60 + 15));
  const auto zug = Zug(Blockzug());
  EXPECT_TRUE(Ueber(2, p, *zug));
  EXPECT_EQ(status[1], "Uhrzeit: 10:15");
  EXPECT_EQ(status[0], "10:15 \"Nachrichten\"");
  const QPoint global = Spalte(2)->mapToGlobal(p);
  ASSERT_FALSE(box.empty());
  EXPECT_EQ(box.front(), std::to_string(global.x()) + "," + std::to_string(global.y()) + " 10:15");
  EXPECT_TRUE(Ablegen(2, p, *zug));
  EXPECT_EQ(box.back(), "weg");
  planner::Fenster() = vorher;
  auto alle = Eintraege();
  ASSERT_EQ(alle.size(), 1u);
  EXPECT_EQ(alle[0].Tag, 2);
  EXPECT_EQ(alle[0].Zeit, 922500);
  EXPECT_EQ(alle[0].SenderID, 0);
  EXPECT_TRUE(Zelle(alle[0].ID, 2)->bMarkiert);
  EXPECT_TRUE(exchange::Plan().bPlaySCRVeraltet);
  EXPECT_EQ(exchange::Plan().sSendenGrundCaption, "Änderungen im Wochenplan wurden vorgenommen");

  ASSERT_TRUE(bearbeitung->Undo.imgUndoClick());
  EXPECT_TRUE(Eintraege().empty());
  ASSERT_TRUE(bearbeitung->Undo.imgRedoClick());
  alle = Eintraege();
  ASSERT_EQ(alle.size(), 1u);
  EXPECT_EQ(alle[0].Zeit, 922500);
}

// A block without items (its heading shows 00:00:00:00) dropped on the plan
// places nothing, and the operator reads why in the program's language; the
// move box goes. A block with items dropped the same way is placed.
TEST_F(PlanMausTest, EinLeererBlockWirdNichtPlatziertUndDerBedienerErfaehrtWarum) {
  const std::int32_t leer = tabellen->Block("Leer");
  Zeigen();
  std::vector<std::string> box;
  const planner::Fensterfabrik vorher = planner::Fenster();
  planner::Fenster().VerschiebeBoxPlatzieren = [&](int, int, const std::string&) { box.push_back("da"); };
  planner::Fenster().VerschiebeBoxBeenden = [&] { box.push_back("weg"); };
  planner::KatalogZiehDaten d = Blockzug();
  d.BlockID = leer;
  d.Dauer = 0;
  d.Name = "Leer";
  const auto zug = Zug(d);
  const QPoint p(30, Hoehe(10 * 60 + 15));
  for (const int sprache : {texts::kOffsetDeutsch, texts::kOffsetEnglisch}) {
    texts::SprachOffsetSetzen(sprache);
    box.clear();
    BoxSkript boxen;
    EXPECT_FALSE(Ablegen(2, p, *zug));
    ASSERT_EQ(boxen.gefragt.size(), 1u);
    EXPECT_EQ(boxen.gefragt[0].text, texts::GetTextSprache(8994));
    EXPECT_NE(boxen.gefragt[0].text.find(sprache == texts::kOffsetDeutsch ? "leer" : "empty"), std::string::npos);
    EXPECT_EQ(boxen.gefragt[0].caption, texts::GetTextSprache(661));
    ASSERT_FALSE(box.empty());
    EXPECT_EQ(box.back(), "weg");
    EXPECT_TRUE(Eintraege().empty());
  }
  texts::SprachOffsetSetzen(texts::kOffsetDeutsch);
  BoxSkript boxen;
  EXPECT_TRUE(Ablegen(2, p, *Zug(Blockzug())));
  EXPECT_TRUE(boxen.gefragt.empty());
  EXPECT_EQ(Eintraege().size(), 1u);
  planner::Fenster() = vorher;
}

// What the grids refuse for a block: today's past, a foreign payload.
// (Item rows make a new block: below.)
TEST_F(PlanMausTest, ZiehenWirdAbgelehnt) {
  Zeigen();
  const auto zug = Zug(Blockzug());
  EXPECT_FALSE(Ueber(3, QPoint(30, Hoehe(9 * 60)), *zug));   // Wednesday 9:00, before now
  EXPECT_FALSE(Ueber(3, QPoint(30, Hoehe(10 * 60)), *zug));  // now
  EXPECT_TRUE(Ueber(3, QPoint(30, Hoehe(12 * 60)), *zug));
  EXPECT_TRUE(Ueber(8, QPoint(30, Hoehe(9 * 60)), *zug));    // column 8 is next week
  QMimeData fremd;
  fremd.setText("10:15");
  EXPECT_FALSE(Ueber(2, QPoint(30, Hoehe(12 * 60)), fremd));
  EXPECT_TRUE(Eintraege().empty());
}

// Catalogue items (rows of the file grid, item rows of the block grid)
// dropped on Tuesday 10:15: the catalogue makes a new block of them, the
// block is placed at the drop time, and only then are the items stored into
// it. A cancelled name dialog places nothing.
TEST_F(PlanMausTest, KatalogpostenWerdenEinNeuerBlock) {
  struct Fall {
    const char* name;
    planner::KatalogQuelle quelle;
    bool abbrechen;
  };
  const Fall faelle[] = {{"file grid", planner::KatalogQuelle::DateiGrid, false},
                         {"block grid items", planner::KatalogQuelle::BlockGrid, false},
                         {"name dialog cancelled", planner::KatalogQuelle::DateiGrid, true}};
  Zeigen();
  const planner::KatalogDienste vorher = planner::Katalog();
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    std::vector<std::string> ablauf;
    std::int32_t neu = 0;
    planner::Katalog().NeuerBlockAusMarkierten = [&](bool dateiGrid) -> std::int32_t {
      ablauf.push_back(std::string("neu ") + (dateiGrid ? "datei" : "block"));
      if (f.abbrechen) return -2;
      neu = tabellen->Block(std::string("Neu ") + f.name);
      return neu;
    };
    planner::Katalog().InNeuenBlockSpeichern = [&](std::int32_t b, bool dateiGrid) {
      // The plan entry stands when the items are stored.
      bool steht = false;
      for (const Reihe& r : Eintraege()) steht = steht || r.BlockID == b;
      ablauf.push_back("speichern " + std::string(b == neu ? "neu" : "fremd") + (dateiGrid ? " datei" : " block") +
                       (steht ? " steht" : " fehlt"));
    };
    planner::KatalogZiehDaten d;
    d.Quelle = f.quelle;
    d.Koepfe = false;
    const auto zug = Zug(d);
    const QPoint p(30, Hoehe(10 * 60 + 15));
    status.clear();
    EXPECT_TRUE(Ueber(2, p, *zug));
    EXPECT_EQ(status[0], "Datei(en) in neuen Block einfügen");
    EXPECT_EQ(status[1], "Uhrzeit: 10:15");
    EXPECT_EQ(status[2], "Tag 2");
    const bool datei = f.quelle == planner::KatalogQuelle::DateiGrid;
    EXPECT_EQ(Ablegen(2, p, *zug), !f.abbrechen);
    if (f.abbrechen) {
      EXPECT_EQ(ablauf, std::vector<std::string>{"neu datei"});
      EXPECT_TRUE(Eintraege().empty());
      continue;
    }
    EXPECT_EQ(ablauf, (std::vector<std::string>{std::string("neu ") + (datei ? "datei" : "block"),
                                                 std::string("speichern neu ") + (datei ? "datei" : "block") + " steht"}));
    bool gefunden = false;
    for (const Reihe& r : Eintraege()) {
      if (r.BlockID != neu) continue;
      gefunden = true;
      EXPECT_EQ(r.Tag, 2);
      EXPECT_EQ(r.Zeit, 922500);
    }
    EXPECT_TRUE(gefunden);
    EXPECT_FALSE(bearbeitung->Selektion.MausZeitFest);
    EXPECT_FALSE(bearbeitung->Selektion.KatalogDrop);
    // The next case drops on free time again.
    for (const Reihe& r : Eintraege()) {
      common::cBlockZeiten weg;
      weg.LoeschenID(r.ID);
    }
    Bauen();
    gitter->GridsSetzen(modell->Grids);
  }
  planner::Katalog() = vorher;
}

// Where a dragged block may land: block and free rows, never the top row;
// today only after now.
TEST(KatalogblockAnnehmbar, Zeilen) {
  TTabellenObject kopf, frei, block;
  kopf.iGridZeile = -1;
  frei.bLeer = true;
  frei.iGridZeile = 1;
  block.BlockID = 4;
  block.ID = 9;
  block.iGridZeile = 2;
  const std::int32_t jetzt = Frames(10, 0);
  struct Fall {
    const TTabellenObject* o;
    std::int32_t minute;
    bool heute, annehmen;
  };
  const Fall faelle[] = {
      {&kopf, 0, false, false},   {&kopf, 600, false, false}, {&frei, 615, false, true},
      {&frei, 0, false, true},    {&block, 615, false, true}, {&frei, 600, true, false},
      {&frei, 599, true, false},  {&frei, 601, true, true},   {nullptr, 615, false, false},
  };
  for (const Fall& f : faelle)
    EXPECT_EQ(planner::weekplan::ui::KatalogblockAnnehmbar(f.o, f.minute, f.heute, jetzt), f.annehmen)
        << f.minute << (f.heute ? " today" : "");
}

// Clicks: a plain click marks one, Ctrl adds and takes back, Shift the
// chain; the band drawn over rows marks them.
TEST_F(PlanMausTest, KlickenUndRahmen) {
  const std::int32_t a = Haupt(block, 2, Frames(8, 0));
  const std::int32_t ak = Kette(block, a, 1);
  const std::int32_t b = Haupt(block, 2, Frames(9, 0));
  const std::int32_t c = Haupt(block, 2, Frames(10, 0));
  Zeigen();
  const auto markiert = [this] {
    std::vector<std::int32_t> r;
    for (const auto& o : modell->SelektierteObjekte) r.push_back(o->ID);
    return r;
  };
  QTest::mouseClick(Spalte(2), Qt::LeftButton, Qt::NoModifier, Mitte(b, 2));
  EXPECT_EQ(markiert(), std::vector<std::int32_t>{b});
  QTest::mouseClick(Spalte(2), Qt::LeftButton, Qt::ControlModifier, Mitte(c, 2));
  EXPECT_EQ(markiert(), (std::vector<std::int32_t>{b, c}));
  QTest::mouseClick(Spalte(2), Qt::LeftButton, Qt::ControlModifier, Mitte(b, 2));
  EXPECT_EQ(markiert(), std::vector<std::int32_t>{c});
  QTest::mouseClick(Spalte(2), Qt::LeftButton, Qt::ShiftModifier, Mitte(a, 2));
  EXPECT_EQ(markiert(), (std::vector<std::int32_t>{a, ak}));

  QTest::mousePress(Spalte(2), Qt::LeftButton, Qt::NoModifier, Mitte(b, 2));
  Ziehen(2, Mitte(c, 2));
  EXPECT_EQ(markiert(), (std::vector<std::int32_t>{b, c}));
  Ziehen(2, Mitte(b, 2));
  EXPECT_EQ(markiert(), std::vector<std::int32_t>{b});
  QTest::mouseRelease(Spalte(2), Qt::LeftButton, Qt::NoModifier, Mitte(b, 2));
  EXPECT_FALSE(bearbeitung->Selektion.RahmenAktiv);

  // Hovering shows the block in the status bar.
  QTest::mouseMove(Spalte(2), Mitte(c, 2));
  QMouseEvent schweben(QEvent::MouseMove, QPointF(Mitte(c, 2)), QPointF(Spalte(2)->mapToGlobal(Mitte(c, 2))),
                       Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(Spalte(2), &schweben);
  EXPECT_EQ(status[0], "\"Nachrichten\" Start: 10:00:00:00 Dauer: 00:15:00:00 Ende: 10:15:00:00");
  EXPECT_EQ(status[2], "Tag 2");
}

// Alt held over a block row: the catalogue block is appended to its chain
// instead of being placed at the time under the pointer.
TEST_F(PlanMausTest, KatalogblockMitAltAnhaengen) {
  const std::int32_t ziel = Haupt(block, 2, Frames(10, 0));
  Zeigen();
  // Alt held when the drag began in the catalogue (released since).
  planner::KatalogZiehDaten mitAlt = Blockzug();
  mitAlt.Alt = true;
  const auto zug = Zug(mitAlt);
  const QPoint p = Mitte(ziel, 2);
  QDragEnterEvent ueber(p, Qt::CopyAction, zug.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Spalte(2), &ueber);
  ASSERT_TRUE(ueber.isAccepted());
  EXPECT_EQ(status[0], "\"Nachrichten\" an \"" + Zelle(ziel, 2)->Text + "\" anhängen");
  EXPECT_EQ(bearbeitung->Selektion.ZielObjekt, Zelle(ziel, 2));
  QDropEvent ab(QPointF(p), Qt::CopyAction, zug.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Spalte(2), &ab);
  EXPECT_TRUE(ab.isAccepted());
  auto alle = Eintraege();
  ASSERT_EQ(alle.size(), 2u);
  EXPECT_EQ(alle[1].HauptBlockID, ziel);
  EXPECT_EQ(alle[1].Zeile, 1);
  EXPECT_EQ(alle[1].Tag, 0);
  // Alt pressed only at the drop does not append: the same row takes the
  // block at the pointer's time.
  const auto ohneAlt = Zug(Blockzug());
  QDragEnterEvent ueber2(p, Qt::CopyAction, ohneAlt.get(), Qt::LeftButton, Qt::AltModifier);
  QApplication::sendEvent(Spalte(2), &ueber2);
  QDropEvent ab2(QPointF(p), Qt::CopyAction, ohneAlt.get(), Qt::LeftButton, Qt::AltModifier);
  QApplication::sendEvent(Spalte(2), &ab2);
  EXPECT_TRUE(ab2.isAccepted());
  alle = Eintraege();
  ASSERT_EQ(alle.size(), 3u);
  EXPECT_EQ(alle[2].Tag, 2);
  EXPECT_EQ(alle[2].HauptBlockID, 0);
}

// The rubber band in today's grid marks the helper-line boxes it spans.
TEST_F(PlanMausTest, RahmenNimmtHilfslinienboxen) {
  Zeigen();
  const auto hilfe = [](std::int32_t id) {
    auto h = std::make_shared<TTabellenObject>();
    h->ID = id;
    h->BlockID = 4;
    h->Text = h->Name = "Hilfe";
    h->bHilfslinienObjekt = true;
    return h;
  };
  const TabellenObjekt drin = hilfe(77), draussen = hilfe(78);
  modell->HilfslinienObjekte = {drin, draussen};
  const auto global = [this](std::int32_t minute) { return Spalte(3)->mapToGlobal(QPoint(0, Hoehe(minute))); };
  maus->HilfslinienBoxen = [&] {
    return std::vector<std::pair<TabellenObjekt, QRect>>{{drin, QRect(global(10 * 60 + 30), QSize(50, 8))},
                                                        {draussen, QRect(global(14 * 60), QSize(50, 8))}};
  };
  QTest::mousePress(Spalte(3), Qt::LeftButton, Qt::NoModifier, QPoint(20, Hoehe(10 * 60 + 10)));
  Ziehen(3, QPoint(20, Hoehe(12 * 60)));
  QTest::mouseRelease(Spalte(3), Qt::LeftButton, Qt::NoModifier, QPoint(20, Hoehe(12 * 60)));
  EXPECT_TRUE(drin->bMarkiert);
  EXPECT_FALSE(draussen->bMarkiert);
  ASSERT_EQ(modell->SelektierteObjekte.size(), 1u);
  EXPECT_EQ(modell->SelektierteObjekte[0]->ID, 77);
  // Another day's band leaves the helper line alone.
  drin->bMarkiert = false;
  modell->SelektierteObjekte.clear();
  QTest::mousePress(Spalte(2), Qt::LeftButton, Qt::NoModifier, QPoint(20, Hoehe(10 * 60 + 10)));
  Ziehen(2, QPoint(20, Hoehe(12 * 60)));
  QTest::mouseRelease(Spalte(2), Qt::LeftButton, Qt::NoModifier, QPoint(20, Hoehe(12 * 60)));
  EXPECT_FALSE(drin->bMarkiert);
}

// GridAnPosition: the day grid under a screen x, none outside the grids.
TEST_F(PlanMausTest, GridAnPosition) {
  Zeigen();
  int links = 1 << 30, rechts = -(1 << 30);
  for (int c = 1; c <= 8; ++c) {
    const int x = Spalte(c)->mapToGlobal(QPoint(0, 0)).x();
    EXPECT_EQ(gitter->GridAnPosition(x + 3), Spalte(c)) << c;
    links = std::min(links, x);
    rechts = std::max(rechts, x + Spalte(c)->width());
  }
  EXPECT_EQ(gitter->GridAnPosition(links - 1), nullptr);
  EXPECT_EQ(gitter->GridAnPosition(rechts + gitter->Spaltenbreite()), nullptr);
}

}  // namespace
}  // namespace kavro::test

int main(int argc, char** argv)
{
    return kavro::testsupport::QtTestsAusfuehren(argc, argv);
}
