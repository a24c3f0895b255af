// The main window's file jobs on the offscreen platform: both exports through
// their scripted save dialog into the chosen files, and the reorganisation of
// a file over the page limit with its file dialog, question, ".BAK" and
// messages.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <deque>
#include <fstream>

#include "platform/FileLock.h"
#include "platform/Files.h"
#include "teletext/TafelDatei.h"
#include "teletext/ZtTexte.h"
#include "teletext/editor/ui/MainForm.h"
#include "teletext/ui/DateiDlg.h"
#include "tests/teletext/editor/SeitenDateien.h"

namespace kavro::teletext::editor {
namespace {

namespace fs = std::filesystem;
using Art = TDateiDlg::Art;
using DlgAntwort = TDateiDlg::Antwort;

// A file that is missing or can't be read gives an empty string, the same as an empty file. Tests
// where that matters also check the size, a prefix or the existence of the file.
std::string Lesen(const fs::path& p) {
  auto r = platform::readFile(p);
  return r ? r.value() : std::string();
}

// Replaces the main window's hooks for the export dialog and the file messages with lambdas. They
// record each call in `dialoge_` and `boxen_` and answer from `wahl_` and `antworten_`, so these
// calls return at once without opening a window. Windows that do open, such as the page-file
// dialog or a QMessageBox, run modally and have to be operated by a timer started before the
// action is triggered.
class DateiJobsTest : public ::testing::Test {
 protected:
  // The initialisers run in the order of the members' declaration, not in the order written here.
  // `ordner_` has to stay declared before `editor_`, whose constructor is given its path.
  DateiJobsTest() : ordner_("kavro_dateijobs"), editor_(fs::path(KAVRO_BIN_DIR) / "App" / "ZT.FON", ordner_.pfad()) {
    ztSettings().FlofAktiv = true;
    editor_.Meldung = [this](const std::string& t, bool) { meldungen_.push_back(t); };
    // Questions that come through the editor's own hook get a No, so an untitled file with changes
    // is not saved.
    editor_.Frage = [](const std::string&) { return Antwort::Nein; };
    form_ = std::make_unique<TMainForm>(editor_);
    // An empty `wahl_` stands for Cancel in the save dialog. It is read at the time of the call,
    // so a test can change it between two triggers.
    form_->ExportDateiFragen = [this](const QString& titel, const QString& filter,
                                      const fs::path& vorschlag) -> std::optional<fs::path> {
      dialoge_.push_back({titel, filter, vorschlag});
      return wahl_;
    };
    form_->DateiMeldung = [this](Art art, const QString& t, const QString&) {
      boxen_.push_back({art, t.toStdString()});
      // Once the queue is used up, each further box gets Ok. A test that needs another answer has
      // to queue one for each box, in the order of their appearance.
      if (antworten_.empty()) return DlgAntwort::Ok;
      const DlgAntwort a = antworten_.front();
      antworten_.pop_front();
      return a;
    };
    form_->show();
  }

  fs::path Seiten(const std::string& name) const { return ordner_.pfad() / "KavroPage" / name; }

  // Writes a page file record by record; page `ohneLayout` has a FLOF link
  // but no FLOF layout.
  void Datei(const fs::path& p, const std::vector<std::uint16_t>& seiten, std::uint16_t ohneLayout = 0) {
    // The records follow one another without a file header, in the order of `seiten`. An existing
    // file of that name is replaced.
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    for (std::uint16_t nr : seiten) {
      TafelSatz s;
      s.Version = kVersionEditor;
      s.TafelNr = nr;
      s.Titel = MakeTitel("Seite " + std::to_string(nr));
      s.Text.fill(0x1B);
      // This is the only letter put into the text. The plain-text export relies on it when it
      // expects the single row "A" below the page header.
      s.Text[0] = 'A';
      s.FlofTlg = 1;
      s.FlofLink[0].TafelNr = 300;
      // Only the layout number is taken back; the link to page 300 stays, and this combination is
      // what the reorganisation reports. The default 0 matches no page number used here, so every
      // page then keeps its layout.
      if (nr == ohneLayout) s.FlofTlg = 0;
      const auto b = WriteTafelSatz(s);
      out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
  }

  // Picks `name` in the page-file dialog once it shows.
  void DateiWaehlen(const QString& name) {
    // Has to be called before the action is triggered: `trigger()` does not return while the
    // dialog is open, and the timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, form_.get(), [name] {
      auto* dlg = qobject_cast<TDateiDlg*>(QApplication::activeModalWidget());
      ASSERT_NE(dlg, nullptr);
      dlg->FileEdit()->setText(name);
      QTest::mouseClick(dlg->OkBtn(), Qt::LeftButton);
    });
  }

  struct Dialog {
    QString titel, filter;
    fs::path vorschlag;
  };
  struct Box {
    Art art;
    std::string text;
  };
  // Stands first so that it is built before the constructor's body changes the global settings and
  // is destroyed after all the other members.
  test::SettingsMerken merken_;
  test::EditorOrdner ordner_;
  TEditor editor_;
  // Declared after `editor_`, which it is built on, so the window is destroyed before the editor.
  std::unique_ptr<TMainForm> form_;
  std::vector<std::string> meldungen_;
  std::vector<Dialog> dialoge_;
  std::optional<fs::path> wahl_;
  std::vector<Box> boxen_;
  std::deque<DlgAntwort> antworten_;
};

// Each case opens a file, cancels the open dialog and checks that name, page count and the close
// command are as before. The cases share one editor, so the untitled file is created while
// NEWS.ZTW is still open.
TEST_F(DateiJobsTest, CancelInTheOpenDialogOpensTheFileThatWasOpen) {
  Datei(Seiten("NEWS.ZTW"), {100, 101, 150});
  struct Fall {
    const char* was;
    std::function<void()> oeffnen;
    std::string datei;
    int seiten;
  };
  const Fall faelle[] = {
      {"named file", [&] { ASSERT_TRUE(editor_.OeffnenName("NEWS.ZTW").ok()); }, "NEWS.ZTW", 3},
      // The untitled file, closed without saving, comes back with its pages.
      {"untitled file", [&] {
         ASSERT_TRUE(editor_.Neu().ok());
         // The expected count of 3 includes this added page, so `Neu()` itself accounts for two.
         ASSERT_TRUE(editor_.NeueTafel(MakePageKey(300, 0), "Neu").ok());
       }, kScratchName, 3},
  };
  for (const Fall& f : faelle) {
    f.oeffnen();
    // Queued before the trigger below, because the dialog blocks until something rejects it.
    QTimer::singleShot(0, form_.get(), [] {
      auto* dlg = qobject_cast<TDateiDlg*>(QApplication::activeModalWidget());
      ASSERT_NE(dlg, nullptr);
      dlg->reject();
    });
    form_->Aktion("FileOpenItem")->trigger();
    EXPECT_TRUE(editor_.DateiOffen()) << f.was;
    EXPECT_EQ(editor_.Anzeige().DateiName, f.datei) << f.was;
    EXPECT_EQ(editor_.Anzeige().SatzAnzahl, f.seiten) << f.was;
    EXPECT_TRUE(form_->Aktion("FileCloseItem")->isEnabled()) << f.was;
    // The text after `<<` is evaluated only when the expectation fails, so `front()` is not called
    // on an empty vector.
    EXPECT_TRUE(meldungen_.empty()) << f.was << ": " << meldungen_.front();
  }

  // With nothing open before, Cancel leaves nothing open.
  form_->Aktion("FileCloseItem")->trigger();
  // Guards the check after the second Cancel, which would mean nothing if the file were still
  // open.
  ASSERT_FALSE(editor_.DateiOffen());
  QTimer::singleShot(0, form_.get(), [] {
    auto* dlg = qobject_cast<TDateiDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    dlg->reject();
  });
  form_->Aktion("FileOpenItem")->trigger();
  EXPECT_FALSE(editor_.DateiOffen());
  EXPECT_TRUE(meldungen_.empty());
}

// "Save to" onto a file that exists asks once, with its own question: the
// save dialog does not ask first.
TEST_F(DateiJobsTest, SaveToOntoAnExistingFileAsksOnce) {
  Datei(Seiten("NEWS.ZTW"), {100, 101, 150});
  Datei(Seiten("ZIEL.ZTW"), {100, 200});
  const std::string ziel = Lesen(Seiten("ZIEL.ZTW"));
  ASSERT_TRUE(editor_.OeffnenName("NEWS.ZTW").ok());
  editor_.Sektion.Save2Path = "KavroPage/";
  // The boxes in turn, each answered Cancel (or No where it has no Cancel);
  // the save dialog is given the existing name once and closed after that.
  QStringList fragen;
  int dialoge = 0;
  // A repeating timer, since the number of windows is what the test is about. A single shot would
  // serve the first window and leave a later one blocking the run.
  QTimer bediener;
  QObject::connect(&bediener, &QTimer::timeout, [&] {
    QWidget* w = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
      fragen << box->text();
      // Prefers Cancel, because No could lead to another request for a name.
      QAbstractButton* b = box->button(QMessageBox::Cancel) ? box->button(QMessageBox::Cancel) : box->button(QMessageBox::No);
      ASSERT_NE(b, nullptr);
      b->click();
    } else if (auto* dlg = qobject_cast<QFileDialog*>(w)) {
      // A second file dialog is rejected rather than filled in, so a loop that asks again ends and
      // shows up as a wrong count below.
      if (dialoge++ > 0) {
        dlg->reject();
        return;
      }
      // This is the object name of the name field in Qt's own file dialog; a native dialog would
      // not have such a child.
      auto* name = dlg->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(name, nullptr);
      name->setText(QString::fromStdString(Seiten("ZIEL.ZTW").string()));
      // The cast is needed because `accept()` is protected in QFileDialog but public in QDialog.
      // The call is virtual, so the file dialog's version still runs.
      static_cast<QDialog*>(dlg)->accept();  // as its save button does
    }
  });
  bediener.start(5);
  form_->Aktion("SaveToItem")->trigger();
  bediener.stop();
  EXPECT_EQ(dialoge, 1);
  // Comparing the whole list checks the wording and also that no second question came up.
  EXPECT_EQ(fragen, QStringList{QString::fromStdString(ZtText(104, "ZIEL.ZTW"))});
  EXPECT_EQ(Lesen(Seiten("ZIEL.ZTW")), ziel);  // Cancel copies nothing
  EXPECT_TRUE(meldungen_.empty()) << meldungen_.front();
}

// Each case triggers its export twice, first with a chosen file and then with a cancelled dialog,
// to see which folder the second dialog offers. The contents of both files are checked after the
// loop.
TEST_F(DateiJobsTest, ExportsWriteTheChosenFileThroughTheirSaveDialog) {
  Datei(Seiten("NEWS.ZTW"), {100, 101, 150});
  ASSERT_TRUE(editor_.OeffnenName("NEWS.ZTW").ok());
  fs::create_directories(ordner_.pfad() / "aus");
  struct Fall {
    const char* aktion;
    int titel;
    QString filter;
    const char* endung;
  };
  const Fall faelle[] = {
      {"ExpZtyItem", 125, "Kavro  5.xx  (*.zty)", ".zty"},
      {"ExpAscItem", 127, "ASCII nur Text (*.txt)", ".txt"},
  };
  for (const Fall& f : faelle) {
    dialoge_.clear();
    // Set again for each case, as the case before has left the "aus" folder here.
    editor_.Sektion.ExpPath = "KavroPage/";
    wahl_ = ordner_.pfad() / "aus" / (std::string("Export") + f.endung);
    form_->Aktion(f.aktion)->trigger();
    ASSERT_EQ(dialoge_.size(), 1u) << f.aktion;
    EXPECT_EQ(dialoge_[0].titel, QString::fromStdString(ZtText(f.titel))) << f.aktion;
    EXPECT_EQ(dialoge_[0].filter, f.filter) << f.aktion;
    // The relative `ExpPath` is taken from the start folder, and the name is that of the open file
    // with the export's ending: NEWS.ZTW gives KavroPage/NEWS.zty.
    EXPECT_EQ(dialoge_[0].vorschlag, Seiten(std::string("NEWS") + f.endung)) << f.aktion;
    ASSERT_TRUE(fs::is_regular_file(*wahl_)) << f.aktion;
    // After an export the folder is stored as a full path with a slash at the end.
    EXPECT_EQ(editor_.Sektion.ExpPath, (ordner_.pfad() / "aus").string() + "/") << f.aktion;

    // The next export offers the folder chosen last.
    wahl_.reset();
    form_->Aktion(f.aktion)->trigger();
    ASSERT_EQ(dialoge_.size(), 2u) << f.aktion;
    EXPECT_EQ(dialoge_[1].vorschlag, ordner_.pfad() / "aus" / (std::string("NEWS") + f.endung)) << f.aktion;
  }
  EXPECT_TRUE(meldungen_.empty());
  EXPECT_EQ(editor_.Anzeige().Tafel.TafelNr, 100);  // the page shown before

  // Version 5.xx: one 1,935-byte record a page, version word 500.
  const std::string zty = Lesen(ordner_.pfad() / "aus" / "Export.zty");
  // Three pages of 1,935 bytes make 5,805 bytes, with nothing before or after the records.
  ASSERT_EQ(zty.size(), 3u * 1935u);
  // The version word has its low byte first: 0xF4 is 244, and 244 + 1 * 256 = 500.
  EXPECT_EQ(static_cast<std::uint8_t>(zty[0]), 0xF4);
  EXPECT_EQ(static_cast<std::uint8_t>(zty[1]), 0x01);
  // Byte 3 of the second record, at offset 1,938, holds the low part of its page number, here 101.
  EXPECT_EQ(static_cast<std::uint8_t>(zty[1935 + 3]), 101);
  // Plain text: a header line a page, then its rows and a form feed.
  const std::string txt = Lesen(ordner_.pfad() / "aus" / "Export.txt");
  // `rfind` with position 0 can only match at the start, so this is a test for a prefix.
  EXPECT_EQ(txt.rfind("//" + PageNrToStr(MakePageKey(100, 0)) + "   Seite 100\r\nA\r\n", 0), 0u) << txt.substr(0, 40);
  EXPECT_EQ(std::count(txt.begin(), txt.end(), '\f'), 3);
}

// An export onto a file that exists asks the program's own question (text
// 104): Cancel writes nothing, No asks for another name, Yes replaces it.
TEST_F(DateiJobsTest, ExportOntoAnExistingFileAsksTheProgramsOwnQuestion) {
  Datei(Seiten("NEWS.ZTW"), {100, 101});
  ASSERT_TRUE(editor_.OeffnenName("NEWS.ZTW").ok());
  const fs::path alt = ordner_.pfad() / "alt.txt";
  std::ofstream(alt) << "old text";
  struct Fall {
    QMessageBox::StandardButton antwort;
    int dialoge;       // name asked this often
    bool ersetzt;
  };
  // Yes has to come last: it overwrites the file, while the two cases before it expect to find
  // "old text" still there.
  for (const Fall& f : {Fall{QMessageBox::Cancel, 1, false}, Fall{QMessageBox::No, 2, false},
                        Fall{QMessageBox::Yes, 1, true}}) {
    SCOPED_TRACE(f.antwort);
    dialoge_.clear();
    QStringList fragen;
    int namen = 0;
    // After a No the name is asked again: then the dialog is cancelled.
    form_->ExportDateiFragen = [&](const QString&, const QString&, const fs::path&) -> std::optional<fs::path> {
      // Only the first call gives a name. After No the second call cancels, which ends the export
      // and leaves `namen` at 2.
      if (namen++ > 0) return std::nullopt;
      return alt;
    };
    QTimer bediener;
    QObject::connect(&bediener, &QTimer::timeout, [&] {
      // Only message boxes need an answer here, since the save dialog is replaced by the hook
      // above.
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        fragen << box->text();
        QAbstractButton* b = box->button(f.antwort);
        ASSERT_NE(b, nullptr);
        b->click();
      }
    });
    bediener.start(5);
    form_->Aktion("ExpAscItem")->trigger();
    bediener.stop();
    EXPECT_EQ(namen, f.dialoge);
    EXPECT_EQ(fragen, QStringList{QString::fromStdString(ZtText(104, "alt.txt"))});
    const std::string jetzt = Lesen(alt);
    // The page header of a text export begins with "//", which the old content does not.
    if (f.ersetzt) EXPECT_EQ(jetzt.rfind("//", 0), 0u) << jetzt.substr(0, 20);
    else EXPECT_EQ(jetzt, "old text");
    EXPECT_TRUE(meldungen_.empty()) << meldungen_.front();
  }
}

// The stored folder "weg" does not exist, so the start folder is offered instead. `wahl_` is still
// empty and acts as Cancel; the stored path must then stay as it was.
TEST_F(DateiJobsTest, ExportOffersTheStartFolderWhenTheStoredOneIsGoneAndCancelWritesNothing) {
  Datei(Seiten("NEWS.ZTW"), {100});
  ASSERT_TRUE(editor_.OeffnenName("NEWS.ZTW").ok());
  editor_.Sektion.ExpPath = "weg/";
  form_->Aktion("ExpAscItem")->trigger();
  ASSERT_EQ(dialoge_.size(), 1u);
  EXPECT_EQ(dialoge_[0].vorschlag, ordner_.pfad() / "NEWS.txt");
  EXPECT_EQ(editor_.Sektion.ExpPath, "weg/");
  EXPECT_FALSE(fs::exists(ordner_.pfad() / "NEWS.txt"));
  EXPECT_FALSE(fs::exists(Seiten("NEWS.txt")));
  EXPECT_TRUE(meldungen_.empty());
}

// Five pages against a limit of three. Page 101 is written without its layout, so each run shows
// two boxes: the notice about that page and then the question about cutting.
TEST_F(DateiJobsTest, ReorganisationOverThePageLimitAsksCutsAndKeepsTheOldFile) {
  ztSettings().MaxTafeln = 3;
  Datei(Seiten("GROSS.ZTW"), {100, 101, 102, 103, 104}, 101);
  const std::string vorher = Lesen(Seiten("GROSS.ZTW"));
  // Opening refuses the file and tells to reorganise it (text 110).
  EXPECT_FALSE(editor_.OeffnenName("GROSS.ZTW").ok());

  struct Fall {
    const char* was;
    DlgAntwort antwort;  // to text 124
    bool geschnitten;
  };
  // Cancel comes first because both cases use the same file, and the second one needs it uncut.
  const Fall faelle[] = {
      {"Cancel leaves the file as it was", DlgAntwort::Abbrechen, false},
      {"OK cuts off the rest", DlgAntwort::Ok, true},
  };
  for (const Fall& f : faelle) {
    boxen_.clear();
    antworten_ = {DlgAntwort::Ok, f.antwort};  // the notice, the question
    DateiWaehlen("GROSS");
    form_->Aktion("ReorgItem")->trigger();
    ASSERT_EQ(boxen_.size(), 2u) << f.was;
    EXPECT_EQ(boxen_[0].art, Art::Info) << f.was;
    EXPECT_EQ(boxen_[0].text, " No FlofTLG: " + PageNrToStr(MakePageKey(101, 0))) << f.was;
    std::string frage = ZtText(124, "GROSS.ZTW");
    // The text still holds its "%d" after the name is filled in; the program puts the page limit
    // there.
    frage.replace(frage.find("%d"), 2, "3");
    EXPECT_EQ(boxen_[1].art, Art::Frage) << f.was;
    EXPECT_EQ(boxen_[1].text, frage) << f.was;
    // The working file must be gone after both answers.
    EXPECT_FALSE(fs::exists(Seiten("GROSS.$$$"))) << f.was;
    if (!f.geschnitten) {
      EXPECT_EQ(Lesen(Seiten("GROSS.ZTW")), vorher) << f.was;
      EXPECT_FALSE(fs::exists(Seiten("GROSS.BAK"))) << f.was;
    }
  }
  EXPECT_EQ(Lesen(Seiten("GROSS.BAK")), vorher);
  // The five records have become three, while the .BAK file above still holds all five.
  EXPECT_EQ(fs::file_size(Seiten("GROSS.ZTW")), 3u * kTafelSatzGroesse);
  meldungen_.clear();
  ASSERT_TRUE(editor_.OeffnenName("GROSS.ZTW").ok());
  EXPECT_EQ(editor_.Anzeige().SatzAnzahl, 3);
  // With 100, 101 and 102 left, page 101 is entry 2, so the index counts from 1.
  EXPECT_EQ(editor_.Anzeige().Index[2].TafelNr, 101);
  EXPECT_TRUE(meldungen_.empty());
}

TEST_F(DateiJobsTest, ReorganisationOfAFileHeldElsewhereSaysSoAndLeavesIt) {
  Datei(Seiten("BELEGT.ZTW"), {100, 101});
  const std::string vorher = Lesen(Seiten("BELEGT.ZTW"));
  // The lock is taken on the index file that belongs to the page file. `sperre` has to live until
  // the reorganisation has run, as leaving its scope would release the lock.
  auto sperre = platform::FileLock::tryLock(IndexNameFor(Seiten("BELEGT.ZTW")), platform::FileLock::Mode::Exclusive);
  ASSERT_TRUE(sperre.ok());
  DateiWaehlen("BELEGT");
  form_->Aktion("ReorgItem")->trigger();
  // The notice is the only box: the job ends before any question or backup.
  ASSERT_EQ(boxen_.size(), 1u);
  EXPECT_EQ(boxen_[0].art, Art::Info);
  EXPECT_EQ(boxen_[0].text, ZtText(103, "BELEGT.ZTW"));
  EXPECT_EQ(Lesen(Seiten("BELEGT.ZTW")), vorher);
  EXPECT_FALSE(fs::exists(Seiten("BELEGT.BAK")));
}

}  // namespace
}  // namespace kavro::teletext::editor
