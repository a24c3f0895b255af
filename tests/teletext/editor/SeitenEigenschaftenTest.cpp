/*
 * Tests the functions that take over page properties from input fields: number, title, dates,
 * language, flags, FLOF links and left margin. They mostly work on the editor's current page, so a
 * test first selects a page with Gehe, applies a value and then looks at the page, its index entry
 * or the file. Pure helpers for date limits, ruler steps and the language list are checked by
 * tables without touching a page. The fixture opens a small page file in a temporary folder and
 * puts the global settings back afterwards.
 */
#include "teletext/editor/SeitenEigenschaften.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "tests/teletext/editor/SeitenDateien.h"

namespace kavro::teletext::editor {
namespace {

namespace fs = std::filesystem;

// Opens E.ZTW with pages 100, 200, 300 and 999, which take index slots 1 to 4. Tests that look at
// fixed slots rely on this order, for example slot 2 for page 200.
class SeitenEigenschaftenTest : public ::testing::Test {
 protected:
  SeitenEigenschaftenTest()
      : ordner_("kavro_seiteneigenschaften"), editor_(fs::path(KAVRO_BIN_DIR) / "App" / "ZT.FON", ordner_.pfad()) {
    // Collects the editor's messages in a list instead of showing them.
    editor_.Meldung = [this](const std::string& t, bool) { meldungen_.push_back(t); };
    ztSettings().FlofFolgeStandard = 0;
    test::EditorOrdner::SeitenDatei(ordner_.pfad() / "KavroPage" / "E.ZTW",
                                    {MakePageKey(100, 0), MakePageKey(200, 0), MakePageKey(300, 0), MakePageKey(999, 0)});
    EXPECT_TRUE(editor_.OeffnenName("E.ZTW").ok());
  }
  TafelSatz& Seite() { return editor_.Anzeige().Tafel; }
  void Gehe(std::uint16_t nr) {
    for (int i = 1; i <= editor_.Anzeige().SatzAnzahl; ++i)
      if (editor_.Anzeige().Index[static_cast<std::size_t>(i)].TafelNr == nr) editor_.Anzeige().GotoEntry(i);
    // Confirms that the page was found, since the loop above does nothing when the number is not
    // in the index.
    ASSERT_EQ(Seite().TafelNr, nr);
  }

  // Declared first and so destroyed last: the settings go back after the editor and the folder are
  // gone.
  test::SettingsMerken merken_;  // each test gets the global settings back as they were
  test::EditorOrdner ordner_;
  TEditor editor_;
  std::vector<std::string> meldungen_;
};

TEST_F(SeitenEigenschaftenTest, PageNumberIsParsedCheckedAndRenumbered) {
  struct Fall {
    const char* text;
    int code;  // 0: taken
    std::uint16_t danach;
  };
  // The row with 250 must come last: it renumbers page 300, which the rows before it select.
  // Entering the page's own number is accepted, with blanks around it, while the number of another
  // page gives 112.
  const Fall faelle[] = {
      {"abc", textnr::UngueltigeNr, 300}, {"1000", textnr::UngueltigeNr, 300}, {"99", textnr::UngueltigeNr, 300},
      {"", textnr::UngueltigeNr, 300},    {"200", 112, 300},                   {" 300 ", 0, 300},
      {"250", 0, 250},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.text);
    Gehe(f.danach == 250 ? 300 : f.danach);
    // The third argument is the error text for an unusable number; other refusals are only
    // compared by their code.
    auto r = NummerUebernehmen(editor_, f.text, "ungueltig");
    EXPECT_EQ(r.ok() ? 0 : r.error().code, f.code);
    if (f.code == textnr::UngueltigeNr) {
      EXPECT_EQ(r.error().text, "ungueltig");
    }
    EXPECT_EQ(Seite().TafelNr, f.danach);
  }
  // The renumbered page sits at its sorted place in the index and on disk.
  const auto& idx = editor_.Anzeige().Index;
  // 250 falls between 200 and 999, so the page keeps slot 3.
  EXPECT_EQ(idx[2].TafelNr, 200);
  EXPECT_EQ(idx[3].TafelNr, 250);
  EXPECT_EQ(editor_.Anzeige().AktEintrag, 3);
  // Reads the page again from the file, so the new number must have been stored and not just set
  // in memory.
  editor_.Anzeige().ReloadPage();
  EXPECT_EQ(Seite().TafelNr, 250);
}

TEST_F(SeitenEigenschaftenTest, SubPageNumberAndMoviePageLeftAlone) {
  Gehe(300);
  ASSERT_TRUE(NummerUebernehmen(editor_, "300.05", "x").ok());
  EXPECT_EQ(Seite().UnterNr, 5);
  // From here the page counts as generated: number and title changes leave it as it is, and the
  // number call still reports success.
  Seite().Flags |= flag::MovieSeite;
  EXPECT_TRUE(NummerUebernehmen(editor_, "400", "x").ok());
  TitelUebernehmen(editor_, "Neu");
  EXPECT_EQ(Seite().TafelNr, 300);
  EXPECT_EQ(TitelText(Seite().Titel), "");
}

TEST_F(SeitenEigenschaftenTest, TitleIsCutTo24AndReachesTheIndex) {
  Gehe(200);
  QSignalSpy kopf(&editor_, &TEditor::kopfGeaendert);
  TitelUebernehmen(editor_, "Wetter und Verkehr im Land heute");
  EXPECT_EQ(TitelText(Seite().Titel), "Wetter und Verkehr im La");
  EXPECT_EQ(TitelText(editor_.Anzeige().Index[2].Titel), "Wetter und Verkehr im La");
  EXPECT_GE(kopf.count(), 1);

  // One leading blank is dropped before the title is cut to 24, so a second blank stays and the
  // long digits lose only their end.
  const std::pair<const char*, const char*> kopfFelder[] = {
      {" Wetter", "Wetter"}, {"  Zwei", " Zwei"}, {"", ""}, {"Ohne", "Ohne"},
      {" 123456789012345678901234567", "123456789012345678901234"}};
  for (const auto& [feld, titel] : kopfFelder) EXPECT_EQ(KopfTitel(feld), titel) << feld;
}

TEST_F(SeitenEigenschaftenTest, DatesReadAndShown) {
  const std::uint16_t mai = EncodeDosDate(2025, 5, 1);
  struct Fall {
    const char* text;
    std::optional<std::uint16_t> von, bis;
  };
  // An empty field and bare dots mean no limit, which is 0 for the from-date and 0xFFFF for the
  // to-date. Two-digit years are read as 20xx, and an impossible day or month gives no value at
  // all.
  const Fall faelle[] = {
      {"", 0, 0xFFFF}, {"..", 0, 0xFFFF}, {"01.05.25", mai, mai}, {"1.5.2025", mai, mai},
      {"32.01.25", std::nullopt, std::nullopt}, {"01.13.25", std::nullopt, std::nullopt},
  };
  for (const Fall& f : faelle) {
    EXPECT_EQ(VonDatumLesen(f.text), f.von) << f.text;
    EXPECT_EQ(BisDatumLesen(f.text), f.bis) << f.text;
  }
  EXPECT_EQ(DatumKurz(mai), "01.05.25");
  // Both values for no limit are shown as an empty field, so showing and reading them fit
  // together.
  EXPECT_EQ(DatumKurz(0), "");
  EXPECT_EQ(DatumKurz(0xFFFF), "");
}

TEST_F(SeitenEigenschaftenTest, ExtrasViewDropsAToDateBeforeTheFromDate) {
  Gehe(200);
  VonDatumSetzen(editor_, EncodeDosDate(2025, 5, 1));
  BisDatumSetzen(editor_, EncodeDosDate(2025, 4, 1));
  const ZusatzAnsicht z = ZusatzLesen(editor_.Anzeige(), true, EncodeDosDate(2025, 6, 1));
  EXPECT_EQ(z.Von, "01.05.25");
  EXPECT_EQ(z.Bis, "");
  EXPECT_EQ(Seite().DatumBis, 0xFFFF);
  EXPECT_EQ(z.Nummer, "200");
  // The second argument decides whether the layout is given; without it the view holds -1, which
  // cannot be mistaken for layout 0.
  EXPECT_EQ(z.FlofLayout, 0);
  EXPECT_EQ(ZusatzLesen(editor_.Anzeige(), false, 0).FlofLayout, -1);
}

TEST_F(SeitenEigenschaftenTest, IndexEntryLosesAToDateBeforeTheFromDateAsThePageDoes) {
  // The page overview lists the index: after closing and opening again it
  // must show no to-date, as the page does.
  Gehe(200);
  VonDatumSetzen(editor_, EncodeDosDate(2026, 12, 20));
  BisDatumSetzen(editor_, EncodeDosDate(2026, 12, 10));
  const int eintrag = editor_.Anzeige().AktEintrag;
  // Page and index entry are compared straight after setting the date, before any view is read.
  EXPECT_EQ(Seite().DatumBis, 0xFFFF);
  EXPECT_EQ(editor_.Anzeige().Index[static_cast<std::size_t>(eintrag)].DatumBis, 0xFFFF);
  ASSERT_TRUE(editor_.CloseCurrentFile());

  // A second page file object reads E.ZTW from disk, so nothing the editor held in memory can hide
  // a wrong record.
  TTafelDatei d;
  d.SeitenOrdner = ordner_.pfad() / "KavroPage";
  ASSERT_TRUE(d.Open("E.ZTW", true, true).ok());
  // FindPage returns first whether the page is missing, then its index slot.
  const auto [fehlt, n] = d.FindPage(200);
  ASSERT_FALSE(fehlt);
  EXPECT_EQ(d.Index[static_cast<std::size_t>(n)].DatumVon, EncodeDosDate(2026, 12, 20));
  EXPECT_EQ(d.Index[static_cast<std::size_t>(n)].DatumBis, 0xFFFF);
  d.GotoEntry(n);
  EXPECT_EQ(d.Tafel.DatumBis, 0xFFFF);
}

TEST(Gueltigkeit, YellowFieldsAndDateButtonByToday) {
  const std::uint16_t april = EncodeDosDate(2025, 4, 1), mai = EncodeDosDate(2025, 5, 1),
                      juni = EncodeDosDate(2025, 6, 1);
  struct Fall {
    std::uint16_t von, bis, heute;
    bool vor, nach;
  };
  // Both limits belong to the valid time: with from-date, to-date and today all equal, the page is
  // neither too early nor too late.
  const Fall faelle[] = {
      {0, 0xFFFF, mai, false, false},   {juni, 0xFFFF, mai, true, false}, {april, juni, mai, false, false},
      {april, mai, juni, false, true},  {mai, mai, mai, false, false},     {0, april, mai, false, true},
  };
  for (const Fall& f : faelle) {
    EXPECT_EQ(VorGueltigkeit(f.von, f.heute), f.vor);
    EXPECT_EQ(NachGueltigkeit(f.bis, f.heute), f.nach);
    EXPECT_EQ(AusserhalbGueltigkeit(f.von, f.bis, f.heute), f.vor || f.nach);
  }
}

TEST_F(SeitenEigenschaftenTest, FlofLinksTakeEmptyOr100To899) {
  Gehe(200);
  editor_.Konfig.DefaultFlofLayout = 2;
  // A first byte of 0 means the page has no FLOF row yet, the condition for one to be made with
  // the default layout.
  ASSERT_EQ(Seite().FlofZeile[0], 0);
  FlofZeileSicherstellen(editor_);
  EXPECT_EQ(Seite().FlofTlg, 2);
  EXPECT_NE(Seite().FlofZeile[0], 0);
  editor_.Konfig.DefaultFlofLayout = 3;
  FlofZeileSicherstellen(editor_);  // a page with a row keeps it
  EXPECT_EQ(Seite().FlofTlg, 2);

  const FlofLinks vorher = Seite().FlofLink;
  struct Fall {
    const char* text;
    bool ok;
    std::uint16_t danach;
  };
  // The rows build on each other: an empty field is accepted but leaves 899 standing, and so do
  // the refused inputs, until 456 replaces it.
  const Fall faelle[] = {{"100", true, 100}, {"899", true, 899}, {"", true, 899},   {"950", false, 899},
                         {"99", false, 899}, {"abc", false, 899}, {"1x", false, 899}, {" 456", true, 456}};
  for (const Fall& f : faelle) {
    auto r = FlofLinkSpeichern(editor_, 3, f.text);
    EXPECT_EQ(r.ok(), f.ok) << f.text;
    if (!r) {
      EXPECT_EQ(r.error().code, textnr::FlofUngueltig);
      EXPECT_EQ(r.error().text, "FLOF-Index: keine g\u00fcltige Tafel-Nr.!");
    }
    // Slots are numbered 1 to 4 for the caller but stored from 0, so slot 3 is element 2.
    EXPECT_EQ(Seite().FlofLink[2].TafelNr, f.danach) << f.text;
  }
  EXPECT_EQ(Seite().FlofLink[0], vorher[0]);  // only the edited slot changes
  EXPECT_EQ(Seite().FlofLink[3], vorher[3]);
  // Stepping wraps round: 4 is followed by 1, and 1 is preceded by 4.
  EXPECT_EQ(NaechsterLink(4), 1);
  EXPECT_EQ(NaechsterLink(1), 2);
  EXPECT_EQ(VorherigerLink(1), 4);
  EXPECT_EQ(VorherigerLink(3), 2);
}

TEST_F(SeitenEigenschaftenTest, LanguageFlagsAndLayoutApplyToThePage) {
  Gehe(200);
  SpracheUebernehmen(editor_, 3);
  EXPECT_EQ(Seite().Sprache, 3);
  SpracheUebernehmen(editor_, 9);  // outside the list
  EXPECT_EQ(Seite().Sprache, 3);
  FlagSetzen(editor_, flag::Untertitel, true);
  // Set a second time on purpose: a function that toggled the flag would clear it here.
  FlagSetzen(editor_, flag::Untertitel, true);
  EXPECT_EQ(Seite().Flags & flag::Untertitel, flag::Untertitel);
  // The flag must reach the index entry too, not just the page.
  EXPECT_EQ(editor_.Anzeige().Index[2].Flags & flag::Untertitel, flag::Untertitel);
  FlagSetzen(editor_, flag::Untertitel, false);
  EXPECT_EQ(Seite().Flags & flag::Untertitel, 0);
  FlofLayoutUebernehmen(editor_, 4);
  EXPECT_EQ(Seite().FlofTlg, 4);
}

TEST_F(SeitenEigenschaftenTest, RulerStepsStayWithin0To16) {
  // No value means the step is refused: to the right from 16 or beyond, to the left from 0.
  const std::tuple<int, bool, std::optional<int>> schritte[] = {
      {16, true, std::nullopt}, {17, true, std::nullopt}, {0, false, std::nullopt},
      {3, true, 4},             {3, false, 2},            {15, true, 16}};
  for (const auto& [rand, rechts, neu] : schritte) EXPECT_EQ(LinealSchritt(rand, rechts), neu) << rand;
  // Pixels are divided by the column width and rounded down: 205 / 10 gives 20 and 49 / 10 gives
  // 4.
  EXPECT_EQ(LinealSpalte(205, 10), 20);
  EXPECT_EQ(LinealSpalte(49, 10), 4);
  Gehe(200);
  const int rand = Seite().Rand;
  editor_.ChangeLeftMargin(LinealSpalte(205, 10));  // beyond column 16: nothing
  EXPECT_EQ(Seite().Rand, rand);
  editor_.ChangeLeftMargin(LinealSpalte(49, 10));
  EXPECT_EQ(Seite().Rand, 4);
}

TEST(SprachListe, EachFontSetKeepsItsLanguageNumbers) {
  const auto west = SprachListe(0);
  ASSERT_EQ(west.size(), 8u);  // language 7 has no name
  EXPECT_EQ(west[0].Text, " Deutsch");
  EXPECT_EQ(west[7].Text, " Norwegisch / D\u00e4nisch");
  // The place in the list is not the language number: after the gap at 7, place 7 holds language
  // 8. Code that stores a choice has to take Sprache, not the place.
  EXPECT_EQ(west[7].Sprache, 8);
  EXPECT_EQ(SprachListe(1).size(), 7u);
  const auto kyr = SprachListe(2);
  ASSERT_EQ(kyr.size(), 4u);
  EXPECT_EQ(kyr[3].Text, " Russisch / Bulgarisch");
  EXPECT_EQ(kyr[3].Sprache, 3);
}

}  // namespace
}  // namespace kavro::teletext::editor
