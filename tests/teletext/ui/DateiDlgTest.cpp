/*
 * Drives the file dialog through its real widgets, in a scratch folder with two one-page files and
 * a blank template. The calls that open the dialog block until it closes, so a test first queues
 * its clicks with whenShown and then makes the call; the clicks run inside the dialog's own event
 * loop. Where a test expects messages or questions, it installs a callback that notes the text in
 * meldungen_ and returns a prepared answer. The outcome is read from return values, the noted
 * texts and the files on disk.
 */
#include "teletext/ui/DateiDlg.h"
#include "common/texts/Language.h"
#include "support/QtTestAnwendung.h"
#include "teletext/ZtTexte.h"
#include "tests/teletext/SchreibGrenze.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <iterator>
#include <optional>
#include "support/TestOrdnerPfad.h"

namespace kavro::teletext {
namespace {

namespace fs = std::filesystem;

class DateiDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testsupport::TestOrdnerPfad("kavro_dlg_");
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "KavroPage");
    for (const char* n : {"alpha.ZTW", "beta.ZTW"}) page(dir_ / "KavroPage" / n, 100);
    // The template lies beside KavroPage, not in it, so the dialog lists two files.
    page(dir_ / kLeerVorlage, 100);
  }
  void TearDown() override { fs::remove_all(dir_); }

  static void page(const fs::path& p, std::uint16_t nr) {
    TafelSatz s;
    s.TafelNr = nr;
    const auto b = WriteTafelSatz(s);
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
  }

  // Runs `act` once the dialog is shown.
  static void whenShown(TDateiDlg& dlg, std::function<void()> act) {
    // A zero timer fires once an event loop runs, here the one inside the blocking dialog call, so
    // it has to be queued before that call. As the context object, the dialog also cancels the
    // timer if it is destroyed first.
    QTimer::singleShot(0, &dlg, std::move(act));
  }

  fs::path dir_;
  std::vector<QString> meldungen_;
  // Gives the same answer to messages and questions alike, since the callback ignores the Art. It
  // captures the fixture and must not outlive it.
  TDateiDlg::Meldung antworte(TDateiDlg::Antwort a) {
    return [this, a](TDateiDlg::Art, const QString& t, const QString&) {
      meldungen_.push_back(t);
      return a;
    };
  }
};

// The dialog's buttons speak the session's language.
TEST_F(DateiDlgTest, ButtonsSpeakTheSessionsLanguage) {
  // The language setting outlives the dialogs, so the old value is kept and put back for the tests
  // that follow.
  const int war = texts::UiSprache();
  struct Fall {
    int sprache;
    const char* neu;
    const char* abbrechen;
  };
  for (const Fall& f : {Fall{0, "&Neu", "Abbrechen"}, Fall{1, "&New", "Cancel"}}) {
    texts::UiSpracheSetzen(f.sprache);
    TDateiDlg dlg(dir_ / "KavroPage");
    EXPECT_EQ(dlg.NeuBtn()->text(), f.neu) << f.sprache;
    auto* abbrechen = dlg.findChild<QPushButton*>("CancelBtn");
    ASSERT_NE(abbrechen, nullptr);
    EXPECT_EQ(abbrechen->text(), f.abbrechen) << f.sprache;
  }
  texts::UiSpracheSetzen(war);
}

TEST_F(DateiDlgTest, OpenPicksTheClickedFile) {
  TDateiDlg dlg(dir_ / "KavroPage");
  whenShown(dlg, [&] {
    ASSERT_EQ(dlg.OpenBox()->count(), 2);
    EXPECT_TRUE(dlg.NeuBtn()->isVisible());
    auto* item = dlg.OpenBox()->item(1);
    dlg.OpenBox()->setCurrentItem(item);
    // An item view takes mouse events on its viewport, and visualItemRect is in viewport
    // coordinates, so the click goes there and not to the list widget itself.
    QTest::mouseClick(dlg.OpenBox()->viewport(), Qt::LeftButton, {},
                      dlg.OpenBox()->visualItemRect(item).center());
    EXPECT_EQ(dlg.FileEdit()->text(), "beta.ZTW");
    QTest::mouseClick(dlg.OkBtn(), Qt::LeftButton);
  });
  ASSERT_TRUE(dlg.OpenFile(false));
  EXPECT_EQ(dlg.GewaehlteDatei(), dir_ / "KavroPage" / "beta.ZTW");
  EXPECT_EQ(dlg.MerkName(), "beta");
}

TEST_F(DateiDlgTest, BadNameKeepsDialogOpenUntilCancel) {
  TDateiDlg dlg(dir_ / "KavroPage");
  dlg.SetMeldung(antworte(TDateiDlg::Antwort::Ok));
  whenShown(dlg, [&] {
    dlg.FileEdit()->setText("gibtsnicht");
    QTest::mouseClick(dlg.OkBtn(), Qt::LeftButton);
    EXPECT_TRUE(dlg.isVisible());  // OK on the message keeps the dialog
    // The answer is swapped while the dialog is still running: Ok kept it open after the first bad
    // name, Abbrechen now ends it, and OpenFile returns false.
    dlg.SetMeldung(antworte(TDateiDlg::Antwort::Abbrechen));
    dlg.FileEdit()->setText("*.ztw");
    QTest::mouseClick(dlg.OkBtn(), Qt::LeftButton);
  });
  EXPECT_FALSE(dlg.OpenFile(false));
  ASSERT_EQ(meldungen_.size(), 2u);
  // The name was typed without an extension, so the message shows that .ZTW was added before the
  // file was looked for.
  EXPECT_TRUE(meldungen_[0].contains("gibtsnicht.ZTW"));
}

TEST_F(DateiDlgTest, NewStartsTheScratchFileFromTheTemplate) {
  TDateiDlg dlg(dir_ / "KavroPage");
  TTafelDatei datei;
  datei.SeitenOrdner = dir_ / "KavroPage";
  whenShown(dlg, [&] { QTest::mouseClick(dlg.NeuBtn(), Qt::LeftButton); });
  // OpenFromDialog runs the dialog itself, so the click on New is already queued. The clicked
  // button leads to the scratch file and not to one of the listed pages.
  auto r = OpenFromDialog(datei, dlg, false, dir_ / kLeerVorlage);
  ASSERT_TRUE(r.ok()) << r.error().text;
  EXPECT_EQ(datei.DateiName, kScratchName);
  EXPECT_EQ(dlg.MerkName(), "NoName");
  datei.Close();
}

TEST_F(DateiDlgTest, SaveAsNamesWhyItFailedAndOnlyANoToOverwritingIsSilent) {
  // Each case: the name typed, the answer to the questions, a write limit
  // (a full disk) or a holder of the target, and the start of the one
  // message expected ("" for none).
  struct Fall {
    const char* name;
    TDateiDlg::Antwort antwort;
    bool vollePlatte;
    bool zielGehalten;
    std::string meldung;
    bool gespeichert;
  };
  // The one case that saves stands last because it leaves gamma.ZTW in the shared folder. The
  // first case needs that name to be free: it expects a copy error without an overwrite question,
  // and no file afterwards.
  const Fall faelle[] = {
      {"gamma", TDateiDlg::Antwort::Ok, true, false, "FileCopy-Error: ", false},
      {"beta", TDateiDlg::Antwort::Ja, true, false, "FileCopy-Error: ", false},
      {"beta", TDateiDlg::Antwort::Abbrechen, false, false, "", false},
      {"beta", TDateiDlg::Antwort::Ok, false, true, ZtText(textnr::ExistiertInBenutzung, "beta.ZTW"), false},
      {"gamma", TDateiDlg::Antwort::Ok, false, false, "", true},
  };
  const fs::path quelle = dir_ / "KavroPage" / "alpha.ZTW";
  for (const Fall& f : faelle) {
    meldungen_.clear();
    TDateiDlg dlg(dir_ / "KavroPage");
    dlg.SetMeldung([&](TDateiDlg::Art art, const QString& t, const QString&) {
      meldungen_.push_back(t);
      // The overwrite question is answered as the case says; a message with OK.
      return art == TDateiDlg::Art::Frage ? f.antwort : TDateiDlg::Antwort::Ok;
    });
    // Optional, so that a second holder of beta.ZTW exists only in the case that asks for one.
    std::optional<TTafelDatei> halter;
    if (f.zielGehalten) {
      halter.emplace();
      halter->SeitenOrdner = dir_ / "KavroPage";
      ASSERT_TRUE(halter->Open("beta.ZTW", true, false).ok());
    }
    // The bytes are taken before the dialog runs, so that a target cut short or half overwritten
    // shows up in the comparison at the end.
    const std::string betaVorher = [&] {
      std::ifstream in(dir_ / "KavroPage" / "beta.ZTW", std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    whenShown(dlg, [&] {
      dlg.FileEdit()->setText(f.name);
      QTest::mouseClick(dlg.OkBtn(), Qt::LeftButton);
    });
    bool ok = false;
    {
      // The limit lives in this inner block, around the save alone, so that it does not reach the
      // checks below.
      std::optional<test::SchreibGrenze> grenze;
      if (f.vollePlatte) grenze.emplace(100);
      ok = dlg.SaveFileAs(quelle, 250);
    }
    // Lets go of beta.ZTW before the file is read back.
    halter.reset();
    EXPECT_EQ(ok, f.gespeichert) << f.name;
    // The last message counts, not the first: with beta, Ja and a full disk, the overwrite
    // question comes first and the copy error after it.
    const QString letzte = meldungen_.empty() ? QString() : meldungen_.back();
    if (f.meldung.empty()) {
      // Only the overwrite question itself, if any, was shown.
      EXPECT_TRUE(letzte.isEmpty() || letzte == QString::fromStdString(ZtText(textnr::ExistiertUeberschreiben, "beta.ZTW")))
          << f.name << ": " << letzte.toStdString();
    } else {
      EXPECT_TRUE(letzte.startsWith(QString::fromStdString(f.meldung))) << f.name << ": " << letzte.toStdString();
    }
    // A target that was not saved stays as it was.
    std::ifstream in(dir_ / "KavroPage" / "beta.ZTW", std::ios::binary);
    // Holds for every case, the successful one too, because that one writes gamma.ZTW and leaves
    // beta.ZTW alone.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), betaVorher) << f.name;
    EXPECT_EQ(fs::exists(dir_ / "KavroPage" / "gamma.ZTW"), f.gespeichert) << f.name;
  }
}

TEST_F(DateiDlgTest, DeleteAsksThenDeletes) {
  TDateiDlg dlg(dir_ / "KavroPage");
  dlg.SetMeldung(antworte(TDateiDlg::Antwort::Ja));
  whenShown(dlg, [&] {
    EXPECT_FALSE(dlg.NeuBtn()->isVisible());
    // Deleting goes by the selection in the list, so no name is typed here. Item 0 is alpha.ZTW.
    dlg.OpenBox()->item(0)->setSelected(true);
    QTest::mouseClick(dlg.OkBtn(), Qt::LeftButton);
  });
  dlg.DeleteFiles();
  EXPECT_FALSE(fs::exists(dir_ / "KavroPage" / "alpha.ZTW"));
  EXPECT_TRUE(fs::exists(dir_ / "KavroPage" / "beta.ZTW"));
  // One selected file gives one question, and a successful deletion adds no message.
  EXPECT_EQ(meldungen_.size(), 1u);
}

TEST_F(DateiDlgTest, ReorganizeRunsOnTheChosenFile) {
  TDateiDlg dlg(dir_ / "KavroPage");
  dlg.SetMeldung(antworte(TDateiDlg::Antwort::Ok));
  whenShown(dlg, [&] {
    dlg.FileEdit()->setText("beta");
    QTest::mouseClick(dlg.OkBtn(), Qt::LeftButton);
  });
  EXPECT_TRUE(dlg.ReorganizeFile());
  // The backup beside beta.ZTW shows that the job really ran on the chosen file, and not just that
  // the dialog closed with OK.
  EXPECT_TRUE(fs::exists(dir_ / "KavroPage" / "beta.BAK"));
  EXPECT_TRUE(meldungen_.empty());
}

}  // namespace
}  // namespace kavro::teletext

// Widgets need a running QApplication, which the stock gtest main does not create, so the tests
// start through this helper.
int main(int argc, char** argv) { return kavro::testsupport::QtTestsAusfuehren(argc, argv); }
