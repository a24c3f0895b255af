// The file properties dialog offscreen: what its fields show and allow for
// an item, the preview and its place, and stepping with the buttons and the
// page keys, which saves first.
#include "exchange/ui/TDatei.h"

#include "KatalogTabellenFixture.h"
#include "common/texts/Sprache.h"
#include "support/plandienste/KatalogGridFake.h"
#include "support/QtTestAnwendung.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <fstream>

namespace kavro::exchange::test {
namespace {

// One application object for the executable, alive until the process ends.
void anwendung() { kavro::testsupport::QtAnwendungStarten(); }

// Puts the dialog in front of a recorded grid of five rows and a catalogue filled with the same
// three items. A test opens a row through Oeffnen, works on the dialog's widgets and then reads
// the result from the widgets, from the grid's current row and call log, or from the catalogue.
class TDateiTest : public KatalogTabellenTest {
 protected:
  // The application object has to come first, because Qt allows no widget without it. The grid is
  // built before the dialog and outlives it.
  void SetUp() override {
    anwendung();
    KatalogTabellenTest::SetUp();
    grid = std::make_unique<kavro::test::KatalogGridFake>();
    // 0 title | 1 heading | 2 item 12 | 3 item 13 | 4 item 65024
    grid->titel();
    grid->kopf();
    grid->datei(12);
    grid->datei(13);
    grid->datei(65024);
    // 250 frames at 25 per second are the 00:00:10:00 the dialog is expected to show for item 12.
    Inhalt(12, "Standbild", 250, true);
    Inhalt(13, "Clip", 500, false, 1024);
    Inhalt(65024, "S0", 0, true);
    dialog = std::make_unique<ui::TDatei>();
  }
  // Takes things down in the reverse order of SetUp, so the dialog is gone before the grid and the
  // base fixture's data.
  void TearDown() override {
    dialog.reset();
    grid.reset();
    KatalogTabellenTest::TearDown();
  }

  // Takes a grid row, not an item number: row 2 opens item 12. The row becomes the grid's current
  // one first, as stepping counts from there. A failed wait ends only this helper, not the calling
  // test.
  void Oeffnen(int zeile) {
    grid->aktuell = zeile;
    dialog->Oeffnen(grid->zeilen[static_cast<std::size_t>(zeile)].DatenID, false, 0);
    dialog->show();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
  }

  std::unique_ptr<kavro::test::KatalogGridFake> grid;
  std::unique_ptr<ui::TDatei> dialog;
};

TEST_F(TDateiTest, APictureWithItsLargePreview) {
  Thumbnail(common::Tabelle::ThumbsBig, 12, Jpeg(400, 300, Qt::red), 256);
  // The log carries the item number in its name. The temporary stream is closed at the end of this
  // statement, so the text is on disk before the dialog opens.
  std::ofstream(archiv / "12_h264.log") << "conversion ok";
  Oeffnen(2);
  EXPECT_EQ(dialog->windowTitle(), QString::fromStdString(texts::GetTextSprache(636)));
  EXPECT_EQ(dialog->edtName->text(), "Standbild");
  EXPECT_FALSE(dialog->edtName->isReadOnly());
  EXPECT_TRUE(dialog->edtName->hasFocus());
  EXPECT_EQ(dialog->FramesEingabeDatei->text(), "00:00:10:00");
  EXPECT_FALSE(dialog->FramesEingabeDatei->isReadOnly());
  EXPECT_TRUE(dialog->btnZeitPlus->isEnabled());
  EXPECT_EQ(dialog->lblFramerate->text(), "25");
  EXPECT_FALSE(dialog->edtLogo->isVisible()) << "opened from the file grid";
  EXPECT_FALSE(dialog->Label1->isVisible());
  ASSERT_FALSE(dialog->imgBild->pixmap().isNull());
  EXPECT_EQ(dialog->imgBild->pixmap().size(), QSize(400, 300));
  // The 400 pixel picture plus 10 gives 410.
  EXPECT_EQ(dialog->width(), 410) << "a picture wider than 344 widens the dialog";
  EXPECT_EQ(dialog->tabSeiten->currentIndex(), 0);
  EXPECT_EQ(dialog->memLog->toPlainText(), "conversion ok");
  EXPECT_FALSE(dialog->btnPrev->isEnabled()) << "row 1 is not reached";
  EXPECT_TRUE(dialog->btnNext->isEnabled());
}

TEST_F(TDateiTest, FixedFieldsAndNoPicture) {
  Oeffnen(3);
  EXPECT_TRUE(dialog->FramesEingabeDatei->isReadOnly()) << "a clip's time is its own";
  EXPECT_FALSE(dialog->btnZeitPlus->isEnabled());
  EXPECT_FALSE(dialog->btnZeitMinus->isEnabled());
  EXPECT_FALSE(dialog->edtName->isReadOnly());
  EXPECT_TRUE(dialog->Label1->isVisible());
  EXPECT_EQ(dialog->Label1->text(), QString::fromStdString(texts::GetTextSprache(639)));
  // The same dialog is opened again without closing, so the fields must change over from row 3 to
  // row 4.
  Oeffnen(4);
  EXPECT_TRUE(dialog->edtName->isReadOnly());
  EXPECT_FALSE(dialog->btnNext->isEnabled()) << "the last row";
}

TEST_F(TDateiTest, PageKeysStepOnlyFromNameOrTimeAndSaveFirst) {
  Oeffnen(2);
  dialog->edtName->setFocus();
  dialog->edtName->setText("Neuer Name");
  QTest::keyClick(dialog->edtName, Qt::Key_PageDown);
  // The whole list is compared, so a second rename during the step would fail as well.
  EXPECT_EQ(grid->protokoll.von("KatalogDatenUmbenennen"),
            (std::vector<std::string>{"KatalogDatenUmbenennen(12, Neuer Name)"}));
  EXPECT_EQ(grid->aktuell, 3);
  EXPECT_EQ(dialog->edtName->text(), "Clip");

  // From the log tab the page keys do nothing.
  dialog->tabSeiten->setCurrentIndex(1);
  dialog->memLog->setFocus();
  QTest::keyClick(dialog->memLog, Qt::Key_PageDown);
  EXPECT_EQ(grid->aktuell, 3);

  dialog->FramesEingabeDatei->setFocus();
  QTest::keyClick(dialog->FramesEingabeDatei, Qt::Key_PageUp);
  EXPECT_EQ(grid->aktuell, 2);
  EXPECT_EQ(dialog->edtName->text(), "Standbild");
  // Row 2 is the first item and row 1 a heading, so the step up has no target and the dialog
  // stays.
  QTest::keyClick(dialog->edtName, Qt::Key_PageUp);
  EXPECT_EQ(grid->aktuell, 2) << "not onto row 1";
}

TEST_F(TDateiTest, OkStoresTheTimeAndCloses) {
  Oeffnen(2);
  // 20 seconds at 25 frames are the 500 expected in the catalogue and in the grid's call.
  dialog->FramesEingabeDatei->setText("00:00:20:00");
  QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
  EXPECT_FALSE(dialog->isVisible());
  // A fresh object loaded by number shows what was stored, not what the dialog still holds.
  common::cDaten d;
  ASSERT_TRUE(d.LadenDatenID(12));
  EXPECT_EQ(d.Zeit, 500);
  EXPECT_EQ(grid->protokoll.von("KatalogDateiZeitenSetzen"),
            (std::vector<std::string>{"KatalogDateiZeitenSetzen(12, 500)"}));

  // ">>" saves and steps as well.
  Oeffnen(2);
  QTest::mouseClick(dialog->btnNext, Qt::LeftButton);
  EXPECT_EQ(grid->aktuell, 3);
  EXPECT_EQ(dialog->edtName->text(), "Clip");
}

}  // namespace
}  // namespace kavro::exchange::test
