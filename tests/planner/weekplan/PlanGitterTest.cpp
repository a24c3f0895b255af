// The plan area offscreen: a small week built by the real model, drawn by
// the grid widgets and probed pixel by pixel at rows the model gives.
#include "planner/weekplan/ui/PlanGitter.h"

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "WochenplanFixture.h"
#include "common/ui/FarbWert.h"
#include "planner/weekplan/ui/PlayerLeiste.h"
#include "planner/weekplan/ui/TagesGridAnzeige.h"
#include "planner/weekplan/ui/TagesKopfAnzeige.h"
#include "planner/weekplan/ui/ZeitSpalteAnzeige.h"
#include "support/QtTestAnwendung.h"

using namespace kavro::planner::weekplan;
using kavro::planner::weekplan::ui::PlanGitter;
using kavro::test::Std;
using kavro::test::WochenplanPlan;

namespace {

QColor farbe(std::int32_t wert) { return kavro::common::ui::FarbeAusWert(static_cast<std::uint32_t>(wert)); }

PlanAnzeigeFarben farben() {
  PlanAnzeigeFarben f;
  f.Farbe1 = 0x804020;
  f.FontFarbe1 = 0xFFFFFF;
  f.Farbe2 = 0x30C0F0;
  f.FontFarbe2 = 0;
  f.FarbeEcke = 0x0000C0;
  f.FarbeAktuell = 0x00FFFF;
  f.FarbeIgnoriert = 0xC0C0C0;
  return f;
}

// Today is Wednesday 10:00 (the fixture). Block 4 lasts an hour, block 5
// two hours; none has a colour of its own.
class PlanGitterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    p.Block(4, "Nachrichten", Std(1));
    p.Block(5, "Film", Std(2));
    p.Eintrag(11, 1, Std(6), 4);                                 // Monday 6:00
    p.Eintrag(12, 2, Std(6), 4);                                 // Tuesday 6:00
    p.Eintrag(13, 4, Std(8), 4);                                 // Thursday 8:00
    p.Eintrag(14, 4, Std(12), 4);                                // Thursday 12:00
    p.Eintrag(15, 5, Std(14), 4).StartClipende = true;           // Friday 14:00, after clip end
    p.Eintrag(16, 6, Std(15), 5);                                // Saturday 15:00, two hours ...
    p.Eintrag(17, 6, Std(16), 4);                                // ... cut by 16:00
    p.AlleBauen();
    g.Neuaufbau = [this](std::int32_t zoom, int spalte) {
      p.e.Zoom = zoom;
      p.AlleBauen();
      g.GridsSetzen(p.grids);
      gebaut.push_back(spalte);
    };
    g.HeuteSetzen(3);
    g.FarbenSetzen(farben());
    g.GridsSetzen(p.grids);
    g.resize(1000, 500);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
  }

  // The cell object of plan entry id in column spalte.
  TTabellenObject* objekt(int spalte, std::int32_t id) {
    for (const GridZeile& z : p.grids[static_cast<std::size_t>(spalte - 1)]->Zeilen)
      if (z.Objekt && z.Objekt->ID == id) return z.Objekt.get();
    return nullptr;
  }
  int oben(int spalte, std::int32_t id) { return g.Grid(spalte)->ZeilenOben(objekt(spalte, id)); }
  QColor pixel(int spalte, int x, int y) { return g.Grid(spalte)->grab().toImage().pixelColor(x, y); }

  WochenplanPlan p;
  PlanGitter g;
  std::vector<int> gebaut;
};

}  // namespace

TEST_F(PlanGitterTest, RowsAreDrawnInTheirDayPlayingAndScheduledColours) {
  ASSERT_EQ(oben(1, 11), iKopfHoehe + 6 * 29);  // an hour is 29 pixels at zoom 1
  EXPECT_EQ(pixel(1, 20, oben(1, 11) + 15), farbe(0x30C0F0));  // Monday: Farbe2
  EXPECT_EQ(pixel(2, 20, oben(2, 12) + 15), farbe(0x804020));  // Tuesday: Farbe1
  EXPECT_EQ(pixel(4, 20, oben(4, 13) + 15), farbe(0x804020));

  g.LaufendSetzen(14, 13, 0, false);  // 13 plays, 14 is what the script schedules
  EXPECT_EQ(pixel(4, 20, oben(4, 13) + 15), farbe(0x00FFFF));
  EXPECT_EQ(pixel(4, 20, oben(4, 14) + 15), farbe(0xC0C0C0));
  g.LaufendSetzen(0, 0, 0, false);
  EXPECT_EQ(pixel(4, 20, oben(4, 13) + 15), farbe(0x804020));  // back to its day colour
}

TEST_F(PlanGitterTest, StartModeTriangleAndOverlapCorner) {
  const int y = oben(5, 15);
  EXPECT_EQ(pixel(5, 0, y), farbe(0xFF00FF));
  EXPECT_EQ(pixel(5, 9, y + 1), farbe(0xFF00FF));
  EXPECT_NE(pixel(5, 9, y + 5), farbe(0xFF00FF));  // outside the triangle

  TTabellenObject* lang = objekt(6, 16);
  ASSERT_TRUE(lang && lang->bUeberschnitten);
  const int unten = oben(6, 17) - 2;  // last pixel row of the cut block
  const int rechts = g.Grid(6)->width() - 1;
  EXPECT_EQ(pixel(6, rechts, unten), farbe(0x0000C0));
  EXPECT_EQ(pixel(6, rechts - 9, unten), farbe(0x0000C0));
  EXPECT_NE(pixel(6, rechts - 9, unten - 9), farbe(0x0000C0));
  EXPECT_NE(pixel(6, rechts, oben(6, 17) + 25), farbe(0x0000C0));  // the next block has none
}

TEST_F(PlanGitterTest, ZoomBoxAndWheel) {
  EXPECT_EQ(g.ZoomEingabe(QStringLiteral("3")), 3);
  EXPECT_EQ(oben(1, 11), iKopfHoehe + 6 * 87);
  EXPECT_EQ(g.grdZeit->ZeilenHoehe(), 86);
  EXPECT_TRUE(g.bZoomGeaendert);
  EXPECT_EQ(g.ZoomEingabe(QStringLiteral("abc")), 3);
  EXPECT_EQ(g.ZoomEingabe(QStringLiteral("0")), 1);
  EXPECT_EQ(oben(1, 11), iKopfHoehe + 6 * 29);
  EXPECT_EQ(g.ZoomKnopf(QStringLiteral("1"), -1), 1);
  EXPECT_EQ(g.ZoomKnopf(QStringLiteral("1"), 1), 2);
  g.AZoom(1);

  // Ctrl + wheel over a day grid, anchored at a selected 12:00 start.
  g.SelektierteZeiten = [] { return std::vector<std::int32_t>{Std(12)}; };
  auto rad = [this](int delta) {
    QWidget* ziel = g.Grid(4);
    QWheelEvent e(QPointF(10, 10), ziel->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(ziel, &e);
  };
  rad(120);
  EXPECT_EQ(g.Zoom(), 2);
  EXPECT_EQ(g.ScrollBar1->value(), 12 * 58 - 24);  // anchored, then one step up
  g.AZoom(3);
  rad(-120);
  EXPECT_EQ(g.Zoom(), 2);
  EXPECT_EQ(g.ScrollBar1->value(), 12 * 58);  // zoomed out, no step
  g.AZoom(1);
  rad(-120);
  EXPECT_EQ(g.Zoom(), 1);  // never below 1
}

TEST_F(PlanGitterTest, WeekdayViewsAndColumnEight) {
  EXPECT_EQ(g.Kopf(8)->Text(), QStringLiteral("Mittwoch"));
  EXPECT_EQ(g.Kopf(8)->Hintergrund(), g.Kopf(3)->Hintergrund());
  EXPECT_LT(g.Kopf(3)->x(), g.Kopf(4)->x());  // today first
  EXPECT_LT(g.Kopf(7)->x(), g.shpStrich->x());
  EXPECT_LT(g.shpStrich->x(), g.Kopf(1)->x());
  EXPECT_LT(g.Kopf(2)->x(), g.Kopf(8)->x());

  g.AWochenTagVisible(2, false, false);  // hiding Wednesday hides column 8
  EXPECT_FALSE(g.Grid(3)->isVisible());
  EXPECT_FALSE(g.Grid(8)->isVisible());
  EXPECT_FALSE(g.Kopf(8)->isVisible());
  EXPECT_TRUE(g.Grid(4)->isVisible());
  g.AWochenTagVisible(2, true, false);
  EXPECT_TRUE(g.Grid(8)->isVisible());
  EXPECT_EQ(gebaut, std::vector<int>{3});

  g.NurHeute();
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(g.Grid(k)->isVisible(), k == 3) << k;
  EXPECT_GT(g.Grid(3)->width(), 500);  // today's column takes the room
  gebaut.clear();
  g.GanzeWoche();
  for (int k = 1; k <= 8; ++k) EXPECT_TRUE(g.Grid(k)->isVisible()) << k;
  EXPECT_EQ(gebaut, (std::vector<int>{3, 1, 2, 4, 5, 6, 7}));
}

TEST_F(PlanGitterTest, BlackSecondColourGivesWhiteHeaderText) {
  PlanAnzeigeFarben f = farben();
  f.Farbe2 = 0;
  f.FontFarbe2 = 0xFFFFFF;  // the contrast default PlanFarbenLesen gives black
  g.FarbenSetzen(f);
  EXPECT_EQ(g.Kopf(1)->TextFarbe(), 0xFFFFFF);
  EXPECT_EQ(g.Kopf(1)->grab().toImage().pixelColor(g.Kopf(1)->width() / 2, 3), QColor(Qt::black));
  EXPECT_EQ(g.Kopf(8)->Hintergrund(), 0);  // Wednesday is odd: column 8 follows
}

TEST_F(PlanGitterTest, TheTimeLineFollowsTheMouseUntilFrozen) {
  QString hinweis;
  g.ZeitHinweis = [&](const QString& h) { hinweis = h; };
  QTest::mouseMove(g.grdZeit, QPoint(10, 6 * 29 + 1));
  EXPECT_EQ(hinweis, QStringLiteral("Uhrzeit: 06:02"));
  EXPECT_TRUE(g.plHilfslinie->isVisible());
  QTest::mouseClick(g.grdZeit, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_TRUE(g.bZeitlinieFest);
  QTest::mouseMove(g.grdZeit, QPoint(10, 12 * 29));
  EXPECT_EQ(hinweis, QStringLiteral("Uhrzeit: 06:02"));
  QTest::mouseClick(g.plHilfslinie, Qt::LeftButton, {}, QPoint(5, 0));  // the line itself unfreezes
  EXPECT_FALSE(g.bZeitlinieFest);
  QTest::mouseMove(g.grdZeit, QPoint(10, 13 * 29));
  EXPECT_EQ(hinweis, QStringLiteral("Uhrzeit: 13:00"));
}

TEST(PlayerLeiste, TwoPlayersTwoColouredButtonsThePressedOneLowered) {
  PlayerWahlEingaben e;
  e.PlanVerfuegbar = true;
  e.Player = {{1, "H264"}, {2, "MPEG2"}};
  const PlayerWahlErgebnis w = PlayerWahlBauen(e);
  kavro::planner::weekplan::ui::PlayerLeiste leiste;
  leiste.resize(400, 45);
  leiste.Anzeigen(w.Knoepfe);
  leiste.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&leiste));
  ASSERT_EQ(leiste.Anzahl(), 2);
  std::vector<int> gewaehlt;
  leiste.Gewaehlt = [&](int i) { gewaehlt.push_back(i); };

  auto* zweiter = leiste.Knopf(1);
  EXPECT_EQ(leiste.Knopf(0)->geometry(), QRect(10, 5, 70, 33));
  EXPECT_EQ(zweiter->geometry(), QRect(90, 5, 70, 33));
  const QImage bild = leiste.grab().toImage();
  EXPECT_EQ(bild.pixelColor(20, 10), farbe(0x8080FF));
  EXPECT_EQ(bild.pixelColor(100, 10), farbe(0x80FF80));

  QTest::mouseClick(zweiter, Qt::LeftButton, {}, QPoint(30, 15));
  EXPECT_EQ(gewaehlt, std::vector<int>{1});
  EXPECT_EQ(leiste.Gedrueckt(), 1);
  EXPECT_EQ(zweiter->frameShadow(), QFrame::Sunken);
  EXPECT_EQ(leiste.Knopf(0)->frameShadow(), QFrame::Raised);

  // An EPG banner in the plan hides the first button; the second moves up.
  leiste.ErsterSichtbar(false);
  EXPECT_FALSE(leiste.Knopf(0)->isVisible());
  EXPECT_EQ(zweiter->x(), 10);
  // A long caption widens its button.
  std::vector<PlayerKnopf> lang = w.Knoepfe;
  lang[1].Text = "Ein sehr langer Name fuer den Player";
  leiste.Beschriften(lang);
  EXPECT_GT(zweiter->width(), 70);
}

int main(int argc, char** argv) { return kavro::testsupport::QtTestsAusfuehren(argc, argv); }
