// The movie dialog on the offscreen platform: generating a group from the
// current page, and showing a group with its keys, buttons and timed run.
#include "teletext/editor/ui/MovieDlg.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <fstream>

#include "tests/teletext/editor/MovieTestDatei.h"
#include "tests/teletext/editor/SeitenDateien.h"
#include "support/Ansichtsbild.h"

namespace kavro::teletext::editor {
namespace {

namespace fs = std::filesystem;

// Opens a prepared movie file for each test and counts beeps and list refreshes. ordner_ is
// declared before editor_ because the editor is built from its path.
class MovieDlgTest : public ::testing::Test {
 protected:
  MovieDlgTest() : ordner_("kavro_moviedlg"), editor_(fs::path(KAVRO_BIN_DIR) / "App" / "ZT.FON", ordner_.pfad()) {
    editor_.Meldung = [this](const std::string& t, bool) { meldungen_.push_back(t); };
    editor_.Beep = [this] { ++beeps_; };
    // This setting lives outside the fixture and would carry over to the next test, so it is
    // cleared here and again in the destructor.
    ztSettings().FlofAktiv = false;
    test::MovieTestDatei(ordner_.pfad() / "KavroPage" / "MOVIE.ZTW");
    // The file has to be written before it can be opened. EXPECT is used because the fatal ASSERT
    // macros return from the function and cannot be used in a constructor.
    EXPECT_TRUE(editor_.OeffnenName("MOVIE.ZTW").ok());
  }
  ~MovieDlgTest() override { ztSettings().FlofAktiv = false; }

  // Makes the page with this number and sub-number current by searching the index, whose entries
  // run from 1 to TopEintrag.
  void Gehe(std::uint16_t nr, std::uint8_t sub) {
    TTafelAnzeige& a = editor_.Anzeige();
    for (int i = 1; i <= a.TopEintrag; ++i)
      if (a.Index[static_cast<std::size_t>(i)].TafelNr == nr && a.Index[static_cast<std::size_t>(i)].UnterNr == sub) {
        a.GotoEntry(i);
        return;
      }
    // FAIL leaves only this helper. The calling test is marked as failed but runs on with the page
    // that was current before.
    FAIL() << nr;
  }

  // The dialog prepares itself from the current page, which also decides between create and show
  // mode, so Gehe has to come first. The caller owns the result.
  std::unique_ptr<TMovieDlg> Dialog() {
    auto d = std::make_unique<TMovieDlg>(editor_);
    d->ListeAktualisieren = [this] { ++listen_; };
    d->Vorbereiten();
    d->show();
    return d;
  }

  // Generates the page sequence of group 300 into page 250.
  void Erzeugen() {
    Gehe(300, 1);
    auto d = Dialog();
    QTest::keyClicks(d->DstEdit, "250");
    QTest::mouseClick(d->OKBtn, Qt::LeftButton);
    ASSERT_EQ(d->result(), QDialog::Accepted);
    // Closing the dialog does not finish the work: Abschliessen takes the result afterwards, and
    // the list refresh is counted only after this call.
    d->Abschliessen(d->result());
  }

  test::EditorOrdner ordner_;
  TEditor editor_;
  std::vector<std::string> meldungen_;
  int beeps_ = 0;
  int listen_ = 0;
};

TEST_F(MovieDlgTest, CreateModeGeneratesAPageSequenceFromTheGroup) {
  // Starts on sub-page 2 on purpose, so the jump to sub-page 1 checked below can only come from
  // preparing the dialog.
  Gehe(300, 2);
  auto d = Dialog();
  EXPECT_FALSE(d->ShowModus());
  EXPECT_EQ(d->windowTitle().toStdString(), " Movie Erzeugen");
  // The first sub-page of the group is made current.
  EXPECT_EQ(editor_.Anzeige().Tafel.UnterNr, 1);
  EXPECT_EQ(d->SrcLabel->text().toStdString(), PageNrToStr(MakePageKey(300, 1)));
  EXPECT_TRUE(d->BildBtn->isChecked());
  EXPECT_TRUE(d->BildBtn->isEnabled());
  EXPECT_FALSE(d->LaufBtn->isEnabled());
  EXPECT_FALSE(d->FlashBtn->isEnabled());  // FLOF rows are off
  // The delay belongs to flash movies, and here the picture type is selected.
  EXPECT_FALSE(d->DelayEdit->isEnabled());
  EXPECT_TRUE(d->CreatePanel->isVisible());
  EXPECT_FALSE(d->ShowPanel->isVisible());
  kavro::testsupport::AnsichtsbildSpeichern(d->grab(), "KavroPage_movie.png");

  QTest::keyClicks(d->DstEdit, "250");
  QTest::mouseClick(d->OKBtn, Qt::LeftButton);
  EXPECT_TRUE(meldungen_.empty());
  ASSERT_EQ(d->result(), QDialog::Accepted);
  EXPECT_EQ(d->DstEdit->text(), "250");
  d->Abschliessen(d->result());
  EXPECT_EQ(listen_, 1);
  TTafelAnzeige& a = editor_.Anzeige();
  EXPECT_EQ(a.Tafel.TafelNr, 300);
  EXPECT_EQ(a.Tafel.UnterNr, 1);
  int gruppe = 0;
  // Setting bit 0x1000 on both sides makes the comparison ignore it: 250 and 250 | 0x1000, which
  // is 4346, both count as the group.
  for (int i = 1; i <= a.TopEintrag; ++i) gruppe += (a.Index[static_cast<std::size_t>(i)].TafelNr | 0x1000) == (250 | 0x1000);
  // Fifteen pages are sub-numbers 0x81 to 0x8F, the same range the show mode test steps through.
  EXPECT_EQ(gruppe, 15);
}

// Checks that generating cannot be entered a second time or broken off by input that arrives in
// the middle of it.
TEST_F(MovieDlgTest, InputWhileGeneratingIsNotTaken) {
  Gehe(300, 1);
  auto d = Dialog();
  QTest::keyClicks(d->DstEdit, "250");
  // While the pages are shown the window takes input: a second OK and a
  // close arrive before the group is complete.
  QTimer::singleShot(0, d.get(), [&d] {
    // The timer was queued before the click on OK, so it fires as soon as generating lets events
    // through. A second OK could add pages or report a filled group, and the close could end with
    // Rejected.
    d->OKBtn->click();
    d->reject();
  });
  // Has to be connected before the click. A count of 1 shows that the dialog finished once, so
  // neither the extra OK nor the close got through.
  QSignalSpy beendet(d.get(), &QDialog::finished);
  QTest::mouseClick(d->OKBtn, Qt::LeftButton);
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_EQ(beendet.count(), 1);
  EXPECT_TRUE(meldungen_.empty()) << meldungen_.front();
  TTafelAnzeige& a = editor_.Anzeige();
  int gruppe = 0;
  for (int i = 1; i <= a.TopEintrag; ++i) gruppe += (a.Index[static_cast<std::size_t>(i)].TafelNr | 0x1000) == (250 | 0x1000);
  EXPECT_EQ(gruppe, 15);
}

TEST_F(MovieDlgTest, MovieRowColumnShowsItsFocus) {
  Gehe(400, 0);
  auto d = Dialog();
  d->activateWindow();
  // Keyboard focus is only given in an active window, so the focus checks below would fail without
  // this wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
  // If the theme used one colour for both roles, the pixel comparisons below would prove nothing.
  ASSERT_NE(d->MovieBox->palette().color(QPalette::Button), d->MovieBox->palette().color(QPalette::Base));
  // Samples a single pixel near the lower left corner of the column as its background colour.
  auto grund = [&d] { return d->MovieBox->grab().toImage().pixel(1, d->MovieBox->height() - 2); };
  d->DstEdit->setFocus();
  EXPECT_EQ(grund(), d->MovieBox->palette().color(QPalette::Button).rgb());
  QTest::mouseClick(d->MovieBox, Qt::LeftButton, {}, QPoint(3, 3 * editor_.Anzeige().CharH() + 1));
  EXPECT_TRUE(d->MovieBox->hasFocus());
  EXPECT_EQ(grund(), d->MovieBox->palette().color(QPalette::Base).rgb());
  // One bit stands for each row. Row 5 was marked already and the click added row 3, which gives
  // 32 + 8 = 40.
  EXPECT_EQ(editor_.Anzeige().Tafel.MovieZeilen, (1u << 5) | (1u << 3));
  d->DstEdit->setFocus();
  EXPECT_EQ(grund(), d->MovieBox->palette().color(QPalette::Button).rgb());
  d->reject();
}

TEST_F(MovieDlgTest, RefusedInputKeepsTheDialogOpen) {
  // Must be set before the dialog is prepared, otherwise the flash choice is disabled and two of
  // the cases below cannot be reached.
  ztSettings().FlofAktiv = true;
  Gehe(300, 1);
  auto d = Dialog();
  EXPECT_TRUE(d->FlashBtn->isEnabled());
  // The cases hold pointers to the radio buttons of this one dialog, so the table can only be
  // built after it exists.
  struct Fall {
    QRadioButton* art;
    const char* ziel;
    const char* delay;
    std::string text;
  };
  // The delays 0 and 256 lie just outside the range 1..255. The picture cases carry a valid delay,
  // so only the target page can be refused.
  const Fall faelle[] = {
      {d->BildBtn, "950", " 5", " '950' ist keine gültige Tafel-Nr. !"},
      {d->BildBtn, "100", " 5", " Tafelgruppe 100 ist nicht leer !"},
      {d->FlashBtn, "250", "0", " Flash-Delay: 1..255 Sekunden !"},
      {d->FlashBtn, "250", "256", " Flash-Delay: 1..255 Sekunden !"},
  };
  for (const Fall& f : faelle) {
    // Cleared for each case, so a size of 1 means that this input alone gave exactly one message.
    meldungen_.clear();
    f.art->setChecked(true);
    d->DstEdit->setText(f.ziel);
    d->DelayEdit->setText(f.delay);
    QTest::mouseClick(d->OKBtn, Qt::LeftButton);
    ASSERT_EQ(meldungen_.size(), 1u) << f.ziel;
    EXPECT_EQ(meldungen_[0], f.text);
    EXPECT_TRUE(d->isVisible());
  }
  EXPECT_TRUE(d->DelayEdit->isEnabled());
  // Clicking the marked row 5 in the movie-row column clears the last mark.
  const int h = editor_.Anzeige().CharH();
  QTest::mouseClick(d->MovieBox, Qt::LeftButton, {}, QPoint(3, 5 * h + 1));
  // Row 5 was the only mark on this page, so a single click empties the mask and sets up the
  // refusal below.
  EXPECT_EQ(editor_.Anzeige().Tafel.MovieZeilen, 0u);
  meldungen_.clear();
  d->BildBtn->setChecked(true);
  d->DstEdit->setText("250");
  QTest::mouseClick(d->OKBtn, Qt::LeftButton);
  ASSERT_EQ(meldungen_.size(), 1u);
  EXPECT_EQ(meldungen_[0], " keine Movie-Zeilen markiert !");
  EXPECT_TRUE(d->isVisible());
  // Cancel generates nothing.
  QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
  EXPECT_EQ(d->result(), QDialog::Rejected);
  d->Abschliessen(d->result());
  EXPECT_EQ(listen_, 0);
  // The file still has its five entries, so none of the refused attempts left a page behind.
  EXPECT_EQ(editor_.Anzeige().TopEintrag, 5);
}

TEST_F(MovieDlgTest, ShowModeStepsThroughTheGroup) {
  Erzeugen();
  Gehe(400, 0);
  // Remembers the entry of page 400 as a value that the final position must differ from.
  const int vorher = editor_.Anzeige().AktEintrag;
  Gehe(250, 0x81);
  auto d = Dialog();
  ASSERT_TRUE(d->ShowModus());
  // The target carries the 0x1000 bit of generated groups, which the key shown in MovNr includes
  // too.
  EXPECT_EQ(d->Ziel(), 250 | 0x1000);
  EXPECT_EQ(d->windowTitle().toStdString(), " Movie Anzeigen");
  EXPECT_FALSE(d->CreatePanel->isVisible());
  EXPECT_TRUE(d->ShowPanel->isVisible());
  EXPECT_FALSE(d->TimeLb->isVisible());  // not a flash movie
  EXPECT_FALSE(d->MovieBox->isEnabled());
  kavro::testsupport::AnsichtsbildSpeichern(d->grab(), "KavroPage_movie_show.png");

  auto unter = [this] { return editor_.Anzeige().Tafel.UnterNr; };
  QTest::keyClick(d.get(), Qt::Key_End);
  EXPECT_EQ(unter(), 0x8F);
  EXPECT_EQ(d->MovNr->text().toStdString(), PageNrToStr(MakePageKey(250 | 0x1000, 0x8F)));
  QTest::keyClick(d.get(), Qt::Key_Right);
  // A step past the end only beeps. The beep counter runs on through the test, so the step before
  // the first page brings it to 2.
  EXPECT_EQ(beeps_, 1);  // no page after the last
  QTest::keyClick(d.get(), Qt::Key_Home);
  EXPECT_EQ(unter(), 0x81);
  QTest::keyClick(d.get(), Qt::Key_PageDown);
  EXPECT_EQ(unter(), 0x82);
  QTest::keyClick(d.get(), Qt::Key_Up);
  EXPECT_EQ(unter(), 0x81);
  QTest::keyClick(d.get(), Qt::Key_Left);
  EXPECT_EQ(beeps_, 2);
  QTest::mouseClick(d->LastBtn, Qt::LeftButton);
  EXPECT_EQ(unter(), 0x8F);
  QTest::mouseClick(d->FirstBtn, Qt::LeftButton);
  EXPECT_EQ(unter(), 0x81);

  QTest::mouseClick(d->EndBtn, Qt::LeftButton);
  EXPECT_EQ(d->result(), QDialog::Rejected);
  d->Abschliessen(d->result());
  // The page that was current before is current again.
  EXPECT_EQ(editor_.Anzeige().Tafel.TafelNr, 250);
  EXPECT_EQ(editor_.Anzeige().Tafel.UnterNr, 0x81);
  EXPECT_NE(vorher, editor_.Anzeige().AktEintrag);
}

TEST_F(MovieDlgTest, TimedRunAndHeldStepButtons) {
  Erzeugen();
  // Each delay takes one byte of the value: 0x0F is 15, 0x02 is 2 and 0x01 is 1.
  editor_.Sektion.AutoRepeat = 0x0F0201;  // start 15, repeat 2, movie 1
  Gehe(250, 0x81);
  auto d = Dialog();
  auto unter = [this] { return editor_.Anzeige().Tafel.UnterNr; };

  // The automatic run: a step every movie delay, stopping on the last page.
  QTest::keyClick(d.get(), Qt::Key_End);
  // The run is started from the last page, so the return to 0x81 is visible.
  QTest::mouseClick(d->AutoBtn, Qt::LeftButton);
  EXPECT_EQ(d->LaufModus(), TMovieDlg::Automatik);
  EXPECT_TRUE(d->AutoBtn->isChecked());
  EXPECT_EQ(unter(), 0x81);  // it begins at the first page
  EXPECT_EQ(d->Warten(), 1);
  // RunMessage is called by hand, so no real time passes. Fourteen steps lead from 0x81 to 0x8F,
  // and it takes one more call to notice the end and stop.
  for (int i = 0; i < 14; ++i) d->RunMessage();
  EXPECT_EQ(unter(), 0x8F);
  EXPECT_EQ(d->LaufModus(), TMovieDlg::Automatik);
  d->RunMessage();
  EXPECT_EQ(d->LaufModus(), TMovieDlg::Ruhe);
  EXPECT_FALSE(d->AutoBtn->isChecked());
  // The auto button toggles the run off again.
  QTest::mouseClick(d->AutoBtn, Qt::LeftButton);
  // The first click started the run again and this one ends it.
  QTest::mouseClick(d->AutoBtn, Qt::LeftButton);
  EXPECT_EQ(d->LaufModus(), TMovieDlg::Ruhe);

  // Holding "next": the first step at once, then the start delay, then the repeat delay.
  QTest::keyClick(d.get(), Qt::Key_Home);
  QTest::mousePress(d->NextBtn, Qt::LeftButton);
  EXPECT_EQ(d->LaufModus(), TMovieDlg::VorHalten);
  // Pressing only sets the mode. A wait of 0 lets the next RunMessage take the first step at once.
  EXPECT_EQ(d->Warten(), 0);
  d->RunMessage();
  EXPECT_EQ(unter(), 0x82);
  EXPECT_EQ(d->Warten(), 15);
  d->RunMessage();
  EXPECT_EQ(unter(), 0x83);
  EXPECT_EQ(d->Warten(), 2);
  QTest::mouseRelease(d->NextBtn, Qt::LeftButton);
  EXPECT_EQ(d->LaufModus(), TMovieDlg::Ruhe);
  d->RunMessage();
  EXPECT_EQ(unter(), 0x83);  // nothing moves once released
  QTest::mousePress(d->PrevBtn, Qt::LeftButton);
  d->RunMessage();
  EXPECT_EQ(unter(), 0x82);
  QTest::mouseRelease(d->PrevBtn, Qt::LeftButton);
  d->reject();
}

TEST_F(MovieDlgTest, FlashMovieShowsItsDelayAndRunsSlower) {
  ztSettings().FlofAktiv = true;
  Gehe(300, 1);
  {
    // The inner block destroys the generating dialog before the second one is opened to show the
    // result.
    auto d = Dialog();
    d->FlashBtn->setChecked(true);
    d->DstEdit->setText("260");
    d->DelayEdit->setText("9");
    QTest::mouseClick(d->OKBtn, Qt::LeftButton);
    // If the input was refused, the first message is printed with the failure.
    ASSERT_EQ(d->result(), QDialog::Accepted) << (meldungen_.empty() ? "" : meldungen_[0]);
    d->Abschliessen(d->result());
  }
  editor_.Sektion.AutoRepeat = 0x0F0201;
  Gehe(260, 0x81);
  auto d = Dialog();
  EXPECT_TRUE(d->TimeLb->isVisible());
  EXPECT_EQ(d->TimeLb->text(), "9");
  QTest::mouseClick(d->AutoBtn, Qt::LeftButton);
  // The same AutoRepeat value gave a wait of 1 for a plain movie, so a flash movie waits a hundred
  // times as long.
  EXPECT_EQ(d->Warten(), 100);  // movie delay 1: every 2 s
  d->reject();
  // Closing the dialog also ends a running movie, so no later step can change the page.
  EXPECT_EQ(d->LaufModus(), TMovieDlg::Ruhe);
}

}  // namespace
}  // namespace kavro::teletext::editor
