/*
 * Operates the configuration dialog through its named widgets and checks which values it loads,
 * refuses and hands back. Each test sets konfig_ and sektion_ first and then calls Bauen, since
 * the dialog is filled when it is built. Errors and questions go to hooks that record them, so no
 * message box stops the run. OK first compares the two colours, then asks whether to save, and
 * accepts only after a yes; the changed values are then written out through Werte().
 */
#include "teletext/editor/ui/KonfigDialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include "teletext/editor/ui/AboutBox.h"

namespace kavro::teletext::editor {
namespace {

class KonfigDialogTest : public ::testing::Test {
 protected:
  void Bauen(bool flof = true) {
    dlg_ = std::make_unique<TAltIDlg>(konfig_, sektion_, flof);
    dlg_->Fehler = [this](const QString& t) { fehler_.push_back(t.toStdString()); };
    // antwort_ is read when the question comes up, so a test can change the answer after Bauen.
    dlg_->Frage = [this](const QString& t) {
      fragen_.push_back(t.toStdString());
      return antwort_;
    };
    dlg_->show();
  }
  template <typename T>
  T* Feld(const char* name) {
    T* w = dlg_->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }

  EditorKonfig konfig_;
  KavroPageSektion sektion_;
  std::unique_ptr<TAltIDlg> dlg_;
  std::vector<std::string> fehler_, fragen_;
  bool antwort_ = true;
};

TEST_F(KonfigDialogTest, LoadsTheSettingsAndReturnsTheChangedOnes) {
  sektion_.UndoSize = 8;
  sektion_.OpenMode = 0;
  Bauen();
  EXPECT_EQ(dlg_->windowTitle(), "Kavro - Konfiguration");
  EXPECT_EQ(Feld<QSpinBox>("LeftMargin")->value(), 3);
  EXPECT_EQ(Feld<QComboBox>("FlofTlg")->currentText(), " 7 - 7 -  7  -  7");
  EXPECT_TRUE(Feld<QRadioButton>("FlofMPBtn")->isChecked());
  EXPECT_TRUE(Feld<QRadioButton>("AutoOpenLast")->isChecked());
  EXPECT_EQ(Feld<QLabel>("ColorLabel")->text(), "Gelb auf Blau");

  Feld<QSpinBox>("UndoSpin")->setValue(3);
  Feld<QSpinBox>("LeftMargin")->setValue(6);
  Feld<QComboBox>("FlofTlg")->setCurrentIndex(2);
  Feld<QRadioButton>("AutoOpenNo")->setChecked(true);
  // White on red picked on the strip: red is the seventh field.
  QWidget* s = dlg_->Streifen();
  // The strip has eight fields, so 13/16 of the width is the middle of the seventh, which spans
  // 12/16 to 14/16. A click near the lower edge sets the background, one near the upper edge the
  // foreground.
  QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(s->width() * 13 / 16, s->height() - 2));
  QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(s->width() - 2, 2));
  EXPECT_EQ(Feld<QLabel>("ColorLabel")->text(), QString::fromUtf8("Wei\u00df auf Rot"));

  dlg_->OkGeklickt();
  EXPECT_EQ(fragen_, std::vector<std::string>{" Konfigurationswerte speichern ?"});
  EXPECT_EQ(dlg_->result(), QDialog::Accepted);
  // The values are applied to copies, so konfig_ and sektion_ keep what the dialog was loaded
  // with.
  EditorKonfig k = konfig_;
  KavroPageSektion sek = sektion_;
  dlg_->Werte().Uebernehmen(k, sek);
  EXPECT_EQ(sek.UndoSize, 3);
  EXPECT_EQ(sek.OpenMode, -1);
  EXPECT_EQ(k.DefaultLeftMargin, 6);
  // Layouts count from 1 and the list from 0, so index 2 gives 3. In the colour byte below, the
  // background is the high half and the foreground the low one: red 1 and white 7 give 0x17.
  EXPECT_EQ(k.DefaultFlofLayout, 3);
  EXPECT_EQ(k.DefaultColours, 0x17);
}

TEST_F(KonfigDialogTest, EqualColoursOrCancelledQuestionKeepTheDialogOpen) {
  konfig_.DefaultColours = 0x44;  // blue on blue
  Bauen();
  // Starts on another tab, so that the jump back to the first one after the error can be seen.
  dlg_->Tabs()->setCurrentIndex(3);
  dlg_->OkGeklickt();
  ASSERT_EQ(fehler_.size(), 1u);
  EXPECT_EQ(fehler_[0], "Farbzuordnug f\u00fcr Vorder-/Hintergrund sind gleich !!");
  EXPECT_EQ(dlg_->Tabs()->currentIndex(), 0);
  EXPECT_TRUE(dlg_->isVisible());
  EXPECT_TRUE(fragen_.empty());

  QWidget* s = dlg_->Streifen();
  QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(s->width() - 2, 2));  // white foreground
  // The colours now differ, so the check passes and the question is asked; a no must leave the
  // dialog open and not accepted.
  antwort_ = false;
  dlg_->OkGeklickt();
  EXPECT_EQ(fragen_.size(), 1u);
  EXPECT_TRUE(dlg_->isVisible());
  EXPECT_NE(dlg_->result(), QDialog::Accepted);
}

TEST_F(KonfigDialogTest, BlackForegroundOnlyWhenAllowed) {
  konfig_.AllowBlackForeground = false;
  Bauen();
  QWidget* s = dlg_->Streifen();
  QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(2, 2));
  // The click on black, the leftmost field, is ignored and yellow, 3, stays. Ticking the box takes
  // effect at once, without OK.
  EXPECT_EQ(dlg_->Werte().Vordergrund, 3);
  Feld<QCheckBox>("UseBlackBtn")->setChecked(true);
  QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_EQ(dlg_->Werte().Vordergrund, 0);
}

TEST_F(KonfigDialogTest, FlofTabAndKeyOrder) {
  Bauen(false);
  dlg_->Tabs()->setCurrentIndex(1);
  EXPECT_EQ(dlg_->Tabs()->currentIndex(), 0);  // FLOF off: the tab stays closed

  Bauen(true);
  dlg_->Tabs()->setCurrentIndex(1);
  ASSERT_EQ(dlg_->Tabs()->currentIndex(), 1);
  auto* pm = Feld<QRadioButton>("FlofPMBtn");
  QTest::mouseClick(pm, Qt::LeftButton);
  EXPECT_FALSE(pm->isChecked());  // a click does not change the order
  // The order changes by Ctrl+R, sent to the dialog itself and not to the radio button.
  QTest::keyClick(dlg_.get(), Qt::Key_R, Qt::ControlModifier);
  EXPECT_TRUE(pm->isChecked());
  EXPECT_EQ(dlg_->Werte().FlofFolge, 0);
}

TEST_F(KonfigDialogTest, DelayBarsResetAndDefault) {
  // The start delay is packed from bit 16 upwards, so the bar must show 10.
  sektion_.AutoRepeat = (10 << 16) | (3 << 8) | 1;
  Bauen();
  auto* reset = Feld<QPushButton>("OldBtn");
  auto* start = Feld<QScrollBar>("StartBar");
  EXPECT_EQ(start->value(), 10);
  EXPECT_FALSE(reset->isEnabled());
  start->setValue(25);
  EXPECT_TRUE(reset->isEnabled());
  QTest::mouseClick(reset, Qt::LeftButton);
  EXPECT_EQ(start->value(), 10);
  EXPECT_FALSE(reset->isEnabled());
  // Reset returns to the loaded value 10, while this button sets the built-in 15. As that differs
  // from the loaded value, reset becomes available again.
  QTest::mouseClick(Feld<QPushButton>("DefaultBtn"), Qt::LeftButton);
  EXPECT_EQ(start->value(), 15);
  EXPECT_EQ(Feld<QScrollBar>("RepBar")->value(), 2);
  EXPECT_TRUE(reset->isEnabled());
}

TEST(AboutBox, NamesProgramAndVersion) {
  TAboutBox box;
  EXPECT_EQ(box.findChild<QLabel*>("ProductName")->text(), "KavroPage");
  // The version is a literal here, so a new version in the box needs a change in this line as
  // well.
  EXPECT_EQ(box.findChild<QLabel*>("Version")->text(), "Version 7.13");
}

}  // namespace
}  // namespace kavro::teletext::editor
