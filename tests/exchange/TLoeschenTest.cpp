// The progress box offscreen: its width follows the progress text (at least
// 280 pixels), its button is centred and sets the program-wide cancel flag.
#include "exchange/ui/TLoeschen.h"
#include "support/QtTestAnwendung.h"
#include "support/TestFrist.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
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
