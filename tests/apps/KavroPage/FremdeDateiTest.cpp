// KavroPage against what another editor on the same installation holds open:
// a second KavroPage process (another operator, its own session) holds a page
// file or the untitled file, and every command of this editor that writes a
// file is pointed at it under each of its names. None writes it: each says
// " Datei: … existiert schon und ist in Benutzung!" and the held files keep
// every byte. And an editor left without a change, by its close or by a
// request to end, leaves its page file as it was.
#include <gtest/gtest.h>
#include <signal.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <map>
#include <random>

#include "apps/KavroPage/EditorStart.h"
#include "common/ui/EinzelInstanz.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/Process.h"
#include "support/QtTestAnwendung.h"
#include "support/TestFrist.h"
#include "teletext/DateiDlgLogik.h"
#include "teletext/SchreibZiel.h"
#include "teletext/TafelIndexDatei.h"
#include "teletext/ZtTexte.h"
#include "teletext/editor/ui/DruckForm.h"
#include "teletext/editor/ui/MainForm.h"
#include "tests/teletext/editor/SeitenDateien.h"

namespace kavro::kavropage {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using teletext::MakePageKey;

std::string Lesen(const fs::path& p) {
  auto r = platform::readFile(p);
  return r ? r.value() : std::string("<missing>");
}

// Where two files' bytes part (their sizes when one ends first), for a
// short message; empty when they are the same.
std::string Unterschied(const std::string& a, const std::string& b) {
  if (a == b) return {};
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return "sizes " + std::to_string(a.size()) + "/" + std::to_string(b.size()) + ", first difference at byte " +
         std::to_string(i);
}

// The files of a folder with their bytes; a link with where it points (a
// link that became a file differs).
std::map<std::string, std::string> Stand(const fs::path& ordner) {
  std::map<std::string, std::string> s;
  for (const auto& e : fs::directory_iterator(ordner)) {
    s[e.path().filename().string()] = e.is_symlink() ? "link to " + fs::read_symlink(e.path()).string() : Lesen(e.path());
  }
  return s;
}

// A second editor: KavroPage started in the installation with a session of
// its own (its own runtime folder, so it is not this session's instance).
class ZweiterEditor {
 public:
  ZweiterEditor(const fs::path& start, const std::string& name, const std::vector<std::string>& args)
      : lauf_(start / ("run-" + name)) {
    fs::create_directories(lauf_);
    fs::permissions(lauf_, fs::perms::owner_all, fs::perm_options::replace);
    ::setenv("XDG_RUNTIME_DIR", lauf_.c_str(), 1);
    auto pid = platform::startDetached(KAVROPAGE_PROGRAMM, args, start);
    EXPECT_TRUE(pid.ok()) << pid.error().text;
    if (pid) pid_ = pid.value();
  }
  ~ZweiterEditor() {
    if (pid_ > 0 && platform::processRunning(pid_)) platform::endDetached(pid_);
  }
  int Pid() const { return pid_; }
  const fs::path& Lauf() const { return lauf_; }
  // Up with its window: its single-instance socket answers.
  bool Bereit() {
    ::setenv("XDG_RUNTIME_DIR", lauf_.c_str(), 1);
    common::ui::EinzelInstanz pruefer(kAnwendungsTitel);
    return QTest::qWaitFor([&] { return fs::exists(pruefer.sockelPfad()) || !platform::processRunning(pid_); },
                           testsupport::FristMs(30s)) &&
           platform::processRunning(pid_);
  }
  bool Beendet() {
    return QTest::qWaitFor([&] { return !platform::processRunning(pid_); }, testsupport::FristMs(30s));
  }

 private:
  fs::path lauf_;
  int pid_ = -1;
};

class FremdeDateiTest : public ::testing::Test {
 protected:
  FremdeDateiTest() : ordner_("kavro_fremdedatei") {
    fs::create_symlink(fs::path(KAVRO_BIN_DIR) / "App" / "ZT.FON", ordner_.pfad() / "ZT.FON");
    ini_ = ordner_.pfad() / "geraet.ini";
    platform::IniFile ini(ini_);
    EXPECT_TRUE(ini.writeInteger("EDITOR", "PgCnt", 300).ok());
    EXPECT_TRUE(ini.writeInteger(teletext::editor::kSektion, "OpenMode", 0).ok());
  }
  ~FremdeDateiTest() override {
    if (alteLaufzeit_) ::setenv("XDG_RUNTIME_DIR", alteLaufzeit_->c_str(), 1);
    else ::unsetenv("XDG_RUNTIME_DIR");
  }

  fs::path Seiten(const std::string& name) const { return ordner_.pfad() / "KavroPage" / name; }

  std::optional<std::string> alteLaufzeit_ =
      std::getenv("XDG_RUNTIME_DIR") ? std::optional<std::string>(std::getenv("XDG_RUNTIME_DIR")) : std::nullopt;
  teletext::test::SettingsMerken merken_;
  teletext::test::EditorOrdner ordner_;
  fs::path ini_;
};

TEST_F(FremdeDateiTest, NoCommandWritesAFileAnotherEditorHolds) {
  using teletext::test::EditorOrdner;
  EditorOrdner::SeitenDatei(Seiten("RESCUED.ZTW"), {MakePageKey(100, 0), MakePageKey(150, 0), MakePageKey(555, 0),
                                                    MakePageKey(999, 0)});
  EditorOrdner::SeitenDatei(Seiten("NoName.ZT$"), {MakePageKey(100, 0), MakePageKey(321, 0), MakePageKey(999, 0)});
  EditorOrdner::SeitenDatei(Seiten("WORK.ZTW"), {MakePageKey(100, 0), MakePageKey(200, 0), MakePageKey(999, 0)});

  // One holds the named file, another its untitled file (opened at start).
  const fs::path iniUnbenannt = ordner_.pfad() / "unbenannt.ini";
  fs::copy_file(ini_, iniUnbenannt);
  ASSERT_TRUE(platform::IniFile(iniUnbenannt).writeString(teletext::editor::kSektion, "AutoOpen", "NoName.ZT$").ok());
  ZweiterEditor benannt(ordner_.pfad(), "benannt", {"/I:" + ini_.string(), "/O:RESCUED.ZTW"});
  ZweiterEditor unbenannt(ordner_.pfad(), "unbenannt", {"/I:" + iniUnbenannt.string()});
  ASSERT_TRUE(benannt.Bereit());
  ASSERT_TRUE(unbenannt.Bereit());
  ASSERT_TRUE(QTest::qWaitFor([&] { return teletext::ZielBelegt(Seiten("RESCUED.ZTW")); }, testsupport::FristMs(30s)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return teletext::ZielBelegt(Seiten("NoName.ZT$")); }, testsupport::FristMs(30s)));
  if (alteLaufzeit_) ::setenv("XDG_RUNTIME_DIR", alteLaufzeit_->c_str(), 1);

  // This operator's editor with its own file, as the program wires it.
  teletext::editor::TEditor editor(fs::path(KAVRO_BIN_DIR) / "App" / "ZT.FON", ordner_.pfad());
  std::vector<std::pair<std::string, bool>> meldungen;
  editor.Meldung = [&](const std::string& t, bool fehler) { meldungen.emplace_back(t, fehler); };
  editor.Frage = [](const std::string&) { return teletext::editor::Antwort::Nein; };
  teletext::editor::TMainForm form(editor);
  form.show();
  std::optional<fs::path> ziel;
  form.ExportDateiFragen = [&](const QString&, const QString&, const fs::path&) { return ziel; };
  form.SpeichernNachFragen = [&] { return ziel; };
  int fragen = 0;
  // An existing target that is not held would be asked about: none is here.
  form.DateiMeldung = [&](teletext::TDateiDlg::Art, const QString& t, const QString&) {
    meldungen.emplace_back(t.toStdString(), false);
    return teletext::TDateiDlg::Antwort::Ok;
  };
  editor.SpeichernAlsDialog = [&](const fs::path& aktuell) -> std::optional<std::string> {
    teletext::DateiDlgLogik logik(editor.SeitenOrdner());
    auto r = logik.SaveFileAs(aktuell, ziel->stem().string(), [&](const std::string&) {
      ++fragen;
      return true;
    });
    if (!r) {
      meldungen.emplace_back(r.error().text, r.error().code != teletext::textnr::ExistiertInBenutzung);
      return std::nullopt;
    }
    return r.value();
  };
  const auto drucken = [&] {
    teletext::editor::TDruck druck(editor, &form);
    druck.Drucker().setOutputFormat(QPrinter::PdfFormat);
    druck.PdfDateiFragen = [&] { return ziel; };
    druck.EinrichtenDialog = [](QPrinter&) { return true; };
    druck.Vorbereiten();
    druck.show();
    druck.PrnTab->setCurrentIndex(teletext::editor::TDruck::kTabListe);
    ASSERT_TRUE(druck.OKBtn->isEnabled());
    QTest::mouseClick(druck.OKBtn, Qt::LeftButton);
  };
  const auto reorganisieren = [&] {
    QTimer::singleShot(0, &form, [&] {
      auto* dlg = qobject_cast<teletext::TDateiDlg*>(QApplication::activeModalWidget());
      ASSERT_NE(dlg, nullptr);
      dlg->FileEdit()->setText(QString::fromStdString(ziel->stem().string()));
      QTest::mouseClick(dlg->OkBtn(), Qt::LeftButton);
    });
    form.Aktion("ReorgItem")->trigger();
  };
  const auto aktion = [&](const char* name) { return [&form, name] { form.Aktion(name)->trigger(); }; };

  struct Befehl {
    const char* name;
    std::function<void()> ausfuehren;
    bool jederName;  // any name; else a page file's name (".ZTW" is put on)
  };
  const Befehl befehle[] = {
      {"==> ASCII", aktion("ExpAscItem"), true},
      {"==> Kavro 5.xx", aktion("ExpZtyItem"), true},
      {"Druck-Modul to PDF", drucken, true},
      {"Speichern nach", aktion("SaveToItem"), false},
      {"Speichern als", aktion("FileSaveAsItem"), false},
      {"Reorganisieren", reorganisieren, false},
  };
  struct Ziel {
    const char* gewaehlt;
    const char* gehalten;  // the held file the refusal names
    bool seitenDatei;      // a page file's name: every command is pointed at it
  };
  const Ziel ziele[] = {
      {"RESCUED.ZTW", "RESCUED.ZTW", true},   {"rescued.ztw", "RESCUED.ZTW", true},
      {"Rescued.Ztw", "RESCUED.ZTW", true},   {"RESCUED.IDW", "RESCUED.IDW", false},
      {"NoName.ZT$", "NoName.ZT$", false},    {"noname.zt$", "NoName.ZT$", false},
      {"NONAME.ID$", "NoName.ID$", false},
      // Links: the file a link names is the one judged, and its index.
      {"link2.ZTW", "NoName.ZT$", true},      {"LINK3.ztw", "RESCUED.ZTW", true},
      {"link4.ZTW", "NoName.ID$", true},      {"index.txt", "RESCUED.IDW", false},
  };
  fs::create_symlink("NoName.ZT$", Seiten("link2.ZTW"));
  fs::create_symlink(Seiten("RESCUED.ZTW"), Seiten("link3.ZTW"));
  fs::create_symlink("NoName.ID$", Seiten("link4.ZTW"));
  fs::create_symlink("RESCUED.IDW", Seiten("index.txt"));
  const auto vorher = Stand(ordner_.pfad() / "KavroPage");
  ASSERT_EQ(vorher.count("RESCUED.IDW"), 1u);
  ASSERT_EQ(vorher.count("NoName.ID$"), 1u);
  for (const Befehl& b : befehle) {
    for (const Ziel& z : ziele) {
      if (!b.jederName && !z.seitenDatei) continue;
      SCOPED_TRACE(std::string(b.name) + " onto " + z.gewaehlt);
      if (!editor.DateiOffen()) {
        ASSERT_TRUE(editor.OeffnenName("WORK.ZTW").ok());
      }
      meldungen.clear();
      ziel = Seiten(z.gewaehlt);
      b.ausfuehren();
      ASSERT_EQ(meldungen.size(), 1u);
      EXPECT_EQ(meldungen[0].first, teletext::ZtText(teletext::textnr::ExistiertInBenutzung, z.gehalten));
      EXPECT_FALSE(meldungen[0].second) << "a notice, not an error";
      // Not a byte of the held files changed, and no file came beside them.
      auto nachher = Stand(ordner_.pfad() / "KavroPage");
      for (auto it = nachher.begin(); it != nachher.end();) it = it->first.rfind("WORK.", 0) == 0 ? nachher.erase(it) : std::next(it);
      auto erwartet = vorher;
      for (auto it = erwartet.begin(); it != erwartet.end();) it = it->first.rfind("WORK.", 0) == 0 ? erwartet.erase(it) : std::next(it);
      for (const auto& [name, inhalt] : erwartet) {
        EXPECT_EQ(nachher.count(name) ? Unterschied(nachher.at(name), inhalt) : "missing", "") << name;
      }
      for (const auto& [name, inhalt] : nachher) EXPECT_EQ(erwartet.count(name), 1u) << "new file " << name;
    }
  }
  EXPECT_EQ(fragen, 0);
  ASSERT_TRUE(editor.DateiOffen() || editor.OeffnenName("WORK.ZTW").ok());
  editor.CloseCurrentFile();

  // The holder goes on and ends in order: its file has its pages.
  ::kill(benannt.Pid(), SIGTERM);
  ASSERT_TRUE(benannt.Beendet());
  teletext::TTafelDatei d;
  ASSERT_TRUE(d.Open(Seiten("RESCUED.ZTW"), false, true).ok());
  EXPECT_EQ(d.TopEintrag, 4);
  EXPECT_EQ(Unterschied(Lesen(Seiten("RESCUED.ZTW")), vorher.at("RESCUED.ZTW")), "");
}

// A write through a link to a file nobody holds: the file the link names is
// replaced whole (its old index emptied), the link stays a link; a link to a
// file not there yet makes that file.
TEST_F(FremdeDateiTest, AWriteThroughALinkReplacesTheFileItNamesAndKeepsTheLink) {
  teletext::test::EditorOrdner::SeitenDatei(Seiten("FREI.ZTW"), {MakePageKey(100, 0), MakePageKey(999, 0)});
  ASSERT_TRUE(platform::writeFileAtomic(Seiten("FREI.IDW"), "index of the old pages").ok());
  fs::create_symlink("FREI.ZTW", Seiten("zeiger.ZTW"));
  fs::create_symlink("FEHLT.ZTW", Seiten("offen.ZTW"));
  const std::pair<const char*, const char*> faelle[] = {{"zeiger.ZTW", "FREI.ZTW"}, {"offen.ZTW", "FEHLT.ZTW"}};
  for (const auto& [link, datei] : faelle) {
    SCOPED_TRACE(link);
    {
      auto z = teletext::SchreibZiel::Nehmen(Seiten(link));
      ASSERT_TRUE(z.ok()) << z.error().text;
      EXPECT_EQ(z.value().Pfad(), Seiten(datei));
      ASSERT_TRUE(z.value().Schreiben(std::string("new bytes of ") + link).ok());
    }
    EXPECT_TRUE(fs::is_symlink(Seiten(link)));
    EXPECT_EQ(fs::read_symlink(Seiten(link)), fs::path(datei));
    EXPECT_EQ(Lesen(Seiten(datei)), std::string("new bytes of ") + link);
  }
  EXPECT_EQ(Lesen(Seiten("FREI.IDW")), "");
  // The lock was the named file's index: none came beside the links.
  EXPECT_FALSE(fs::exists(fs::symlink_status(Seiten("zeiger.IDW"))));
  EXPECT_FALSE(fs::exists(fs::symlink_status(Seiten("offen.IDW"))));
  EXPECT_FALSE(fs::exists(Seiten("FEHLT.IDW")));
}

// A page file of records another program wrote (their cells do not encode
// back to the same bytes), opened, looked through and left without a change:
// the editor's close and a request to end both leave its bytes and its time
// as they were; only its index is written.
TEST_F(FremdeDateiTest, AnEditorLeftWithoutAChangeLeavesItsPageFileAsItWas) {
  std::mt19937 zufall(511);
  std::string datei;
  for (std::uint16_t i = 0; i < 4; ++i) {
    teletext::TafelSatzBytes roh{};
    for (auto& b : roh) b = static_cast<std::uint8_t>(zufall());
    teletext::TafelSatz s = teletext::ReadTafelSatz(roh);
    s.Version = teletext::kVersionEditor;  // nothing to stamp on opening
    s.TafelNr = static_cast<std::uint16_t>(i == 0 ? 100 : i == 3 ? 999 : 200 + i);
    s.UnterNr = 0;
    s.Flags = 0;
    const auto b = teletext::WriteTafelSatz(s);
    datei.append(reinterpret_cast<const char*>(b.data()), b.size());
  }
  const fs::path seiten = Seiten("TTA.ztw");
  struct Fall {
    const char* was;
    std::function<void(ZweiterEditor&)> beenden;
  };
  const Fall faelle[] = {
      {"closed", [](ZweiterEditor& e) {
         ::setenv("XDG_RUNTIME_DIR", e.Lauf().c_str(), 1);
         EXPECT_TRUE(common::ui::EinzelInstanz::InstanzSchliessen(kAnwendungsTitel));
       }},
      {"SIGTERM", [](ZweiterEditor& e) { ::kill(e.Pid(), SIGTERM); }},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    {
      std::ofstream out(seiten, std::ios::binary | std::ios::trunc);
      out << datei;
    }
    fs::remove(teletext::IndexNameFor(seiten));
    // A time well before the run: a rewrite shows even within one clock tick.
    const auto zeit = fs::file_time_type::clock::now() - 1h;
    fs::last_write_time(seiten, zeit);
    ZweiterEditor e(ordner_.pfad(), f.was, {"/I:" + ini_.string(), "/O:TTA.ztw"});
    ASSERT_TRUE(e.Bereit());
    ASSERT_TRUE(QTest::qWaitFor([&] { return teletext::ZielBelegt(seiten); }, testsupport::FristMs(30s)));
    f.beenden(e);
    ASSERT_TRUE(e.Beendet());
    EXPECT_EQ(Unterschied(Lesen(seiten), datei), "");
    EXPECT_EQ(fs::last_write_time(seiten), zeit);
    // Its index was written for it on closing.
    EXPECT_TRUE(teletext::GueltigerIndex(teletext::IndexDateiVon(seiten), seiten, 4).has_value());
  }
}

}  // namespace
}  // namespace kavro::kavropage

int main(int argc, char** argv) { return kavro::testsupport::QtTestsAusfuehren(argc, argv); }
