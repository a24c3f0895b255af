// What the catalogue grids' cells show: title row and sort mark, headings,
// item rows with format labels, warnings, logos, hints and archive colours.
#include <gtest/gtest.h>

#include "common/texts/Sprache.h"
#include "planner/catalogue/CellLook.h"

namespace kavro::planner::catalogue {
namespace {

using common::TTabObjekt;

constexpr std::uint8_t kMpeg2Player = 1;
constexpr std::int32_t kSd43 = 256;    // MPEG-2 SD 4:3 picture: MPEG-2 players play it
constexpr std::int32_t kUhd = 7424;    // H.265 UHD picture: MPEG-2 players cannot
constexpr std::int32_t kHd1080 = 3328; // MPEG-2 HD 1080i picture

// The fixture holds a drawing context and two fresh grids. GoogleTest builds a new fixture object
// for each test, so a test may change k or a grid's sorting without restoring it.
class CellLookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The language offset lives outside the fixture, so it is set again before every test and an
    // offset left by another one cannot change the texts compared here.
    texts::SprachOffsetSetzen(0);
    // The four values differ, so a title cell or sort mark painted with the wrong member of the
    // scheme fails its comparison.
    k.Farben = {0xE0E0E0, 0x000000, 0x400000, 0xFFFFFF};
    k.PlayerTyp = kMpeg2Player;
    k.GeraeteFormat = 768;
    // Entries with picture number 7 become the standard picture through this; the column tests
    // rely on that number for the bold format label.
    k.StandardBildNr = 7;
  }
  // A row at the grid's end: a heading or an item shown under it.
  TTabObjekt& zeile(KatalogGrid& g, bool kopf) {
    // The reference returned points at the object of the row just appended. The tests write
    // through it only before they append the next row; keep that order unless the grid is known to
    // leave its objects in place.
    const int r = g.ZeileAnhaengen();
    TTabObjekt& o = g.ObjektSetzen(r, nullptr);
    // block tells a heading from an item, and Sichtbar is set to the opposite, so one flag builds
    // either kind of row.
    o.block = kopf;
    o.Sichtbar = !kopf;
    return o;
  }
  // Folder 5 by default stands for a virtual folder, where the file grid makes no archive
  // comparison; tests that need device memory pass 0, logos pass -2. DatenID and BildNr get the
  // same number, so a lookup by either one finds the row.
  TTabObjekt& eintrag(KatalogGrid& g, std::int32_t bildNr, std::int32_t format, std::int32_t ordner = 5) {
    TTabObjekt& o = zeile(g, false);
    o.BildNr = bildNr;
    o.DatenID = bildNr;
    o.GrafikFormat = static_cast<std::uint16_t>(format);
    o.Name = "Item " + std::to_string(bildNr);
    o.blockid = ordner;
    // 75 frames are 3 seconds at 25 frames a second, hence the "00:00:03:00" expected in the time
    // columns.
    o.Zeit = 75;
    return o;
  }
  // Row 0 is the title row, so the newest entry is at RowCount() - 1. The index has to be asked
  // for again after each append.
  int letzte(const KatalogGrid& g) const { return g.RowCount() - 1; }

  ZellKontext k;
  KatalogGrid block = BlockGridAnlegen();
  KatalogGrid datei = DateiGridAnlegen();
};

TEST_F(CellLookTest, TitelzeileMitSortmarke) {
  const TTabelle& t = TabelleBlock;
  block.SetCell(t.ColName, 0, "Name");
  // No sorting was set up before this call: a new block grid already sorts by name, ascending, and
  // so shows the mark at once.
  const Zellbild name = CellLook(block, GridArt::Block, 0, t.ColName, k);
  EXPECT_EQ(name.Hintergrund, k.Farben.Farbe2);
  EXPECT_EQ(name.TextFarbe, k.Farben.FontFarbe2);
  EXPECT_TRUE(name.Fett);
  EXPECT_EQ(name.Marke, SortMarke::Aufsteigend);
  EXPECT_EQ(name.MarkeFarbe, k.Farben.Farbe1);
  EXPECT_EQ(name.TextX, 10);
  EXPECT_EQ(name.Text, "Name");

  // Descending and active: the mark turns; the usage columns of the block
  // grid never get one, the number column is centred.
  block.Sortierung(t.ColName)->Absteigend = true;
  EXPECT_EQ(CellLook(block, GridArt::Block, 0, t.ColName, k).Marke, SortMarke::Absteigend);
  block.SortierungSetzen(t.ColV, {"V", false, true, true});
  EXPECT_EQ(CellLook(block, GridArt::Block, 0, t.ColV, k).Marke, SortMarke::Keine);
  const Zellbild nr = CellLook(block, GridArt::Block, 0, t.ColNr, k);
  EXPECT_TRUE(nr.Zentriert);
  EXPECT_EQ(nr.Marke, SortMarke::Keine);
  // The file grid marks its active V column.
  datei.Sortierung(TabelleGrafik.ColName)->Aktiv = false;
  datei.Sortierung(TabelleGrafik.ColV)->Aktiv = true;
  // Only the presence of a mark counts here, whichever way it points.
  EXPECT_NE(CellLook(datei, GridArt::Datei, 0, TabelleGrafik.ColV, k).Marke, SortMarke::Keine);
}

TEST_F(CellLookTest, BlockKopfzeile) {
  const TTabelle& t = TabelleBlock;
  TTabObjekt& kopf = zeile(block, true);
  kopf.Farbe = 0x00FFFF;
  kopf.SchriftFarbe = 0x000080;
  kopf.Zeit = -1;
  kopf.Plus = true;
  const int r = letzte(block);
  // The cell's own text is "-1" on purpose: with Zeit at -1 the look must replace it by the sign
  // for endless instead of passing it on.
  block.SetCell(t.ColZeit, r, "-1");
  block.SetCell(t.ColName, r, "Endlos");

  const Zellbild zeit = CellLook(block, GridArt::Block, r, t.ColZeit, k);
  EXPECT_EQ(zeit.Text, "\xE2\x88\x9E");
  EXPECT_TRUE(zeit.Zentriert);
  EXPECT_EQ(zeit.Hintergrund, 0x00FFFF);
  EXPECT_EQ(zeit.TextFarbe, 0x000080);
  EXPECT_TRUE(zeit.Fett);

  const Zellbild name = CellLook(block, GridArt::Block, r, t.ColName, k);
  ASSERT_EQ(name.Bilder.size(), 1u);
  EXPECT_EQ(name.Bilder[0].Art, Bildart::BlockBild);
  EXPECT_EQ(name.TextX, 16);
  // The audio flag exchanges the picture before the name; the row is otherwise the same.
  kopf.Audio = true;
  EXPECT_EQ(CellLook(block, GridArt::Block, r, t.ColName, k).Bilder[0].Art, Bildart::AudioBild);

  const Zellbild pm = CellLook(block, GridArt::Block, r, t.ColPlusMinus, k);
  ASSERT_EQ(pm.Bilder.size(), 1u);
  EXPECT_EQ(pm.Bilder[0].Art, Bildart::Plus);

  // A finite duration shows the cell's own text.
  kopf.Zeit = 75;
  block.SetCell(t.ColZeit, r, "00:00:03:00");
  EXPECT_EQ(CellLook(block, GridArt::Block, r, t.ColZeit, k).Text, "00:00:03:00");
}

TEST_F(CellLookTest, FormatLabels) {
  // The words are matched exactly, not by range: 300 lies between 256 (4:3) and 512 (16:9) and
  // still gets no label, just as 0 and 5888 do.
  const struct {
    std::int32_t wort;
    const char* text;
    std::int32_t farbe;
  } faelle[] = {
      {7424, "UHD", kBlau}, {7680, "UHD", kBlau}, {768, "HD", kBlau},   {3328, "HD", kBlau},
      {4608, "HD", kBlau},  {512, "16:9", kGruen}, {5632, "16:9", kGruen}, {256, "4:3", kGruen},
      {5120, "4:3", kGruen}, {5888, "", kSchwarz}, {0, "", kSchwarz},       {300, "", kSchwarz},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.wort);
    const FormatLabel l = FormatLabelText(f.wort);
    EXPECT_EQ(l.Text, f.text);
    EXPECT_EQ(l.Farbe, f.farbe);
  }
}

TEST_F(CellLookTest, NichtSpielbaresFormatWarntUndSagtWarum) {
  const TTabelle& t = TabelleBlock;
  eintrag(block, 12, kUhd);
  const int r = letzte(block);

  const Zellbild pm = CellLook(block, GridArt::Block, r, t.ColPlusMinus, k);
  EXPECT_EQ(pm.Text, "");  // thumbnails off: no label for an unplayable format
  ASSERT_EQ(pm.Bilder.size(), 1u);
  EXPECT_EQ(pm.Bilder[0].Art, Bildart::Achtung);
  EXPECT_EQ(pm.Bilder[0].Y, 1);
  EXPECT_TRUE(pm.HintNeu);
  // rfind with position 0 can match only at the start, so this checks that the hint begins with
  // the player type.
  EXPECT_EQ(pm.Hint.rfind("Playertyp:MPEG2 ", 0), 0u) << pm.Hint;
  EXPECT_NE(pm.Hint.find(" <> Grafikformat:"), std::string::npos) << pm.Hint;
  EXPECT_NE(pm.Hint.find("UHD"), std::string::npos) << pm.Hint;

  // With thumbnails the label shows and the warning sits 21 pixels above the row's foot.
  k.Thumbs = true;
  block.SetRowHeight(r, 48);
  const Zellbild mitBild = CellLook(block, GridArt::Block, r, t.ColPlusMinus, k);
  EXPECT_EQ(mitBild.Text, "UHD");
  // 48 pixels of row height less 21 give 27. The warning is the last picture in the list, hence
  // back().
  EXPECT_EQ(mitBild.Bilder.back().Y, 27);

  // A week plan in banner mode checks no format at all.
  k.Thumbs = false;
  // With the check off the same UHD row loses warning and hint, and its label returns even without
  // thumbnails.
  k.FormatPruefen = false;
  const Zellbild banner = CellLook(block, GridArt::Block, r, t.ColPlusMinus, k);
  EXPECT_TRUE(banner.Bilder.empty());
  EXPECT_EQ(banner.Text, "UHD");
  EXPECT_EQ(banner.TextFarbe, kBlau);
  EXPECT_EQ(banner.Hint, "");
}

TEST_F(CellLookTest, NichtArchiviertIstGrau) {
  const TTabelle& t = TabelleBlock;
  TTabObjekt& spielbar = eintrag(block, 12, kSd43);
  // The format is playable, so the hint consists of the archive note alone; the next row combines
  // both reasons.
  spielbar.Blind = true;
  Zellbild z = CellLook(block, GridArt::Block, letzte(block), t.ColName, k);
  EXPECT_EQ(z.TextFarbe, kGrau);
  EXPECT_EQ(z.Hint, "nicht archiviert");

  TTabObjekt& beides = eintrag(block, 13, kUhd);
  beides.Blind = true;
  z = CellLook(block, GridArt::Block, letzte(block), t.ColName, k);
  EXPECT_EQ(z.TextFarbe, kGrau);
  // When the format warning comes first, the archive note is appended behind " --", so the two are
  // checked as end and start of one hint.
  EXPECT_EQ(z.Hint.substr(z.Hint.size() - std::string(" --nicht archiviert").size()), " --nicht archiviert");
  EXPECT_EQ(z.Hint.rfind("Playertyp:", 0), 0u);

  // A temporary number (8000 and up) is never grey and gets no hint.
  TTabObjekt& temporaer = eintrag(block, 8001, kUhd);
  temporaer.Blind = true;
  z = CellLook(block, GridArt::Block, letzte(block), t.ColName, k);
  EXPECT_EQ(z.TextFarbe, kSchwarz);
  EXPECT_EQ(z.Hint, "");
}

TEST_F(CellLookTest, BlockEintragSpalten) {
  const TTabelle& t = TabelleBlock;
  TTabObjekt& o = eintrag(block, 7, kHd1080);
  o.Logo = 3;
  o.MarkeV = "V";
  o.MarkeP = "P";
  o.Markiert = true;
  const int r = letzte(block);
  block.SetCell(t.ColEnde, r, "00:00:09:00");

  // The time cell was never filled, so its text must come from Zeit. The end column has no such
  // source and shows the text set in the cell above.
  const struct {
    int spalte;
    const char* text;
  } faelle[] = {
      {t.ColName, "Item 7"}, {t.ColNr, "7"},   {t.ColZeit, "00:00:03:00"}, {t.ColEnde, "00:00:09:00"},
      {t.ColV, "V"},         {t.ColP, "P"},    {t.ColLogo, "L3"},          {t.ColPlusMinus, "HD"},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.spalte);
    EXPECT_EQ(CellLook(block, GridArt::Block, r, f.spalte, k).Text, f.text);
  }
  // The standard picture is bold; only the name column carries the mark frame.
  EXPECT_TRUE(CellLook(block, GridArt::Block, r, t.ColPlusMinus, k).Fett);
  EXPECT_TRUE(CellLook(block, GridArt::Block, r, t.ColName, k).Rahmen);
  EXPECT_FALSE(CellLook(block, GridArt::Block, r, t.ColNr, k).Rahmen);
  EXPECT_TRUE(CellLook(block, GridArt::Block, r, t.ColNr, k).Zentriert);

  // The player's logo: a logo number of -1 shows the player's own logo.
  k.PlayerLogoAktiv = true;
  k.PlayerLogo = 4;
  o.Logo = -1;
  const Zellbild pm = CellLook(block, GridArt::Block, r, t.ColPlusMinus, k);
  ASSERT_FALSE(pm.Bilder.empty());
  EXPECT_EQ(pm.Bilder[0].Art, Bildart::Logo);
  // The picture number is one above the player's logo number: PlayerLogo 4 gives 5.
  EXPECT_EQ(pm.Bilder[0].LogoNr, 5);
  EXPECT_EQ(pm.TextY, 0);
}

TEST_F(CellLookTest, DateiGridArchivvergleich) {
  const TTabelle& t = TabelleGrafik;
  // A result of 1 means the file is only in the archive, 2 that archive and device differ, and 0
  // that there is nothing to report. Picture 20 yields 1 and picture 21 yields 2.
  k.ArchivVergleichBildNr = [](std::int32_t nr) { return nr == 20 ? 1 : nr == 21 ? 2 : 0; };
  // Logos are looked up by DatenID through this second function, so 64770 is known here and not in
  // the one above.
  k.ArchivVergleichDatei = [](std::int32_t id) { return id == 64770 ? 2 : 0; };
  k.NichtAbgleichen = [](std::int32_t id) { return id == 22; };
  const struct {
    const char* fall;
    std::int32_t nr;
    std::int32_t ordner;
    std::int32_t farbe;
    const char* hintEnde;
  } faelle[] = {
      {"device memory, archive only", 20, 0, kRot, " -- Datei im Archiv, aber nicht im Gerätespeicher"},
      {"device memory, different", 21, 0, kRot, " -- Datei ungleich Archiv zu Gerätespeicher"},
      {"virtual folder: no comparison", 20, 5, kSchwarz, ""},
      {"logo folder by DatenID", 64770, -2, kRot, " -- Datei ungleich Archiv zu Gerätespeicher"},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.fall);
    // The rows pile up in one grid; letzte() picks the one just added. Number 20 occurs twice, red
    // in folder 0 and black in folder 5, so the folder alone decides whether the comparison
    // counts.
    eintrag(datei, f.nr, kSd43, f.ordner);
    const Zellbild z = CellLook(datei, GridArt::Datei, letzte(datei), t.ColName, k);
    EXPECT_EQ(z.TextFarbe, f.farbe);
    EXPECT_EQ(z.Hint, f.hintEnde);
  }
  // Excluded from the reconciliation: grey and red rows are drawn black.
  TTabObjekt& ausgenommen = eintrag(datei, 22, kSd43, 0);
  // Blind alone would turn the name grey. The exclusion of 22 takes back the colour only; the hint
  // stays.
  ausgenommen.Blind = true;
  const Zellbild z = CellLook(datei, GridArt::Datei, letzte(datei), t.ColName, k);
  EXPECT_EQ(z.TextFarbe, kSchwarz);
  EXPECT_EQ(z.Hint, "nicht archiviert");
}

TEST_F(CellLookTest, DateiGridSpalten) {
  const TTabelle& t = TabelleGrafik;
  eintrag(datei, 7, kSd43, 0).MarkeB = "B";
  int r = letzte(datei);
  // The standard picture reads "4:3 S" in the file grid, while the block grid shows its plain
  // format label in bold.
  EXPECT_EQ(CellLook(datei, GridArt::Datei, r, t.ColPlusMinus, k).Text, "4:3 S");
  EXPECT_TRUE(CellLook(datei, GridArt::Datei, r, t.ColPlusMinus, k).Fett);
  EXPECT_EQ(CellLook(datei, GridArt::Datei, r, t.ColB, k).Text, "B");
  EXPECT_EQ(CellLook(datei, GridArt::Datei, r, t.ColZeit, k).Text, "00:00:03:00");
  EXPECT_EQ(CellLook(datei, GridArt::Datei, r, t.ColName, k).TextX, 5);

  // Logos show their picture format; rows of the banner folder no time.
  TTabObjekt& logo = eintrag(datei, 64770, 0, -2);
  logo.GrafikFormat = 0;
  k.FormatPruefen = false;
  r = letzte(datei);
  // Zeit is still 75 from eintrag(), so the empty text does not come from a missing duration.
  EXPECT_EQ(CellLook(datei, GridArt::Datei, r, t.ColZeit, k).Text, "");
  logo.GrafikFormat = 512;
  EXPECT_EQ(CellLook(datei, GridArt::Datei, r, t.ColPlusMinus, k).Text, "16:9");

  // Folder headings: the kind's picture before the name, plus/minus pictures.
  const struct {
    std::int32_t ordner;
    Bildart bild;
  } koepfe[] = {{0, Bildart::OrdnerGeraet}, {-1, Bildart::OrdnerModule}, {-2, Bildart::Ordner}, {9, Bildart::Ordner}};
  for (const auto& f : koepfe) {
    TTabObjekt& kopf = zeile(datei, true);
    kopf.blockid = f.ordner;
    kopf.Minus = true;
    r = letzte(datei);
    const Zellbild name = CellLook(datei, GridArt::Datei, r, t.ColName, k);
    ASSERT_EQ(name.Bilder.size(), 1u);
    EXPECT_EQ(name.Bilder[0].Art, f.bild);
    EXPECT_EQ(name.TextX, 20);
    // at(0) throws on an empty list, so a missing picture fails the test instead of reading past
    // the end.
    EXPECT_EQ(CellLook(datei, GridArt::Datei, r, t.ColPlusMinus, k).Bilder.at(0).Art, Bildart::Minus);
  }
}

TEST_F(CellLookTest, MiniaturVerschiebtDenNamen) {
  k.Thumbs = true;
  TTabObjekt& o = eintrag(datei, 30, kSd43, 0);
  o.ZeilenHoehe = 48;
  const int r = letzte(datei);
  Zellbild z = CellLook(datei, GridArt::Datei, r, TabelleGrafik.ColName, k);
  // The cell asks for a thumbnail before one is loaded, but the name moves only once the picture's
  // width is known: 5 + 50 = 55.
  EXPECT_TRUE(z.Miniatur);
  // Half of the row height of 48: the name is centred on the row.
  EXPECT_EQ(z.TextY, 24);
  EXPECT_EQ(z.TextX, 5);  // not loaded yet
  o.Miniatur = std::string("jpeg");
  o.BildBreite = 50;
  z = CellLook(datei, GridArt::Datei, r, TabelleGrafik.ColName, k);
  EXPECT_EQ(z.TextX, 55);
  // Special items have no thumbnail.
  eintrag(datei, 65024, 0, -1);
  EXPECT_FALSE(CellLook(datei, GridArt::Datei, letzte(datei), TabelleGrafik.ColName, k).Miniatur);
}

TEST_F(CellLookTest, LogoMasse) {
  // The width follows from the height and the logo's ratio of 100 to 50: 8 pixels high gives 16,
  // 28 high gives 56. The last argument is the column width and caps the result.
  EXPECT_EQ(LogoBreite(100, 50, 18, false, 40), 16);   // 8 px high
  EXPECT_EQ(LogoBreite(100, 50, 48, true, 40), 40);    // 56 wide, cut to the column
  EXPECT_EQ(LogoBreite(100, 50, 48, true, 100), 56);
  // A logo without height has no ratio to scale by, so its width is 0 rather than a division by
  // zero.
  EXPECT_EQ(LogoBreite(100, 0, 48, true, 100), 0);
  EXPECT_EQ(LogoBildY(48, 28, true), 15);
  EXPECT_EQ(LogoBildY(48, 28, false), 1);
}

}  // namespace
}  // namespace kavro::planner::catalogue
