// The print and movie commands of the main window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTimer>

#include "teletext/editor/ui/DruckForm.h"
#include "teletext/editor/ui/MainForm.h"
#include "tests/teletext/editor/DruckSeiten.h"
#include "tests/teletext/editor/SeitenDateien.h"

namespace kavro::teletext::editor {
namespace {

namespace fs = std::filesystem;

// Opens the print and movie windows for real and closes them at once. `geoeffnet_` collects their
// object names, which shows which windows came up and in what order.
class DruckMovieMenueTest : public ::testing::Test {
 protected:
  DruckMovieMenueTest()
      : ordner_("kavro_druckmenue"), editor_(fs::path(KAVRO_BIN_DIR) / "App" / "ZT.FON", ordner_.pfad()) {
    editor_.Meldung = [](const std::string&, bool) {};
    test::DruckSeiten(ordner_.pfad() / "KavroPage" / "DRUCK.ZTW", 4);
  }
  // Closes the next modal window as soon as it runs; records its name.
  void SchliessenWennOffen() {
    // Serves a single window and has to be called before each command, since the command blocks
    // until its window closes. If no modal window is open when it fires, nothing is recorded and
    // the comparison in the test fails.
    QTimer::singleShot(0, [this] {
      if (QWidget* w = QApplication::activeModalWidget()) {
        geoeffnet_.push_back(w->objectName().toStdString());
        static_cast<QDialog*>(w)->reject();
      }
    });
  }

  test::EditorOrdner ordner_;
  TEditor editor_;
  std::vector<std::string> geoeffnet_;
};

TEST_F(DruckMovieMenueTest, CommandsNeedAnOpenFile) {
  // The main window is built while no file is open, and the editor opens the file afterwards, so
  // the commands must follow the editor's state.
  TMainForm form(editor_);
  EXPECT_FALSE(form.Aktion("DruckItem")->isEnabled());
  EXPECT_FALSE(form.Aktion("MovieItem")->isEnabled());
  EXPECT_EQ(form.Aktion("DruckItem")->shortcut(), QKeySequence("Ctrl+P"));
  ASSERT_TRUE(editor_.OeffnenName("DRUCK.ZTW").ok());
  EXPECT_TRUE(form.Aktion("DruckItem")->isEnabled());
  EXPECT_TRUE(form.Aktion("MovieItem")->isEnabled());

  SchliessenWennOffen();
  form.Aktion("MovieItem")->trigger();
  SchliessenWennOffen();
  form.Aktion("DruckItem")->trigger();
  // The exact list shows that each command opened one window, its own.
  EXPECT_EQ(geoeffnet_, (std::vector<std::string>{"TMovieDlg", "TDruck"}));
  // Their places are kept for the settings.
  EXPECT_NE(editor_.Sektion.Positionen[WMovie], 0);
  EXPECT_NE(editor_.Sektion.Positionen[WPrn], 0);
}

TEST_F(DruckMovieMenueTest, PrintingKeepsWhatWasTypedOnTheCurrentPage) {
  ASSERT_TRUE(editor_.OeffnenName("DRUCK.ZTW").ok());
  TTafelAnzeige& a = editor_.Anzeige();
  // The print module goes through the marked pages, so the current entry has to be restored
  // afterwards. Entry 2 differs from the first page, where a lost position might go unnoticed.
  a.GotoEntry(2);
  a.Mark(0);
  for (char c : std::string("Neu")) editor_.PageBoxKey(static_cast<std::uint8_t>(c));
  // Reads the first 40 cells of the page as text.
  auto zeile = [&a] {
    std::string z;
    for (int i = 0; i < 40; ++i) z += static_cast<char>(a.Zellen[static_cast<std::size_t>(i)].Zeichen);
    return z;
  };
  // Makes sure that the typing reached the page before printing; otherwise the last check would
  // not be about printing.
  ASSERT_NE(zeile().find("Neu"), std::string::npos);
  SchliessenWennOffen();
  DruckModulAusfuehren(editor_, nullptr);
  EXPECT_EQ(geoeffnet_, std::vector<std::string>{"TDruck"});
  EXPECT_EQ(a.AktEintrag, 2);
  // The page was loaded again from the file and still holds the typing.
  EXPECT_NE(zeile().find("Neu"), std::string::npos) << zeile();
}

}  // namespace
}  // namespace kavro::teletext::editor
