// Marking all pages in the overview marks what the list shows: hidden
// extension records (page number OR 0x1000) stay with their page.
#include <gtest/gtest.h>

#include "teletext/ZtTexte.h"
#include "teletext/editor/AuswahlLogik.h"
#include "tests/teletext/editor/SeitenDateien.h"

namespace kavro::teletext::editor {
namespace {

// The fixture's file holds three plain pages and, as entry 4, the hidden record of 300.
// Confirmations are answered with yes and logged in fragen_.
class AuswahlVersteckteTest : public ::testing::Test {
 protected:
  AuswahlVersteckteTest() : ordner_("kavro_auswahl_versteckt"), logik_(modell_) {
    datei_.SeitenOrdner = ordner_.pfad() / "KavroPage";
    logik_.Bestaetigen = [this](const std::string& t) {
      fragen_.push_back(t);
      return true;
    };
    modell_.SetItemHeight(20, 5 * 20);
    test::EditorOrdner::SeitenDatei(ordner_.pfad() / "KavroPage" / "A.ZTW",
                                    {MakePageKey(100, 0), MakePageKey(200, 0), MakePageKey(300, 0),
                                     MakePageKey(0x1000 | 300, 0x81)});
  }
  // The switch is set before the file is opened and shown, so that the row list is built with it.
  void Oeffnen(bool versteckteZeigen) {
    datei_.VersteckteZeigen = versteckteZeigen;
    ASSERT_TRUE(datei_.Open("A.ZTW", true, false).ok());
    logik_.ShowFile(datei_);
  }
  // Compares the full stored number over the whole index, hidden entries included. 0x1000 | 300 is
  // thus not found as 300, and the two can be checked apart.
  bool Vorhanden(std::uint16_t nr) const {
    for (int i = 1; i <= datei_.TopEintrag; ++i)
      if (datei_.Index[static_cast<std::size_t>(i)].TafelNr == nr) return true;
    return false;
  }

  test::EditorOrdner ordner_;
  TTafelDatei datei_;
  ZtBrowserModell modell_;
  AuswahlLogik logik_;
  std::vector<std::string> fragen_;
};

TEST_F(AuswahlVersteckteTest, MarkAllMarksTheShownEntriesOnly) {
  struct Fall {
    bool versteckteZeigen;
    int zeilen;
    bool versteckteMarkiert;
  };
  const Fall faelle[] = {{false, 3, false}, {true, 4, true}};
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.versteckteZeigen);
    Oeffnen(f.versteckteZeigen);
    // The index has four entries in both cases; only the number of rows differs, 3 or 4.
    ASSERT_EQ(datei_.TopEintrag, 4);
    ASSERT_EQ(logik_.Zeilen(), f.zeilen);
    logik_.AlleMarkieren(true);
    EXPECT_EQ(logik_.Markiert(), f.zeilen);
    EXPECT_TRUE(datei_.IsMarked(3));
    EXPECT_EQ(datei_.IsMarked(4), f.versteckteMarkiert);
    logik_.AlleMarkieren(false);
    for (int i = 1; i <= 4; ++i) EXPECT_FALSE(datei_.IsMarked(i)) << i;
    // Both cases use the same file, so it is closed before the next Oeffnen.
    datei_.Close();
  }
}

TEST_F(AuswahlVersteckteTest, DeletingAfterMarkAllKeepsTheExtensionOfAnUnmarkedPage) {
  Oeffnen(false);
  logik_.AlleMarkieren(true);
  // The operator takes 300 out again and deletes the rest.
  logik_.Klick(2, false, false);
  logik_.Entmarkieren();
  ASSERT_FALSE(datei_.IsMarked(3));
  ASSERT_TRUE(logik_.MarkierteLoeschen());
  ASSERT_EQ(fragen_.size(), 1u);
  // Had marking all reached entry 4, the count would be 3 and the extension would be deleted while
  // its page 300 stayed.
  EXPECT_EQ(fragen_[0], ZtText(textnr::MarkierteLoeschen, "2"));  // 100 (kept: protected) and 200
  EXPECT_TRUE(Vorhanden(100));
  EXPECT_FALSE(Vorhanden(200));
  EXPECT_TRUE(Vorhanden(300));
  EXPECT_TRUE(Vorhanden(0x1000 | 300));
}

TEST_F(AuswahlVersteckteTest, AShiftRangeFromAStaleAnchorStopsAtTheLastShownEntry) {
  // Replaces the file written by the constructor, so it must come before Oeffnen.
  test::EditorOrdner::SeitenDatei(ordner_.pfad() / "KavroPage" / "A.ZTW",
                                  {MakePageKey(100, 0), MakePageKey(200, 0), MakePageKey(300, 0),
                                   MakePageKey(400, 0), MakePageKey(0x1000 | 200, 0x81)});
  Oeffnen(false);
  ASSERT_EQ(logik_.Zeilen(), 4);
  // 400 marked with Insert becomes the anchor, then goes: the anchor now
  // names the hidden extension record of 200.
  logik_.Klick(3, false, false);
  logik_.Markieren();
  ASSERT_TRUE(logik_.MarkierteLoeschen());
  // Deleting 400 (entry 4) moves the hidden record from entry 5 to 4, while the anchor still says
  // 4. Rows now end at entry 3.
  ASSERT_EQ(datei_.TopEintrag, 4);
  ASSERT_EQ(logik_.Zeilen(), 3);
  // Taken literally the range would be 1 to 4; it is cut at 3, so the hidden record gets no mark.
  // After 200 is taken out, marks 1 and 3 remain, hence the 2 in the question.
  logik_.Klick(0, true, false);   // Shift: 100 .. anchor
  logik_.Klick(1, false, true);   // Ctrl: 200 taken out again
  EXPECT_FALSE(datei_.IsMarked(4));
  ASSERT_TRUE(logik_.MarkierteLoeschen());
  EXPECT_EQ(fragen_.back(), ZtText(textnr::MarkierteLoeschen, "2"));  // 100 (protected) and 300
  EXPECT_TRUE(Vorhanden(200));
  EXPECT_FALSE(Vorhanden(300));
  EXPECT_TRUE(Vorhanden(0x1000 | 200));
}

}  // namespace
}  // namespace kavro::teletext::editor
