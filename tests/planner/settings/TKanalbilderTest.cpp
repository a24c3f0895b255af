// The channel-picture dialog offscreen: the page editor's typing and keys,
// red page cells, deleting, the track bar's groove click, background
// pictures copied under their "BG" name, and the picture page's button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <fstream>
#include <string>

#include "EinstellungsOrdner.h"
#include "common/texts/Sprache.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlanZustand.h"
#include "planner/settings/ui/KanalbildSeite.h"
#include "planner/settings/ui/TKanalbilder.h"
#include "planner/settings/ui/TMyTrackBar.h"
#include "support/QtTestAnwendung.h"

namespace kavro::planner::settings::ui {
namespace {

namespace fs = std::filesystem;
using common::Zustand;

// Drives a real TKanalbilder window with simulated clicks and keys, then compares what its widgets
// show with the entry list in the global Zustand() and the flags in exchange::Plan(). The fixture
// fills that shared state before every test; a test then adjusts it and calls dialog(), which
// builds and shows the window on first use. The click and pixel helpers go through dialog() as
// well, so state meant for the opening must be set before the first of them. Entries made here
// start in the standard layout, and tests of the own layout switch it or set the field themselves.
common::RKanalbilder eintrag(int von, int bis) {
  common::RKanalbilder k;
  k.VonSeite = von;
  k.BisSeite = bis;
  k.StandardLayout = true;
  return k;
}

class TKanalbilderTest : public ::testing::Test {
 protected:
  // Sets the global state again for each test, because tests change it: one closes the plan,
  // another picks the 4:3 format. The device folder must exist on disk, as background pictures are
  // expected to appear in it.
  void SetUp() override {
    ordner_ = fs::path(ordner.pfad()) / "Data" / "4711";
    fs::create_directories(ordner_);
    Zustand().pfad.DataGeraet = ordner_.string();
    Zustand().oKavro.GrafikFormat = 768;
    Zustand().oKavro.SendeplanBearbeiten = true;
    exchange::Plan().bPlanOffen = true;
  }
  // The hook lives in a global service table, so one left set would still be there for the next
  // test.
  void TearDown() override { exchange::Dienste().KanalbilderDialogZeigen = nullptr; }

  // Created late so that a test can change the format, the plan flag or the entries first.
  // FormShow() is called by hand before show(), and the wait for exposure matters because clicks
  // and grabs need laid-out cells.
  TKanalbilder& dialog() {
    if (!dialog_) {
      dialog_ = std::make_unique<TKanalbilder>();
      dialog_->FormShow();
      dialog_->show();
      EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog_.get()));
    }
    return *dialog_;
  }
  // A click into a grid cell (row 1-based).
  void klick(int zeile, int spalte) {
    QTableWidget* g = dialog().grdKanalbilder;
    // Only the row is shifted to the model's zero-based count; the column goes in unchanged.
    // klick(1, 1) thus hits model cell (0, 1), the from-page of the first row.
    const QRect r = g->visualRect(g->model()->index(zeile - 1, spalte));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
  }
  // Whether a cell holds pure red pixels as drawn.
  bool rotGezeichnet(int zeile, int spalte) {
    QTableWidget* g = dialog().grdKanalbilder;
    const QRect r = g->visualRect(g->model()->index(zeile - 1, spalte));
    // Grabs the cell as painted, so anything lying over it, such as the page editor, could be
    // caught too. The comparison is exact: a blended edge pixel of red text does not count, one
    // full red pixel is enough.
    const QImage bild = g->viewport()->grab(r).toImage();
    for (int y = 0; y < bild.height(); ++y)
      for (int x = 0; x < bild.width(); ++x)
        if (bild.pixelColor(x, y) == QColor(Qt::red)) return true;
    return false;
  }
  // A click on a check box's indicator.
  static void haken(QCheckBox* box) {
    // A check box reacts only on its indicator and label, so a click in the middle of a wide box
    // could miss. Eight pixels from the left at half height lands on the indicator.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
  }
  fs::path bildMachen(const std::string& name) {
    // The name may contain a subfolder, which must already exist; SetUp has made "Data". The
    // picture is 48 pixels high, which the preview test relies on.
    const fs::path p = ordner.pfad() / name;
    QImage bild(64, 48, QImage::Format_RGB32);
    bild.fill(Qt::green);
    EXPECT_TRUE(bild.save(QString::fromStdString(p.string())));
    return p;
  }

  // Members are destroyed in reverse order, so the dialog goes before the folder object it was
  // working with.
  settings::test::EinstellungsOrdner ordner;
  fs::path ordner_;
  std::unique_ptr<TKanalbilder> dialog_;
};

TEST_F(TKanalbilderTest, TypingARangeStoresItAndTheKeysMoveTheEditor) {
  TKanalbilder& d = dialog();
  ASSERT_EQ(d.grdKanalbilder->rowCount(), 1);
  klick(1, 1);
  ASSERT_TRUE(d.edtTafel->isVisible());
  EXPECT_TRUE(d.btnLoeschen->isEnabled());
  // The editor places the dot itself: five digits are three for the page and two for the subpage,
  // so "10000" reads 100.00 and "19999" further down becomes page 199, subpage 99.
  QTest::keyClicks(d.edtTafel, "10000");
  EXPECT_EQ(d.Modell().Zelle(1, 1), "100.00");
  EXPECT_EQ(d.grdKanalbilder->rowCount(), 2);  // the empty row for the next range
  QTest::keyClick(d.edtTafel, Qt::Key_Tab);
  EXPECT_EQ(d.Spalte(), 2);
  EXPECT_EQ(d.Zeile(), 1);
  QTest::keyClicks(d.edtTafel, "19999");
  // A reference to the live list, not a copy, so the checks further down see the second entry
  // appear.
  const auto& liste = Zustand().Kanalbilder;
  ASSERT_EQ(liste.size(), 1u);
  EXPECT_EQ(liste[0].VonSeite, 100);
  EXPECT_EQ(liste[0].BisSeite, 199);
  EXPECT_EQ(liste[0].BisUnterseite, 99);
  EXPECT_TRUE(exchange::Plan().bKanalbilderGeaendert);
  EXPECT_EQ(d.grdKanalbilder->rowCount(), 2);

  // Tab from column 2 goes to column 1 of the next row, Shift+Tab back.
  QTest::keyClick(d.edtTafel, Qt::Key_Tab);
  EXPECT_EQ(d.Zeile(), 2);
  EXPECT_EQ(d.Spalte(), 1);
  QTest::keyClick(d.edtTafel, Qt::Key_Backtab);
  EXPECT_EQ(d.Zeile(), 1);
  EXPECT_EQ(d.Spalte(), 2);
  EXPECT_EQ(d.edtTafel->text(), "199.99");
  QTest::keyClick(d.edtTafel, Qt::Key_Backtab);
  EXPECT_EQ(d.Spalte(), 1);
  // Up stops at row 1, Down at the last row.
  QTest::keyClick(d.edtTafel, Qt::Key_Up);
  EXPECT_EQ(d.Zeile(), 1);
  QTest::keyClick(d.edtTafel, Qt::Key_Down);
  // With two rows the first Down moves from row 1 to row 2 and the second has nowhere to go.
  QTest::keyClick(d.edtTafel, Qt::Key_Down);
  EXPECT_EQ(d.Zeile(), 2);
  EXPECT_TRUE(d.edtTafel->isVisible());
  EXPECT_EQ(d.edtTafel->geometry(),
            d.grdKanalbilder->visualRect(d.grdKanalbilder->model()->index(1, 1)));

  // Cells that are no page are drawn red and not stored.
  QTest::keyClicks(d.edtTafel, "09900");
  EXPECT_EQ(d.grdKanalbilder->rowCount(), 3);
  ASSERT_EQ(liste.size(), 2u);
  EXPECT_EQ(liste[1].VonSeite, 0);
  // Column 3 has no page editor, so this click hides the editor that lay exactly over cell (2, 1).
  // Only then can the cell's own pixels be read.
  klick(1, 3);
  EXPECT_FALSE(d.edtTafel->isVisible());
  EXPECT_FALSE(d.btnLoeschen->isEnabled());
  EXPECT_TRUE(rotGezeichnet(2, 1));
  EXPECT_FALSE(rotGezeichnet(1, 1));
  EXPECT_FALSE(rotGezeichnet(1, 2));
}

TEST_F(TKanalbilderTest, TheBarShowsThePlaceTheRowStoresWithinTheLayoutsRange) {
  TKanalbilder& d = dialog();
  const auto& liste = Zustand().Kanalbilder;
  // Shown and stored are one place, and the bar's range holds it.
  const auto einig = [&](const char* schritt) {
    SCOPED_TRACE(schritt);
    ASSERT_EQ(liste.size(), 1u);
    EXPECT_EQ(liste[0].TafelLeft, d.traTafelLeft->value());
    EXPECT_EQ(d.edtTafelLeft->text(), QString::number(liste[0].TafelLeft));
    EXPECT_GE(liste[0].TafelLeft, 0);
    EXPECT_LE(liste[0].TafelLeft, d.traTafelLeft->maximum());
    EXPECT_EQ(d.traTafelLeft->maximum(), 354 - d.TextBreite());
  };
  // A new row starts in the standard layout's range, its page text centred.
  klick(1, 1);
  // The standard layout's text is 270 wide in a 354 wide preview, which leaves places 0 to 84 and
  // puts the centre at 42.
  EXPECT_EQ(d.traTafelLeft->maximum(), 354 - 270);
  EXPECT_EQ(d.traTafelLeft->value(), (354 - 270) / 2);
  QTest::keyClicks(d.edtTafel, "10000");
  einig("from-page typed");
  QTest::keyClick(d.edtTafel, Qt::Key_Tab);
  QTest::keyClicks(d.edtTafel, "19999");
  einig("to-page typed");
  klick(1, 3);
  einig("row loaded again");

  // Each layout at the end of its range, then switched to the other: a place
  // beyond the new range is lowered in the entry too.
  d.traTafelLeft->setValue(d.traTafelLeft->maximum());
  einig("standard layout at its end");
  haken(d.chkLayout);
  ASSERT_FALSE(liste[0].StandardLayout);
  // The own layout's width comes from measured text and varies with the font, so its maximum is
  // read from the bar. If it were 60, the stored 84 would drop to 60; if it were 120, 84 would
  // stay, and the later switch back from 120 would lower it to 84.
  const int eigenesMaximum = d.traTafelLeft->maximum();
  EXPECT_EQ(liste[0].TafelLeft, std::min(354 - 270, eigenesMaximum));
  einig("own layout");
  d.traTafelLeft->setValue(eigenesMaximum);
  einig("own layout at its end");
  haken(d.chkLayout);
  ASSERT_TRUE(liste[0].StandardLayout);
  EXPECT_EQ(liste[0].TafelLeft, std::min(354 - 270, eigenesMaximum));
  einig("standard layout again");
  klick(1, 2);
  einig("row loaded after the switch");
}

TEST_F(TKanalbilderTest, TheCaptionsFollowTheLanguageAtEachShow) {
  TKanalbilder& d = dialog();
  QTableWidget* g = d.grdKanalbilder;
  const auto kopf = [&](int spalte) { return g->horizontalHeaderItem(spalte)->text(); };
  struct Fall {
    int sprache;
    QString titel, von, bis, hintergrund, schriftfarbe, layout, ausrichtung, loeschen, vorschau, schliessen;
  };
  const Fall faelle[] = {
      {texts::kOffsetEnglisch, "Channel picture settings", "From page", "To page", "Background", "Font colour",
       "Own layout", "Page position", "Delete", "Preview", "Close"},
      {texts::kOffsetDeutsch, "Kanalbilder-Einstellungen", "Von Tafel", "Bis Tafel", "Hintergrund", "Schriftfarbe",
       "Layout selbst festlegen", "Tafelausrichtung", "Löschen", "Vorschau", "Schließen"},
  };
  // Both languages run on the same dialog, so captions set once at construction cannot pass:
  // FormShow() has to replace them.
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.sprache);
    texts::SprachOffsetSetzen(f.sprache);
    d.FormShow();
    EXPECT_EQ(d.windowTitle(), f.titel);
    EXPECT_EQ(kopf(1), f.von);
    EXPECT_EQ(kopf(2), f.bis);
    EXPECT_EQ(kopf(3), f.hintergrund);
    EXPECT_EQ(kopf(4), f.schriftfarbe);
    EXPECT_EQ(d.chkLayout->text(), f.layout);
    EXPECT_EQ(d.grpHintergrund->title(), f.hintergrund);
    EXPECT_EQ(d.grpTafelausrichtung->title(), f.ausrichtung);
    EXPECT_EQ(d.btnLoeschen->text(), f.loeschen);
    EXPECT_EQ(d.btnRefesh->text(), f.vorschau);
    EXPECT_EQ(d.btnSchliessen->text(), f.schliessen);
  }
  // A dialog made in an English session starts in English.
  texts::SprachOffsetSetzen(texts::kOffsetEnglisch);
  // FormShow() is not called on this one, so the captions must already come from the constructor.
  TKanalbilder neu;
  EXPECT_EQ(neu.windowTitle(), "Channel picture settings");
  EXPECT_EQ(neu.chkHintergrundfarbe->text(), "Set a background colour");
  EXPECT_EQ(neu.optFontFarbeTafel->text(), "Colours of the page");
}

TEST_F(TKanalbilderTest, DeletingTheOnlyEntryLeavesAnEmptyRowAndNoSelection) {
  Zustand().Kanalbilder = {eintrag(100, 199)};
  TKanalbilder& d = dialog();
  // One entry plus the empty row that stays ready for a new range; after deleting, just the empty
  // row is left.
  ASSERT_EQ(d.grdKanalbilder->rowCount(), 2);
  klick(1, 1);
  ASSERT_TRUE(d.btnLoeschen->isEnabled());
  QTest::mouseClick(d.btnLoeschen, Qt::LeftButton);
  EXPECT_TRUE(Zustand().Kanalbilder.empty());
  EXPECT_EQ(d.grdKanalbilder->rowCount(), 1);
  EXPECT_EQ(d.Modell().Auswahl(), -1);
  EXPECT_FALSE(d.edtTafel->isVisible());
  EXPECT_FALSE(d.btnLoeschen->isEnabled());
  EXPECT_FALSE(d.chkLayout->isEnabled());
}

TEST_F(TKanalbilderTest, TheColourBoxIsTickedWhenTheEntryDiffersFromTheDeviceDefault) {
  common::RKanalbilder eigen = eintrag(300, 399);
  eigen.Hintergrundfarbe = 0x445566;
  Zustand().Kanalbilder = {eintrag(100, 199), eigen};
  TKanalbilder& d = dialog();
  // Another device with another default is opened before the dialog shows again.
  Zustand().oKavro.KanalBildFarbeHintergrund = 0x445566;
  d.FormShow();
  klick(1, 3);
  EXPECT_TRUE(d.chkHintergrundfarbe->isChecked());
  klick(2, 3);
  EXPECT_FALSE(d.chkHintergrundfarbe->isChecked());
  // An empty row starts from the device default.
  klick(3, 3);
  EXPECT_FALSE(d.chkHintergrundfarbe->isChecked());
  // The stored number keeps red in its lowest byte: 0x445566 is blue 44, green 55, red 66, hence
  // the reversed order in QColor.
  EXPECT_EQ(d.panKanalbild->palette().color(QPalette::Window), QColor(0x66, 0x55, 0x44));
}

TEST_F(TKanalbilderTest, NoRowIsSelectedWithoutAnOpenPlan) {
  // Must come before klick(), which creates the dialog.
  exchange::Plan().bPlanOffen = false;
  Zustand().Kanalbilder = {eintrag(100, 199)};
  klick(1, 1);
  EXPECT_EQ(dialog().Modell().Auswahl(), -1);
  EXPECT_FALSE(dialog().edtTafel->isVisible());
}

TEST_F(TKanalbilderTest, AGrooveClickJumpsAndAHandleClickDoesNot) {
  TKanalbilder& d = dialog();
  TMyTrackBar* bar = d.traTafelLeft;
  // No row has been clicked yet, so the bar still has its opening maximum. The positions below are
  // worked out from 470.
  ASSERT_EQ(bar->maximum(), 470);
  QStyleOptionSlider opt;
  // initFrom() fills only the general widget fields; orientation, range and position must be set
  // by hand or the style would compute the wrong rectangles.
  opt.initFrom(bar);
  opt.orientation = Qt::Horizontal;
  opt.minimum = bar->minimum();
  opt.maximum = bar->maximum();
  const auto rinne = [&] {
    opt.sliderPosition = bar->value();
    opt.sliderValue = bar->value();
    return bar->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, bar);
  };
  const auto griff = [&] {
    // The handle moves with the value, so the position is refreshed on each call.
    opt.sliderPosition = bar->value();
    opt.sliderValue = bar->value();
    return bar->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, bar);
  };
  const int y = griff().center().y();
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(rinne().right() - 1, y));
  EXPECT_EQ(bar->value(), 470);
  EXPECT_EQ(d.edtTafelLeft->text(), "470");
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(rinne().left() + 1, y));
  EXPECT_EQ(bar->value(), 0);
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(rinne().center().x(), y));
  // The middle of the groove is half of 470; the tolerance of 3 absorbs the rounding from pixels
  // to values.
  EXPECT_NEAR(bar->value(), 235, 3);

  bar->setValue(100);
  // Both clicks lie one pixel inside the handle's edges. Code that jumped to the pointer would
  // shift the value from 100 by roughly half a handle.
  const QRect g = griff();
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(g.left() + 1, y));
  EXPECT_EQ(bar->value(), 100);
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(g.right() - 1, y));
  EXPECT_EQ(bar->value(), 100);
}

TEST_F(TKanalbilderTest, AFourThreeDeviceOpensWithMaximumZeroAndARowSetsIt) {
  Zustand().oKavro.GrafikFormat = 256;
  common::RKanalbilder k = eintrag(100, 199);
  k.TafelLeft = -1;
  Zustand().Kanalbilder = {k};
  TKanalbilder& d = dialog();
  EXPECT_EQ(d.traTafelLeft->maximum(), 0);
  EXPECT_EQ(d.panKanalbild->width(), 265);
  klick(1, 1);
  // The standard layout's 270 pixels are wider than the 4:3 preview.
  EXPECT_EQ(d.TextBreite(), 270);
  // 265 - 270 would be -5; the maximum stops at 0 and the text cannot move.
  EXPECT_EQ(d.traTafelLeft->maximum(), 0);
  // The own layout measures its text: narrower, so the text can move.
  haken(d.chkLayout);
  ASSERT_TRUE(d.chkLayout->isChecked());
  EXPECT_FALSE(Zustand().Kanalbilder[0].StandardLayout);
  EXPECT_LT(d.TextBreite(), 265);
  EXPECT_GT(d.TextBreite(), 0);
  EXPECT_EQ(d.traTafelLeft->maximum(), 265 - d.TextBreite());
}

TEST_F(TKanalbilderTest, AChosenPictureBecomesTheRowsBackgroundFile) {
  Zustand().Kanalbilder = {eintrag(100, 199), eintrag(200, 299)};
  TKanalbilder& d = dialog();
  const fs::path quelle = bildMachen("wahl.png");
  // Stands in for the file chooser. It captures the path by reference, so the path must outlive
  // the clicks.
  d.BildWaehlen = [&] { return QString::fromStdString(quelle.string()); };
  klick(1, 1);
  haken(d.chkLayout);
  d.btnHintergrundbildClick();
  EXPECT_TRUE(fs::exists(ordner_ / "BG000.png"));
  EXPECT_EQ(Zustand().Kanalbilder[0].Hintergrund, "BG000.png");
  EXPECT_TRUE(d.chkHintergrundbild->isChecked());
  EXPECT_TRUE(d.imgHintergrund->isVisible());
  EXPECT_FALSE(d.Vorschaubild("BG000.png").isNull());
  EXPECT_EQ(d.Vorschaubild("BG000.png").height(), 24);

  // A second picture for the row takes the next free number; the old one goes.
  d.btnHintergrundbildClick();
  // Number 0 is still occupied by the row's own picture when the new one is copied, so the search
  // moves on to 1 and the old file is removed.
  EXPECT_EQ(Zustand().Kanalbilder[0].Hintergrund, "BG001.png");
  EXPECT_TRUE(fs::exists(ordner_ / "BG001.png"));
  EXPECT_FALSE(fs::exists(ordner_ / "BG000.png"));

  // Row 2 starts at number 1, which is taken.
  klick(2, 1);
  haken(d.chkLayout);
  d.btnHintergrundbildClick();
  // The search starts at the row's zero-based number and goes upward: 1 belongs to row 1, so it
  // takes 2, although 0 has become free again.
  EXPECT_EQ(Zustand().Kanalbilder[1].Hintergrund, "BG002.png");
  EXPECT_TRUE(fs::exists(ordner_ / "BG001.png"));

  // Reloading the row shows its picture again.
  klick(1, 2);
  EXPECT_TRUE(d.chkHintergrundbild->isChecked());
  EXPECT_TRUE(d.imgHintergrund->isVisible());
}

TEST_F(TKanalbilderTest, AStoredNameOutsideTheFolderIsNeitherLoadedNorDeleted) {
  common::RKanalbilder k = eintrag(100, 199);
  k.StandardLayout = false;
  k.Hintergrund = "../x.png";
  Zustand().Kanalbilder = {k};
  // Seen from Data/4711, "../x.png" is exactly this file. It really exists, so an empty preview
  // means that the name was refused, not that the file was missing.
  const fs::path fremd = bildMachen("Data/x.png");
  TKanalbilder& d = dialog();
  EXPECT_TRUE(d.Vorschaubild("../x.png").isNull());
  klick(1, 1);
  EXPECT_FALSE(d.imgHintergrund->isVisible());
  const fs::path quelle = bildMachen("wahl.png");
  d.BildWaehlen = [&] { return QString::fromStdString(quelle.string()); };
  // Replacing a picture normally deletes the old file, as the test before shows; here the old name
  // points outside the device folder and the file must survive.
  d.btnHintergrundbildClick();
  EXPECT_TRUE(fs::exists(fremd));
  EXPECT_EQ(Zustand().Kanalbilder[0].Hintergrund, "BG000.png");
}

TEST_F(TKanalbilderTest, ThePicturePagesButtonOpensTheDialogModally) {
  TKanalbilder* d = TKanalbilderAnlegen(nullptr);
  // The dialog has no parent window, so the test owns it.
  std::unique_ptr<TKanalbilder> halter(d);
  bool sichtbar = false;
  // Queued before the button handler, which blocks while the modal dialog is open. The timer fires
  // inside that wait, notes the state and clicks Close; without it the test would hang.
  QTimer::singleShot(0, [&] {
    sichtbar = d->isVisible() && d->isModal();
    d->btnSchliessen->click();
  });
  KanalbildSeite seite;
  seite.btnKanalbilderClick();
  EXPECT_TRUE(sichtbar);
  EXPECT_FALSE(d->isVisible());
  EXPECT_TRUE(exchange::Plan().bKanalbilderGeaendert);
}

}  // namespace
}  // namespace kavro::planner::settings::ui

int main(int argc, char** argv) { return kavro::testsupport::QtTestsAusfuehren(argc, argv); }
