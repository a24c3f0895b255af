// The channel-picture settings without a window: the page check, the track
// bar jump, the sizes by picture format, the fitting of a background
// picture, background file names, the preview's range walk over an index
// fixture, and storing and deleting rows of the list.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "EinstellungsOrdner.h"
#include "common/texts/Sprache.h"
#include "exchange/Kanalbilder.h"
#include "exchange/PlanZustand.h"
#include "planner/settings/KanalbildVorschau.h"
#include "planner/settings/KanalbilderModell.h"
#include "planner/settings/TrackBarSprung.h"

namespace kavro::planner::settings {
namespace {

namespace fs = std::filesystem;

// Each row pairs a cell text with the expected verdict. "100.0" fails because its last two
// characters are ".0", and "-12.00" fails because "-12" is no page number even though it could be
// read as a signed integer. The texts "", "10" and "1." are shorter than the slices the check
// takes, so they guard against reading past the end.
TEST(KanalbildSeiten, PageCellsAreCheckedByTheirFirstThreeAndLastTwoCharacters) {
  struct Fall {
    const char* zelle;
    bool gueltig;
  };
  for (const Fall f : {Fall{"100.00", true}, Fall{"199.99", true}, Fall{"899.05", true}, Fall{"099.00", false},
                       Fall{"1a0.00", false}, Fall{"100.0", false}, Fall{"100.a1", false}, Fall{"", false},
                       Fall{"10", false}, Fall{"1.", false}, Fall{"-12.00", false}}) {
    EXPECT_EQ(IstGueltigeTafel(f.zelle), f.gueltig) << f.zelle;
  }
  // The subpage is padded to two digits. Without the zero, 150 and 5 would give "150.5", whose
  // last two characters ".5" are no subpage number.
  EXPECT_EQ(TafelText(150, 5), "150.05");
  EXPECT_EQ(TafelText(100, 0), "100.00");
}

TEST(KanalbildSeiten, TheGrooveJumpRoundsHalvesToEven) {
  struct Fall {
    int klick, links, rechts, maximum, position;
  };
  for (const Fall f : {
           Fall{10, 10, 110, 470, 0},      // left end
           Fall{110, 10, 110, 470, 470},   // right end: the maximum
           Fall{60, 10, 110, 470, 235},    // middle
           Fall{11, 10, 14, 2, 0},         // 0.5 -> 0 (even)
           Fall{13, 10, 14, 2, 2},         // 1.5 -> 2 (even)
           Fall{12, 10, 14, 5, 2},         // 2.5 -> 2 (even)
           Fall{13, 10, 14, 5, 4},         // 3.75 -> 4
           Fall{11, 10, 13, 5, 2},         // 1.67 -> 2
           Fall{5, 10, 110, 100, -5},      // left of the channel: the bar clamps it
           Fall{5, 10, 10, 100, 0},        // no channel
       }) {
    EXPECT_EQ(TrackBarSprung(f.klick, f.links, f.rechts, f.maximum), f.position)
        << f.klick << " in " << f.links << ".." << f.rechts << " max " << f.maximum;
  }
}

TEST(KanalbildSeiten, SizesFollowThePictureFormat) {
  // The format number alone decides the shape: 256 selects the 4:3 sizes and 768 the 16:9 ones.
  // The preview widths fit a height of 199 pixels: 199 * 4 / 3 is about 265 and 199 * 16 / 9 about
  // 354.
  const KanalbildMasse sd = KanalbildMasseFuer(256);
  const KanalbildMasse hd = KanalbildMasseFuer(768);
  EXPECT_TRUE(sd.VierDrittel);
  EXPECT_EQ(sd.VorschauBreite, 265);
  EXPECT_EQ(sd.MaximumBeiOeffnung, 0);
  EXPECT_EQ(sd.StandardPosition, 0);
  EXPECT_EQ(sd.ReferenzBreite, 1024);
  EXPECT_EQ(sd.ReferenzHoehe, 768);
  EXPECT_FALSE(hd.VierDrittel);
  EXPECT_EQ(hd.VorschauBreite, 354);
  EXPECT_EQ(hd.MaximumBeiOeffnung, 470);
  EXPECT_EQ(hd.StandardPosition, 242);
  EXPECT_EQ(hd.ReferenzBreite, 1920);
  EXPECT_EQ(hd.ReferenzHoehe, 1080);

  // (1080 - 2 x 54) / 24 and (768 - 2 x 28) / 24.
  EXPECT_EQ(MessSchriftHoehe(hd, 54), 40);
  // 712 / 24 is 29.67, so the height is cut down to a whole pixel, not rounded.
  EXPECT_EQ(MessSchriftHoehe(sd, 28), 29);
  EXPECT_EQ(TafelTextBreite(false, 9999, hd), 270);
  // 41 "M" of 1000 reference pixels: 354 x 1000 / 1920 = 184.4.
  EXPECT_EQ(TafelTextBreite(true, 1000, hd), 184);
  // 265 * 512 / 1024 = 132.5 becomes 133. Halves go up here, unlike in the track bar jump, where
  // half-to-even would give 132.
  EXPECT_EQ(TafelTextBreite(true, 512, sd), 133);  // 132.5 rounds up
  // The maximum is the free width beside the text panel: 354 - 270 = 84. A panel of 400 is wider
  // than the preview, and the negative rest becomes 0.
  EXPECT_EQ(TrackBarMaximum(270, hd), 84);
  EXPECT_EQ(TrackBarMaximum(400, hd), 0);
  // A stored position of -1 stands for "none yet" and takes the standard position, but only if
  // that fits below the maximum: 242 fits into 300 and not into 200. A stored 90 above the maximum
  // 84 falls back to 0; it is not clamped to 84.
  EXPECT_EQ(TrackBarPosition(-1, 200, hd), 0);
  EXPECT_EQ(TrackBarPosition(-1, 300, hd), 242);
  EXPECT_EQ(TrackBarPosition(50, 84, hd), 50);
  EXPECT_EQ(TrackBarPosition(90, 84, hd), 0);
  EXPECT_EQ(TrackBarPosition(-1, 100, sd), 0);

  settings::test::EinstellungsOrdner ordner;
  // The functions called from here on take no sizes. They read GrafikFormat from the shared state,
  // so it has to be set before each pair of checks.
  common::Zustand().oKavro.GrafikFormat = 256;
  // Neither 500 / 768 nor 1446 / 1920 has an exact binary value, hence the tolerance.
  EXPECT_NEAR(TextBereichAnteil(true), 500.0 / 768, 1e-9);
  EXPECT_EQ(KanalbildMasseAktuell().VorschauBreite, 265);
  // 512 is a second 16:9 format: it yields the same opening maximum of 470 as 768 does.
  common::Zustand().oKavro.GrafikFormat = 512;
  EXPECT_NEAR(TextBereichAnteil(false), 1446.0 / 1920, 1e-9);
  EXPECT_EQ(KanalbildMasseAktuell().MaximumBeiOeffnung, 470);
}

TEST(KanalbildSeiten, BackgroundPicturesFillThePreviewHeight) {
  // All expected rectangles are in pixels of this panel. A cut picture may be wider than the
  // panel: 482 against 354 leaves 128 pixels hanging over on the right.
  const QSize panel(354, 199);
  struct Fall {
    QSize bild;
    bool vierDrittel, abschneiden;
    QRect lage;
  };
  for (const Fall& f : {
           // As narrow as 4:3 on a 16:9 panel: centred at its natural width.
           Fall{{800, 600}, false, true, {(354 - 265) / 2, 0, 265, 199}},
           // Exactly 16:9: the panel's width.
           Fall{{1920, 1080}, false, true, {0, 0, 354, 199}},
           // Wider than 16:9 and cut: x * 241 from the left edge.
           Fall{{2000, 1000}, false, true, {0, 0, 482, 199}},
           // Wider and not cut: the panel's width, centred vertically.
           Fall{{2000, 1000}, false, false, {0, (199 - 177) / 2, 354, 177}},
           // 16:9 on a 4:3 device without cutting.
           Fall{{1600, 900}, true, false, {0, (199 - 199) / 2, 354, 199}},
       }) {
    EXPECT_EQ(BildEinpassen(f.bild, panel, f.vierDrittel, f.abschneiden), f.lage)
        << f.bild.width() << "x" << f.bild.height();
  }
  // A default QSize is invalid, with -1 for width and height. It must give a null rectangle
  // instead of entering the ratio calculation.
  EXPECT_TRUE(BildEinpassen({}, panel, false, true).isNull());
}

// Rows count from 1 and file numbers from 0, so the search starts at row - 1 and goes upwards. Row
// 3 with BG002 and BG003 taken tries 2, 3 and then 4. Row 3 with only BG000 taken gets BG002, so a
// gap below the starting number is not filled.
TEST(KanalbildSeiten, BackgroundFilesTakeTheFirstFreeNumberFromTheRowUp) {
  settings::test::EinstellungsOrdner ordner;
  const fs::path bg = ordner.pfad() / "Data" / "bg";
  fs::create_directories(bg);
  struct Fall {
    std::vector<std::string> vorhanden;
    int zeile;
    std::string endung, name;
  };
  for (const Fall& f : {
           Fall{{}, 1, ".png", "BG000.png"},
           Fall{{}, 4, ".jpg", "BG003.jpg"},
           Fall{{"BG000.png"}, 1, ".png", "BG001.png"},
           Fall{{"bg000.JPG", "BG001.png"}, 1, ".bmp", "BG002.bmp"},  // any case, any extension
           Fall{{"BG000.png"}, 3, ".png", "BG002.png"},
           Fall{{"BG002.png", "BG003.png"}, 3, ".gif", "BG004.gif"},
       }) {
    // The cases share one folder, so leftovers of the previous case would shift the next free
    // number.
    for (const auto& e : fs::directory_iterator(bg)) fs::remove(e.path());
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // name is looked for.
    for (const std::string& n : f.vorhanden) std::ofstream(bg / n) << "x";
    // The "-" stands in for a missing result, so that case fails as a readable comparison and does
    // not throw.
    EXPECT_EQ(HintergrundBildName(bg, f.zeile, f.endung).value_or("-"), f.name) << f.zeile;
  }

  // Only bare background names are ever looked up.
  std::ofstream(ordner.pfad() / "Data" / "x.png") << "x";
  // Data/x.png really exists, so "../x.png" seen from the bg folder would reach a file if only
  // existence counted. The leading slash matters because appending an absolute path to an fs::path
  // replaces the folder. "BG0001.png" and "BG00.png" have one digit too many and one too few.
  for (const char* name : {"../x.png", "BG000.png/../../x.png", "x.png", "BG0001.png", "BG00.png", "/BG000.png",
                           "BG000.", ""}) {
    EXPECT_FALSE(IstHintergrundName(name)) << name;
    EXPECT_FALSE(HintergrundDatei(bg, name).has_value()) << name;
  }
  for (const auto& e : fs::directory_iterator(bg)) fs::remove(e.path());
  std::ofstream(bg / "BG007.png") << "x";
  // The search ignores case, but the result carries the spelling on disk, which a case-sensitive
  // file system needs to open the file.
  EXPECT_EQ(HintergrundDatei(bg, "bg007.PNG").value_or(""), bg / "BG007.png");
  EXPECT_FALSE(HintergrundDatei(bg, "BG008.png").has_value());
}

// Only an invalid start cell makes the range fail. The parts of the end cell are judged
// separately: "160." keeps page 160 and takes subpage 99, while an empty or unreadable end opens
// the range up to 899.99.
TEST(KanalbildVorschauWeg, TheRangeComesFromThePageCells) {
  struct Fall {
    const char* von;
    const char* bis;
    bool da;
    TafelBereich b;
  };
  for (const Fall& f : {
           Fall{"150.05", "150.10", true, {150, 5, 150, 10}},
           Fall{"150.05", "", true, {150, 5, 899, 99}},
           Fall{"150.05", "2x0.__", true, {150, 5, 899, 99}},
           Fall{"150.05", "160.", true, {150, 5, 160, 99}},
           Fall{"099.00", "150.00", false, {}},
           Fall{"1a0.00", "150.00", false, {}},
       }) {
    const auto b = VorschauBereich(f.von, f.bis);
    ASSERT_EQ(b.has_value(), f.da) << f.von;
    // The rows without a range have nothing to compare, and reading an empty optional would be
    // undefined.
    if (!b) continue;
    EXPECT_EQ(b->VonSeite, f.b.VonSeite);
    EXPECT_EQ(b->VonUnterseite, f.b.VonUnterseite);
    EXPECT_EQ(b->BisSeite, f.b.BisSeite);
    EXPECT_EQ(b->BisUnterseite, f.b.BisUnterseite) << f.bis;
  }
  // The second range ends at a lower subpage than it starts with. 151.00 must still lie inside
  // 150.05..152.03, which only works if page and subpage are compared as one ordered pair; testing
  // the subpage alone against 5..3 would reject everything.
  const TafelBereich eine{150, 5, 150, 10};
  const TafelBereich mehrere{150, 5, 152, 3};
  struct Seite {
    int seite, unter;
    bool eine, mehrere;
  };
  for (const Seite s : {Seite{150, 4, false, false}, Seite{150, 5, true, true}, Seite{150, 10, true, true},
                        Seite{150, 11, false, true}, Seite{151, 0, false, true}, Seite{152, 3, false, true},
                        Seite{152, 4, false, false}, Seite{149, 99, false, false}}) {
    EXPECT_EQ(eine.Enthaelt(s.seite, s.unter), s.eine) << s.seite << "/" << s.unter;
    EXPECT_EQ(mehrere.Enthaelt(s.seite, s.unter), s.mehrere) << s.seite << "/" << s.unter;
  }
}

// The index fixture on disk, read back as the preview reads it.
class IndexWeg : public ::testing::Test {
 protected:
  static teletext::MischIndexSatz eintrag(std::uint16_t seite, std::uint8_t unter) {
    teletext::MischIndexSatz e;
    e.TafelNr = seite;
    e.UnterNr = unter;
    e.DateiNr = 1;
    return e;
  }
  // Each call replaces the file, so a test can use several indexes in turn. The stream closes at
  // the end of its statement, before the file is read back. A failed read turns into an empty
  // index, so a test that relies on the content should check the size first.
  std::vector<teletext::MischIndexSatz> lesen(const std::vector<teletext::MischIndexSatz>& eintraege) {
    const fs::path datei = ordner.pfad() / "App" / "4711.idk";
    const auto bytes = teletext::WriteMischIndexBytes(eintraege);
    std::ofstream(datei, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return exchange::IdkLesen(datei).value_or(std::vector<teletext::MischIndexSatz>{});
  }
  // Walks the index; the renderer writes the picture for the pages in
  // `rendernd` only and records every page it was asked for.
  std::optional<teletext::MischIndexSatz> gehen(const std::vector<teletext::MischIndexSatz>& index,
                                                const TafelBereich& b, std::vector<int> rendernd = {}) {
    // Cleared per walk, so the record holds the pages of the latest walk only.
    gerendert.clear();
    return VorschauSeiteSuchen(index, b, bild(), [&](const teletext::MischIndexSatz& e) {
      // The key puts page and subpage into one number, using only the low seven bits of the
      // subpage: page 150 with 0x87 gives 15007.
      const int schluessel = e.TafelNr * 100 + (e.UnterNr & 0x7F);
      gerendert.push_back(schluessel);
      // An empty list means that every page renders. The callback returns nothing, so the picture
      // file is the only sign of success the walk can see.
      if (rendernd.empty() || std::find(rendernd.begin(), rendernd.end(), schluessel) != rendernd.end())
        std::ofstream(bild()) << "bmp";
    });
  }
  fs::path bild() const { return ordner.pfad() / "App" / "ZT.bmp"; }

  settings::test::EinstellungsOrdner ordner;
  std::vector<int> gerendert;
};

TEST_F(IndexWeg, TheFirstPageOfTheRangeThatRendersIsShown) {
  // 150.03 lies before the range and 150.20 behind it. 0x87 has the top bit set and counts as
  // subpage 7, so it is the first match.
  const auto index = lesen({eintrag(100, 1), eintrag(150, 3), eintrag(150, 0x87), eintrag(150, 8), eintrag(150, 20),
                            eintrag(200, 1)});
  ASSERT_EQ(index.size(), 6u);
  const TafelBereich b{150, 5, 150, 10};

  auto e = gehen(index, b);
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->UnterNr & 0x7F, 7);
  // One call only: pages outside the range are skipped without rendering, and the walk stops at
  // the first success.
  EXPECT_EQ(gerendert, std::vector<int>{15007});
  EXPECT_TRUE(fs::exists(bild()));

  // 150.07 fails to render: the next page of the range is tried, never 150.20.
  e = gehen(index, b, {15008, 15020});
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->UnterNr, 8);
  EXPECT_EQ(gerendert, (std::vector<int>{15007, 15008}));

  // Nothing of the range renders: no picture is left behind.
  e = gehen(index, b, {15020, 20001});
  EXPECT_FALSE(e.has_value());
  EXPECT_EQ(gerendert, (std::vector<int>{15007, 15008}));
  // The walk before this one left a picture, so its absence shows that an old file is removed even
  // when no page renders.
  EXPECT_FALSE(fs::exists(bild()));
}

TEST_F(IndexWeg, TheWalkEndsAtAPageBelow100AndAStalePictureGoes) {
  // 150.06 lies in the range and would render, but the entry with page 0 stands before it and ends
  // the walk.
  const auto index = lesen({eintrag(120, 1), eintrag(0, 0), eintrag(150, 6)});
  std::ofstream(bild()) << "old";
  EXPECT_FALSE(gehen(index, {150, 0, 150, 99}).has_value());
  EXPECT_TRUE(gerendert.empty());
  EXPECT_FALSE(fs::exists(bild()));
  // An index without any page in the range.
  EXPECT_FALSE(gehen(lesen({eintrag(300, 1), eintrag(301, 1)}), {150, 0, 150, 99}).has_value());
  EXPECT_TRUE(gerendert.empty());
  EXPECT_FALSE(fs::exists(bild()));
}

// The list belongs to the fixture and the model works on it directly, so the tests can check
// stored rows without asking the model. meldungen counts the model's change calls.
class KanalbildListe : public ::testing::Test {
 protected:
  void SetUp() override { common::Zustand().oKavro.KanalBildFarbeHintergrund = 0x112233; }
  // The model is created on first use so that a test can fill the list beforehand. Entries
  // assigned to the list after this call would not have been there when the model was built.
  KanalbilderModell& modell() {
    if (!m_modell)
      m_modell = std::make_unique<KanalbilderModell>(liste, 0x112233, [this] { ++meldungen; });
    return *m_modell;
  }
  static KanalbildEingaben eigen() {
    KanalbildEingaben e;
    e.EigenesLayout = true;
    e.BildFestlegen = true;
    e.Bild = "BG000.png";
    e.FarbeFestlegen = true;
    e.Hintergrundfarbe = 0x0000FF;
    e.SchriftfarbeSelbst = true;
    e.Schriftfarbe = 0x00FF00;
    e.Schrift = "DejaVu Sans";
    return e;
  }
  static common::RKanalbilder eintrag(int von, int bis) {
    common::RKanalbilder k;
    k.VonSeite = von;
    k.BisSeite = bis;
    k.BisUnterseite = 99;
    k.StandardLayout = true;
    k.Hintergrundfarbe = 0x112233;
    return k;
  }

  settings::test::EinstellungsOrdner ordner;
  std::vector<common::RKanalbilder> liste;
  int meldungen = 0;
  // Declared last and therefore destroyed first, while the list and the counter its callback uses
  // still exist.
  std::unique_ptr<KanalbilderModell> m_modell;
};

TEST_F(KanalbildListe, TypingARangeIntoTheLastRowStoresItAndAppendsARow) {
  KanalbilderModell& m = modell();
  // The grid has one row more than the list: an empty one at the end for the next entry.
  ASSERT_EQ(m.Zeilen(), 1);
  m.Auswaehlen(1);
  m.ZelleAendern(1, 1, "1", eigen(), 120);
  EXPECT_EQ(m.Zeilen(), 2);  // a digit in the last row
  ASSERT_EQ(liste.size(), 1u);
  EXPECT_EQ(liste[0].TafelLeft, 120);
  EXPECT_EQ(liste[0].VonSeite, 0);  // not a page yet: nothing stored
  // Row 1 is no longer the last row, so completing its cells changes the existing entry and adds
  // no further row.
  m.ZelleAendern(1, 1, "100.00", eigen(), 120);
  m.ZelleAendern(1, 2, "199.99", eigen(), 120);
  EXPECT_EQ(m.Zeilen(), 2);
  ASSERT_EQ(liste.size(), 1u);
  const common::RKanalbilder& k = liste[0];
  EXPECT_EQ(k.VonSeite, 100);
  EXPECT_EQ(k.VonUnterseite, 0);
  EXPECT_EQ(k.BisSeite, 199);
  EXPECT_EQ(k.BisUnterseite, 99);
  EXPECT_FALSE(k.StandardLayout);
  EXPECT_EQ(k.Hintergrund, "BG000.png");
  EXPECT_EQ(k.Hintergrundfarbe, 0x0000FF);
  EXPECT_EQ(k.Schriftfarbe, 0x00FF00);
  EXPECT_EQ(k.Schrift, "DejaVu Sans");
  // Each of the three cell changes reports once, including the first, which stored no page yet.
  EXPECT_EQ(meldungen, 3);

  // Invalid cells stay in the grid and are not stored.
  for (const char* falsch : {"099.00", "1a0.00"}) {
    m.ZelleAendern(1, 1, falsch, eigen(), 0);
    EXPECT_EQ(m.Zelle(1, 1), falsch);
    EXPECT_EQ(liste[0].VonSeite, 100) << falsch;
  }
  // Puts a valid page back into the grid, so the saves below do not start from a rejected cell.
  m.ZelleAendern(1, 1, "100.00", eigen(), 0);

  // The standard layout drops the own settings; an unticked colour is the
  // device default; an unticked picture and font colour are none.
  KanalbildEingaben e = eigen();
  e.BildFestlegen = false;
  e.SchriftfarbeSelbst = false;
  e.FarbeFestlegen = false;
  m.Speichern(e, 0);
  // "Not set" differs by field: an empty name for the picture, -1 for the font colour, and the
  // device colour for the background.
  EXPECT_EQ(liste[0].Hintergrund, "");
  EXPECT_EQ(liste[0].Schriftfarbe, -1);
  EXPECT_EQ(liste[0].Hintergrundfarbe, 0x112233);
  e.EigenesLayout = false;
  m.Speichern(e, 0);
  EXPECT_TRUE(liste[0].StandardLayout);
  // With the standard layout the font colour is 0, not the -1 of an own layout without a chosen
  // colour.
  EXPECT_EQ(liste[0].Schriftfarbe, 0);
  EXPECT_EQ(liste[0].Schrift, "");

  // Loading the row gives the controls back.
  m.Speichern(eigen(), 0);
  const KanalbildEingaben geladen = m.Eingaben(1);
  EXPECT_TRUE(geladen.EigenesLayout);
  EXPECT_TRUE(geladen.BildFestlegen);
  EXPECT_EQ(geladen.Bild, "BG000.png");
  EXPECT_TRUE(geladen.FarbeFestlegen);
  EXPECT_TRUE(geladen.SchriftfarbeSelbst);
  EXPECT_EQ(geladen.Schriftfarbe, 0x00FF00);
  EXPECT_EQ(geladen.Schrift, "DejaVu Sans");
  // Row 2 is the empty last row without a list entry, so the controls get the defaults.
  const KanalbildEingaben leer = m.Eingaben(2);
  EXPECT_FALSE(leer.EigenesLayout);
  EXPECT_EQ(leer.Hintergrundfarbe, 0x112233);
  EXPECT_EQ(leer.Schrift, "Courier New");
}

TEST_F(KanalbildListe, StoringTheEmptyRowKeepsAnEmptyRowAtTheEnd) {
  liste = {eintrag(100, 110)};
  KanalbilderModell& m = modell();
  ASSERT_EQ(m.Zeilen(), 2);
  EXPECT_EQ(m.Zelle(1, 1), "100.00");
  EXPECT_EQ(m.Zelle(1, 2), "110.99");
  m.Speichern(eigen(), 0);  // nothing selected
  EXPECT_EQ(meldungen, 0);
  m.Auswaehlen(2);
  m.Speichern(eigen(), 77);
  EXPECT_EQ(liste.size(), 2u);
  EXPECT_EQ(liste[1].TafelLeft, 77);
  EXPECT_EQ(m.Zeilen(), 3);
  // Only a row with a list entry can take a position. Row 2 got its entry from the save above; row
  // 3 is the new empty row and refuses.
  EXPECT_TRUE(m.TafelLeftSpeichern(12));
  EXPECT_EQ(liste[1].TafelLeft, 12);
  m.Auswaehlen(3);
  EXPECT_FALSE(m.TafelLeftSpeichern(5));
}

TEST_F(KanalbildListe, DeletingSelectsTheRowAboveAndTheOnlyEntryLeavesNone) {
  liste = {eintrag(100, 110), eintrag(200, 210), eintrag(300, 310)};
  KanalbilderModell& m = modell();
  // Removing the middle entry moves 300 up to row 2, and the selection goes to row 1. Deleting
  // that one leaves no row above, so the selection becomes -1 although an entry remains, and the
  // next delete is refused until a row is selected again.
  m.Auswaehlen(2);
  ASSERT_TRUE(m.Loeschen());
  ASSERT_EQ(liste.size(), 2u);
  EXPECT_EQ(liste[1].VonSeite, 300);
  EXPECT_EQ(m.Zelle(2, 1), "300.00");
  EXPECT_EQ(m.Auswahl(), 1);
  EXPECT_EQ(m.Zeilen(), 3);
  ASSERT_TRUE(m.Loeschen());
  EXPECT_EQ(m.Auswahl(), -1);
  ASSERT_TRUE(m.Loeschen() == false);
  m.Auswaehlen(1);
  ASSERT_TRUE(m.Loeschen());
  EXPECT_TRUE(liste.empty());
  EXPECT_EQ(m.Zeilen(), 1);
  EXPECT_EQ(m.Zelle(1, 1), "");
  EXPECT_EQ(m.Auswahl(), -1);
  // Three deletions succeeded; the refused one in between did not report.
  EXPECT_EQ(meldungen, 3);
  // The empty row has nothing to delete.
  m.Auswaehlen(1);
  EXPECT_FALSE(m.Loeschen());
}

TEST_F(KanalbildListe, AChangeSetsThePendingNoteOnce) {
  // A reason is already set, so the report must raise both flags but keep the caption. Only after
  // the reset does it enter its own text.
  exchange::Plan().SendenNoetig("earlier");
  KanalbildAenderungMelden();
  EXPECT_TRUE(exchange::Plan().bKanalbilderGeaendert);
  EXPECT_TRUE(exchange::Plan().bDatenGeaendert);
  EXPECT_EQ(exchange::Plan().sSendenGrundCaption, "earlier");
  exchange::Plan().reset();
  KanalbildAenderungMelden();
  EXPECT_EQ(exchange::Plan().sSendenGrundCaption, texts::GetTextSprache(1020));
}

}  // namespace
}  // namespace kavro::planner::settings
