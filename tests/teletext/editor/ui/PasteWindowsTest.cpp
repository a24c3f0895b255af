#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>

#include "teletext/editor/ui/MainForm.h"
#include "tests/teletext/editor/SeitenDateien.h"
#include "tests/teletext/editor/ZeilenInhalt.h"

namespace kavro::teletext::editor {
namespace {

namespace fs = std::filesystem;

class PasteWindowsTest : public ::testing::Test {
 protected:
  PasteWindowsTest() : ordner_("kavro_pastewin"), editor_(fs::path(KAVRO_BIN_DIR) / "App" / "ZT.FON", ordner_.pfad()) {
    editor_.Meldung = [this](const std::string& t, bool) { meldungen_.push_back(t); };
    editor_.Frage = [](const std::string&) { return Antwort::Nein; };
    form_ = std::make_unique<TMainForm>(editor_);
    form_->NeueSeiteFragen = [] { return std::make_pair(MakePageKey(300, 0), std::string("Kurs")); };
    form_->show();
    form_->Aktion("FileNewItem")->trigger();
    form_->Aktion("PgInsItem")->trigger();
  }
  test::EditorOrdner ordner_;
  TEditor editor_;
  std::unique_ptr<TMainForm> form_;
  std::vector<std::string> meldungen_;
};

TEST_F(PasteWindowsTest, ClipboardTextIsTypedLineByLine) {
  ASSERT_EQ(editor_.Anzeige().Tafel.TafelNr, 300);
  struct Fall {
    const char* text;
    std::vector<std::string> zeilen;
  };
  const Fall faelle[] = {
      {"ab\ncd", {"ab", "cd"}},      // line ends of this system's clipboard
      {"ef\r\ngh", {"ef", "gh"}},    // and of Windows texts
      {"i\u2713j", {"i?j"}},         // a character the code page cannot hold
  };
  int zeile = 0;
  for (const Fall& f : faelle) {
    QGuiApplication::clipboard()->setText(QString::fromUtf8(f.text));
    // Entering the page box offers the paste now that the clipboard holds text.
    QFocusEvent fokus(QEvent::FocusIn);
    QApplication::sendEvent(form_->PageBox(), &fokus);
    ASSERT_TRUE(form_->Aktion("PasteWItem")->isEnabled());
    form_->Aktion("PasteWItem")->trigger();
    for (const std::string& z : f.zeilen) EXPECT_EQ(test::ZeilenInhalt(editor_.Anzeige().Zellen, zeile++), z) << f.text;
    // The next text starts on a new row.
    editor_.Engine().HandleKey(taste::Steuer(taste::Enter));
  }
  EXPECT_TRUE(meldungen_.empty());
}

}  // namespace
}  // namespace kavro::teletext::editor
