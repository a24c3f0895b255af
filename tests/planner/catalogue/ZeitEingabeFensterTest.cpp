// The time and frame entry controls offscreen: typing into the masked edit,
// the arrows with their selection, no recursion of the change handler, and
// enabling that reaches every child.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "common/texts/Sprache.h"
#include "common/texts/Variablen.h"
#include "planner/catalogue/ui/TFramesEingabe.h"
#include "planner/catalogue/ui/TZeitEingabe.h"
#include "support/QtTestAnwendung.h"

namespace kavro::planner::catalogue::ui {
namespace {

// A QApplication must exist before the first widget is made. SetUp calls this before each test, so
// it has to bear repeated calls.
void anwendung() { kavro::testsupport::QtAnwendungStarten(); }

class ZeitEingabeFensterTest : public ::testing::Test {
 protected:
  // Language offset and text variables are global. Setting both here gives each test the same
  // language, whatever ran before it.
  void SetUp() override {
    anwendung();
    texts::SprachOffsetSetzen(0);
    texts::VariablenFuellen(texts::PVariablen, 0);
  }
  // Types text over the whole edit as an operator does.
  static void tippen(QLineEdit* edit, const QString& text) {
    // The cursor is put at the start because the mask places each typed digit at the cursor and
    // skips the colons; from elsewhere the digits would land in other parts.
    edit->setFocus();
    edit->setCursorPosition(0);
    QTest::keyClicks(edit, text);
  }
};

TEST_F(ZeitEingabeFensterTest, TippenNormalisiert) {
  // At 25 frames a second a minute has 1500 frames and an hour 90000. So 01:02:03 is 90000 + 3000
  // + 75 = 93075, and the four frames are added to that.
  const struct {
    const char* getippt;
    const char* gezeigt;
    std::int32_t frames;
  } faelle[] = {
      {"00750000", "00:55:00:00", 55 * 1500},
      {"0000003", "00:00:01:05", 30},  // the 3 lands at 00:00:00:30
      {"01020304", "01:02:03:04", 93075 + 4},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.getippt);
    // A new control for each case, so no digits of the previous one remain under the typed text.
    TFramesEingabe e;
    e.show();
    tippen(e.edtZeit, f.getippt);
    EXPECT_EQ(e.edtZeit->text().toStdString(), f.gezeigt);
    EXPECT_EQ(e.FramesHolen(), f.frames);
  }
  TZeitEingabe z;
  z.show();
  // Typed as 24:30:00, it is cut to the largest time, 24:00:00, which is 24 * 90000 = 2160000
  // frames.
  tippen(z.edtZeit, "243000");
  EXPECT_EQ(z.edtZeit->text().toStdString(), "24:00:00");
  EXPECT_EQ(z.FramesHolen(), 2160000);
}

TEST_F(ZeitEingabeFensterTest, PfeileSchrittenUndMarkierenIhrenTeil) {
  TFramesEingabe e;
  e.show();
  // A widget reports focus only inside the active window, so the hasFocus check below depends on
  // this call.
  QApplication::setActiveWindow(&e);
  e.ZeitSetzen("00:00:59:24");
  // The step carries through the parts: 1499 frames plus one is 1500, exactly one minute.
  QTest::mouseClick(e.UpFr(), Qt::LeftButton);
  EXPECT_EQ(e.edtZeit->text().toStdString(), "00:01:00:00");
  // Each part takes two digits and a colon, so the frames start at 3 * 3 = 9, the seconds at 6,
  // the minutes at 3 and the hours at 0.
  EXPECT_EQ(e.edtZeit->selectionStart(), 9);
  EXPECT_EQ(e.edtZeit->selectedText().toStdString(), "00");
  EXPECT_TRUE(e.edtZeit->hasFocus());

  e.FramesSetzen(0);
  QTest::mouseClick(e.DownFr(), Qt::LeftButton);
  EXPECT_EQ(e.edtZeit->text().toStdString(), "23:59:59:24");
  // Adding 1500 to 2159999 passes midnight and leaves 1499 frames, so the 59 seconds and 24 frames
  // survive the step.
  QTest::mouseClick(e.upMin(), Qt::LeftButton);
  EXPECT_EQ(e.edtZeit->text().toStdString(), "00:00:59:24");
  EXPECT_EQ(e.edtZeit->selectionStart(), 3);

  TZeitEingabe z;
  z.show();
  z.ZeitSetzen("10:00:59");
  // Without a frames part the arrows behave differently: seconds go from 59 to 0 and the minute
  // stays.
  QTest::mouseClick(z.upSek(), Qt::LeftButton);
  EXPECT_EQ(z.edtZeit->text().toStdString(), "10:00:00");
  EXPECT_EQ(z.edtZeit->selectionStart(), 6);
  z.FramesSetzen(0);
  // The hours here run from 0 to 24, so one step down from 0 gives 24 and one step up from 24
  // gives 0.
  QTest::mouseClick(z.DownStd(), Qt::LeftButton);
  EXPECT_EQ(z.edtZeit->text().toStdString(), "24:00:00");
  EXPECT_EQ(z.edtZeit->selectionStart(), 0);
  QTest::mouseClick(z.upStd(), Qt::LeftButton);
  EXPECT_EQ(z.edtZeit->text().toStdString(), "00:00:00");
}

// The same 2160000 frames show as 00:00:00:00 in the control with frames, whose day wraps, and as
// 24:00:00 in the one without.
TEST_F(ZeitEingabeFensterTest, SetzenUndLesen) {
  TFramesEingabe e;
  e.FramesSetzen(2160000);
  EXPECT_EQ(e.edtZeit->text().toStdString(), "00:00:00:00");
  e.FramesSetzen(2160024);
  EXPECT_EQ(e.edtZeit->text().toStdString(), "00:00:00:24");
  EXPECT_EQ(e.FramesHolen(), 24);
  TZeitEingabe z;
  z.FramesSetzen(2160000);
  EXPECT_EQ(z.edtZeit->text().toStdString(), "24:00:00");
  z.ZeitSetzen("01:02:03");
  EXPECT_EQ(z.FramesHolen(), 93075);
  EXPECT_TRUE(e.Hoch(ZeitTeil::Frames) != nullptr);
  // Code that walks over all parts has to expect a null arrow here.
  EXPECT_EQ(z.Hoch(ZeitTeil::Frames), nullptr);  // no frames part
}

TEST_F(ZeitEingabeFensterTest, AenderungLaeuftNichtImKreis) {
  TFramesEingabe e;
  e.FramesSetzen(25);
  // The spy starts after FramesSetzen, so that first change is not counted.
  QSignalSpy spy(e.edtZeit, &QLineEdit::textChanged);
  // A text that is already normalised changes once and is not written again.
  e.edtZeit->setText("00:00:02:00");
  EXPECT_EQ(spy.count(), 1);
  EXPECT_EQ(e.edtZeit->text().toStdString(), "00:00:02:00");
  // A text that needs normalising is written back once.
  spy.clear();
  e.edtZeit->setText("00:00:00:30");
  // One signal comes from setText and one from writing back 00:00:01:05. The second finds its text
  // already normalised and ends the chain.
  EXPECT_EQ(spy.count(), 2);
  EXPECT_EQ(e.edtZeit->text().toStdString(), "00:00:01:05");
  // The program writing the same value raises nothing.
  spy.clear();
  e.FramesSetzen(30);
  // 30 frames are the 00:00:01:05 already shown, and QLineEdit sends no textChanged for an
  // unchanged text.
  EXPECT_EQ(spy.count(), 0);
}

TEST_F(ZeitEingabeFensterTest, FreigabeErreichtJedesKind) {
  TFramesEingabe e;
  e.setEnabled(false);
  const auto kinder = e.findChildren<QWidget*>();
  // The eight arrows are up and down for four parts. A widget added to the control changes this
  // count.
  ASSERT_EQ(kinder.size(), 1 + 1 + 8);  // caption, edit, eight arrows
  for (QWidget* k : kinder) EXPECT_FALSE(k->isEnabled()) << k->objectName().toStdString();
  e.setEnabled(true);
  for (QWidget* k : kinder) EXPECT_TRUE(k->isEnabled()) << k->objectName().toStdString();
}

TEST_F(ZeitEingabeFensterTest, BeschriftungUndHinweisNachSprache) {
  TFramesEingabe e;
  TZeitEingabe z;
  EXPECT_EQ(e.Label2->text().toStdString(), texts::GetTextSprache(1171));
  EXPECT_EQ(z.Label2->text().toStdString(), texts::GetTextSprache(2412));
  EXPECT_EQ(e.edtZeit->toolTip().toStdString(), "Zeit in 'hh:mm:ss:ff'");
  EXPECT_EQ(e.edtZeit->inputMask().toStdString(), "99:99:99:99");
  EXPECT_EQ(z.edtZeit->inputMask().toStdString(), "99:99:99");
  texts::SprachOffsetSetzen(10000);
  texts::VariablenFuellen(texts::PVariablen, 10000);
  QEvent tip(QEvent::ToolTip);
  // The language changed after the control was built, so the hint is compared only after a tooltip
  // event has reached the edit.
  QApplication::sendEvent(z.edtZeit, &tip);
  EXPECT_EQ(z.edtZeit->toolTip().toStdString(), "Time in 'hh:mm:ss'");
  // Puts the global language back for tests that do not use this class's SetUp.
  texts::SprachOffsetSetzen(0);
  texts::VariablenFuellen(texts::PVariablen, 0);
}

}  // namespace
}  // namespace kavro::planner::catalogue::ui
