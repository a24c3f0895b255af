/*
 * Drives the page extras window on its own, without the main window, over a real editor with a
 * small page file open. The fixture makes page 200 current and loads the window from it; the tests
 * then fill the fields and either move the focus or call the leave handlers directly. Results are
 * read back from the editor's current page record, which window and editor share. A test that
 * writes to that record itself has to call ShowPage before the fields show the change.
 */
#include "teletext/editor/ui/TafelZusatz.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include "teletext/editor/SeitenEigenschaften.h"
#include "tests/teletext/editor/SeitenDateien.h"

namespace kavro::teletext::editor {
namespace {

namespace fs = std::filesystem;

class TafelZusatzTest : public ::testing::Test {
 protected:
  TafelZusatzTest() : ordner_("kavro_tafelzusatz"), editor_(fs::path(KAVRO_BIN_DIR) / "App" / "ZT.FON", ordner_.pfad()) {
    ztSettings().FlofAktiv = true;
    // Messages from the editor and from the window land in the same list, so the counts below
    // cover both.
    editor_.Meldung = [this](const std::string& t, bool) { fehler_.push_back(t); };
    test::EditorOrdner::SeitenDatei(ordner_.pfad() / "KavroPage" / "Z.ZTW",
                                    {MakePageKey(100, 0), MakePageKey(200, 0), MakePageKey(999, 0)});
    EXPECT_TRUE(editor_.OeffnenName("Z.ZTW").ok());
    // Entries count from 1: with pages 100, 200 and 999 in the file, entry 2 is page 200.
    editor_.Anzeige().GotoEntry(2);
    zusatz_ = std::make_unique<TTafelZusatz>(editor_);
    zusatz_->Fehler = [this](const QString& t) { fehler_.push_back(t.toStdString()); };
    zusatz_->Beep = [this] { ++beeps_; };
    zusatz_->ShowPage();  // before it shows: the first field gets the focus
    zusatz_->show();
    zusatz_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(zusatz_.get()));  // the fields take only focused input
  }
  TafelSatz& Seite() { return editor_.Anzeige().Tafel; }
  template <typename T>
  T* Feld(const char* name) {
    T* w = zusatz_->findChild<T*>(name);
    // EXPECT rather than ASSERT, because ASSERT needs a function that returns void.
    EXPECT_NE(w, nullptr) << name;
    return w;
  }

  test::SettingsMerken merken_;  // each test gets the global settings back as they were
  test::EditorOrdner ordner_;
  TEditor editor_;
  std::unique_ptr<TTafelZusatz> zusatz_;
  std::vector<std::string> fehler_;
  int beeps_ = 0;
};

TEST_F(TafelZusatzTest, ShowsThePageAndDropsAToDateBeforeTheFromDate) {
  Seite().DatumVon = EncodeDosDate(2025, 5, 1);
  // 1 April lies before 1 May, so loading the page must change the record itself: the to-date
  // becomes 0xFFFF, no end date.
  Seite().DatumBis = EncodeDosDate(2025, 4, 1);
  Seite().Rand = 5;
  Seite().Flags = flag::Html;
  zusatz_->findChild<QPushButton*>("OKBtn")->setFocus();
  zusatz_->ShowPage();
  EXPECT_EQ(zusatz_->windowTitle(), QString::fromUtf8("KavroPage   Tafel - Zus\u00e4tze"));
  EXPECT_EQ(zusatz_->NrEdit()->text(), "200");
  EXPECT_EQ(zusatz_->VonEdit()->text(), "01.05.25");
  EXPECT_EQ(zusatz_->BisEdit()->text(), "..");  // the mask's separators only
  EXPECT_EQ(Seite().DatumBis, 0xFFFF);
  EXPECT_EQ(Feld<QSpinBox>("RandEdit")->value(), 5);
  EXPECT_TRUE(Feld<QCheckBox>("HTMBox")->isChecked());
  EXPECT_FALSE(Feld<QCheckBox>("SubTitleBtn")->isChecked());
  EXPECT_EQ(Feld<QComboBox>("FlofTlgBox")->currentText(), "  Standard");
}

TEST_F(TafelZusatzTest, NumberFieldRefusesAndKeepsTheFocus) {
  QLineEdit* nr = zusatz_->NrEdit();
  nr->setText("abc");
  // Called directly, the check runs without any focus change. "abc" is no number and 100 belongs
  // to another entry, so page 200 keeps its number both times.
  EXPECT_FALSE(zusatz_->NummerVerlassen());
  nr->setText("100");
  EXPECT_FALSE(zusatz_->NummerVerlassen());
  ASSERT_EQ(fehler_.size(), 2u);
  EXPECT_EQ(fehler_[0], "keine g\u00fcltige Tafel-Nr.!");
  EXPECT_EQ(fehler_[1], "Tafel: 100     schon vorhanden !");
  EXPECT_EQ(Seite().TafelNr, 200);

  // Leaving the field with a refused number brings the focus back.
  nr->setFocus();
  // The field still holds 100, so leaving it adds the third message. Events are processed so that
  // a queued return of the focus can take place.
  Feld<QPushButton>("OKBtn")->setFocus();
  QCoreApplication::processEvents();
  EXPECT_TRUE(nr->hasFocus());
  EXPECT_EQ(fehler_.size(), 3u);

  // Page and sub-page are split at the dot: 345.7 stores page 345, and the field is rewritten with
  // a two-digit sub-page, 345.07.
  nr->setText("345.7");
  EXPECT_TRUE(zusatz_->NummerVerlassen());
  EXPECT_EQ(Seite().TafelNr, 345);
  EXPECT_EQ(nr->text(), "345.07");
}

TEST_F(TafelZusatzTest, FieldsApplyToThePageAtOnce) {
  QLineEdit* titel = zusatz_->TitelEdit();
  titel->setFocus();
  // No leave handler is called here: the typed keys alone must bring the title into both the page
  // record and its index entry.
  QTest::keyClicks(titel, "Sport");
  EXPECT_EQ(TitelText(Seite().Titel), "Sport");
  EXPECT_EQ(TitelText(editor_.Anzeige().Index[2].Titel), "Sport");

  Feld<QCheckBox>("SubTitleBtn")->click();
  EXPECT_EQ(Seite().Flags & flag::Untertitel, flag::Untertitel);

  QSpinBox* rand = Feld<QSpinBox>("RandEdit");
  const int vorher = Seite().Rand;
  rand->setFocus();
  rand->setValue(20);  // above 16: ignored
  EXPECT_EQ(Seite().Rand, vorher);
  rand->setValue(7);
  EXPECT_EQ(Seite().Rand, 7);

  QLineEdit* von = zusatz_->VonEdit();
  // The argument picks the field: true is the from-date, false the to-date. A day of 32 is refused
  // with a beep, and an empty to-date is stored as 0xFFFF.
  von->setText("32.01.25");
  EXPECT_FALSE(zusatz_->DatumVerlassen(true));
  EXPECT_EQ(beeps_, 1);
  von->setText("02.01.25");
  EXPECT_TRUE(zusatz_->DatumVerlassen(true));
  EXPECT_EQ(Seite().DatumVon, EncodeDosDate(2025, 1, 2));
  zusatz_->BisEdit()->setText("");
  EXPECT_TRUE(zusatz_->DatumVerlassen(false));
  EXPECT_EQ(Seite().DatumBis, 0xFFFF);
  zusatz_->HeuteEinsetzen(false);
  EXPECT_EQ(zusatz_->BisEdit()->text().toStdString(), DatumKurz(Heute()));
}

TEST_F(TafelZusatzTest, ResetReloadsTheStoredPage) {
  Seite().Flags |= flag::Html;
  // The title changes only in memory, so reloading from the file brings back the empty one.
  TitelUebernehmen(editor_, "Weg damit");
  QTest::mouseClick(Feld<QPushButton>("ResetBtn"), Qt::LeftButton);
  EXPECT_EQ(TitelText(Seite().Titel), "");
  EXPECT_EQ(Seite().Flags & flag::Html, 0);
  EXPECT_EQ(zusatz_->TitelEdit()->text(), "");
}

TEST_F(TafelZusatzTest, ModalFromTheHeaderButtonNamesResetCancel) {
  zusatz_->hide();
  QString waehrend;
  // Modal() blocks until the window closes, so the step is queued beforehand and runs inside its
  // event loop. The caption is kept in a variable because it is "Reset" again afterwards.
  QTimer::singleShot(0, zusatz_.get(), [&] {
    waehrend = Feld<QPushButton>("ResetBtn")->text();
    Feld<QPushButton>("OKBtn")->click();
  });
  zusatz_->Modal();
  EXPECT_EQ(waehrend, "&Abbruch");
  EXPECT_EQ(Feld<QPushButton>("ResetBtn")->text(), "Reset");
  EXPECT_FALSE(zusatz_->isVisible());
}

TEST_F(TafelZusatzTest, ClosingTheToolWindowIsTold) {
  bool geschlossen = false;
  QObject::connect(zusatz_.get(), &TTafelZusatz::geschlossen, [&] { geschlossen = true; });
  QTest::mouseClick(Feld<QPushButton>("OKBtn"), Qt::LeftButton);
  EXPECT_TRUE(geschlossen);
  EXPECT_FALSE(zusatz_->isVisible());
}

TEST_F(TafelZusatzTest, LeavingAnUnchangedDateKeepsItsCentury) {
  // Two-digit years read back as 1980..2079: a date the field shows
  // unchanged must stay what it is.
  struct Fall {
    bool von;
    std::uint16_t datum;
  };
  // 2099 is shown as 99 and would read back as 1999, 2085 as 1985; 2030 survives the round trip
  // and serves as the plain case.
  const Fall faelle[] = {{false, EncodeDosDate(2099, 12, 31)}, {true, EncodeDosDate(2085, 6, 1)},
                         {false, EncodeDosDate(2030, 3, 4)}};
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.datum);
    Seite().DatumVon = f.von ? f.datum : 0;
    // The other date is set to 0 or 0xFFFF so that the pair stays in order and ShowPage does not
    // drop the to-date under test.
    Seite().DatumBis = f.von ? 0xFFFF : f.datum;
    Feld<QPushButton>("OKBtn")->setFocus();
    zusatz_->ShowPage();
    EXPECT_TRUE(zusatz_->DatumVerlassen(f.von));
    EXPECT_EQ(f.von ? Seite().DatumVon : Seite().DatumBis, f.datum);
  }
  // A typed date still applies.
  zusatz_->BisEdit()->setText("31.12.79");
  EXPECT_TRUE(zusatz_->DatumVerlassen(false));
  EXPECT_EQ(Seite().DatumBis, EncodeDosDate(2079, 12, 31));
}

}  // namespace
}  // namespace kavro::teletext::editor
