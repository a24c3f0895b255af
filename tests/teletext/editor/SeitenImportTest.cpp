// Page import from another file, file import into the scratch file, and the
// test-page generator.
#include "teletext/editor/SeitenImport.h"

#include <gtest/gtest.h>

#include <fstream>

#include "teletext/editor/DateiImport.h"
#include "teletext/editor/TestSeiten.h"
#include "tests/teletext/editor/SeitenDateien.h"

namespace kavro::teletext::editor {
namespace {

namespace fs = std::filesystem;

// The source file quelle_ and the edited file editor_ are separate objects sharing one page
// folder. logik_ holds the operator's choices between them: a row is clicked and given a target,
// and Ziele() then goes to SeitenImportieren. Member order matters: modell_ stands before logik_,
// which is built from it, and ordner_ comes first so that it is destroyed after both file objects.
class SeitenImportTest : public ::testing::Test {
 protected:
  SeitenImportTest() : ordner_("kavro_seitenimport"), logik_(modell_) {
    editor_.SeitenOrdner = ordner_.pfad() / "KavroPage";
    quelle_.SeitenOrdner = editor_.SeitenOrdner;
    // Every question is answered Ja, so a target page that already exists is accepted for
    // overwriting without a dialog.
    logik_.Frage = [](const std::string&) { return Antwort::Ja; };
  }
  // Writes ZIEL.ZTW into the page folder and QUELLE.ZTW beside it. The editor file is opened first
  // because the source is opened against it, and only then are the source pages shown as rows to
  // click.
  void Binden(std::initializer_list<PageKey> quelle, std::initializer_list<PageKey> editor) {
    test::EditorOrdner::SeitenDatei(ordner_.pfad() / "KavroPage" / "ZIEL.ZTW", editor);
    test::EditorOrdner::SeitenDatei(ordner_.pfad() / "QUELLE.ZTW", quelle);
    ASSERT_TRUE(editor_.Open("ZIEL.ZTW", true, false).ok());
    ASSERT_TRUE(quelle_.OpenImportSource(editor_, ordner_.pfad() / "QUELLE.ZTW", false).ok());
    logik_.ShowImportSource(quelle_, editor_);
  }
  // Writes a recognisable title and first cell into a source page.
  void Beschriften(const fs::path& datei, int eintrag, const std::string& titel, std::uint8_t zeichen) {
    TTafelDatei w;
    ASSERT_TRUE(w.Open(datei, false, false).ok());
    // eintrag counts from 1, like the index. The edits are made in the loaded page's buffers Tafel
    // and Zellen, so the entry has to be gone to first and saved before the file is closed.
    w.GotoEntry(eintrag);
    w.Tafel.Titel = MakeTitel(titel);
    w.Zellen[0].Zeichen = zeichen;
    w.UpdateIndexEntry();
    w.SavePage();
    w.Close();
  }
  // Entry numbers run from 1 to TopEintrag, so slot 0 is left out. The keys come in index order,
  // which makes a comparison with a literal list check the sorting as well as the contents.
  std::vector<PageKey> Schluessel(const TTafelDatei& d) const {
    std::vector<PageKey> k;
    for (int i = 1; i <= d.TopEintrag; ++i) k.push_back(d.Index[static_cast<std::size_t>(i)].key());
    return k;
  }

  test::EditorOrdner ordner_;
  TTafelDatei editor_;
  TTafelDatei quelle_;
  ZtBrowserModell modell_;
  AuswahlLogik logik_;
};

TEST_F(SeitenImportTest, NewPagesAreAddedAndOverwrittenPagesKeepTheirNumber) {
  Binden({MakePageKey(150, 0), MakePageKey(160, 0), MakePageKey(170, 0)}, {MakePageKey(100, 0), MakePageKey(200, 0)});
  // Beschriften opens the same file through its own object, so the source is closed for that time.
  // Afterwards it is opened and shown again, so that the choices are made on the labelled pages.
  quelle_.Close();
  Beschriften(ordner_.pfad() / "QUELLE.ZTW", 1, "Eins", 'A');
  Beschriften(ordner_.pfad() / "QUELLE.ZTW", 3, "Drei", 'C');
  ASSERT_TRUE(quelle_.OpenImportSource(editor_, ordner_.pfad() / "QUELLE.ZTW", false).ok());
  logik_.ShowImportSource(quelle_, editor_);

  // Rows count from 0 while entries count from 1: row 0 is page 150 with the title "Eins", row 2
  // is page 170 with "Drei". The target "300.02" means page 300, subpage 2, which the editor file
  // lacks.
  logik_.Klick(0, false, false);
  ASSERT_TRUE(logik_.ZielOeffnen());
  ASSERT_TRUE(logik_.ZielEingabe("300.02"));
  logik_.Klick(2, false, false);
  ASSERT_TRUE(logik_.ZielOeffnen());
  ASSERT_TRUE(logik_.ZielEingabe("200"));  // overwrite

  // Row 0 becomes the new page 300.02 and row 2 replaces page 200, giving one each. Row 1 was
  // never chosen, so page 160 does not arrive and the file grows from two pages to three.
  const auto erg = SeitenImportieren(quelle_, editor_, logik_.Ziele());
  EXPECT_EQ(erg.Neu, 1);
  EXPECT_EQ(erg.Ueberschrieben, 1);
  EXPECT_FALSE(erg.Voll);
  EXPECT_EQ(Schluessel(editor_), (std::vector<PageKey>{MakePageKey(100, 0), MakePageKey(200, 0), MakePageKey(300, 2)}));
  editor_.Close();

  // Read back from the file.
  TTafelDatei r;
  // A fresh object reads the closed file, so these checks see what was stored and not what editor_
  // still held in memory.
  r.SeitenOrdner = editor_.SeitenOrdner;
  ASSERT_TRUE(r.Open("ZIEL.ZTW", true, true).ok());
  ASSERT_EQ(Schluessel(r), (std::vector<PageKey>{MakePageKey(100, 0), MakePageKey(200, 0), MakePageKey(300, 2)}));
  r.GotoEntry(2);
  // The contents are those of source page 170, but the key inside the record must be the target's
  // 200.00, in agreement with the index.
  EXPECT_EQ(r.Tafel.key(), MakePageKey(200, 0));
  EXPECT_EQ(TitelText(r.Tafel.Titel), "Drei");
  EXPECT_EQ(r.Zellen[0].Zeichen, 'C');
  r.GotoEntry(3);
  EXPECT_EQ(r.Tafel.key(), MakePageKey(300, 2));
  EXPECT_EQ(TitelText(r.Tafel.Titel), "Eins");
  EXPECT_EQ(r.Zellen[0].Zeichen, 'A');
}

TEST_F(SeitenImportTest, StopsWhenTheFileIsFullAndSkipsChoicesWithoutTarget) {
  Binden({MakePageKey(150, 0), MakePageKey(160, 0), MakePageKey(170, 0)}, {MakePageKey(100, 0)});
  for (const auto& [zeile, ziel] : std::vector<std::pair<int, std::string>>{{0, "300"}, {1, "301"}, {2, "302"}}) {
    logik_.Klick(zeile, false, false);
    ASSERT_TRUE(logik_.ZielOeffnen());
    ASSERT_TRUE(logik_.ZielEingabe(ziel));
  }
  quelle_.Mark(0);  // a mark without a target is skipped
  auto ziele = logik_.Ziele();
  // Emptying the third choice covers an entry that is in the list but names no target.
  ziele[2] = ImportZiel{};
  // The page limit is a global setting shared with the other tests, so the old value is put back
  // before the checks.
  const auto alt = ztSettings().MaxTafeln;
  // With one page in the file and a limit of two, 300 still fits and 301 meets a full file. That
  // gives Neu 1 and Voll true, and what was imported before the stop stays.
  ztSettings().MaxTafeln = 2;
  const auto erg = SeitenImportieren(quelle_, editor_, ziele);
  ztSettings().MaxTafeln = alt;
  EXPECT_EQ(erg.Neu, 1);
  EXPECT_TRUE(erg.Voll);
  EXPECT_EQ(Schluessel(editor_), (std::vector<PageKey>{MakePageKey(100, 0), MakePageKey(300, 0)}));
}

TEST_F(SeitenImportTest, AnUnreadableSourcePageIsNotCopiedUnderItsTarget) {
  Binden({MakePageKey(150, 0), MakePageKey(160, 0), MakePageKey(170, 0)}, {MakePageKey(100, 0)});
  // Rows 1 and 2 are the second and third records of the source, so one of them survives the
  // shortening below and the other does not.
  for (const auto& [zeile, ziel] : std::vector<std::pair<int, std::string>>{{1, "301"}, {2, "302"}}) {
    logik_.Klick(zeile, false, false);
    ASSERT_TRUE(logik_.ZielOeffnen());
    ASSERT_TRUE(logik_.ZielEingabe(ziel));
  }
  // The source loses its last record while the dialog is open.
  fs::resize_file(ordner_.pfad() / "QUELLE.ZTW", 2 * kTafelSatzGroesse);
  // Two of three records remain. Page 160 can still be read and arrives as 301, while the record
  // of page 170 is gone, so 302 must not appear with some other page's contents.
  const auto erg = SeitenImportieren(quelle_, editor_, logik_.Ziele());
  EXPECT_EQ(erg.Neu, 1);
  EXPECT_EQ(Schluessel(editor_), (std::vector<PageKey>{MakePageKey(100, 0), MakePageKey(301, 0)}));
}

// --- File import -------------------------------------------------------------------------

TEST(DateiImport, TypeAndFolderChecks) {
  test::EditorOrdner o("kavro_dateiimport");
  const fs::path seiten = o.pfad() / "KavroPage";
  // art is compared only for accepted files; the rejected cases leave it at its default value.
  struct Fall {
    fs::path datei;
    int fehler;  // 0: accepted
    ImportArt art;
  };
  // The extension decides the kind whatever its case, and a missing extension is refused like a
  // foreign one. A .ZTW file from the page folder itself is refused too, even when the path takes
  // a detour through "..", so the folder has to be compared by place and not by spelling.
  const std::vector<Fall> faelle{
      {o.pfad() / "alt.zty", 0, ImportArt::AltVersion},
      {o.pfad() / "ALT.ZTY", 0, ImportArt::AltVersion},
      {o.pfad() / "neu.ZTW", 0, ImportArt::Ztw},
      {o.pfad() / "neu.ztw", 0, ImportArt::Ztw},
      {o.pfad() / "text.txt", textnr::KeinDateiTyp, {}},
      {o.pfad() / "ohne", textnr::KeinDateiTyp, {}},
      {seiten / "EIGEN.ZTW", textnr::ZtwAusArbeitsverzeichnis, {}},
      {o.pfad() / "KavroPage" / ".." / "KavroPage" / "EIGEN.ZTW", textnr::ZtwAusArbeitsverzeichnis, {}},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.datei.string());
    const auto r = DateiImportPruefen(f.datei, seiten);
    if (f.fehler == 0) {
      ASSERT_TRUE(r.ok());
      EXPECT_EQ(r.value(), f.art);
    } else {
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(r.error().code, f.fehler);
      EXPECT_EQ(r.error().text, ZtText(f.fehler));
    }
  }
}

TEST(DateiImport, ZtwIsCopiedAndAnOldFileConvertedIntoTheScratchFile) {
  test::EditorOrdner o("kavro_dateiimport2");
  const fs::path seiten = o.pfad() / "KavroPage";
  test::EditorOrdner::SeitenDatei(o.pfad() / "NEWS.ZTW", {MakePageKey(100, 0), MakePageKey(123, 0), MakePageKey(999, 0)});
  // An index left from an earlier scratch file does not survive.
  test::EditorOrdner::SeitenDatei(seiten / kScratchName, {MakePageKey(100, 0)});
  {
    TTafelDatei d;
    d.SeitenOrdner = seiten;
    ASSERT_TRUE(d.Open(kScratchName, true, false).ok());
    d.Close();
  }
  ASSERT_TRUE(InsScratch(o.pfad() / "NEWS.ZTW", ImportArt::Ztw, seiten).ok());
  {
    TTafelDatei d;
    d.SeitenOrdner = seiten;
    ASSERT_TRUE(d.Open(kScratchName, true, false).ok());
    // The scratch file held one page before; three entries, with 123.00 as the second, show that
    // the index belongs to the copied file.
    EXPECT_EQ(d.TopEintrag, 3);
    EXPECT_EQ(d.Index[2].key(), MakePageKey(123, 0));
    d.Close();
  }

  // Old format: the version-5 export of the same file comes back as pages.
  {
    // The old-format file is made here from NEWS.ZTW, so the expected pages are known: the same
    // three numbers have to come back after the conversion.
    TTafelDatei d;
    d.SeitenOrdner = seiten;
    ASSERT_TRUE(d.Open(o.pfad() / "NEWS.ZTW", false, false).ok());
    ASSERT_TRUE(ExportZty(d, o.pfad() / "NEWS.zty").ok());
    d.Close();
  }
  const fs::path zty = o.pfad() / "NEWS.zty";
  ASSERT_TRUE(InsScratch(zty, ImportArt::AltVersion, seiten).ok());
  TTafelDatei d;
  d.SeitenOrdner = seiten;
  ASSERT_TRUE(d.Open(kScratchName, true, false).ok());
  EXPECT_EQ(d.TopEintrag, 3);
  EXPECT_EQ(d.Index[2].key(), MakePageKey(123, 0));

  // A file that is not there: an error, not a success.
  EXPECT_FALSE(InsScratch(o.pfad() / "FEHLT.ZTW", ImportArt::Ztw, seiten).ok());
}

// --- Test pages ------------------------------------------------------------------------------

TEST(TestSeiten, OrderOfTheGeneratedNumbers) {
  // Subpages go up in steps of ten to 90, then the next page starts at 10. A result of 0 ends the
  // series after 532.90.
  const std::vector<std::pair<PageKey, PageKey>> faelle{
      {MakePageKey(201, 10), MakePageKey(201, 20)},
      {MakePageKey(201, 90), MakePageKey(202, 10)},
      {MakePageKey(532, 80), MakePageKey(532, 90)},
      {MakePageKey(532, 90), 0},  // 533 is not made
  };
  for (const auto& [von, nach] : faelle) EXPECT_EQ(NaechsteTestSeite(von), nach) << PageNrToStr(von);
}

TEST(TestSeiten, FillsTheFileUpToItsLimitSorted) {
  test::EditorOrdner o("kavro_testseiten");
  test::EditorOrdner::SeitenDatei(o.pfad() / "KavroPage" / "T.ZTW", {MakePageKey(100, 0), MakePageKey(999, 0)});
  TTafelDatei d;
  d.SeitenOrdner = o.pfad() / "KavroPage";
  ASSERT_TRUE(d.Open("T.ZTW", true, false).ok());
  EditorKonfig k;
  k.DefaultColours = 0x07;
  const auto alt = ztSettings().MaxTafeln;
  // Two pages exist and the limit is 14, so 12 are made: 201.10 to 201.90 are nine, 202.10 to
  // 202.30 the other three.
  ztSettings().MaxTafeln = 14;
  std::vector<PageKey> gemeldet;
  const int n = TestSeitenErzeugen(d, k, [&](PageKey key) { gemeldet.push_back(key); });
  ztSettings().MaxTafeln = alt;
  EXPECT_EQ(n, 12);
  ASSERT_EQ(gemeldet.size(), 12u);
  EXPECT_EQ(gemeldet.back(), MakePageKey(202, 30));
  ASSERT_EQ(d.TopEintrag, 14);
  // The new pages are sorted in between the old ones: 100 stays first, 201.10 to 201.90 take
  // entries 2 to 10, 202.10 to 202.30 take 11 to 13, and 999 moves to 14.
  EXPECT_EQ(d.Index[1].key(), MakePageKey(100, 0));
  EXPECT_EQ(d.Index[2].key(), MakePageKey(201, 10));
  EXPECT_EQ(d.Index[11].key(), MakePageKey(202, 10));
  EXPECT_EQ(d.Index[14].key(), MakePageKey(999, 0));
  EXPECT_EQ(d.LetzterEintrag, 14);

  d.GotoEntry(2);
  EXPECT_EQ(TitelText(d.Tafel.Titel), "     AutoCreate: 201.10 ");
  EXPECT_EQ(d.Tafel.DatumBis, 0xFFFF);
  // The title is 24 characters long and appears again on the page in cells 1 to 24; cell 0 is not
  // part of it.
  std::string zeile;
  for (int i = 1; i <= 24; ++i) zeile += static_cast<char>(d.Zellen[static_cast<std::size_t>(i)].Zeichen);
  EXPECT_EQ(zeile, "     AutoCreate: 201.10 ");
}

}  // namespace
}  // namespace kavro::teletext::editor
