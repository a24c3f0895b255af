#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QStatusBar>
#include <QSpinBox>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "teletext/editor/SeitenEigenschaften.h"
#include "teletext/editor/ui/DatumPanel.h"
#include "teletext/editor/ui/FlofBox.h"
#include "teletext/editor/ui/KonfigDialog.h"
#include "teletext/editor/ui/KopfListe.h"
#include "teletext/editor/ui/MainForm.h"
#include "teletext/editor/ui/RandLineal.h"
#include "teletext/editor/ui/SeitenKopf.h"
#include "teletext/editor/ui/TafelZusatz.h"
#include "tests/teletext/editor/SeitenDateien.h"
#include "support/TestFrist.h"
#include "support/Ansichtsbild.h"

namespace kavro::teletext::editor {
namespace {

namespace fs = std::filesystem;

// The main window's controls around the page box, on an open page file.
class SeitenRahmenTest : public ::testing::Test {
 protected:
  SeitenRahmenTest() : ordner_("kavro_seitenrahmen"), editor_(fs::path(KAVRO_BIN_DIR) / "App" / "ZT.FON", ordner_.pfad()) {
    ztSettings().FlofAktiv = true;
    ztSettings().FlofFolgeStandard = 0;
    editor_.Meldung = [this](const std::string& t, bool) { meldungen_.push_back(t); };
    editor_.Beep = [this] { ++beeps_; };
    test::EditorOrdner::SeitenDatei(ordner_.pfad() / "KavroPage" / "R.ZTW",
                                    {MakePageKey(100, 0), MakePageKey(200, 0), MakePageKey(999, 0)});
    form_ = std::make_unique<TMainForm>(editor_);
    form_->Kopf()->Fehler = [this](const QString& t) { meldungen_.push_back(t.toStdString()); };
    form_->FlofZeile()->Fehler = [this](const QString& t) { meldungen_.push_back(t.toStdString()); };
    form_->FlofZeile()->Frage = [this](const QString& t) {
      meldungen_.push_back(t.toStdString());
      return false;
    };
    form_->Kopf()->Datum()->Beep = [this] { ++beeps_; };
    form_->show();
    form_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form_.get()));  // focus moves need an active window
    EXPECT_TRUE(editor_.OeffnenName("R.ZTW").ok());
    editor_.Anzeige().GotoEntry(2);
  }
  TafelSatz& Seite() { return editor_.Anzeige().Tafel; }
  // A real modal box for a refusal: it becomes the active window (taking the
  // focus from the field), is confirmed, and the main window is active again.
  void EchteBox(const QString& t) {
    meldungen_.push_back(t.toStdString());
    QMessageBox box(QMessageBox::Critical, "KavroPage", t, QMessageBox::Ok, form_.get());
    QTimer::singleShot(0, &box, [&box] {
      EXPECT_TRUE(QTest::qWaitForWindowActive(&box));
      box.accept();
    });
    box.exec();
    form_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form_.get()));
  }
  void Taste(QWidget* w, Qt::Key k) {
    QTest::keyClick(w, k);
    QCoreApplication::processEvents();
  }

  test::SettingsMerken merken_;  // each test gets the global settings back as they were
  test::EditorOrdner ordner_;
  TEditor editor_;
  std::unique_ptr<TMainForm> form_;
  std::vector<std::string> meldungen_;
  int beeps_ = 0;
};

TEST_F(SeitenRahmenTest, HeaderNumberAndTitleFields) {
  TSeitenKopf* kopf = form_->Kopf();
  EXPECT_EQ(kopf->NummerFeld()->text(), " 200");

  Taste(form_->PageBox(), Qt::Key_F6);
  ASSERT_TRUE(kopf->NummerFeld()->hasFocus());
  kopf->NummerFeld()->setText(" 1000");
  Taste(kopf->NummerFeld(), Qt::Key_Return);
  EXPECT_TRUE(kopf->NummerFeld()->hasFocus());  // refused: the field keeps the focus
  ASSERT_EQ(meldungen_.size(), 1u);
  EXPECT_EQ(meldungen_[0], "keine g\u00fcltige Tafel-Nr.!");

  kopf->NummerFeld()->setText(" 456");
  Taste(kopf->NummerFeld(), Qt::Key_Return);
  EXPECT_TRUE(form_->PageBox()->hasFocus());
  EXPECT_EQ(Seite().TafelNr, 456);
  EXPECT_EQ(editor_.Anzeige().Index[2].TafelNr, 456);

  Taste(form_->PageBox(), Qt::Key_F3);
  ASSERT_TRUE(kopf->TitelFeld()->hasFocus());
  kopf->TitelFeld()->setText(" Wetter");
  Taste(kopf->TitelFeld(), Qt::Key_Return);
  EXPECT_EQ(TitelText(Seite().Titel), "Wetter");
  Taste(form_->PageBox(), Qt::Key_F3);
  kopf->TitelFeld()->setText(" Verworfen");
  Taste(kopf->TitelFeld(), Qt::Key_Escape);
  EXPECT_EQ(kopf->TitelFeld()->text(), " Wetter");
  EXPECT_EQ(TitelText(Seite().Titel), "Wetter");
  EXPECT_TRUE(form_->PageBox()->hasFocus());
}

// With a real box for the refusal (it takes the focus and gives it back), the
// next number is checked as well: no check is skipped after a refusal.
TEST_F(SeitenRahmenTest, NumberAfterARefusalIsCheckedToo) {
  TSeitenKopf* kopf = form_->Kopf();
  kopf->Fehler = [this](const QString& t) { EchteBox(t); };
  struct Schritt {
    const char* eingabe;
    std::size_t meldungen;  // messages so far
    int seite;              // the page afterwards
  };
  const Schritt schritte[] = {
      {" 1000", 1, 200},  // refused: not a page number
      {" 999", 2, 200},   // refused: the page exists
      {" 456", 2, 456},   // taken
      {" 1000", 3, 456},  // refused again
      {" 457", 3, 457},
  };
  for (const Schritt& s : schritte) {
    // A refused number keeps the field; after a taken one F6 goes back in.
    if (!QTest::qWaitFor([&] { return kopf->NummerFeld()->hasFocus(); }, 200)) Taste(form_->PageBox(), Qt::Key_F6);
    ASSERT_TRUE(kopf->NummerFeld()->hasFocus()) << s.eingabe;
    kopf->NummerFeld()->setText(s.eingabe);
    Taste(kopf->NummerFeld(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(meldungen_.size(), s.meldungen) << s.eingabe;
    EXPECT_EQ(Seite().TafelNr, s.seite) << s.eingabe;
  }
  EXPECT_EQ(kopf->NummerFeld()->text(), " 457");
}

TEST_F(SeitenRahmenTest, PageCommandsTakeWhatTheHeaderFieldHolds) {
  TSeitenKopf* kopf = form_->Kopf();
  Taste(form_->PageBox(), Qt::Key_F6);
  kopf->NummerFeld()->setText(" 321");
  form_->Aktion("PgSaveBtn")->trigger();
  EXPECT_EQ(Seite().TafelNr, 321);
  EXPECT_TRUE(form_->PageBox()->hasFocus());

  Taste(form_->PageBox(), Qt::Key_F3);
  kopf->TitelFeld()->setText(" Bleibt");
  form_->Aktion("FileCloseItem")->trigger();
  ASSERT_TRUE(editor_.OeffnenName("R.ZTW").ok());
  editor_.Anzeige().GotoEntry(2);
  EXPECT_EQ(Seite().TafelNr, 321);
  EXPECT_EQ(TitelText(Seite().Titel), "Bleibt");
}

TEST_F(SeitenRahmenTest, GeneratedMoviePageGivesTheHeaderFocusAway) {
  Seite().Flags |= flag::MovieSeite;
  form_->ShowPageHeader();
  form_->Kopf()->NummerFeld()->setFocus();
  QCoreApplication::processEvents();
  EXPECT_TRUE(form_->PageBox()->hasFocus());
  form_->Aktion("FontItem")->trigger();  // refused with the locked message
  EXPECT_FALSE(form_->Kopf()->SprachBox()->isVisible());
  EXPECT_EQ(meldungen_, std::vector<std::string>{kMovieGesperrt});
}

TEST_F(SeitenRahmenTest, MarginRuler) {
  TRandLineal* lineal = form_->Lineal();
  const int w = editor_.Anzeige().CharW();
  QTest::mouseClick(lineal, Qt::LeftButton, {}, QPoint(5 * w + 2, 3));
  EXPECT_EQ(Seite().Rand, 5);
  EXPECT_TRUE(lineal->hasFocus());
  QTest::mouseClick(lineal, Qt::LeftButton, {}, QPoint(18 * w + 2, 3));  // beyond column 16
  EXPECT_EQ(Seite().Rand, 5);
  Taste(lineal, Qt::Key_Left);
  EXPECT_EQ(Seite().Rand, 4);
  editor_.ChangeLeftMargin(16);
  Taste(lineal, Qt::Key_Right);
  EXPECT_EQ(Seite().Rand, 16);
  EXPECT_EQ(beeps_, 1);
  Taste(lineal, Qt::Key_A);  // any other key: back to the page
  EXPECT_TRUE(form_->PageBox()->hasFocus());
}

TEST_F(SeitenRahmenTest, FlofLinkEditRefusesAndSteps) {
  TFlofBox* flof = form_->FlofZeile();
  ASSERT_EQ(Seite().FlofZeile[0], 0);
  form_->Aktion("FlofIndexItem")->trigger();
  ASSERT_EQ(flof->LinkSlot(), 1);
  EXPECT_EQ(Seite().FlofTlg, editor_.Konfig.DefaultFlofLayout);  // the page got a row
  QLineEdit* nr = flof->LinkEdit();
  ASSERT_TRUE(nr->hasFocus());
  nr->setText("950");
  Taste(nr, Qt::Key_Return);
  ASSERT_EQ(meldungen_.size(), 1u);
  EXPECT_EQ(meldungen_[0], "FLOF-Index: keine g\u00fcltige Tafel-Nr.!");
  EXPECT_EQ(flof->LinkSlot(), 1);

  nr->setText("250");
  Taste(nr, Qt::Key_Return);
  EXPECT_EQ(Seite().FlofLink[0].TafelNr, 250);
  EXPECT_EQ(flof->LinkSlot(), 2);
  // The window with ruler, FLOF row and link edit, for a look by eye.
  kavro::testsupport::AnsichtsbildSpeichern(form_->grab(), "KavroPage_rahmen.png");
  Taste(nr, Qt::Key_PageUp);  // empty: accepted, back to slot 1
  EXPECT_EQ(flof->LinkSlot(), 1);
  EXPECT_EQ(nr->text(), "250");
  Taste(nr, Qt::Key_PageUp);
  EXPECT_EQ(flof->LinkSlot(), 4);

  // Leaving with a bad number asks; Cancel drops the entry.
  nr->setText("99");
  form_->PageBox()->setFocus();
  QCoreApplication::processEvents();
  EXPECT_EQ(meldungen_.size(), 2u);
  EXPECT_EQ(flof->LinkSlot(), 0);
  EXPECT_FALSE(nr->isVisible());
  EXPECT_NE(Seite().FlofLink[3].TafelNr, 99);
}

// A refused link number is told by one box: the box taking the focus from
// the field is no leaving that asks again, and the field stays open.
TEST_F(SeitenRahmenTest, RefusedFlofLinkOpensOneBoxOnly) {
  TFlofBox* flof = form_->FlofZeile();
  form_->FlofZeile()->Fehler = [this](const QString& t) { EchteBox(t); };
  form_->Aktion("FlofIndexItem")->trigger();
  QLineEdit* nr = flof->LinkEdit();
  ASSERT_TRUE(nr->hasFocus());
  nr->setText("950");
  Taste(nr, Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(meldungen_, std::vector<std::string>{"FLOF-Index: keine g\u00fcltige Tafel-Nr.!"});
  EXPECT_EQ(flof->LinkSlot(), 1);
  EXPECT_TRUE(nr->isVisible());
  EXPECT_TRUE(QTest::qWaitFor([&] { return nr->hasFocus(); }, kavro::testsupport::FristMs(std::chrono::seconds(1))));
}

TEST_F(SeitenRahmenTest, FlofRowTextIsTypedAndUpOpensTheLinkUnderTheCursor) {
  TFlofBox* flof = form_->FlofZeile();
  editor_.Konfig.DefaultFlofLayout = 1;  // key fields at columns 3, 13, 23, 33
  const int w = editor_.Anzeige().CharW();
  QTest::mouseClick(flof, Qt::LeftButton, {}, QPoint(13 * w + 2, 2));  // upper half: the key text
  ASSERT_TRUE(flof->hasFocus());
  EXPECT_EQ(Seite().FlofTlg, 1);
  EXPECT_EQ(editor_.Engine().FlofCursor, 13);
  QTest::keyClicks(flof, "Wx");
  EXPECT_EQ(Seite().FlofZeile[13], 'W');
  EXPECT_EQ(Seite().FlofZeile[14], 'x');
  Taste(flof, Qt::Key_Tab);  // on to the next key field, the focus stays
  EXPECT_EQ(editor_.Engine().FlofCursor, 23);
  EXPECT_TRUE(flof->hasFocus());
  Taste(flof, Qt::Key_Up);
  EXPECT_EQ(flof->LinkSlot(), 3);
  EXPECT_TRUE(flof->LinkEdit()->hasFocus());
  Taste(flof->LinkEdit(), Qt::Key_Escape);  // back to the page, nothing stored
  EXPECT_EQ(flof->LinkSlot(), 0);
  EXPECT_TRUE(form_->PageBox()->hasFocus());
}

TEST_F(SeitenRahmenTest, LanguageAndFlofListsApplyTheChosenItem) {
  TKopfListe* liste = form_->Kopf()->SprachBox();
  form_->Aktion("FontItem")->trigger();
  ASSERT_TRUE(liste->isVisible());
  ASSERT_TRUE(liste->hasFocus());
  liste->setCurrentRow(liste->count() - 1);  // " Norwegisch / Dänisch"
  Taste(liste, Qt::Key_Return);
  EXPECT_FALSE(liste->isVisible());
  EXPECT_EQ(Seite().Sprache, 8);
  EXPECT_EQ(form_->findChild<QToolButton*>("FontLabel")->text(), "N");
  EXPECT_TRUE(form_->PageBox()->hasFocus());

  form_->Aktion("FontItem")->trigger();
  Taste(liste, Qt::Key_Escape);
  EXPECT_FALSE(liste->isVisible());
  EXPECT_EQ(Seite().Sprache, 8);

  TKopfListe* flof = form_->Kopf()->FlofTypBox();
  form_->Aktion("FlofItem")->trigger();
  ASSERT_TRUE(flof->isVisible());
  QTest::mouseMove(flof->viewport(), flof->visualItemRect(flof->item(2)).center());
  EXPECT_EQ(flof->currentRow(), 2);  // the item under the mouse is selected
  QTest::mouseClick(flof->viewport(), Qt::LeftButton, {}, flof->visualItemRect(flof->item(3)).center());
  EXPECT_FALSE(flof->isVisible());
  EXPECT_EQ(Seite().FlofTlg, 3);
}

TEST_F(SeitenRahmenTest, DatePanelStepsAndStores) {
  TDatumPanel* panel = form_->Kopf()->Datum();
  EXPECT_FALSE(form_->Kopf()->DatumKnopf()->property("ausserhalb").toBool());  // dates 0 and 0: none
  Taste(form_->PageBox(), Qt::Key_F2);
  ASSERT_TRUE(panel->isVisible());
  ASSERT_TRUE(panel->VonEdit()->hasFocus());
  panel->VonEdit()->setText("01.05.2024");
  Taste(panel->VonEdit(), Qt::Key_Return);
  EXPECT_TRUE(panel->BisEdit()->hasFocus());
  panel->BisEdit()->setText("31.02.2024");
  Taste(panel->BisEdit(), Qt::Key_Return);
  EXPECT_EQ(beeps_, 1);
  EXPECT_TRUE(panel->BisEdit()->hasFocus());
  panel->BisEdit()->setText("02.05.2024");
  Taste(panel->BisEdit(), Qt::Key_Return);
  QWidget* ok = panel->findChild<QWidget*>("PgOKBtn");
  ASSERT_TRUE(ok->hasFocus());
  Taste(ok, Qt::Key_Return);
  EXPECT_FALSE(panel->isVisible());
  EXPECT_EQ(Seite().DatumVon, EncodeDosDate(2024, 5, 1));
  EXPECT_EQ(Seite().DatumBis, EncodeDosDate(2024, 5, 2));
  // The to-date lies before today: the date button shows its other glyph.
  EXPECT_TRUE(form_->Kopf()->DatumKnopf()->property("ausserhalb").toBool());

  Taste(form_->PageBox(), Qt::Key_F2);
  panel->VonEdit()->setText("");
  QTest::mouseClick(panel->findChild<QWidget*>("PgESCBtn"), Qt::LeftButton);
  EXPECT_FALSE(panel->isVisible());
  EXPECT_EQ(Seite().DatumVon, EncodeDosDate(2024, 5, 1));
}

TEST_F(SeitenRahmenTest, DatePanelTakesWhatIsTypedAfterF2) {
  // The page has dates: the fields open filled, and what is typed replaces them.
  Seite().DatumVon = EncodeDosDate(2026, 1, 2);
  Seite().DatumBis = EncodeDosDate(2026, 3, 4);
  TDatumPanel* panel = form_->Kopf()->Datum();
  Taste(form_->PageBox(), Qt::Key_F2);
  ASSERT_TRUE(panel->VonEdit()->hasFocus());
  QTest::keyClicks(panel->VonEdit(), "24122026");
  Taste(panel->VonEdit(), Qt::Key_Return);
  EXPECT_EQ(panel->VonEdit()->text(), "24.12.2026");
  ASSERT_TRUE(panel->BisEdit()->hasFocus());
  Taste(panel->BisEdit(), Qt::Key_Return);
  Taste(panel->findChild<QWidget*>("PgOKBtn"), Qt::Key_Return);
  EXPECT_EQ(Seite().DatumVon, EncodeDosDate(2026, 12, 24));
  EXPECT_EQ(Seite().DatumBis, 0xFFFF);  // the kept to-date lies before the new from-date: none
  EXPECT_EQ(beeps_, 0);
}

TEST_F(SeitenRahmenTest, DatePanelToDateTakesTypingRightAfterEnter) {
  // Both fields filled: after Enter in the from-field the to-field takes
  // what is typed at once, from its first digit.
  Seite().DatumVon = EncodeDosDate(2026, 1, 2);
  Seite().DatumBis = EncodeDosDate(2026, 3, 4);
  TDatumPanel* panel = form_->Kopf()->Datum();
  Taste(form_->PageBox(), Qt::Key_F2);
  ASSERT_TRUE(panel->VonEdit()->hasFocus());
  Taste(panel->VonEdit(), Qt::Key_Return);
  ASSERT_TRUE(panel->BisEdit()->hasFocus());
  QTest::keyClicks(panel->BisEdit(), "31122026");
  EXPECT_EQ(panel->BisEdit()->text(), "31.12.2026");
  Taste(panel->BisEdit(), Qt::Key_Return);
  Taste(panel->findChild<QWidget*>("PgOKBtn"), Qt::Key_Return);
  EXPECT_FALSE(panel->isVisible());
  EXPECT_EQ(Seite().DatumVon, EncodeDosDate(2026, 1, 2));
  EXPECT_EQ(Seite().DatumBis, EncodeDosDate(2026, 12, 31));
  EXPECT_EQ(beeps_, 0);
}

TEST_F(SeitenRahmenTest, QueryModeTellsWhatACellHolds) {
  Seite().Flags &= static_cast<std::uint8_t>(~flag::MovieSeite);
  auto& zelle = editor_.Anzeige().Zellen[2 * kSpalten + 4];
  zelle = TafelZelle{'Q', 0x4302};
  QToolButton* knopf = form_->Kopf()->AbfrageKnopf();
  knopf->click();
  const int w = editor_.Anzeige().CharW(), h = editor_.Anzeige().CharH();
  QTest::mouseMove(form_->PageBox(), QPoint(4 * w + 2, 2 * h + 2));
  EXPECT_EQ(form_->statusBar()->currentMessage(), "Text Gelb auf Blau blink ");
  QTest::mouseClick(form_->PageBox(), Qt::LeftButton, {}, QPoint(4 * w + 2, 2 * h + 2));
  EXPECT_FALSE(knopf->isChecked());
  EXPECT_TRUE(form_->statusBar()->currentMessage().isEmpty());
}

TEST_F(SeitenRahmenTest, ConfigurationConfirmedWritesTheSettingsFileCancelledDoesNot) {
  const fs::path cnf = ordner_.pfad() / kKonfigDatei;
  auto ausfuehren = [&](bool ok, int undo) {
    QTimer::singleShot(0, form_.get(), [&, ok, undo] {
      auto* dlg = qobject_cast<TAltIDlg*>(QApplication::activeModalWidget());
      ASSERT_NE(dlg, nullptr);
      dlg->Frage = [](const QString&) { return true; };
      dlg->findChild<QSpinBox*>("UndoSpin")->setValue(undo);
      if (ok) dlg->OkGeklickt();
      else dlg->reject();
    });
    form_->Aktion("ConfItem")->trigger();
  };
  editor_.UndoPush();
  ausfuehren(false, 3);
  EXPECT_FALSE(fs::exists(cnf));
  EXPECT_EQ(editor_.Sektion.UndoSize, 8);
  EXPECT_FALSE(editor_.Undo().KannUndo());  // the stack is emptied either way

  ausfuehren(true, 3);
  ASSERT_TRUE(fs::exists(cnf));
  EXPECT_EQ(fs::file_size(cnf), kKonfigGroesse);
  EXPECT_EQ(editor_.Undo().Tiefe(), 3);
  EXPECT_EQ(editor_.Sektion.UndoSize, 3);
}

TEST_F(SeitenRahmenTest, ExtrasWindowFollowsItsMenuItem) {
  QAction* item = form_->Aktion("ZusatzItem");
  item->trigger();
  ASSERT_TRUE(form_->Zusatz()->isVisible());
  EXPECT_EQ(form_->Zusatz()->NrEdit()->text(), "200");
  form_->Zusatz()->close();
  EXPECT_FALSE(item->isChecked());

  item->trigger();
  form_->close();
  EXPECT_TRUE(editor_.Sektion.Zusatz);
}

}  // namespace
}  // namespace kavro::teletext::editor
