// Generating movie groups into a real page file and stepping through them.
#include "teletext/editor/MovieSeiten.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

#include "tests/teletext/editor/SeitenDateien.h"

namespace kavro::teletext::editor {
namespace {

namespace fs = std::filesystem;

// Row r (1..23) of a page as it is stored: 40 characters.
std::string ZeilenText(const TafelSatz& s, int r) {
  // Row 1 starts at offset 0 and row 23 at 880, so r must stay within 1 to 23.
  return std::string(reinterpret_cast<const char*>(&s.Text[static_cast<std::size_t>((r - 1) * 40)]), 40);
}

// Pads with blanks or cuts to exactly 40 characters, so that an expected text can be compared with
// a whole stored row.
std::string Zeile40(const std::string& text) {
  std::string z = text;
  z.resize(40, ' ');
  return z;
}

// Fixture around one page file, MOVIE.ZTW. A test writes the file with Standard or Schreiben,
// selects the source page with Gehe, gets a checked order from Auftrag, passes it to GenerateMovie
// and reads the result back with Gruppe. The order of steps matters, because both the check and
// the generator work on the current page of datei_.
class MovieSeitenTest : public ::testing::Test {
 protected:
  // ordner_ is declared before datei_, so the folder exists when its path is taken here and is
  // removed only after datei_ has been destroyed.
  MovieSeitenTest() : ordner_("kavro_movie") { datei_.SeitenOrdner = ordner_.pfad() / "KavroPage"; }
  // The page limit is global, and FullPageFileEndsTheGroup lowers it; merkMax_ holds the value
  // from before the test body.
  ~MovieSeitenTest() override { ztSettings().MaxTafeln = merkMax_; }

  // A page: every row reads "<page>.<sub> row <r>" with row 5 "MARKED <sub>";
  // movie rows 5 and the FLOF row unless told otherwise.
  static TafelSatz Seite(std::uint16_t nr, std::uint8_t sub, std::uint32_t maske = (1u << 5) | 1u) {
    TafelSatz s;
    s.Version = kVersionEditor;
    s.TafelNr = nr;
    s.UnterNr = sub;
    s.Flags = flag::Kanalbild;
    // Bit r of the mask marks text row r and bit 0 the FLOF row, so the default is 0x21.
    s.MovieZeilen = maske;
    for (int r = 1; r <= 23; ++r) {
      const std::string t = Zeile40(r == 5 ? "MARKED " + std::to_string(sub)
                                           : std::to_string(nr) + "." + std::to_string(sub) + " row " + std::to_string(r));
      std::copy(t.begin(), t.end(), s.Text.begin() + (r - 1) * 40);
    }
    s.FlofZeile.fill(0x20);
    s.FlofZeile[0] = 0x07;
    // The letter and the link both name the sub-page they came from: sub-page 1 gives 'B' and 101,
    // sub-page 3 gives 'D' and 103.
    s.FlofZeile[1] = static_cast<std::uint8_t>('A' + sub % 26);
    s.FlofLink[0].TafelNr = static_cast<std::uint16_t>(100 + sub);
    return s;
  }

  void Schreiben(const std::vector<TafelSatz>& seiten) {
    std::ofstream out(ordner_.pfad() / "KavroPage" / "MOVIE.ZTW", std::ios::binary | std::ios::trunc);
    for (const TafelSatz& s : seiten) {
      const auto b = WriteTafelSatz(s);
      out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    // Closed by hand so that all records are on disk before Open reads the file.
    out.close();
    ASSERT_TRUE(datei_.Open("MOVIE.ZTW", true, false).ok());
  }

  // Pages 100, 150, a group 300.01..300.0n, and 400 with the given margin.
  void Standard(int untertafeln, std::uint8_t rand = 0, std::uint32_t maske = (1u << 5) | 1u) {
    std::vector<TafelSatz> v{Seite(100, 0), Seite(150, 0)};
    // The mask applies to group 300 and page 400; pages 100 and 150 keep the default one.
    for (int i = 1; i <= untertafeln; ++i) v.push_back(Seite(300, static_cast<std::uint8_t>(i), maske));
    TafelSatz lauf = Seite(400, 0, maske);
    lauf.Rand = rand;
    v.push_back(lauf);
    Schreiben(v);
  }

  void Gehe(std::uint16_t nr, std::uint8_t sub) {
    for (int i = 1; i <= datei_.TopEintrag; ++i) {
      // Number and sub-page must both match, so a group has to be entered by one of its existing
      // sub-pages.
      if (datei_.Index[static_cast<std::size_t>(i)].TafelNr == nr && datei_.Index[static_cast<std::size_t>(i)].UnterNr == sub) {
        datei_.GotoEntry(i);
        return;
      }
    }
    FAIL() << "no page " << nr << "." << int(sub);
  }

  // The records of group `nr` as stored in the page file, by sub-page.
  std::vector<TafelSatz> Gruppe(std::uint16_t nr) {
    // The file is read past datei_, so the current page is saved first to have its state in the
    // records.
    datei_.SavePage();
    std::ifstream in(datei_.SeitenPfad(), std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Records may lie in the file in another order than in the group; the map sorts them by
    // sub-page.
    std::map<int, TafelSatz> nachUnter;
    for (std::size_t at = 0; at + kTafelSatzGroesse <= bytes.size(); at += kTafelSatzGroesse) {
      const TafelSatz s = ReadTafelSatz(std::span<const std::uint8_t, kTafelSatzGroesse>(&bytes[at], kTafelSatzGroesse));
      // Only the first page of a generated group has the plain number, the later ones carry the
      // extension bit. Setting that bit on both sides finds them all: 250 matches 250 and 250 |
      // 0x1000. Records marked as deleted stay in the file and are skipped.
      if ((s.TafelNr | kTafelErweiterung) == (nr | kTafelErweiterung) && !(s.Flags & flag::Geloescht)) {
        EXPECT_EQ(nachUnter.count(s.UnterNr), 0u) << "sub-page twice: " << int(s.UnterNr);
        nachUnter[s.UnterNr] = s;
      }
    }
    std::vector<TafelSatz> v;
    for (auto& [unter, s] : nachUnter) v.push_back(s);
    return v;
  }

  // Runs the same input check as InputRefusals and hands on the order it returns. If the check
  // refuses, the test is marked as failed and goes on with an empty order, so that no missing
  // value is read.
  MovieAuftrag Auftrag(MovieArt art, const std::string& ziel, const std::string& delay = " 5") {
    const MoviePruefung p = MoviePruefen(datei_, art, ziel, delay);
    EXPECT_TRUE(p.auftrag.has_value()) << p.fehler.text;
    return p.auftrag.value_or(MovieAuftrag{});
  }

  test::EditorOrdner ordner_;
  TTafelDatei datei_;
  std::uint16_t merkMax_ = ztSettings().MaxTafeln;
};

TEST_F(MovieSeitenTest, PageSequenceOfThreeSubPagesGivesFifteenPages) {
  Standard(3);
  Gehe(300, 2);
  // Goes from 300.02 back to 300.01, so the sequence starts with the first sub-page of the group.
  ErsteUntertafel(datei_);
  ASSERT_EQ(datei_.Tafel.UnterNr, 1);
  const int quelle = datei_.AktEintrag;
  int gezeigt = 0;
  const MovieErgebnis e = GenerateMovie(datei_, MovieArt::Bildfolge, Auftrag(MovieArt::Bildfolge, "250"),
                                        [&] { ++gezeigt; });
  // Five pages for each of the three sub-pages; the callback runs once for each page made.
  EXPECT_EQ(e.seiten, 15);
  EXPECT_EQ(gezeigt, 15);
  EXPECT_FALSE(e.voll);

  const auto g = Gruppe(250);
  ASSERT_EQ(g.size(), 15u);
  for (std::size_t i = 0; i < g.size(); ++i) {
    const TafelSatz& s = g[i];
    SCOPED_TRACE(i);
    // Generated sub-pages are numbered from 0x81, here up to 0x8F.
    EXPECT_EQ(s.UnterNr, 0x81 + i);
    EXPECT_EQ(s.TafelNr, i == 0 ? 250 : (250 | 0x1000));
    EXPECT_EQ(s.MovieDelay, 5);
    // Masking with both flags proves that the movie flag is set and the flash flag is not.
    EXPECT_EQ(s.Flags & (flag::MovieSeite | flag::FlashMovie), flag::MovieSeite);
    // The first five carry the source's channel-picture flag.
    EXPECT_EQ((s.Flags & flag::Kanalbild) != 0, i < 5);
    EXPECT_EQ(TitelText(s.Titel), "... Movie aus: 300");
    // Five pages in a row share a source: i = 4 still gives 1, i = 5 gives 2 and i = 14 gives 3.
    const int quellUnter = static_cast<int>(i / 5) + 1;
    // The marked row is the source page's own, the others the first page's.
    EXPECT_EQ(ZeilenText(s, 5), Zeile40("MARKED " + std::to_string(quellUnter)));
    EXPECT_EQ(ZeilenText(s, 6), Zeile40("300.1 row 6"));
    // The FLOF row is marked: each keeps its own source page's row.
    EXPECT_EQ(s.FlofZeile[1], 'A' + quellUnter);
    EXPECT_EQ(s.FlofLink[0].TafelNr, 100 + quellUnter);
  }
  // The source page is current again; the sources are untouched.
  EXPECT_EQ(datei_.Tafel.TafelNr, 300);
  EXPECT_EQ(datei_.Tafel.UnterNr, 1);
  EXPECT_EQ(datei_.AktEintrag, quelle + 1);  // the new page 250 sorts before it
  EXPECT_EQ(TitelText(datei_.Tafel.Titel), "");
  EXPECT_EQ(Gruppe(300).size(), 3u);
  // Extension records are not shown in the list.
  EXPECT_EQ(datei_.LetzterEintrag, 7);
}

TEST_F(MovieSeitenTest, GroupAtTheEndOfTheFileStopsAtItsLastSubPage) {
  // The pages added follow the source group directly in the index.
  Schreiben({Seite(100, 0), Seite(300, 1), Seite(300, 2)});
  Gehe(300, 1);
  // Target 350 sorts behind the source group, which has no other page after it. Two sources give
  // ten pages; going on into the new pages would give more.
  EXPECT_EQ(GenerateMovie(datei_, MovieArt::Bildfolge, Auftrag(MovieArt::Bildfolge, "350")).seiten, 10);
  EXPECT_EQ(Gruppe(350).size(), 10u);
  // TopEintrag counts the extension records too: 3 + 10 = 13.
  EXPECT_EQ(datei_.TopEintrag, 13);
}

TEST_F(MovieSeitenTest, FlofRowOfTheFirstSourcePageWhenItIsNotMarked) {
  // Without bit 0 the FLOF row is not marked, so each generated page takes the row and links of
  // 300.01.
  Standard(3, 0, 1u << 5);
  Gehe(300, 1);
  GenerateMovie(datei_, MovieArt::Bildfolge, Auftrag(MovieArt::Bildfolge, "250"));
  for (const TafelSatz& s : Gruppe(250)) {
    EXPECT_EQ(s.FlofZeile[1], 'A' + 1);
    EXPECT_EQ(s.FlofLink[0].TafelNr, 101);
  }
}

TEST_F(MovieSeitenTest, FlashPagesCarryTheDelayAndBothFlags) {
  Standard(30);
  Gehe(300, 1);
  const MovieErgebnis e = GenerateMovie(datei_, MovieArt::Flash, Auftrag(MovieArt::Flash, "260", "7"));
  // A flash movie makes one page for each sub-page, where a page sequence makes five.
  EXPECT_EQ(e.seiten, 30);
  const auto g = Gruppe(260);
  ASSERT_EQ(g.size(), 30u);
  for (const TafelSatz& s : g) {
    EXPECT_EQ(s.MovieDelay, 7);
    EXPECT_EQ(s.Flags & (flag::MovieSeite | flag::FlashMovie), flag::MovieSeite | flag::FlashMovie);
    EXPECT_EQ(TitelText(s.Titel), "... Flash aus: 300");
  }
  EXPECT_EQ(g.back().UnterNr, 0x80 + 30);
}

TEST_F(MovieSeitenTest, GroupStopsAtNinetyNinePages) {
  Standard(20);
  Gehe(300, 1);
  // Twenty sources would give 100 pages, but a group ends at 99. That is not a full page file, so
  // voll stays empty.
  const MovieErgebnis e = GenerateMovie(datei_, MovieArt::Bildfolge, Auftrag(MovieArt::Bildfolge, "250"));
  EXPECT_EQ(e.seiten, 99);
  EXPECT_FALSE(e.voll);
  const auto g = Gruppe(250);
  ASSERT_EQ(g.size(), 99u);
  // 0x80 + 99 = 0xE3.
  EXPECT_EQ(g.back().UnterNr, 0xE3);
  // The twentieth source page gives four.
  int vomZwanzigsten = 0;
  for (const TafelSatz& s : g) vomZwanzigsten += ZeilenText(s, 5) == Zeile40("MARKED 20") ? 1 : 0;
  EXPECT_EQ(vomZwanzigsten, 4);
}

TEST_F(MovieSeitenTest, MovingCaptionPagesByMargin) {
  struct Fall {
    std::uint8_t rand;
    int seiten, start;
  };
  // The moving part starts at the margin, but not before column 3. Margins 0 and 3 leave 40 - 3 =
  // 37 columns, margin 10 leaves 30; with two pages for each shift that makes 74 and 60.
  for (const Fall f : {Fall{0, 74, 3}, Fall{3, 74, 3}, Fall{10, 60, 10}}) {
    SCOPED_TRACE(int(f.rand));
    // The loop writes the same file again each time round, so the previous one is closed first.
    datei_.Close();
    Standard(1, f.rand);
    Gehe(400, 0);
    const MovieErgebnis e = GenerateMovie(datei_, MovieArt::Laufschrift, Auftrag(MovieArt::Laufschrift, "410"));
    EXPECT_EQ(e.seiten, f.seiten);
    const auto g = Gruppe(410);
    ASSERT_EQ(static_cast<int>(g.size()), f.seiten);
    const std::string zeile = ZeilenText(g[0], 5);
    EXPECT_EQ(zeile, Zeile40("MARKED 0"));
    // Each shift is shown on two pages; the marked row moves one cell left
    // over the columns from the start, and wraps round.
    std::string erwartet = zeile;
    for (std::size_t i = 1; i < g.size(); ++i) {
      // Only odd pages shift: page 1 is the first shift, page 2 repeats it, and page 73 is the
      // 37th, which completes the turn. The characters before the start column stand still.
      if (i % 2 == 1) std::rotate(erwartet.begin() + f.start, erwartet.begin() + f.start + 1, erwartet.end());
      ASSERT_EQ(ZeilenText(g[i], 5), erwartet) << "page " << i;
      EXPECT_EQ(ZeilenText(g[i], 6), Zeile40("400.0 row 6")) << "page " << i;
      // The moving caption has a delay of 2, although the order was entered with 5.
      EXPECT_EQ(g[i].MovieDelay, 2);
      EXPECT_EQ(g[i].Flags & flag::Kanalbild, 0);
    }
    // The last page shows the row back where it began.
    EXPECT_EQ(ZeilenText(g.back(), 5), zeile);
    EXPECT_NE(g[0].Flags & flag::Kanalbild, 0);
    EXPECT_EQ(TitelText(g[0].Titel), "... Laufschrift aus: 400");
  }
}

TEST_F(MovieSeitenTest, InputRefusals) {
  Standard(2);
  Gehe(300, 1);
  struct Fall {
    MovieArt art;
    const char* ziel;
    const char* delay;
    int code;
    MovieFeld feld;
  };
  // The codes tell the causes apart: 52 for a target that is no usable number, 53 for a target
  // group that holds ordinary pages, 54 for a flash delay outside 1 to 255. The source group 300
  // is itself refused as a target with 53.
  const Fall faelle[] = {
      {MovieArt::Bildfolge, "950", "5", 52, MovieFeld::Ziel},
      {MovieArt::Bildfolge, "900.01", "5", 52, MovieFeld::Ziel},
      {MovieArt::Bildfolge, "abc", "5", 52, MovieFeld::Ziel},
      {MovieArt::Bildfolge, "", "5", 52, MovieFeld::Ziel},
      {MovieArt::Bildfolge, "150.00", "5", 53, MovieFeld::Ziel},
      {MovieArt::Bildfolge, "300", "5", 53, MovieFeld::Ziel},
      {MovieArt::Flash, "250", "0", 54, MovieFeld::Delay},
      {MovieArt::Flash, "250", "256", 54, MovieFeld::Delay},
      {MovieArt::Flash, "250", "x", 54, MovieFeld::Delay},
  };
  for (const Fall& f : faelle) {
    const MoviePruefung p = MoviePruefen(datei_, f.art, f.ziel, f.delay);
    EXPECT_FALSE(p.auftrag) << f.ziel << " / " << f.delay;
    EXPECT_EQ(p.fehler.code, f.code) << f.ziel << " / " << f.delay;
    EXPECT_EQ(p.feld, f.feld) << f.ziel << " / " << f.delay;
  }
  EXPECT_EQ(MoviePruefen(datei_, MovieArt::Bildfolge, "950", "").fehler.text, " '950' ist keine gültige Tafel-Nr. !");
  EXPECT_EQ(MoviePruefen(datei_, MovieArt::Bildfolge, "150", "").fehler.text, " Tafelgruppe 150 ist nicht leer !");
  // Flash accepts 1 and 255; the other kinds ignore the delay field.
  EXPECT_EQ(MoviePruefen(datei_, MovieArt::Flash, "250", " 255").auftrag->delay, 255);
  EXPECT_EQ(MoviePruefen(datei_, MovieArt::Flash, "250", "1").auftrag->delay, 1);
  EXPECT_EQ(MoviePruefen(datei_, MovieArt::Bildfolge, "250", "0").auftrag->delay, 5);
  // No movie rows marked.
  datei_.Tafel.MovieZeilen = 0;
  const MoviePruefung leer = MoviePruefen(datei_, MovieArt::Bildfolge, "250", "");
  EXPECT_EQ(leer.fehler.code, 55);
  EXPECT_EQ(leer.feld, MovieFeld::Zeilen);
}

TEST_F(MovieSeitenTest, ExistingMovieGroupIsReplaced) {
  Standard(3);
  Gehe(300, 1);
  GenerateMovie(datei_, MovieArt::Bildfolge, Auftrag(MovieArt::Bildfolge, "250"));
  ASSERT_EQ(Gruppe(250).size(), 15u);
  const MovieAuftrag zweiter = Auftrag(MovieArt::Flash, "250", "9");
  // A target that holds a generated movie is not refused like ordinary pages; vorhanden reports
  // it, and GenerateMovie then replaces the group.
  EXPECT_GT(zweiter.vorhanden, 0);
  EXPECT_EQ(GenerateMovie(datei_, MovieArt::Flash, zweiter).seiten, 3);
  const auto g = Gruppe(250);
  // Three flash pages are left of what were fifteen, so the old pages must be gone and not just
  // partly overwritten.
  ASSERT_EQ(g.size(), 3u);
  for (const TafelSatz& s : g) EXPECT_EQ(s.MovieDelay, 9);
  EXPECT_EQ(datei_.Tafel.TafelNr, 300);
  EXPECT_EQ(datei_.Tafel.UnterNr, 1);
}

TEST_F(MovieSeitenTest, FullPageFileEndsTheGroup) {
  Standard(3);
  ztSettings().MaxTafeln = 10;  // 6 pages there, room for 4
  Gehe(300, 1);
  const MovieErgebnis e = GenerateMovie(datei_, MovieArt::Bildfolge, Auftrag(MovieArt::Bildfolge, "250"));
  // The four pages that fitted stay in the file, and voll carries the message for the one that did
  // not.
  EXPECT_EQ(e.seiten, 4);
  ASSERT_TRUE(e.voll);
  EXPECT_EQ(e.voll->code, 117);
  EXPECT_EQ(Gruppe(250).size(), 4u);
  EXPECT_EQ(datei_.Tafel.TafelNr, 300);
}

TEST_F(MovieSeitenTest, ShowStepsWithinTheGroup) {
  Standard(3);
  Gehe(300, 1);
  GenerateMovie(datei_, MovieArt::Bildfolge, Auftrag(MovieArt::Bildfolge, "250"));
  // The group is looked up by its number with the extension bit set, which also finds the first
  // page, stored without it.
  const std::uint16_t ziel = 250 | kTafelErweiterung;
  const int erste = MovieEintrag(datei_, ziel, MovieSchritt::Erste);
  ASSERT_GT(erste, 0);
  datei_.GotoEntry(erste);
  EXPECT_EQ(datei_.Tafel.UnterNr, 0x81);
  // 0 means there is no such step; real entries count from 1.
  EXPECT_EQ(MovieEintrag(datei_, ziel, MovieSchritt::Vorige), 0);
  std::vector<int> unter{datei_.Tafel.UnterNr};
  // The step is taken from the current entry, so each one found must be made current before the
  // next is asked for.
  for (int n; (n = MovieEintrag(datei_, ziel, MovieSchritt::Naechste)) != 0;) {
    datei_.GotoEntry(n);
    unter.push_back(datei_.Tafel.UnterNr);
  }
  ASSERT_EQ(unter.size(), 15u);
  for (std::size_t i = 0; i < unter.size(); ++i) EXPECT_EQ(unter[i], 0x81 + static_cast<int>(i));
  const int letzte = MovieEintrag(datei_, ziel, MovieSchritt::Letzte);
  // The loop left the last page current, so both ways must lead to the same entry; one step back
  // from 0x8F is 0x8E.
  EXPECT_EQ(letzte, datei_.AktEintrag);
  const int vorige = MovieEintrag(datei_, ziel, MovieSchritt::Vorige);
  datei_.GotoEntry(vorige);
  EXPECT_EQ(datei_.Tafel.UnterNr, 0x8E);
  // A group that is not there.
  EXPECT_EQ(MovieEintrag(datei_, 260 | kTafelErweiterung, MovieSchritt::Erste), 0);
  EXPECT_EQ(MovieEintrag(datei_, 260 | kTafelErweiterung, MovieSchritt::Letzte), 0);
}

// The moving caption is for a page without sub-pages and the sequence for a sub-page. Flash needs
// a sub-page as well, and the last argument must be true.
TEST(MovieRegelnTest, KindsAndRunWait) {
  TafelSatz haupt, unter;
  unter.UnterNr = 2;
  EXPECT_TRUE(MovieArtErlaubt(MovieArt::Laufschrift, haupt, true));
  EXPECT_FALSE(MovieArtErlaubt(MovieArt::Bildfolge, haupt, true));
  EXPECT_FALSE(MovieArtErlaubt(MovieArt::Flash, haupt, true));
  EXPECT_TRUE(MovieArtErlaubt(MovieArt::Bildfolge, unter, false));
  EXPECT_FALSE(MovieArtErlaubt(MovieArt::Laufschrift, unter, true));
  EXPECT_TRUE(MovieArtErlaubt(MovieArt::Flash, unter, true));
  EXPECT_FALSE(MovieArtErlaubt(MovieArt::Flash, unter, false));
  EXPECT_EQ(MovieArtVorgabe(haupt), MovieArt::Laufschrift);
  EXPECT_EQ(MovieArtVorgabe(unter), MovieArt::Bildfolge);
  // Movie delay 1: a step every 20 ms, on a flash page every 2 s.
  TafelSatz flash;
  flash.Flags = flag::MovieSeite | flag::FlashMovie;
  // The wait is counted in steps of 20 ms: 1 step for a normal page, 100 steps for a flash page at
  // the same delay.
  EXPECT_EQ(MovieAutoWarten(unter, 1) * 20, 20);
  EXPECT_EQ(MovieAutoWarten(flash, 1) * 20, 2000);
}

}  // namespace
}  // namespace kavro::teletext::editor
