// KavroPage started as a process in an installation-like folder: the folder
// holds the teletext font, the empty template and the page folder.
#include <gtest/gtest.h>
#include <signal.h>

#include <QApplication>
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "apps/KavroPage/EditorStart.h"
#include "platform/FileLock.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/Process.h"
#include "tests/teletext/editor/SeitenDateien.h"
#include "support/QtTestAnwendung.h"

namespace kavro::kavropage {
namespace {

namespace fs = std::filesystem;
using teletext::MakePageKey;

class KavroPageStart : public ::testing::Test {
 protected:
  KavroPageStart() : ordner_("kavro_pagestart") {
    fs::create_directories(ordner_.pfad() / "run");
    ::setenv("XDG_RUNTIME_DIR", (ordner_.pfad() / "run").c_str(), 1);
    fs::create_symlink(fs::path(KAVRO_BIN_DIR) / "App" / "ZT.FON", ordner_.pfad() / "ZT.FON");
    ini_ = ordner_.pfad() / "geraet.ini";
    platform::IniFile ini(ini_);
    EXPECT_TRUE(ini.writeString("Transmit", "Senden", "news.ztw+wetter.ztw").ok());
    EXPECT_TRUE(ini.writeInteger("EDITOR", "PgCnt", 300).ok());
    EXPECT_TRUE(ini.writeInteger(teletext::editor::kSektion, "UndoSize", 40).ok());
    teletext::test::EditorOrdner::SeitenDatei(ordner_.pfad() / "KavroPage" / "NEWS.ZTW",
                                              {MakePageKey(100, 0), MakePageKey(999, 0)});
  }

  platform::Result<platform::ProcessResult> Lauf(const std::vector<std::string>& args) {
    platform::RunOptions o;
    o.timeout = std::chrono::seconds(30);
    o.workDir = ordner_.pfad();
    o.pump = [] { QCoreApplication::processEvents(); };
    return platform::runProcess(KAVROPAGE_PROGRAMM, args, o);
  }

  teletext::test::EditorOrdner ordner_;
  fs::path ini_;
};

TEST_F(KavroPageStart, RunsWithTheGivenIniWritesSettingsOnCloseAndStaysSingle) {
  auto pid = platform::startDetached(KAVROPAGE_PROGRAMM, {"/I:" + ini_.string()}, ordner_.pfad());
  ASSERT_TRUE(pid.ok()) << pid.error().text;
  common::ui::EinzelInstanz pruefer(kAnwendungsTitel);
  for (int i = 0; i < 2000 && !fs::exists(pruefer.sockelPfad()); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(fs::exists(pruefer.sockelPfad()));

  // A second start asks the first to come to the front and ends.
  auto zweiter = Lauf({"/I:" + ini_.string()});
  ASSERT_TRUE(zweiter.ok()) << zweiter.error().text;
  EXPECT_FALSE(zweiter->timedOut);
  EXPECT_EQ(zweiter->exitCode, 0);
  EXPECT_TRUE(platform::processRunning(pid.value()));

  ::kill(pid.value(), SIGTERM);
  for (int i = 0; i < 2000 && platform::processRunning(pid.value()); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_FALSE(platform::processRunning(pid.value()));

  platform::IniFile ini(ini_);
  EXPECT_EQ(ini.readInteger(teletext::editor::kSektion, "Version"), 713);
  EXPECT_EQ(ini.readInteger(teletext::editor::kSektion, "UndoSize"), 32);
  // Open mode 1 opened the merge formula's first file; closing it made it the last file.
  EXPECT_EQ(ini.readString(teletext::editor::kSektion, "AutoOpen"), "NEWS.ZTW");
  EXPECT_EQ(ini.readInteger("Transmit", "FlofDef"), 1);
  EXPECT_EQ(ini.readInteger("Transmit", "FlofDefR"), 1);
  ASSERT_TRUE(fs::exists(ordner_.pfad() / "KavroPage.CNF"));
  EXPECT_EQ(fs::file_size(ordner_.pfad() / "KavroPage.CNF"), 4108u);
}

TEST_F(KavroPageStart, ACloseRequestEndsTheRunningEditorAsAUserCloseWould) {
  // Nobody runs yet: nobody answers.
  EXPECT_FALSE(common::ui::EinzelInstanz::InstanzSchliessen(kAnwendungsTitel, 300));

  auto pid = platform::startDetached(KAVROPAGE_PROGRAMM, {"/I:" + ini_.string()}, ordner_.pfad());
  ASSERT_TRUE(pid.ok()) << pid.error().text;
  common::ui::EinzelInstanz pruefer(kAnwendungsTitel);
  for (int i = 0; i < 2000 && !fs::exists(pruefer.sockelPfad()); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(common::ui::EinzelInstanz::AnwendungsFensterSuchen("kavropage"));

  EXPECT_TRUE(common::ui::EinzelInstanz::InstanzSchliessen("KAVROPAGE"));
  for (int i = 0; i < 2000 && platform::processRunning(pid.value()); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_FALSE(platform::processRunning(pid.value()));
  EXPECT_FALSE(common::ui::EinzelInstanz::AnwendungsFensterSuchen(kAnwendungsTitel));
  // The window closed in order: its settings were written.
  EXPECT_EQ(platform::IniFile(ini_).readString(teletext::editor::kSektion, "AutoOpen"), "NEWS.ZTW");
}

// Each request to end (a kill, Ctrl+C, a closed terminal or a logout) ends
// the editor as its own close does: the close writes the settings (and
// saves the open page); none of them kills it outright.
TEST_F(KavroPageStart, EveryTerminationSignalEndsTheEditorAsItsClose) {
  for (const int signal : {SIGHUP, SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    // The settings as the close does not leave them: only the close writes them.
    (void)platform::IniFile(ini_).deleteKey(teletext::editor::kSektion, "Version");
    ASSERT_TRUE(platform::IniFile(ini_).writeInteger(teletext::editor::kSektion, "UndoSize", 40).ok());
    auto pid = platform::startDetached(KAVROPAGE_PROGRAMM, {"/I:" + ini_.string()}, ordner_.pfad());
    ASSERT_TRUE(pid.ok()) << pid.error().text;
    // Up with its window: a second start finds it answering from its event loop.
    common::ui::EinzelInstanz pruefer(kAnwendungsTitel);
    for (int i = 0; i < 2000 && !fs::exists(pruefer.sockelPfad()); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    auto zweiter = Lauf({"/I:" + ini_.string()});
    ASSERT_TRUE(zweiter.ok()) << zweiter.error().text;
    ASSERT_EQ(zweiter->exitCode, 0);
    ::kill(pid.value(), signal);
    for (int i = 0; i < 2000 && platform::processRunning(pid.value()); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_FALSE(platform::processRunning(pid.value()));
    const platform::IniFile ini(ini_);
    EXPECT_EQ(ini.readInteger(teletext::editor::kSektion, "Version"), 713);
    EXPECT_EQ(ini.readInteger(teletext::editor::kSektion, "UndoSize"), 32);
  }
}

// Started by hand in the folder that holds it ("./KavroPage" in App/bin),
// the editor works in its App folder: the page folder, the font and its
// settings file are the installation's, and nothing takes the program's place.
TEST_F(KavroPageStart, StartedByHandFromAppBinWorksInItsAppFolder) {
  const fs::path app = ordner_.pfad() / "inst" / "App";
  fs::create_directories(app / "bin");
  fs::create_directories(app / "KavroPage");
  fs::create_symlink(KAVROPAGE_PROGRAMM, app / "bin" / "KavroPage");
  fs::create_symlink(fs::path(KAVRO_BIN_DIR) / "App" / "ZT.FON", app / "ZT.FON");
  teletext::test::EditorOrdner::SeitenDatei(app / "KavroPage" / "NEWS.ZTW", {MakePageKey(100, 0), MakePageKey(999, 0)});
  auto pid = platform::startDetached(app / "bin" / "KavroPage", {"/I:" + ini_.string()}, app / "bin");
  ASSERT_TRUE(pid.ok()) << pid.error().text;
  common::ui::EinzelInstanz pruefer(kAnwendungsTitel);
  for (int i = 0; i < 2000 && !fs::exists(pruefer.sockelPfad()) && platform::processRunning(pid.value()); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(fs::exists(pruefer.sockelPfad())) << "the editor did not come up";
  // Up with its window: a second start finds it answering from its event loop.
  auto zweiter = Lauf({"/I:" + ini_.string()});
  ASSERT_TRUE(zweiter.ok()) << zweiter.error().text;
  ASSERT_EQ(zweiter->exitCode, 0);
  ::kill(pid.value(), SIGTERM);
  for (int i = 0; i < 2000 && platform::processRunning(pid.value()); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_FALSE(platform::processRunning(pid.value()));
  // It opened the installation's page file and wrote its settings beside it.
  EXPECT_EQ(platform::IniFile(ini_).readString(teletext::editor::kSektion, "AutoOpen"), "NEWS.ZTW");
  EXPECT_TRUE(fs::exists(app / "KavroPage.CNF"));
  EXPECT_TRUE(fs::is_symlink(app / "bin" / "KavroPage"));
  EXPECT_FALSE(fs::exists(app / "bin" / "KavroPage.CNF"));
}

// A session whose file size is limited ("ulimit -f", a quota) meets the
// limit as a full disk: the editor's close, whose writes cross it, ends the
// editor in order and leaves the page file whole, instead of the editor
// being killed by the limit's signal.
TEST_F(KavroPageStart, AFileSizeLimitFailsTheWritesAndDoesNotKillTheEditor) {
  const fs::path seiten = ordner_.pfad() / "KavroPage" / "NEWS.ZTW";
  const auto vorher = platform::readFile(seiten);
  ASSERT_TRUE(vorher.ok());
  ASSERT_GT(vorher->size(), 1000u);
  common::ui::EinzelInstanz pruefer(kAnwendungsTitel);
  std::atomic<bool> beenden{false};
  platform::RunOptions o;
  o.timeout = std::chrono::seconds(60);
  o.workDir = ordner_.pfad();
  o.askToEnd = &beenden;
  // Asked to end once its window is up: the close saves the open page.
  o.pump = [&] {
    QCoreApplication::processEvents();
    if (fs::exists(pruefer.sockelPfad())) beenden = true;
  };
  auto lauf = platform::runProcess("prlimit", {"--fsize=1000", "--", KAVROPAGE_PROGRAMM, "/I:" + ini_.string(),
                                               "/O:NEWS.ZTW"},
                                   o);
  ASSERT_TRUE(lauf.ok()) << lauf.error().text;
  EXPECT_TRUE(beenden.load()) << "the editor did not come up";
  EXPECT_FALSE(lauf->timedOut);
  EXPECT_NE(lauf->exitCode, 128 + SIGXFSZ) << "killed by the file size limit";
  EXPECT_LT(lauf->exitCode, 128) << lauf->err << lauf->out;
  // The file keeps its pages: nothing was cut off or added.
  EXPECT_EQ(fs::file_size(seiten), vorher->size());
}

// A second start whose first instance is stuck says so in the language the
// session is set to, not in the system's.
TEST_F(KavroPageStart, TheNoAnswerBoxSpeaksTheSessionsLanguage) {
  struct Fall {
    int sprache;
    const char* worte;
  };
  for (const Fall& f : {Fall{0, "KavroPage l\u00e4uft bereits, antwortet aber nicht."},
                        Fall{1, "KavroPage is already running but does not respond."}}) {
    ASSERT_TRUE(platform::IniFile(ini_).writeInteger("EDITOR", "Language", f.sprache).ok());
    EditorStart start(ordner_.pfad(), KAVRO_BIN_DIR, {"/I:" + ini_.string()});
    EXPECT_TRUE(start.keineAntwortText().startsWith(QString::fromUtf8(f.worte))) << start.keineAntwortText().toStdString();
  }
}

// A start clears the page folder of the temporary files and the empty
// index (made for a target's lock) that a killed editor left, and leaves the
// ones another editor is writing or holds, and every index with entries.
TEST_F(KavroPageStart, TheStartRemovesTheTempFilesOfDeadWritersOnly) {
  const fs::path seiten = ordner_.pfad() / "KavroPage";
  std::ofstream(seiten / ".work.ZTW.tmp-Xy12ab") << std::string(3000, 'w');
  std::ofstream(seiten / ".news.ZTW.tmp-Lebt01") << "being written";
  auto schreiber = platform::FileLock::tryLock(seiten / ".news.ZTW.tmp-Lebt01", platform::FileLock::Mode::Exclusive);
  ASSERT_TRUE(schreiber.ok()) << schreiber.error().text;
  std::ofstream(seiten / "WORK.IDW").flush();
  std::ofstream(seiten / "NoName.ID$").flush();
  std::ofstream(seiten / "HELD.IDW").flush();
  std::ofstream(seiten / "VOLL.IDW") << std::string(140, 'i');
  auto halter = platform::FileLock::tryLock(seiten / "HELD.IDW", platform::FileLock::Mode::Exclusive);
  ASSERT_TRUE(halter.ok()) << halter.error().text;
  EditorStart start(ordner_.pfad(), KAVRO_BIN_DIR, {"/I:" + ini_.string()});
  QString fehler;
  ASSERT_TRUE(start.formenErzeugen(fehler)) << fehler.toStdString();
  EXPECT_FALSE(fs::exists(seiten / ".work.ZTW.tmp-Xy12ab"));
  EXPECT_TRUE(fs::exists(seiten / ".news.ZTW.tmp-Lebt01"));
  EXPECT_TRUE(fs::exists(seiten / "NEWS.ZTW"));
  EXPECT_FALSE(fs::exists(seiten / "WORK.IDW"));
  EXPECT_FALSE(fs::exists(seiten / "NoName.ID$"));
  EXPECT_TRUE(fs::exists(seiten / "HELD.IDW"));
  EXPECT_EQ(fs::file_size(seiten / "VOLL.IDW"), 140u);
}

TEST_F(KavroPageStart, OpenArgumentAndEditorFolderFailure) {
  // "/O:" names the page file with any extension.
  EditorStart start(ordner_.pfad(), KAVRO_BIN_DIR, {"/I:" + ini_.string(), "/O:news.txt"});
  ASSERT_FALSE(start.zweiteInstanz());
  QString fehler;
  ASSERT_TRUE(start.formenErzeugen(fehler)) << fehler.toStdString();
  EXPECT_EQ(start.editor()->Anzeige().DateiName, "NEWS.ZTW");
  EXPECT_EQ(start.editor()->Optionen.PgCnt, 300);
  EXPECT_EQ(start.editor()->Undo().Tiefe(), 32);
  EXPECT_EQ(start.hauptfenster()->windowTitle(), "Kavro - Edit 7.13  [ NEWS ]");

  const fs::path kaputt = ordner_.pfad() / "kaputt";
  fs::create_directories(kaputt);
  std::ofstream(kaputt / "KavroPage") << "a file where the folder belongs";
  EditorStart zweite(kaputt, KAVRO_BIN_DIR, {"/I:" + ini_.string()});
  EXPECT_FALSE(zweite.formenErzeugen(fehler));
  EXPECT_EQ(fehler, "KavroPage-Path: no create!");
}

}  // namespace
}  // namespace kavro::kavropage

int main(int argc, char** argv) { return kavro::testsupport::QtTestsAusfuehren(argc, argv); }
