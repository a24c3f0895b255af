// The new-page dialog and the import menu on the offscreen platform.
#include "teletext/editor/ui/PageNewDlg.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <fstream>

#include "common/texts/Language.h"
#include "teletext/editor/FremdImport.h"
#include "teletext/editor/ui/MainForm.h"
#include "tests/teletext/editor/SeitenDateien.h"
#include "support/Ansichtsbild.h"

namespace kavro::teletext::editor {
namespace {

namespace fs = std::filesystem;

// Builds a page record in memory. The given character goes to position 1 of the text, where a test
// can recognise a page made from this one as a template.
TafelSatz Seite(PageKey key, const std::string& titel, std::uint8_t flags = 0, char zeichen = 'x') {
  TafelSatz s;
  s.Version = kVersionEditor;
  s.TafelNr = KeyPage(key);
  s.UnterNr = KeySub(key);
  s.Flags = flags;
  s.Titel = MakeTitel(titel);
  s.Text.fill(0x1B);
  s.Text[0] = 0x03;
  s.Text[1] = static_cast<std::uint8_t>(zeichen);
  s.DatumBis = 0xFFFF;
  return s;
}

// Writes a small page file, opens it in a visible main window and gives access to the dialog.
// Because the dialog is modal, a test queues its steps with Dann first and only then triggers the
// command that opens it.
class PageNewDlgTest : public ::testing::Test {
 protected:
  PageNewDlgTest() : ordner_("kavro_pagenew"), editor_(fs::path(KAVRO_BIN_DIR) / "App" / "ZT.FON", ordner_.pfad()) {
    editor_.Optionen.PgCnt = 1024;
    editor_.Meldung = [this](const std::string& t, bool) { meldungen_.push_back(t); };
    editor_.Frage = [](const std::string&) { return Antwort::Nein; };
    std::ofstream out(ordner_.pfad() / "KavroPage" / "VORL.ZTW", std::ios::binary);
    // The pages are in ascending order and cover the cases of the template list: one below 900,
    // two ordinary ones from 900 up, and a generated movie page that must be left out.
    for (const TafelSatz& s : {Seite(MakePageKey(100, 0), "Start"), Seite(MakePageKey(900, 0), "Vorlage", 0, 'V'),
                               Seite(MakePageKey(901, 0x81), "Movie", flag::MovieSeite),
                               Seite(MakePageKey(999, 0), "Ende")}) {
      // The records follow one another with nothing between them, and the file gets no header
      // here.
      const auto b = WriteTafelSatz(s);
      out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    // The stream must be flushed before the editor opens the file, or the last records could be
    // missing.
    out.close();
    form_ = std::make_unique<TMainForm>(editor_);
    form_->show();
    EXPECT_TRUE(editor_.OeffnenName("VORL.ZTW").ok());
  }
  // Gives the same dialog for this window on each call. Tests rely on that when they set callbacks
  // beforehand or read a field after it has closed.
  TPageNewDlg& Dlg() { return TPageNewDlg::Von(form_.get(), editor_); }
  // Runs `schritte` once the modal dialog is up.
  static void Dann(std::function<void()> schritte) { QTimer::singleShot(0, std::move(schritte)); }
  // Lists the page keys in index order. Entry 0 is left out because the pages start at 1.
  std::vector<PageKey> Seiten() {
    std::vector<PageKey> k;
    for (int i = 1; i <= editor_.Anzeige().TopEintrag; ++i) k.push_back(editor_.Anzeige().Index[static_cast<std::size_t>(i)].key());
    return k;
  }

  test::EditorOrdner ordner_;
  TEditor editor_;
  std::unique_ptr<TMainForm> form_;
  std::vector<std::string> meldungen_;
};

TEST_F(PageNewDlgTest, TemplateListAndPageFromTemplate) {
  Dann([this] {
    TPageNewDlg& d = Dlg();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.windowTitle(), QString::fromStdString(texts::GetLangText(70)));
    // " KEINE", then the 900 range without the generated movie page.
    ASSERT_EQ(d.VorLBox()->count(), 3);
    // Entry 0 stands for no template and is selected at first, so templates start at index 1.
    EXPECT_EQ(d.VorLBox()->itemText(0), " KEINE");
    EXPECT_TRUE(d.VorLBox()->itemText(1).endsWith(": Vorlage"));
    EXPECT_TRUE(d.VorLBox()->itemText(2).endsWith(": Ende"));
    EXPECT_EQ(d.VorLBox()->currentIndex(), 0);
    d.NrEdit()->setText("905");
    d.TitelEdit()->setText("Neu");
    d.VorLBox()->setCurrentIndex(1);
    // A picture of the dialog for review.
    kavro::testsupport::AnsichtsbildSpeichern(d.grab(), "KavroPage_pagenew.png");
    d.OKBtn()->click();
  });
  // This call returns only after the modal dialog has closed, so the queued steps must end with OK
  // or a reject.
  form_->Aktion("PgInsItem")->trigger();
  EXPECT_FALSE(Dlg().isVisible());
  const TTafelAnzeige& a = editor_.Anzeige();
  EXPECT_EQ(a.Tafel.key(), MakePageKey(905, 0));
  EXPECT_EQ(TitelText(a.Tafel.Titel), "Neu");
  // The V comes from page 900, which shows that the chosen template was copied and not an empty
  // page.
  EXPECT_EQ(a.Zellen[1].Zeichen, 'V');  // the template's text
  // Page 905 is sorted in between 901 and 999, not added at the end.
  EXPECT_EQ(Seiten(), (std::vector<PageKey>{MakePageKey(100, 0), MakePageKey(900, 0), MakePageKey(901, 0x81),
                                            MakePageKey(905, 0), MakePageKey(999, 0)}));
  EXPECT_TRUE(meldungen_.empty());
}

TEST_F(PageNewDlgTest, RefusedNumbersKeepTheDialogOpen) {
  struct Fall {
    const char* eingabe;
    std::string meldung;
  };
  // The three inputs fail for different reasons: no number at all, a page that exists, and a
  // sub-page of number 100, which is already taken by a page without sub-number.
  const std::vector<Fall> faelle{{"12x", ZtText(52, "12x")},
                                 {"100", ZtText(112, PageNrToStr(MakePageKey(100, 0)))},
                                 {"100.01", ZtText(114, "100")}};
  Dann([&] {
    TPageNewDlg& d = Dlg();
    for (const Fall& f : faelle) {
      meldungen_.clear();
      d.NrEdit()->setText(f.eingabe);
      d.OKBtn()->click();
      EXPECT_TRUE(d.isVisible()) << f.eingabe;
      ASSERT_EQ(meldungen_.size(), 1u) << f.eingabe;
      // Blanks at the end are trimmed on both sides, so only the wording counts.
      EXPECT_EQ(RTrimStr(meldungen_[0]), RTrimStr(f.meldung)) << f.eingabe;
      EXPECT_EQ(d.focusWidget(), d.NrEdit());
    }
    // None of the inputs was accepted, so the dialog has to be closed here for the triggered
    // command to return.
    d.reject();
  });
  form_->Aktion("PgInsItem")->trigger();
  EXPECT_EQ(Seiten().size(), 4u);
  // The number field keeps its last text for the next time.
  EXPECT_EQ(Dlg().NrEdit()->text(), "100.01");
}

// Return must not accept the dialog while a text field has the focus. Only on the OK button does
// it finish the input.
TEST_F(PageNewDlgTest, EnterMovesFromFieldToFieldThenAccepts) {
  Dann([this] {
    TPageNewDlg& d = Dlg();
    EXPECT_EQ(d.focusWidget(), d.NrEdit());
    d.NrEdit()->setText("301.02");
    QTest::keyClick(d.NrEdit(), Qt::Key_Return);
    EXPECT_EQ(d.focusWidget(), d.TitelEdit());
    QTest::keyClicks(d.TitelEdit(), "Wetter");
    QTest::keyClick(d.TitelEdit(), Qt::Key_Return);
    EXPECT_EQ(d.focusWidget(), d.OKBtn());
    EXPECT_TRUE(d.isVisible());
    QTest::keyClick(d.OKBtn(), Qt::Key_Return);
  });
  // Execute is called directly, without the menu, so the values entered can be checked and no page
  // is created by a command.
  const auto e = Dlg().Execute();
  // The part behind the point is the sub-number, so 301.02 becomes page 301, sub-page 2.
  EXPECT_EQ(e.key, MakePageKey(301, 2));
  EXPECT_EQ(e.titel, "Wetter");
  EXPECT_EQ(e.vorlage, 0);
}

TEST_F(PageNewDlgTest, ImportMenuAsksForSourceAndFirstNumber) {
  const fs::path quelle = ordner_.pfad() / "quelle";
  fs::create_directories(quelle);
  {
    std::ofstream out(quelle / "s.bin", std::ios::binary);
    out << std::string(40, ' ') << "Importiert" << std::string(910, ' ');
  }
  QString dialogTitel;
  // Takes the place of the file dialog and returns the chosen file together with its folder. The
  // title is kept for a check after the import.
  Dlg().DateiWaehlen = [&](const QString& titel, const QString&, const QString&, bool ohnePruefung) {
    dialogTitel = titel;
    EXPECT_FALSE(ohnePruefung);
    return TPageNewDlg::Auswahl{quelle / "s.bin", quelle};
  };
  Dann([this] {
    TPageNewDlg& d = Dlg();
    const QString binaer = QString::fromStdString(texts::GetLangText(71));
    EXPECT_EQ(d.windowTitle(), QString::fromStdString(texts::GetLangText(72)) + binaer);
    // The suggested title is made of the import type and the file name without its path.
    EXPECT_EQ(d.TitelEdit()->text(), binaer + ": s.bin");
    d.NrEdit()->setText("400");
    d.OKBtn()->click();
  });
  form_->Aktion("PgImportBIN")->trigger();
  EXPECT_EQ(dialogTitel, QString::fromStdString(texts::GetLangText(72) + texts::GetLangText(71)));
  // The folder is stored with a slash at the end, although the choice was returned without one.
  EXPECT_EQ(editor_.Sektion.AsciiPath, quelle.string() + "/");
  // Sub-page 0 became 1; the new page is shown.
  EXPECT_EQ(editor_.Anzeige().Tafel.key(), MakePageKey(400, 1));
  EXPECT_EQ(editor_.Anzeige().Zellen[0].Zeichen, 'I');
  EXPECT_EQ(Seiten().size(), 5u);
}

TEST_F(PageNewDlgTest, ImportRemembersTheFolderOfTheFileChosenInTheFileDialog) {
  // The real file dialog: the user types the whole path of a file elsewhere.
  const fs::path quelle = ordner_.pfad() / "anderswo";
  fs::create_directories(quelle);
  {
    std::ofstream out(quelle / "s.bin", std::ios::binary);
    out << std::string(40, ' ') << "Importiert" << std::string(910, ' ');
  }
  bool gesehen = false;
  // Two modal dialogs follow each other here. This step runs in the file dialog and queues the
  // next one for the page dialog.
  Dann([this, quelle, &gesehen] {
    auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    gesehen = true;
    // This is the object name of the input line in Qt's own file dialog. A native system dialog
    // has no such child to find.
    auto* name = dlg->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->setText(QString::fromStdString((quelle / "s.bin").string()));
    // Queued before the file dialog is accepted, so that it fires once the next modal dialog runs
    // its event loop.
    Dann([this] {
      Dlg().NrEdit()->setText("400");
      Dlg().OKBtn()->click();
    });
    // accept() is protected in QFileDialog but public in QDialog. The call through the base is
    // virtual and still runs the file dialog's own checks.
    static_cast<QDialog*>(dlg)->accept();  // as the OK button does
  });
  form_->Aktion("PgImportBIN")->trigger();
  // Guards against a run in which the queued steps never met a file dialog.
  EXPECT_TRUE(gesehen);
  EXPECT_EQ(editor_.Sektion.AsciiPath, quelle.string() + "/");
  EXPECT_EQ(editor_.Anzeige().Tafel.key(), MakePageKey(400, 1));
}

TEST_F(PageNewDlgTest, FolderImportAsksBeforeEmptyingTheFile) {
  const fs::path quelle = ordner_.pfad() / "tratec";
  fs::create_directories(quelle);
  {
    std::ofstream out(quelle / "a.vts", std::ios::binary);
    // The length is given because the data contains zero bytes, and a plain C string would end at
    // the first one.
    out << std::string("\x03\x10\x00\x00\x00\x00\x00", 7);
  }
  Dlg().DateiWaehlen = [&](const QString& titel, const QString& filter, const QString&, bool ohnePruefung) {
    EXPECT_EQ(titel, QString::fromStdString(texts::GetLangText(72)) + "\"Tratec\"");
    EXPECT_TRUE(filter.contains("*.vts"));
    EXPECT_TRUE(ohnePruefung);  // a name typed in the folder need not exist
    // No file of this name exists in the folder. The import works from the folder, where it finds
    // a.vts.
    return TPageNewDlg::Auswahl{quelle / "egal", quelle};
  };
  std::vector<std::string> fragen;
  bool antwort = false;
  // Captures the answer by reference, so the same callback refuses the first import and allows the
  // second.
  Dlg().LeerenFragen = [&](const std::string& f) {
    fragen.push_back(f);
    return antwort;
  };
  form_->Aktion("PgImportTratec")->trigger();
  ASSERT_EQ(fragen.size(), 1u);
  EXPECT_EQ(fragen[0], kLeerenFrage);
  EXPECT_EQ(Seiten().size(), 4u);  // Cancel: the file is as it was
  antwort = true;
  form_->Aktion("PgImportTratec")->trigger();
  // The four old pages are gone and only the imported one is left, so the import replaces the
  // content and does not add to it.
  EXPECT_EQ(Seiten(), (std::vector<PageKey>{MakePageKey(310, 0)}));
  EXPECT_EQ(editor_.Anzeige().Tafel.key(), MakePageKey(310, 0));
}

TEST_F(PageNewDlgTest, ClipboardImportAndMenuStateFollowTheFile) {
  // Supplies the text directly, so the test does not depend on what the system clipboard holds.
  Dlg().AblageText = [] { return std::optional<std::string>("Aus der Ablage"); };
  Dann([this] {
    TPageNewDlg& d = Dlg();
    EXPECT_EQ(d.windowTitle(), QString::fromStdString(texts::GetLangText(73)));
    EXPECT_EQ(d.TitelEdit()->text(), "ClipBoard");
    d.NrEdit()->setText("450");
    d.OKBtn()->click();
  });
  form_->Aktion("PgImportClipbrd")->trigger();
  // Number 450 was entered without a sub-page and became sub-page 1, as with the binary import.
  EXPECT_EQ(editor_.Anzeige().Tafel.key(), MakePageKey(450, 1));
  EXPECT_EQ(TitelText(editor_.Anzeige().Tafel.Titel), "ClipBoard");

  QAction* menu = form_->Aktion("PgImportMenu");
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->isEnabled());
  ASSERT_TRUE(editor_.CloseCurrentFile());
  // Closing alone is followed by switching to the untitled state, and the import menu is checked
  // only after both.
  editor_.ShowUntitled();
  EXPECT_FALSE(menu->isEnabled());
  QAction* block = form_->Aktion("TafelnItem");
  ASSERT_NE(block, nullptr);
  EXPECT_FALSE(block->isVisible());
}

}  // namespace
}  // namespace kavro::teletext::editor
