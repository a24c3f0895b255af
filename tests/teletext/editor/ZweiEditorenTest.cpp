// Two editors on one installation (a shared page folder, two operators), each
// with its own page-file object and the real file locks: what one holds open
// the other never writes over, so the held file and the scratch file stay
// whole and the holder goes on working and closes cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>

#include "teletext/DateiDlgLogik.h"
#include "teletext/SeitenSperre.h"
#include "teletext/TafelIndexDatei.h"
#include "teletext/ZtTexte.h"
#include "teletext/editor/DateiImport.h"
#include "teletext/editor/Editor.h"
#include "tests/teletext/SchreibGrenze.h"
#include "tests/teletext/editor/SeitenDateien.h"

namespace kavro::teletext::editor {
namespace {

namespace fs = std::filesystem;

std::string Inhalt(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One operator's editor with its answers and what it was told.
struct Arbeitsplatz {
  explicit Arbeitsplatz(const fs::path& start) : editor(fs::path(KAVRO_BIN_DIR) / "App" / "ZT.FON", start) {
    editor.Optionen.PgCnt = 1024;
    editor.Meldung = [this](const std::string& t, bool) { meldungen.push_back(t); };
    editor.Beep = [this] { ++beeps; };
    editor.Frage = [](const std::string&) { return Antwort::Nein; };
    editor.Bestaetigen = [](const std::string&) { return true; };
  }
  void Tippen(const std::string& text) {
    for (char c : text) editor.PageBoxKey(static_cast<std::uint8_t>(c));
  }
  // The characters of the page shown.
  std::string SeitenText() const {
    std::string t;
    for (const TafelZelle& z : const_cast<TEditor&>(editor).Anzeige().Zellen) t += static_cast<char>(z.Zeichen);
    return t;
  }
  TEditor editor;
  std::vector<std::string> meldungen;
  int beeps = 0;
};

class ZweiEditorenTest : public ::testing::Test {
 protected:
  ZweiEditorenTest() : ordner_("kavro_zwei_editoren"), a_(ordner_.pfad()), b_(ordner_.pfad()) {}

  fs::path Seiten(const std::string& name) const { return ordner_.pfad() / "KavroPage" / name; }

  // The pages of a closed page file, read by the library alone; with
  // `indexPasst` its index file must be valid for it (the one its holder wrote on closing).
  std::vector<PageKey> SeitenVon(const fs::path& datei, bool indexPasst = false) {
    TTafelDatei d;
    EXPECT_TRUE(d.Open(datei, false, true).ok());
    std::vector<PageKey> keys;
    for (int i = 1; i <= d.TopEintrag; ++i) keys.push_back(MakePageKey(d.Index[i].TafelNr, d.Index[i].UnterNr));
    if (indexPasst) {
      EXPECT_TRUE(GueltigerIndex(IndexNameFor(datei), datei, d.SatzAnzahl).has_value()) << datei;
    }
    return keys;
  }

  test::SettingsMerken merken_;
  test::EditorOrdner ordner_;
  Arbeitsplatz a_;
  Arbeitsplatz b_;
};

TEST_F(ZweiEditorenTest, TheScratchFileOfOneIsNeverStartedAgainByTheOther) {
  // A starts an untitled file and works on it.
  ASSERT_TRUE(a_.editor.Neu().ok());
  ASSERT_TRUE(a_.editor.NeueTafel(MakePageKey(300, 0), "Wetter").ok());
  a_.Tippen("Sonnig");
  a_.editor.SeiteSpeichern();
  const fs::path scratch = Seiten(kScratchName);
  const std::string vorher = Inhalt(scratch);
  ASSERT_EQ(vorher.size(), 3u * kTafelSatzGroesse);

  // Every way B starts the scratch file is refused while A holds it: a new
  // file, and the imports of a page file and of an older one.
  fs::create_directories(ordner_.pfad() / "fremd");
  test::EditorOrdner::SeitenDatei(ordner_.pfad() / "fremd" / "QUELLE.ZTW", {MakePageKey(500, 0)});
  std::ofstream(ordner_.pfad() / "fremd" / "ALT.zty", std::ios::binary) << std::string(1935, '\0');
  struct Fall {
    const char* was;
    std::function<platform::Result<void>()> tun;
  };
  const Fall faelle[] = {
      {"new", [&] { return b_.editor.Neu(); }},
      {"import ZTW", [&] { return b_.editor.DateiImportieren(ordner_.pfad() / "fremd" / "QUELLE.ZTW"); }},
      {"import zty", [&] { return b_.editor.DateiImportieren(ordner_.pfad() / "fremd" / "ALT.zty"); }},
      {"scratch only", [&] { return InsScratch(ordner_.pfad() / "fremd" / "QUELLE.ZTW", ImportArt::Ztw,
                                               ordner_.pfad() / "KavroPage"); }},
  };
  for (const Fall& f : faelle) {
    auto r = f.tun();
    ASSERT_FALSE(r.ok()) << f.was;
    EXPECT_EQ(r.error().code, kavro::teletext::textnr::DateiInBenutzung) << f.was;
    EXPECT_FALSE(b_.editor.DateiOffen()) << f.was;
    EXPECT_EQ(Inhalt(scratch), vorher) << f.was;
  }
  EXPECT_EQ(b_.meldungen, std::vector<std::string>(3, ZtText(kavro::teletext::textnr::DateiInBenutzung)));
  EXPECT_GE(b_.beeps, 3);

  // A goes on as if alone: a further page, a step through the pages, and
  // its pages saved under a name, read back whole.
  ASSERT_TRUE(a_.editor.NeueTafel(MakePageKey(400, 0), "Sport").ok());
  a_.editor.PageBoxKey(0x2100);
  a_.editor.PageBoxKey(0x2200);
  a_.editor.Frage = [](const std::string&) { return Antwort::Ja; };
  a_.editor.SpeichernAlsDialog = [this](const fs::path& aktuell) -> std::optional<std::string> {
    DateiDlgLogik logik(ordner_.pfad() / "KavroPage");
    auto r = logik.SaveFileAs(aktuell, "WETTER", [](const std::string&) { return true; });
    if (!r) return std::nullopt;
    return r.value();
  };
  ASSERT_TRUE(a_.editor.CloseCurrentFile());
  EXPECT_TRUE(a_.meldungen.empty()) << a_.meldungen.front();
  EXPECT_EQ(SeitenVon(Seiten("WETTER.ZTW")), (std::vector<PageKey>{MakePageKey(100, 0), MakePageKey(300, 0),
                                                                   MakePageKey(400, 0), MakePageKey(999, 0)}));

  // Once A let it go, B starts its own untitled file from the template.
  ASSERT_TRUE(b_.editor.Neu().ok());
  EXPECT_EQ(b_.editor.Anzeige().SatzAnzahl, 2);
  ASSERT_TRUE(b_.editor.CloseCurrentFile());
}

TEST_F(ZweiEditorenTest, AFileHeldByOneIsNeverCopiedOverByTheOther) {
  const fs::path news = Seiten("NEWS.ZTW");
  test::EditorOrdner::SeitenDatei(news, {MakePageKey(100, 0), MakePageKey(200, 0), MakePageKey(999, 0)});
  test::EditorOrdner::SeitenDatei(Seiten("WETTER.ZTW"), {MakePageKey(100, 0), MakePageKey(300, 0),
                                                         MakePageKey(301, 0), MakePageKey(302, 0),
                                                         MakePageKey(999, 0)});
  ASSERT_TRUE(b_.editor.OeffnenName("WETTER.ZTW").ok());
  const fs::path wetter = b_.editor.Anzeige().SeitenPfad();

  // "Save to" and "save as" of B onto NEWS: refused with 103 while A holds
  // NEWS, whether A held it before B chose it or opened it while B was being
  // asked about overwriting. "Save to" onto B's own file is refused alike.
  enum class Weg { SpeichernNach, SpeichernAls };
  struct Fall {
    const char* was;
    Weg weg;
    fs::path ziel;
    bool aVorher;           // A holds NEWS before B chooses it
    bool aWaehrendFrage;    // A opens NEWS while B is asked about overwriting
    int fragen;             // overwrite questions B sees
  };
  const Fall faelle[] = {
      {"save to, held", Weg::SpeichernNach, news, true, false, 0},
      {"save to, opened while asked", Weg::SpeichernNach, news, false, true, 1},
      {"save to, own file", Weg::SpeichernNach, wetter, false, false, 0},
      {"save as, held", Weg::SpeichernAls, news, true, false, 0},
      {"save as, opened while asked", Weg::SpeichernAls, news, false, true, 1},
  };
  for (const Fall& f : faelle) {
    if (f.aVorher) {
      ASSERT_TRUE(a_.editor.OeffnenName("NEWS.ZTW").ok()) << f.was;
    }
    const std::string vorher = Inhalt(f.ziel);
    int fragen = 0;
    auto fragen_ = [&] {
      ++fragen;
      if (f.aWaehrendFrage) {
        EXPECT_TRUE(a_.editor.OeffnenName("NEWS.ZTW").ok()) << f.was;
      }
    };
    platform::Error fehler;
    if (f.weg == Weg::SpeichernNach) {
      SpeichernNachDienste d;
      bool gefragt = false;
      d.NameFragen = [&]() -> std::optional<fs::path> {
        if (gefragt) return std::nullopt;
        gefragt = true;
        return f.ziel;
      };
      d.UeberschreibenFragen = [&](const fs::path&) {
        fragen_();
        return Antwort::Ja;
      };
      auto r = SpeichernNach(b_.editor.Anzeige().SeitenPfad(), d);
      ASSERT_FALSE(r.ok()) << f.was;
      fehler = r.error();
    } else {
      ASSERT_TRUE(b_.editor.CloseCurrentFile());
      DateiDlgLogik logik(ordner_.pfad() / "KavroPage");
      auto r = logik.SaveFileAs(wetter, f.ziel.stem().string(), [&](const std::string&) {
        fragen_();
        return true;
      });
      ASSERT_FALSE(r.ok()) << f.was;
      fehler = r.error();
      ASSERT_TRUE(b_.editor.OeffnenName("WETTER.ZTW").ok()) << f.was;
    }
    EXPECT_EQ(fehler.code, kavro::teletext::textnr::ExistiertInBenutzung) << f.was;
    EXPECT_EQ(fehler.text, ZtText(kavro::teletext::textnr::ExistiertInBenutzung, f.ziel.filename().string())) << f.was;
    EXPECT_EQ(fragen, f.fragen) << f.was;
    EXPECT_EQ(Inhalt(f.ziel), vorher) << f.was;

    // The holder works on: a new page, saved; closing writes an index that
    // fits its file, with no complaint.
    if (a_.editor.DateiOffen()) {
      ASSERT_TRUE(a_.editor.NeueTafel(MakePageKey(210, 0), "Neu").ok()) << f.was;
      a_.Tippen("Text");
      ASSERT_TRUE(a_.editor.CloseCurrentFile()) << f.was;
      const std::vector<PageKey> seiten = SeitenVon(news, true);
      EXPECT_EQ(seiten.size(), fs::file_size(news) / kTafelSatzGroesse) << f.was;
      EXPECT_NE(std::find(seiten.begin(), seiten.end(), MakePageKey(210, 0)), seiten.end()) << f.was;
      ASSERT_TRUE(a_.editor.OeffnenName("NEWS.ZTW").ok()) << f.was;
      auto [fehlt, eintrag] = a_.editor.Anzeige().FindPage(210);
      ASSERT_FALSE(fehlt) << f.was;
      ASSERT_TRUE(a_.editor.Anzeige().SeitenPfad() == news);
      a_.editor.Anzeige().GotoEntry(eintrag);
      ASSERT_TRUE(a_.editor.SeiteLoeschen()) << f.was;  // the next case starts from three pages again
      ASSERT_TRUE(a_.editor.CloseCurrentFile()) << f.was;
    }
    EXPECT_TRUE(a_.meldungen.empty()) << f.was << ": " << a_.meldungen.front();
  }

  // With NEWS free, "save to" replaces it by B's pages, and the index of its
  // old pages does not come back with them.
  SpeichernNachDienste d;
  bool gefragt = false;
  d.NameFragen = [&]() -> std::optional<fs::path> {
    if (gefragt) return std::nullopt;
    gefragt = true;
    return news;
  };
  d.UeberschreibenFragen = [](const fs::path&) { return Antwort::Ja; };
  auto r = SpeichernNach(b_.editor.Anzeige().SeitenPfad(), d);
  ASSERT_TRUE(r.ok()) << r.error().text;
  EXPECT_EQ(Inhalt(news), Inhalt(wetter));
  EXPECT_EQ(SeitenVon(news), (std::vector<PageKey>{MakePageKey(100, 0), MakePageKey(300, 0), MakePageKey(301, 0),
                                                   MakePageKey(302, 0), MakePageKey(999, 0)}));
  EXPECT_TRUE(b_.meldungen.empty()) << b_.meldungen.front();
}

// What an editor shows and holds of its open file; a close that did not
// happen leaves all of it as it was.
struct Stand {
  bool offen = false;
  bool scratch = false;
  QString titel;
  int aktEintrag = 0;
  int satzAnzahl = 0;
  int topEintrag = 0;
  std::vector<PageKey> seiten;
  std::string text;
  bool operator==(const Stand&) const = default;
};

Stand StandVon(Arbeitsplatz& p) {
  TTafelAnzeige& a = p.editor.Anzeige();
  Stand s{p.editor.DateiOffen(), p.editor.IstScratch(), p.editor.Titel(), a.AktEintrag, a.SatzAnzahl, a.TopEintrag,
          {}, p.SeitenText()};
  for (int i = 1; i <= a.TopEintrag; ++i) s.seiten.push_back(MakePageKey(a.Index[i].TafelNr, a.Index[i].UnterNr));
  return s;
}

// Every way a close (or a save as) of the untitled file can end without a
// new name: the file stays open with its lock and its pages, the other
// editor cannot start an untitled file over it, and what is typed afterwards
// is kept.
TEST_F(ZweiEditorenTest, AnUntitledFileThatWasNotSavedStaysOpenWithItsLockAndPages) {
  test::EditorOrdner::SeitenDatei(Seiten("WORK.ZTW"), {MakePageKey(100, 0), MakePageKey(200, 0), MakePageKey(999, 0)});
  enum class Ende { FrageAbgebrochen, NameAbgebrochen, NameBelegt, SchreibenFehlgeschlagen };
  struct Fall {
    const char* was;
    bool schliessen;  // the close; else "save as"
    Ende ende;
    int fehlerCode;   // of the save the dialog tried (0: none tried)
  };
  const int belegt = kavro::teletext::textnr::ExistiertInBenutzung;
  const Fall faelle[] = {
      {"close, cancel at the question", true, Ende::FrageAbgebrochen, 0},
      {"close, cancel in the name dialog", true, Ende::NameAbgebrochen, 0},
      {"close, name held by the other", true, Ende::NameBelegt, belegt},
      {"close, the copy cannot be written", true, Ende::SchreibenFehlgeschlagen, platform::kErrFileIo},
      {"save as, cancel in the name dialog", false, Ende::NameAbgebrochen, 0},
      {"save as, name held by the other", false, Ende::NameBelegt, belegt},
      {"save as, the copy cannot be written", false, Ende::SchreibenFehlgeschlagen, platform::kErrFileIo},
  };
  const fs::path scratch = Seiten(kScratchName);
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    ASSERT_TRUE(a_.editor.Neu().ok());
    ASSERT_TRUE(a_.editor.NeueTafel(MakePageKey(300, 0), "Wetter").ok());
    a_.Tippen("Sonnig");
    ASSERT_TRUE(b_.editor.OeffnenName("WORK.ZTW").ok());
    const std::string work = Inhalt(Seiten("WORK.ZTW"));

    std::optional<platform::Error> versucht;
    a_.editor.Frage = [&](const std::string&) { return f.ende == Ende::FrageAbgebrochen ? Antwort::Abbruch : Antwort::Ja; };
    a_.editor.SpeichernAlsDialog = [&](const fs::path& aktuell) -> std::optional<std::string> {
      if (f.ende == Ende::NameAbgebrochen) return std::nullopt;
      DateiDlgLogik logik(ordner_.pfad() / "KavroPage");
      std::optional<test::SchreibGrenze> grenze;
      if (f.ende == Ende::SchreibenFehlgeschlagen) grenze.emplace(kTafelSatzGroesse);
      auto r = logik.SaveFileAs(aktuell, f.ende == Ende::NameBelegt ? "work" : "KOPIE",
                                [](const std::string&) { return true; });
      if (r) return r.value();
      versucht = r.error();
      return std::nullopt;
    };

    const Stand vorher = StandVon(a_);
    if (f.schliessen) {
      EXPECT_FALSE(a_.editor.CloseCurrentFile());
    } else {
      EXPECT_FALSE(a_.editor.SpeichernAls().ok());
    }
    EXPECT_EQ(versucht.has_value(), f.fehlerCode != 0);
    if (versucht) {
      EXPECT_EQ(versucht->code, f.fehlerCode) << versucht->text;
    }
    EXPECT_FALSE(fs::exists(Seiten("KOPIE.ZTW")));
    EXPECT_EQ(Inhalt(Seiten("WORK.ZTW")), work);

    // Nothing changed for A: the same file, page, caption and pages, and the lock still held.
    EXPECT_TRUE(StandVon(a_) == vorher);
    EXPECT_TRUE(SeitenSperre::Belegt(scratch));
    EXPECT_TRUE(a_.meldungen.empty()) << a_.meldungen.front();

    // B cannot start an untitled file over A's pages.
    ASSERT_TRUE(b_.editor.CloseCurrentFile());
    auto neu = b_.editor.Neu();
    ASSERT_FALSE(neu.ok());
    EXPECT_EQ(neu.error().code, kavro::teletext::textnr::DateiInBenutzung);
    b_.meldungen.clear();

    // A types on; a close under a free name keeps every page and every word.
    a_.Tippen("Regen");
    a_.editor.Frage = [](const std::string&) { return Antwort::Ja; };
    a_.editor.SpeichernAlsDialog = [this](const fs::path& aktuell) -> std::optional<std::string> {
      DateiDlgLogik logik(ordner_.pfad() / "KavroPage");
      auto r = logik.SaveFileAs(aktuell, "GERETTET", [](const std::string&) { return true; });
      if (!r) return std::nullopt;
      return r.value();
    };
    ASSERT_TRUE(a_.editor.CloseCurrentFile());
    EXPECT_FALSE(SeitenSperre::Belegt(scratch));
    EXPECT_EQ(SeitenVon(Seiten("GERETTET.ZTW")),
              (std::vector<PageKey>{MakePageKey(100, 0), MakePageKey(300, 0), MakePageKey(999, 0)}));
    ASSERT_TRUE(a_.editor.OeffnenName("GERETTET.ZTW").ok());
    a_.editor.Anzeige().GotoEntry(a_.editor.Anzeige().FindPage(300).second);
    EXPECT_NE(a_.SeitenText().find("SonnigRegen"), std::string::npos);
    ASSERT_TRUE(a_.editor.CloseCurrentFile());
    fs::remove(Seiten("GERETTET.ZTW"));
    fs::remove(Seiten("GERETTET.IDW"));
  }
}

// An editor that ended or was killed with pages in its untitled file leaves
// them there, unlocked. The next "new" or import does not copy over them
// unasked: the left pages are opened and go through the close question.
// Saved under a name ("Speichern als ..." while it is open, or "Ja" to the
// close question), the untitled file is the untitled file no longer: its
// pages and index go, and a later "Neu" of either editor starts the empty
// template without asking about pages that are safe under their name.
TEST_F(ZweiEditorenTest, AnUntitledFileSavedUnderANameIsTheUntitledFileNoLonger) {
  const fs::path scratch = Seiten(kScratchName);
  struct Fall {
    const char* was;
    bool speichernAls;  // else the close question answered "Ja"
  };
  for (const Fall f : {Fall{"Speichern als", true}, Fall{"Ja on closing", false}}) {
    SCOPED_TRACE(f.was);
    int gefragt = 0;
    for (Arbeitsplatz* p : {&a_, &b_}) {
      p->editor.Frage = [&](const std::string&) {
        ++gefragt;
        return Antwort::Ja;
      };
      p->editor.SpeichernAlsDialog = [this](const fs::path& aktuell) -> std::optional<std::string> {
        DateiDlgLogik logik(ordner_.pfad() / "KavroPage");
        auto r = logik.SaveFileAs(aktuell, "WETTER", [](const std::string&) { return true; });
        if (!r) return std::nullopt;
        return r.value();
      };
    }
    ASSERT_TRUE(a_.editor.Neu().ok());
    ASSERT_TRUE(a_.editor.NeueTafel(MakePageKey(300, 0), "Wetter").ok());
    a_.editor.SeiteSpeichern();
    if (f.speichernAls) {
      ASSERT_TRUE(a_.editor.SpeichernAls().ok());
      EXPECT_EQ(a_.editor.Anzeige().DateiName, "WETTER.ZTW");
      EXPECT_EQ(gefragt, 0);
    } else {
      ASSERT_TRUE(a_.editor.CloseCurrentFile());
      EXPECT_EQ(gefragt, 1);
    }
    EXPECT_EQ(SeitenVon(Seiten("WETTER.ZTW")),
              (std::vector<PageKey>{MakePageKey(100, 0), MakePageKey(300, 0), MakePageKey(999, 0)}));
    EXPECT_FALSE(fs::exists(scratch));
    EXPECT_FALSE(fs::exists(Seiten("NoName.ID$")));

    // "Neu" in the other editor, then in this one: the empty template,
    // nothing asked.
    gefragt = 0;
    for (Arbeitsplatz* p : {&b_, &a_}) {
      ASSERT_TRUE(p->editor.Neu().ok());
      EXPECT_EQ(gefragt, 0);
      EXPECT_TRUE(p->editor.IstScratch());
      EXPECT_EQ(p->editor.Anzeige().SatzAnzahl, 2);
      p->editor.Frage = [](const std::string&) { return Antwort::Nein; };
      ASSERT_TRUE(p->editor.CloseCurrentFile());
    }
    EXPECT_TRUE(a_.meldungen.empty()) << a_.meldungen.front();
    EXPECT_TRUE(b_.meldungen.empty()) << b_.meldungen.front();
    fs::remove(Seiten("WETTER.ZTW"));
    fs::remove(Seiten("WETTER.IDW"));
  }
}

TEST_F(ZweiEditorenTest, PagesLeftInTheUntitledFileAreAskedForBeforeItIsStartedAnew) {
  const fs::path scratch = Seiten(kScratchName);
  fs::create_directories(ordner_.pfad() / "fremd");
  test::EditorOrdner::SeitenDatei(ordner_.pfad() / "fremd" / "QUELLE.ZTW", {MakePageKey(500, 0)});
  const std::vector<PageKey> links{MakePageKey(100, 0), MakePageKey(300, 0), MakePageKey(999, 0)};
  const std::vector<PageKey> leer{MakePageKey(100, 0), MakePageKey(999, 0)};
  struct Fall {
    const char* was;
    Antwort antwort;
    bool importieren;               // else "new"
    std::vector<PageKey> danach;    // of the file open afterwards
    bool gerettet;                  // the left pages saved under a name
  };
  const Fall faelle[] = {
      {"new, cancel keeps the left pages open", Antwort::Abbruch, false, links, false},
      {"new, no drops them", Antwort::Nein, false, leer, false},
      {"new, yes saves them under a name", Antwort::Ja, false, leer, true},
      {"import, cancel keeps the left pages open", Antwort::Abbruch, true, links, false},
      {"import, yes saves them under a name", Antwort::Ja, true, {MakePageKey(500, 0)}, true},
  };
  char titel = 'A';
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    // What a killed editor leaves: the untitled file with its pages, no lock.
    // Each time other pages (page 300's title), so none is the file this
    // editor closed before and nobody changed since.
    test::EditorOrdner::SeitenDatei(scratch, {MakePageKey(100, 0), MakePageKey(300, 0), MakePageKey(999, 0)});
    {
      std::fstream datei(scratch, std::ios::binary | std::ios::in | std::ios::out);
      datei.seekp(static_cast<std::streamoff>(kTafelSatzGroesse) + 932);
      datei.put(titel++);
    }
    fs::remove(Seiten("NoName.ID$"));
    const std::string links_inhalt = Inhalt(scratch);
    std::vector<std::string> fragen;
    b_.editor.Frage = [&](const std::string& t) {
      fragen.push_back(t);
      return f.antwort;
    };
    b_.editor.SpeichernAlsDialog = [this](const fs::path& aktuell) -> std::optional<std::string> {
      DateiDlgLogik logik(ordner_.pfad() / "KavroPage");
      auto r = logik.SaveFileAs(aktuell, "RETTUNG", [](const std::string&) { return true; });
      if (!r) return std::nullopt;
      return r.value();
    };
    auto r = f.importieren ? b_.editor.DateiImportieren(ordner_.pfad() / "fremd" / "QUELLE.ZTW") : b_.editor.Neu();
    EXPECT_EQ(fragen, std::vector<std::string>{ZtText(textnr::AenderungenSpeichern, "NoName")});
    EXPECT_EQ(r.ok(), f.antwort != Antwort::Abbruch);
    ASSERT_TRUE(b_.editor.DateiOffen());
    EXPECT_TRUE(b_.editor.IstScratch());
    std::vector<PageKey> offen;
    for (int i = 1; i <= b_.editor.Anzeige().TopEintrag; ++i) {
      offen.push_back(MakePageKey(b_.editor.Anzeige().Index[i].TafelNr, b_.editor.Anzeige().Index[i].UnterNr));
    }
    EXPECT_EQ(offen, f.danach);
    if (f.antwort == Antwort::Abbruch) {
      EXPECT_EQ(Inhalt(scratch), links_inhalt);
    }
    EXPECT_EQ(fs::exists(Seiten("RETTUNG.ZTW")), f.gerettet);
    if (f.gerettet) {
      EXPECT_EQ(SeitenVon(Seiten("RETTUNG.ZTW")), links);
    }
    EXPECT_TRUE(b_.meldungen.empty()) << b_.meldungen.front();

    b_.editor.Frage = [](const std::string&) { return Antwort::Nein; };
    ASSERT_TRUE(b_.editor.CloseCurrentFile());
    fs::remove(Seiten("RETTUNG.ZTW"));
    fs::remove(Seiten("RETTUNG.IDW"));
  }

  // Only pages are asked for: the template as copied, and what an editor
  // itself already answered for on closing, are started anew without a question.
  int gefragt = 0;
  a_.editor.Frage = [&](const std::string&) {
    ++gefragt;
    return Antwort::Nein;
  };
  fs::copy_file(ordner_.pfad() / kLeerVorlage, scratch, fs::copy_options::overwrite_existing);
  ASSERT_TRUE(a_.editor.Neu().ok());
  EXPECT_EQ(gefragt, 0);
  ASSERT_TRUE(a_.editor.NeueTafel(MakePageKey(300, 0), "Wetter").ok());
  a_.editor.SeiteSpeichern();
  ASSERT_TRUE(a_.editor.CloseCurrentFile());
  EXPECT_EQ(gefragt, 1);
  ASSERT_TRUE(a_.editor.Neu().ok());
  EXPECT_EQ(gefragt, 1);
  EXPECT_EQ(a_.editor.Anzeige().SatzAnzahl, 2);
  ASSERT_TRUE(a_.editor.NeueTafel(MakePageKey(300, 0), "Wetter").ok());
  a_.editor.SeiteSpeichern();
  ASSERT_TRUE(a_.editor.CloseCurrentFile());
  // The other editor did not answer for A's pages: it is asked.
  int bGefragt = 0;
  b_.editor.Frage = [&](const std::string&) {
    ++bGefragt;
    return Antwort::Nein;
  };
  ASSERT_TRUE(b_.editor.Neu().ok());
  EXPECT_EQ(bGefragt, 1);
  EXPECT_EQ(b_.editor.Anzeige().SatzAnzahl, 2);
  ASSERT_TRUE(b_.editor.CloseCurrentFile());
}

}  // namespace
}  // namespace kavro::teletext::editor
