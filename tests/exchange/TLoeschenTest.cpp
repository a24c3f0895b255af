// The progress box offscreen: its width follows the progress text (at least
// 280 pixels), its button is centred and sets the program-wide cancel flag.
#include "exchange/ui/TLoeschen.h"
#include "support/QtTestAnwendung.h"
#include "support/TestFrist.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace kavro::exchange::ui::test {
namespace {

// One application object for the whole executable (both test files ask for
// it). It lives until the process ends: destroying it among the exit-time
// destructors would tear down the input devices the mouse clicks made after
// the platform is gone.
void anwendung() { kavro::testsupport::QtAnwendungStarten(); }

TEST(TLoeschen, WidthFollowsTheTextAndTheButtonCancels) {
  anwendung();
  TLoeschen box;
  TLoeschen::AbbruchSetzen(true);
  TLoeschen::ImHintergrundSetzen(true);
  box.show();
  // Showing starts clean.
  EXPECT_FALSE(TLoeschen::AbbruchAngefordert());
  EXPECT_FALSE(TLoeschen::ImHintergrund());
  EXPECT_TRUE(box.Timer1->isActive());
  EXPECT_TRUE(box.lblText->text().isEmpty());

  box.lblText->setText("Datei 12 wird gelöscht");
  box.Timer1Timer();
  EXPECT_EQ(box.width(), TLoeschen::kMindestBreite);

  box.lblText->setText(QString("Datei %1 wird vom Gerät gelöscht, bitte warten ...").arg(QString(40, 'x')));
  // The box's own timer lays it out.
  const int erwartet = box.lblText->sizeHint().width() + 2 * box.lblText->x();
  EXPECT_TRUE(QTest::qWaitFor([&] { return box.width() == erwartet; }, kavro::testsupport::FristMs(std::chrono::seconds(5))));
  EXPECT_GT(erwartet, TLoeschen::kMindestBreite);
  EXPECT_EQ(box.width(), erwartet);
  const QRect knopf = box.btnAbbrechen->geometry();
  EXPECT_LE(std::abs(knopf.center().x() - box.width() / 2), 1);

  // A short text again: back to the least width.
  box.lblText->setText("kurz");
  box.Timer1Timer();
  EXPECT_EQ(box.width(), TLoeschen::kMindestBreite);

  QTest::mouseClick(box.btnAbbrechen, Qt::LeftButton);
  EXPECT_TRUE(TLoeschen::AbbruchAngefordert());
  EXPECT_FALSE(box.isVisible());
  EXPECT_FALSE(box.Timer1->isActive());
  TLoeschen::AbbruchSetzen(false);
}

// Where the box opens: centred on its window (the screen without one), and
// moved into the screen where that would cut it; one larger than the screen
// keeps its top left corner on it.
TEST(TLoeschen, OpensCentredAndInsideTheScreen) {
  struct Fall {
    const char* name;
    QSize box;
    QRect bezug, schirm;
    QPoint erwartet;
  };
  const QRect schirm(0, 0, 1280, 1000);
  for (const Fall& f : {
           Fall{"centred on the window", {300, 100}, QRect(100, 100, 600, 400), schirm, {250, 250}},
           Fall{"no window: the screen's centre", {300, 100}, QRect(), schirm, {490, 450}},
           Fall{"window at the bottom edge", {300, 100}, QRect(0, 900, 400, 200), schirm, {50, 900}},
           Fall{"window off the right edge", {300, 100}, QRect(1200, 0, 400, 200), schirm, {980, 50}},
           Fall{"larger than the screen", {1500, 1200}, QRect(0, 0, 100, 100), schirm, {0, 0}},
           Fall{"second screen", {300, 100}, QRect(), QRect(1280, 0, 1280, 1000), {1770, 450}},
       }) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(TLoeschen::Lage(f.box, f.bezug, f.schirm), f.erwartet);
  }
  EXPECT_EQ(TLoeschen::ImBildschirm(QRect(100, 941, 300, 120), schirm), QPoint(100, 880));
}

// Several lines of text (a clearing's errors): the box grows down so its
// button stays inside it, and Return presses the enabled button.
TEST(TLoeschen, TheButtonStaysInsideAndReturnPressesIt) {
  anwendung();
  TLoeschen box;
  box.show();
  box.lblText->setText("Gerät konnte nicht initialisiert werden.\nFehler 1\nFehler 2\nFehler 3");
  box.Timer1Timer();
  EXPECT_TRUE(box.rect().contains(box.btnAbbrechen->geometry()))
      << box.height() << " " << box.btnAbbrechen->geometry().bottom();
  EXPECT_GE(box.btnAbbrechen->y(), box.lblText->geometry().bottom());
  const QRect schirm = box.screen()->availableGeometry();
  EXPECT_TRUE(schirm.contains(box.frameGeometry()));

  box.btnAbbrechen->setEnabled(false);
  QTest::keyClick(&box, Qt::Key_Return);
  EXPECT_TRUE(box.isVisible()) << "Return while the button is off";
  EXPECT_FALSE(TLoeschen::AbbruchAngefordert());
  box.btnAbbrechen->setEnabled(true);
  QTest::keyClick(&box, Qt::Key_Return);
  EXPECT_TRUE(TLoeschen::AbbruchAngefordert());
  EXPECT_FALSE(box.isVisible());
  TLoeschen::AbbruchSetzen(false);
}

TEST(TLoeschen, AnOperationStopsAtItsNextPoll) {
  anwendung();
  TLoeschen box;
  box.show();
  int geloescht = 0;
  for (int i = 0; i < 100 && !TLoeschen::AbbruchAngefordert(); ++i) {
    box.lblText->setText(QString("Datei %1").arg(i));
    ++geloescht;
    if (i == 4) box.btnAbbrechen->click();
    QApplication::processEvents();
  }
  EXPECT_EQ(geloescht, 5);
  TLoeschen::AbbruchSetzen(false);
}

}  // namespace
}  // namespace kavro::exchange::ui::test
