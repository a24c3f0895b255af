// The page overview: its rows, cursor, marks and Shift ranges in file mode,
// and the target numbers of import mode.
#include "teletext/editor/AuswahlLogik.h"

#include <gtest/gtest.h>

#include "tests/teletext/editor/SeitenDateien.h"

namespace kavro::teletext::editor {
namespace {

namespace fs = std::filesystem;
using A = ZeilenArt;

// --- Rows ---------------------------------------------------------------------------

std::vector<TafelIndexSatz> Index(std::initializer_list<PageKey> keys, std::initializer_list<int> markiert = {}) {
  // Entry 0 is a blank placeholder, since entries are numbered from 1. The numbers in markiert are
  // positions among the keys on the same count, so {4} marks the fourth page. They must not exceed
  // the number of keys, as nothing checks them.
  std::vector<TafelIndexSatz> idx(1);
  for (PageKey k : keys) {
    TafelIndexSatz e;
    e.TafelNr = KeyPage(k);
    e.UnterNr = KeySub(k);
    idx.push_back(e);
  }
  for (int m : markiert) idx[static_cast<std::size_t>(m)].Flags |= flag::Markiert;
  return idx;
}

// akt is an entry number counted from 1, aktZeile a row counted from 0. The number inside an
// expected row is the entry it stands for; a folded group is named by its first member.
struct ZeilenFall {
  const char* name;
  std::vector<TafelIndexSatz> index;
  int akt;
  std::vector<UebersichtZeile> zeilen;
  int aktZeile;
  int markiert;
};

// Sub-pages sharing a page number form a group. With 100, 101.01 to 101.03 and 102, and entry 1
// current, entries 2 to 4 fold into one row, leaving rows for 1, 2 and 5. With entry 3 current
// they get a row each, and entry 3 is row 2.
TEST(UebersichtZeilen, GroupsFoldUnlessCurrentOrMarked) {
  const PageKey p100 = MakePageKey(100, 0), g1 = MakePageKey(101, 1), g2 = MakePageKey(101, 2),
                g3 = MakePageKey(101, 3), p102 = MakePageKey(102, 0);
  const std::vector<ZeilenFall> faelle{
      {"group folded", Index({p100, g1, g2, g3, p102}), 1, {{1, A::Einzel}, {2, A::Gruppe}, {5, A::Einzel}}, 0, 0},
      {"current inside the group",
       Index({p100, g1, g2, g3, p102}),
       3,
       {{1, A::Einzel}, {2, A::Untertafel}, {3, A::Untertafel}, {4, A::Untertafel}, {5, A::Einzel}},
       2,
       0},
      {"marked sub-page keeps it open",
       Index({p100, g1, g2, g3, p102}, {4}),
       5,
       {{1, A::Einzel}, {2, A::Untertafel}, {3, A::Untertafel}, {4, A::Untertafel}, {5, A::Einzel}},
       4,
       1},
      {"marks inside a folded group are counted",
       Index({p100, g1, g2, p102}, {1}),
       4,
       {{1, A::Einzel}, {2, A::Gruppe}, {4, A::Einzel}},
       2,
       1},
      {"a group of one sub-page folds too", Index({p100, g1, p102}), 1, {{1, A::Einzel}, {2, A::Gruppe}, {3, A::Einzel}}, 0, 0},
      {"movie pages have their own rows",
       Index({p100, MakePageKey(200, 0x81), MakePageKey(200, 0x82), p102}),
       1,
       {{1, A::Einzel}, {2, A::Movie}, {3, A::Movie}, {4, A::Einzel}},
       0,
       0},
      {"groups of two page numbers stay apart",
       Index({g1, g2, MakePageKey(103, 1), MakePageKey(103, 2)}),
       3,
       {{1, A::Gruppe}, {3, A::Untertafel}, {4, A::Untertafel}},
       1,
       0},
      {"a single entry is one row", Index({p100}), 1, {{1, A::Einzel}}, 0, 0},
      {"an empty index has no rows", Index({}), 0, {}, 0, 0},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    // Slot 0 is no page, so the last entry is size - 1. For the empty index that gives 0, which
    // must yield no rows.
    const auto l = ZeilenBauen(f.index, static_cast<int>(f.index.size()) - 1, f.akt);
    EXPECT_EQ(l.Zeilen, f.zeilen);
    EXPECT_EQ(l.AktZeile, f.aktZeile);
    EXPECT_EQ(l.Markiert, f.markiert);
  }
}

// The second argument of ZeilenBauen is the last entry that may get a row. Entry 3 is in the index
// but lies past 2, so two rows remain.
TEST(UebersichtZeilen, HiddenEntriesBeyondTheLastShownAreLeftOut) {
  const auto idx = Index({MakePageKey(100, 0), MakePageKey(101, 0), MakePageKey(0x1000 | 200, 0x82)});
  EXPECT_EQ(ZeilenBauen(idx, 2, 1).Zeilen.size(), 2u);
}

// --- File mode --------------------------------------------------------------------------

class AuswahlTest : public ::testing::Test {
 protected:
  // Members are built in the order of their declaration, not of this list. modell_ must stay
  // declared before logik_, which is constructed with it.
  AuswahlTest() : ordner_("kavro_auswahl"), logik_(modell_) {
    datei_.SeitenOrdner = ordner_.pfad() / "KavroPage";
    // File and logic beep into the same counter, so a test that checks beeps_ sees the sum of
    // both.
    datei_.Beep = [this] { ++beeps_; };
    logik_.Beep = [this] { ++beeps_; };
    logik_.VorLaden = [this] { ++vorLaden_; };
    logik_.Fehler = [this](const std::string& t) { fehler_.push_back(t); };
    // Both kinds of question are logged in fragen_, in the order asked. The reply comes from ok_
    // here and from antwort_ below, so a test sets those before the call that asks.
    logik_.Bestaetigen = [this](const std::string& t) {
      fragen_.push_back(t);
      return ok_;
    };
    logik_.Frage = [this](const std::string& t) {
      fragen_.push_back(t);
      return antwort_;
    };
    modell_.SetItemHeight(20, 5 * 20);  // five rows shown
  }
  // ASSERT_TRUE needs a function returning void and leaves only this helper. If the file does not
  // open, ShowFile is skipped but the calling test still runs on.
  void Oeffnen(std::initializer_list<PageKey> seiten) {
    test::EditorOrdner::SeitenDatei(ordner_.pfad() / "KavroPage" / "A.ZTW", seiten);
    ASSERT_TRUE(datei_.Open("A.ZTW", true, false).ok());
    logik_.ShowFile(datei_);
  }
  // The page loaded in the file, not the one under the cursor. Comparing it with CursorZeile()
  // tells a mere cursor move from a load.
  PageKey Aktuell() const { return datei_.Tafel.key(); }
  // Yields entry numbers in ascending order, not rows, so marks on members of a folded group
  // appear too.
  std::vector<int> Markierte() const {
    std::vector<int> m;
    for (int i = 1; i <= datei_.TopEintrag; ++i)
      if (datei_.IsMarked(i)) m.push_back(i);
    return m;
  }

  test::EditorOrdner ordner_;
  TTafelDatei datei_;
  ZtBrowserModell modell_;
  AuswahlLogik logik_;
  int beeps_ = 0;
  int vorLaden_ = 0;
  std::vector<std::string> fehler_;
  std::vector<std::string> fragen_;
  bool ok_ = true;
  Antwort antwort_ = Antwort::Ja;
};

// Entries 1 to 5 with the group 101 at 2 to 4: three rows while it is folded, five while it is
// open. The row numbers in the tests below depend on that state.
const std::initializer_list<PageKey> kFuenf{MakePageKey(100, 0), MakePageKey(101, 1), MakePageKey(101, 2),
                                            MakePageKey(101, 3), MakePageKey(102, 0)};

TEST_F(AuswahlTest, LoadingASubPageOpensItsGroupAndMarksKeepItOpen) {
  Oeffnen(kFuenf);
  EXPECT_EQ(logik_.Zeilen(), 3);
  EXPECT_EQ(logik_.CursorZeile(), 0);

  // Down onto the folded group loads its first entry, which opens it.
  EXPECT_TRUE(logik_.TasteDruecken(AuswahlLogik::Taste::Runter));
  EXPECT_EQ(Aktuell(), MakePageKey(101, 1));
  EXPECT_EQ(vorLaden_, 1);
  ASSERT_EQ(logik_.Zeilen(), 5);
  EXPECT_EQ(logik_.Liste().Zeilen[1].Art, ZeilenArt::Untertafel);
  EXPECT_EQ(logik_.CursorZeile(), 1);

  // The group is open, so rows 0 to 4 are entries 1 to 5 and row 3 is entry 4. Folded, the list
  // would have no row 3 and the click would land on 102.
  logik_.Klick(3, false, false);  // 101.03
  EXPECT_EQ(Aktuell(), MakePageKey(101, 3));
  EXPECT_TRUE(logik_.TasteDruecken(AuswahlLogik::Taste::Einfg));  // mark it
  EXPECT_EQ(Markierte(), std::vector<int>{4});
  EXPECT_EQ(logik_.Anker(), 4);

  // Leaving the group: it stays open for its mark.
  EXPECT_TRUE(logik_.TasteDruecken(AuswahlLogik::Taste::Ende));
  EXPECT_EQ(Aktuell(), MakePageKey(102, 0));
  EXPECT_EQ(logik_.Zeilen(), 5);
  EXPECT_EQ(logik_.Markiert(), 1);

  // Unmarked and left again: folded.
  logik_.Klick(3, false, false);
  EXPECT_TRUE(logik_.TasteDruecken(AuswahlLogik::Taste::Entf));
  logik_.Klick(99, false, false);  // below the last row: the last
  EXPECT_EQ(Aktuell(), MakePageKey(102, 0));
  // With the mark gone and 102 current, nothing holds the group open, so its three rows become one
  // again.
  EXPECT_EQ(logik_.Zeilen(), 3);
}

TEST_F(AuswahlTest, ShiftClickOnAFoldedGroupMarksUpToItsFirstEntry) {
  Oeffnen(kFuenf);
  // Opening the file left the anchor on entry 1. The range runs to entry 2, the first member only,
  // and the anchor then moves there.
  logik_.Klick(1, true, false);  // anchor 100, the group row stands for 101.01
  EXPECT_EQ(Markierte(), (std::vector<int>{1, 2}));
  EXPECT_EQ(logik_.Anker(), 2);
  EXPECT_EQ(Aktuell(), MakePageKey(101, 1));

  // Backwards from the anchor, hidden group members included.
  logik_.AlleMarkieren(false);
  // 101.01 is still current, so the group is open at the moment of the click and 102 is row 4.
  // Loading 102 then folds it.
  logik_.Klick(4, false, false);  // 102 (the group folded again: rows 100, 101, 102)
  ASSERT_EQ(Aktuell(), MakePageKey(102, 0));
  // Only three rows are left, so row 4 is held to the last one, 102. Neither the clearing of marks
  // nor the plain click moved the anchor from entry 2, and the range counts entries, so 3 and 4
  // are marked although they had no row.
  logik_.Klick(4, true, false);   // Shift on the current row: anchor 2 .. 5
  EXPECT_EQ(Markierte(), (std::vector<int>{2, 3, 4, 5}));

  // Ctrl toggles one row's mark.
  logik_.Klick(0, false, true);
  // Entry 1 starts unmarked, so the three clicks turn its mark on, off and on again; an odd number
  // is needed to end with it marked.
  logik_.Klick(0, false, true);
  logik_.Klick(0, false, true);
  EXPECT_EQ(Markierte(), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(logik_.Markiert(), 5);
}

TEST_F(AuswahlTest, KeysMoveLoadAndBeepAtTheEnds) {
  Oeffnen({MakePageKey(100, 0), MakePageKey(110, 0), MakePageKey(120, 0), MakePageKey(130, 0), MakePageKey(140, 0),
           MakePageKey(150, 0), MakePageKey(160, 0), MakePageKey(170, 0)});
  using T = AuswahlLogik::Taste;
  EXPECT_FALSE(logik_.TasteDruecken(T::Hoch));
  EXPECT_FALSE(logik_.TasteDruecken(T::Pos1));
  // A key that cannot move returns false and beeps once: one for Hoch, one for Pos1.
  EXPECT_EQ(beeps_, 2);

  // Right moves without loading; Enter loads.
  EXPECT_TRUE(logik_.TasteDruecken(T::Rechts));
  EXPECT_EQ(logik_.CursorZeile(), 1);
  EXPECT_EQ(Aktuell(), MakePageKey(100, 0));
  EXPECT_TRUE(logik_.TasteDruecken(T::Enter));
  EXPECT_EQ(Aktuell(), MakePageKey(110, 0));

  // Page down by shown rows - 1 (five rows shown), kept visible.
  EXPECT_TRUE(logik_.TasteDruecken(T::BildRunter));
  // The step is 5 - 1 = 4 rows: from row 1 (110) to row 5 (150). The next step would reach row 9
  // and is held at row 7.
  EXPECT_EQ(Aktuell(), MakePageKey(150, 0));
  EXPECT_GE(logik_.CursorZeile(), modell_.TopItem());
  EXPECT_LE(logik_.CursorZeile(), modell_.BottomItem());
  EXPECT_TRUE(logik_.TasteDruecken(T::BildRunter));  // clamped to the last row
  EXPECT_EQ(Aktuell(), MakePageKey(170, 0));
  EXPECT_FALSE(logik_.TasteDruecken(T::Runter));
  EXPECT_FALSE(logik_.TasteDruecken(T::Ende));
  EXPECT_EQ(modell_.BottomItem(), 7);

  // The wheel moves the shown rows within the list, the cursor stays.
  logik_.Rollen(-10);
  EXPECT_EQ(modell_.TopItem(), 0);
  logik_.Rollen(2);
  EXPECT_EQ(modell_.TopItem(), 2);
  // Eight rows with five shown allow a top row of 3 at most, so 2 + 10 ends at 3.
  logik_.Rollen(10);
  EXPECT_EQ(modell_.TopItem(), 3);
  EXPECT_EQ(logik_.CursorZeile(), 7);

  EXPECT_TRUE(logik_.TasteDruecken(T::StrgA));
  EXPECT_EQ(logik_.Markiert(), 8);
  EXPECT_TRUE(logik_.TasteDruecken(T::StrgZ));
  EXPECT_EQ(logik_.Markiert(), 0);
}

TEST_F(AuswahlTest, DeleteMarkedAsksWithTheCountAndKeepsProtectedPages) {
  Oeffnen({MakePageKey(100, 0), MakePageKey(200, 0), MakePageKey(300, 0), MakePageKey(999, 0)});
  // With no mark the call returns false before asking, so the operator gets no empty question.
  EXPECT_FALSE(logik_.MarkierteLoeschen());  // nothing marked
  EXPECT_TRUE(fragen_.empty());

  logik_.AlleMarkieren(true);
  ok_ = false;
  EXPECT_FALSE(logik_.MarkierteLoeschen());
  ASSERT_EQ(fragen_.size(), 1u);
  // The count is that of the marks, protected pages included: it says 4 although only two pages
  // will go. Declining leaves the file as it was.
  EXPECT_EQ(fragen_[0], ZtText(textnr::MarkierteLoeschen, "4"));
  EXPECT_EQ(datei_.TopEintrag, 4);

  ok_ = true;
  EXPECT_TRUE(logik_.MarkierteLoeschen());
  // 200 and 300 are gone and the entries close up, so 999 moves from entry 4 to entry 2. Entry
  // numbers kept from before a deletion may therefore name another page.
  ASSERT_EQ(datei_.TopEintrag, 2);
  EXPECT_EQ(datei_.Index[1].key(), MakePageKey(100, 0));
  EXPECT_EQ(datei_.Index[2].key(), MakePageKey(999, 0));
  EXPECT_EQ(logik_.Zeilen(), 2);
}

TEST_F(AuswahlTest, ItvConversionAsksFirst) {
  Oeffnen({MakePageKey(100, 0), MakePageKey(200, 0)});
  int konvertiert = 0;
  logik_.ItvKonvertieren = [&] { ++konvertiert; };
  logik_.Klick(1, false, false);
  logik_.Markieren();
  // Declined first, accepted second: konvertiert ending at 1 shows that the refused call never
  // reached the conversion.
  ok_ = false;
  EXPECT_FALSE(logik_.MarkierteFuerItv());
  ok_ = true;
  EXPECT_TRUE(logik_.MarkierteFuerItv());
  EXPECT_EQ(konvertiert, 1);
  EXPECT_EQ(fragen_.back(), ZtText(textnr::MarkierteItv, "1"));
}

// --- Import mode ---------------------------------------------------------------------------

class AuswahlImportTest : public AuswahlTest {
 protected:
  // The editor file has to be open before the source, because OpenImportSource is given datei_.
  // The source lies outside KavroPage and is therefore passed with its full path.
  void Binden(std::initializer_list<PageKey> quelle, std::initializer_list<PageKey> editor) {
    test::EditorOrdner::SeitenDatei(ordner_.pfad() / "KavroPage" / "ZIEL.ZTW", editor);
    test::EditorOrdner::SeitenDatei(ordner_.pfad() / "QUELLE.ZTW", quelle);
    ASSERT_TRUE(datei_.Open("ZIEL.ZTW", true, false).ok());
    quelle_.SeitenOrdner = datei_.SeitenOrdner;
    ASSERT_TRUE(quelle_.OpenImportSource(datei_, ordner_.pfad() / "QUELLE.ZTW", false).ok());
    logik_.ShowImportSource(quelle_, datei_);
  }
  // False means either that the edit did not open or that the text was refused. After a refusal
  // the edit is still open, so call ZielAbbrechen before going on to another row.
  bool Ziel(int zeile, const std::string& text) {
    logik_.Klick(zeile, false, false);
    if (!logik_.ZielOeffnen()) return false;
    return logik_.ZielEingabe(text);
  }
  // The import source. Marks of chosen pages are kept here, while datei_ is the editor's file that
  // the targets are checked against.
  TTafelDatei quelle_;
};

TEST_F(AuswahlImportTest, TargetsNewOrOverwriteAndTheCursorMovesOn) {
  Binden({MakePageKey(100, 0), MakePageKey(150, 0), MakePageKey(160, 0)}, {MakePageKey(100, 0), MakePageKey(200, 0)});
  // ZielText and Ziele take entry numbers from 1, Klick takes rows from 0: row 1 below is entry 2.
  // The dots stand for a row without a target.
  EXPECT_EQ(logik_.ZielText(1), "..........");

  logik_.Klick(1, false, false);
  auto start = logik_.ZielOeffnen();
  ASSERT_TRUE(start);
  EXPECT_EQ(*start, "150");  // the source page's own number
  EXPECT_FALSE(logik_.ZielEingabe("abc"));  // unparsable: stays open, no message
  EXPECT_TRUE(logik_.ZielOffen());
  EXPECT_TRUE(fehler_.empty());
  EXPECT_TRUE(logik_.ZielEingabe("300"));
  EXPECT_FALSE(logik_.ZielOffen());
  EXPECT_EQ(logik_.ZielText(2), "300");
  EXPECT_EQ(logik_.CursorZeile(), 2);  // moved on to 160
  EXPECT_EQ(quelle_.Tafel.key(), MakePageKey(160, 0));
  EXPECT_EQ(vorLaden_, 0);  // the editor is not told in import mode

  // Onto the editor's 200: asked, No keeps the edit open, Yes takes it.
  ASSERT_TRUE(logik_.ZielOeffnen());
  antwort_ = Antwort::Nein;
  EXPECT_FALSE(logik_.ZielEingabe("200"));
  EXPECT_EQ(fragen_.back(), ZtText(textnr::ZielUeberschreiben));
  antwort_ = Antwort::Ja;
  EXPECT_TRUE(logik_.ZielEingabe("200"));
  EXPECT_EQ(logik_.ZielText(3), "200 <");
  // 200 is entry 2 of the editor's file, which matches the 2 in the expected target; the source
  // page itself is entry 3.
  EXPECT_EQ(logik_.Ziele()[3], (ImportZiel{ImportZiel::Art::Ueberschreiben, 0, 2}));
  EXPECT_EQ(logik_.CursorZeile(), 2);  // the last row: stays

  // Reopening shows the previous target and clears the choice.
  ASSERT_EQ(logik_.ZielOeffnen(), std::optional<std::string>("200"));
  // The mark goes as soon as the edit opens, not when a new number is entered. Cancelling
  // therefore leaves the row without a target and does not bring 200 back.
  EXPECT_FALSE(quelle_.IsMarked(3));
  logik_.ZielAbbrechen();
  EXPECT_EQ(logik_.ZielText(3), "..........");

  // Delete clears a row's choice.
  logik_.Klick(1, false, false);
  EXPECT_TRUE(logik_.TasteDruecken(AuswahlLogik::Taste::Entf));
  EXPECT_FALSE(quelle_.IsMarked(2));
  EXPECT_EQ(logik_.Ziele()[2], ImportZiel{});
}

TEST_F(AuswahlImportTest, RefusedTargetsKeepTheEditOpen) {
  Binden({MakePageKey(150, 0), MakePageKey(151, 0), MakePageKey(152, 0), MakePageKey(153, 1)},
         {MakePageKey(100, 0), MakePageKey(300, 1), MakePageKey(400, 0x81), MakePageKey(999, 0)});
  // This accepted target is what the first two cases collide with. The other four collide with
  // pages of the editor's file.
  ASSERT_TRUE(Ziel(0, "250.01"));
  struct Fall {
    const char* text;
    std::string meldung;
  };
  const std::vector<Fall> faelle{
      {"250.01", ZtText(textnr::ZielVergeben)},  // the same sub-page
      {"250", ZtText(textnr::ZielVergeben)},     // a number without sub-page meets any
      {"400", ZtText(textnr::ZielGruppeMovie)},
      {"400.03", ZtText(textnr::ZielGruppeMovie)},
      {"300", ZtText(113)},                      // group has sub-pages: no .00
      {"100.01", ZtText(114, "100")},            // 100.00 exists: no sub-pages
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.text);
    // Emptied for each case, so that the size check below proves exactly one message per refusal.
    fehler_.clear();
    logik_.Klick(1, false, false);
    ASSERT_TRUE(logik_.ZielOeffnen());
    EXPECT_FALSE(logik_.ZielEingabe(f.text));
    EXPECT_TRUE(logik_.ZielOffen());
    ASSERT_EQ(fehler_.size(), 1u);
    EXPECT_EQ(fehler_[0], f.meldung);
    // Needed before the next case: clicks wait while an edit is open.
    logik_.ZielAbbrechen();
  }
  // A sub-page of its own beside another's sub-page is fine.
  EXPECT_TRUE(Ziel(1, "250.02"));
  // Keys and clicks wait while the edit is open; marking all is refused.
  logik_.Klick(2, false, false);
  ASSERT_TRUE(logik_.ZielOeffnen());
  EXPECT_FALSE(logik_.TasteDruecken(AuswahlLogik::Taste::Runter));
  logik_.ZielAbbrechen();
  // The edit is closed by now, so this refusal comes from import mode itself, where each page
  // needs a target of its own.
  EXPECT_FALSE(logik_.TasteDruecken(AuswahlLogik::Taste::StrgA));
}

TEST_F(AuswahlImportTest, MoviePagesOfTheSourceCannotBeChosen) {
  Binden({MakePageKey(150, 0), MakePageKey(160, 0x81)}, {MakePageKey(100, 0)});
  logik_.Klick(1, false, false);
  // The click is accepted, but the edit gives no start text and stays closed, with one message as
  // the reason.
  EXPECT_FALSE(logik_.ZielOeffnen());
  ASSERT_EQ(fehler_.size(), 1u);
  EXPECT_EQ(fehler_[0], ZtText(textnr::QuelleIstMovie));
  EXPECT_FALSE(logik_.ZielOffen());
}

}  // namespace
}  // namespace kavro::teletext::editor
