// The print module window on the offscreen platform, printing into PDF files.
#include "teletext/editor/ui/DruckForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <fstream>

#include "teletext/ZtTexte.h"
#include "tests/teletext/editor/DruckSeiten.h"
#include "tests/teletext/editor/SeitenDateien.h"
#include "support/Ansichtsbild.h"

namespace kavro::teletext::editor {
namespace {

namespace fs = std::filesystem;

// Tests call `Oeffnen`, then set marks or stored settings, then call `Vorbereiten`, and print by
// clicking `OKBtn`. The file and setup dialogs are hooks, so a print job needs no user. Messages
// and beeps of the editor are collected for the checks.
class DruckFormTest : public ::testing::Test {
 protected:
  DruckFormTest() : ordner_("kavro_druckform"), editor_(fs::path(KAVRO_BIN_DIR) / "App" / "ZT.FON", ordner_.pfad()) {
    editor_.Meldung = [this](const std::string& t, bool) { meldungen_.push_back(t); };
    editor_.Beep = [this] { ++beeps_; };
  }

  // Opens a file of `n` pages and the print module on it, printing to PDF
  // on A4 without margins.
  void Oeffnen(int n) {
    test::DruckSeiten(ordner_.pfad() / "KavroPage" / "DRUCK.ZTW", n);
    ASSERT_TRUE(editor_.OeffnenName("DRUCK.ZTW").ok());
    form_ = std::make_unique<TDruck>(editor_);
    // Page size and margins are fixed before `Vorbereiten`, because the expected numbers of cards
    // on a sheet depend on them.
    QPrinter& p = form_->Drucker();
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setPageSize(QPageSize(QPageSize::A4));
    p.setPageMargins(QMarginsF(0, 0, 0, 0));
    form_->PdfDateiFragen = [this]() -> std::optional<fs::path> {
      // An empty `pdf_` stands for a cancelled file dialog. It is read when the job asks, so tests
      // may set it after `Oeffnen`.
      if (pdf_.empty()) return std::nullopt;
      return pdf_;
    };
    form_->EinrichtenDialog = [](QPrinter&) { return true; };
  }

  // Kept apart from `Oeffnen` because the window takes over marks and stored values here; changes
  // to `Sektion` have to be made before.
  void Vorbereiten() {
    form_->Vorbereiten();
    form_->show();
  }

  test::EditorOrdner ordner_;
  TEditor editor_;
  // Declared after `editor_`, so the window is gone before the editor it works on.
  std::unique_ptr<TDruck> form_;
  fs::path pdf_;
  std::vector<std::string> meldungen_;
  int beeps_ = 0;
};

// Printing to a PDF file that exists asks the program's own question (text
// 104) once the file dialog has the name: Cancel prints nothing, Yes puts
// the whole PDF in its place.
TEST_F(DruckFormTest, APdfFileThatExistsIsAskedAboutByTheProgramsOwnQuestion) {
  // The print module as the program has it: its own file dialog.
  test::DruckSeiten(ordner_.pfad() / "KavroPage" / "DRUCK.ZTW", 3);
  ASSERT_TRUE(editor_.OeffnenName("DRUCK.ZTW").ok());
  // Built by hand because `Oeffnen` would replace the file dialog that this test wants to see.
  form_ = std::make_unique<TDruck>(editor_);
  form_->Drucker().setOutputFormat(QPrinter::PdfFormat);
  form_->EinrichtenDialog = [](QPrinter&) { return true; };
  const fs::path alt = ordner_.pfad() / "alt.pdf";
  std::ofstream(alt) << "old";
  Vorbereiten();
  form_->PrnTab->setCurrentIndex(TDruck::kTabListe);
  // Cancel goes first, since it needs the old content that Yes then replaces.
  for (const auto antwort : {QMessageBox::Cancel, QMessageBox::Yes}) {
    SCOPED_TRACE(antwort);
    QStringList fragen;
    QTimer bediener;
    // One click on OK opens the file dialog and then the question, both modal, so the timer keeps
    // firing and serves whichever is on top.
    QObject::connect(&bediener, &QTimer::timeout, [&] {
      QWidget* w = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<QMessageBox*>(w)) {
        fragen << box->text();
        QAbstractButton* b = box->button(antwort);
        ASSERT_NE(b, nullptr);
        b->click();
      } else if (auto* dlg = qobject_cast<QFileDialog*>(w)) {
        auto* name = dlg->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromStdString(alt.string()));
        // `accept()` is protected in QFileDialog; through QDialog it can be called and still
        // reaches the file dialog's version.
        static_cast<QDialog*>(dlg)->accept();  // as its save button does
      }
    });
    bediener.start(5);
    ASSERT_TRUE(form_->OKBtn->isEnabled());
    QTest::mouseClick(form_->OKBtn, Qt::LeftButton);
    bediener.stop();
    EXPECT_EQ(fragen, QStringList{QString::fromStdString(ZtText(104, "alt.pdf"))});
    EXPECT_TRUE(meldungen_.empty()) << meldungen_.front();
    if (antwort == QMessageBox::Cancel) {
      std::ifstream ein(alt);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(ein), {}), "old");
    }
  }
  // Runs after the Yes pass, when "old" must have given way to a readable PDF.
  EXPECT_GE(test::PdfSeiten(alt), 1);
}

TEST_F(DruckFormTest, CardsOfTheMarkedPagesGoToAPdfFile) {
  Oeffnen(12);
  // Marks nine of the twelve pages. With 2 x 4 = 8 cards on a sheet the ninth needs a second one,
  // hence the "2" in `PgCnt` and the two PDF pages.
  for (int i = 1; i <= 9; ++i) editor_.Anzeige().Mark(i);
  editor_.Sektion.PrnSize = 8;  // 2 x 4 cards on A4 at 1200 dpi
  Vorbereiten();
  EXPECT_EQ(form_->SizeSpin->value(), 8);
  EXPECT_EQ(form_->PrnTab->currentIndex(), TDruck::kTabTafeln);
  EXPECT_EQ(form_->PicLb->text(), "2 x 4");
  EXPECT_EQ(form_->TafCnt->text(), "9");
  EXPECT_EQ(form_->PgCnt->text(), "2");
  EXPECT_TRUE(form_->OKBtn->isEnabled());
  kavro::testsupport::AnsichtsbildSpeichern(form_->grab(), "KavroPage_print.png");

  pdf_ = ordner_.pfad() / "karten.pdf";
  // The counter is static and goes on across tests, so only its difference is checked.
  const int zaehler = TDruck::DruckZaehler();
  QTest::mouseClick(form_->OKBtn, Qt::LeftButton);
  EXPECT_TRUE(meldungen_.empty()) << meldungen_.front();
  EXPECT_EQ(test::PdfSeiten(pdf_), 2);
  EXPECT_EQ(TDruck::DruckZaehler(), zaehler + 1);
  EXPECT_EQ(form_->Drucker().docName(), QString("Kavro Page-Print: %1").arg(zaehler + 1));
  EXPECT_FALSE(form_->PrntPanel->isVisible());
  // The labels keep their last text after the progress panel is hidden, so the final counts can be
  // read here.
  EXPECT_EQ(form_->PgCntLb->text().toStdString(), "9 von 9");
  EXPECT_EQ(form_->SheetCntLb->text().toStdString(), "2 von 2");
}

TEST_F(DruckFormTest, ListOfAllPagesGoesToAPdfFile) {
  Oeffnen(12);
  // The number of sheets is rounded up. For 12 pages, 5 or 4 lines a sheet give 3 sheets, 12 give
  // 1 and 6 give 2. The last value set, 6, is the one printed.
  editor_.Sektion.PrnLPP = 5;
  Vorbereiten();
  form_->PrnTab->setCurrentIndex(TDruck::kTabListe);
  EXPECT_EQ(form_->LPPBox->currentText(), "5");
  EXPECT_EQ(form_->PgAnz->text(), "3");
  form_->LPPBox->setCurrentText("4");
  EXPECT_EQ(form_->PgAnz->text(), "3");
  form_->LPPBox->setCurrentText("12");
  EXPECT_EQ(form_->PgAnz->text(), "1");
  form_->LPPBox->setCurrentText("6");
  EXPECT_EQ(form_->PgAnz->text(), "2");

  pdf_ = ordner_.pfad() / "liste.pdf";
  QTest::mouseClick(form_->OKBtn, Qt::LeftButton);
  EXPECT_TRUE(meldungen_.empty());
  EXPECT_EQ(test::PdfSeiten(pdf_), 2);
  EXPECT_TRUE(form_->Drucker().docName().startsWith("Kavro Title-Print: "));
  // What the job took over is remembered on closing.
  form_->Uebernehmen();
  EXPECT_EQ(editor_.Sektion.PrnLPP, 6);
  EXPECT_EQ(editor_.Sektion.PrnFnt, form_->FontBox->currentText().toStdString());
  EXPECT_FALSE(editor_.Sektion.PrnFnt.empty());
}

TEST_F(DruckFormTest, RefusalsPrintNothing) {
  Oeffnen(3);
  Vorbereiten();
  pdf_ = ordner_.pfad() / "nichts.pdf";
  // No marked page.
  QTest::mouseClick(form_->OKBtn, Qt::LeftButton);
  // With no page marked the job stops at this message and doesn't get as far as the PDF file.
  ASSERT_EQ(meldungen_.size(), 1u);
  EXPECT_EQ(meldungen_[0], "keine Tafel ausgewählt !");
  // Lines per page outside 1..255.
  form_->PrnTab->setCurrentIndex(TDruck::kTabListe);
  // 0 and 256 lie just outside the range, and "x" is no number at all.
  for (const char* falsch : {"0", "256", "x"}) {
    meldungen_.clear();
    form_->LPPBox->setCurrentText(falsch);
    QTest::mouseClick(form_->OKBtn, Qt::LeftButton);
    ASSERT_EQ(meldungen_.size(), 1u) << falsch;
    EXPECT_EQ(meldungen_[0], "Zeilen per Page sind ungültig") << falsch;
  }
  EXPECT_FALSE(fs::exists(pdf_));
  // The stored value stays when the field holds no valid number.
  form_->Uebernehmen();
  // The field still holds "x" at this point. 72 is the value the settings had from the start, as
  // this test does not set it.
  EXPECT_EQ(editor_.Sektion.PrnLPP, 72);
}

TEST_F(DruckFormTest, NoPdfFileChosenPrintsNothing) {
  Oeffnen(3);
  // Marking entry 0 marks all pages, so the job gets past the check for marks and ends only at the
  // missing file name.
  editor_.Anzeige().Mark(0);
  Vorbereiten();
  const int zaehler = TDruck::DruckZaehler();
  QTest::mouseClick(form_->OKBtn, Qt::LeftButton);
  // The counter does not move, so a job without a file is not counted or given a number.
  EXPECT_EQ(TDruck::DruckZaehler(), zaehler);
  EXPECT_TRUE(meldungen_.empty());
}

TEST_F(DruckFormTest, ScaleStepsDownWithABeepAndSetupSetsItBackToTwo) {
  Oeffnen(3);
  Vorbereiten();
  const int w = form_->Drucker().width(), h = form_->Drucker().height();
  form_->SizeSpin->setValue(64);
  // The window lowers the value by one until the grid fits the sheet, with a beep for each step.
  // If 40 were the largest scale that fits, there would be 64 - 40 = 24 beeps.
  const int skala = form_->SizeSpin->value();
  EXPECT_LT(skala, 64);
  EXPECT_TRUE(RasterFuer(w, h, skala).brauchbar);
  // Together with the line above this shows that it stopped at the largest usable scale and not
  // further down.
  EXPECT_FALSE(RasterFuer(w, h, skala + 1).brauchbar);
  EXPECT_EQ(beeps_, 64 - skala);
  EXPECT_EQ(form_->PicLb->text(), "1 x 1");
  EXPECT_TRUE(meldungen_.empty());

  // Any usable value other than 2 would do, so that the reset by the setup button can be seen.
  form_->SizeSpin->setValue(5);
  QTest::mouseClick(form_->SetPrnBtn, Qt::LeftButton);
  EXPECT_EQ(form_->SizeSpin->value(), 2);
  form_->Uebernehmen();
  EXPECT_EQ(editor_.Sektion.PrnSize, 2);
}

TEST_F(DruckFormTest, CancelStopsTheCardJob) {
  Oeffnen(12);
  editor_.Anzeige().Mark(0);
  Vorbereiten();
  // The job is stopped while it shows its progress: by the panel's cancel
  // button, by "Ende", or by closing the window.
  const std::vector<std::pair<const char*, std::function<void()>>> wege{
      {"AbbordBtn", [this] { QTest::mouseClick(form_->AbbordBtn, Qt::LeftButton); }},
      {"CancelBtn", [this] { QTest::mouseClick(form_->CancelBtn, Qt::LeftButton); }},
      {"close", [this] { form_->reject(); }},
  };
  for (const auto& [name, weg] : wege) {
    SCOPED_TRACE(name);
    // The window is shown again for each pass, because a way before may have closed it.
    form_->show();
    pdf_ = ordner_.pfad() / (std::string(name) + ".pdf");
    int karten = 0;
    // The timer fires while the job handles events during printing, so `weg` runs in the middle of
    // the click below. The init capture `&weg = weg` is used because a structured binding can't be
    // captured directly before C++20.
    QTimer::singleShot(0, form_.get(), [this, &karten, &weg = weg] {
      // Takes the part before the first space, so "1 von 12" gives 1.
      karten = form_->PgCntLb->text().section(' ', 0, 0).toInt();
      weg();
    });
    QTest::mouseClick(form_->OKBtn, Qt::LeftButton);
    EXPECT_EQ(karten, 1);
    // Still at the first card after the job has ended, so no further card was printed.
    EXPECT_EQ(form_->PgCntLb->text().toStdString(), "1 von 12");
    EXPECT_FALSE(form_->PrntPanel->isVisible());
    EXPECT_TRUE(meldungen_.empty());
  }
}

}  // namespace
}  // namespace kavro::teletext::editor
