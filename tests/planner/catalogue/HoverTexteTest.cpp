// The status texts of the catalogue grids while the pointer moves over them.
#include <gtest/gtest.h>

#include "common/Inhaltsnummer.h"
#include "common/texts/Sprache.h"
#include "planner/catalogue/HoverTexte.h"

namespace kavro::planner::catalogue {
namespace {

using common::TTabObjekt;

class HoverTexteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    texts::SprachOffsetSetzen(0);
    const TTabelle& t = TabelleBlock;
    // Row 1: block "Morgen" (3 items, two hours, twice in the plan, V and P);
    // row 2: a picture; row 3: a clip at 25/s; row 4: a picture with logo 3.
    block.SetRowCount(5);
    // A row of height 0 counts as hidden and gives no text, so each row gets the standard height
    // first.
    for (int r = 1; r < 5; ++r) block.SetRowHeight(r, KatalogGrid::StandardHoehe);
    TTabObjekt& kopf = block.ObjektSetzen(1, nullptr);
    kopf.block = true;
    kopf.blockid = 12;
    kopf.Name = "Morgen";
    // Two hours at 25 per second: 7200 * 25 = 180000.
    kopf.Zeit = 180000;
    kopf.MarkeV = "V ";
    kopf.MarkeP = "P";
    block.SetCell(t.ColNr, 1, "(3)");
    block.SetCell(t.ColZeit, 1, "02:00:00:00");
    block.SetCell(t.ColEnde, 1, "2x im Plan");
    TTabObjekt& bild = block.ObjektSetzen(2, nullptr);
    bild.Grafik = true;
    bild.Zeit = 250;
    bild.BildNr = 17;
    bild.Hint = "nicht archiviert";
    bild.Sichtbar = true;
    block.SetCell(t.ColEnde, 2, "00:00:10:00");
    TTabObjekt& clip = block.ObjektSetzen(3, nullptr);
    clip.Video = true;
    clip.Zeit = 1500;
    clip.iFPS = 25;
    clip.Sichtbar = true;
    TTabObjekt& logo = block.ObjektSetzen(4, nullptr);
    logo.Grafik = true;
    logo.Logo = 3;
    logo.Sichtbar = true;

    k.PlayerLogo = 4;
    k.Logo = [](std::int32_t n) -> std::optional<LogoEintrag> {
      // The lookup counts from 1, while the hover text shows one less: row 4 has logo 3, is found
      // as "Sender" and reads "(2)". Any other number has no entry.
      if (n == 3) return LogoEintrag{"Sender", 512};
      if (n == 5) return LogoEintrag{"Eigen", 256};
      return std::nullopt;
    };
  }
  // Drops the time editor flag of the result, which has a test of its own.
  std::string text(int zeile, int spalte) { return BlockHoverText(block, zeile, spalte, k).Text; }

  KatalogGrid block = BlockGridAnlegen();
  HoverKontext k;
};

TEST_F(HoverTexteTest, BlockGridJeSpalte) {
  const TTabelle& t = TabelleBlock;
  // The heading's texts are built from the cells set in SetUp, with the brackets of "(3)" removed
  // in the count column. The times of rows 2 and 3 come from the object, as their time cells are
  // not filled: 250 / 25 is 10 seconds for the picture, 1500 / 25 is one minute for the clip.
  const struct {
    int zeile;
    int spalte;
    std::string erwartet;
  } faelle[] = {
      {1, t.ColName, "\"Morgen\"  (3)  02:00:00:00  2x im Plan  (V  P)"},
      {1, t.ColZeit, "Dauer des Blocks: 02:00:00:00"},
      {1, t.ColNr, "Anzahl der Clips im Block: 3"},
      {1, t.ColEnde, "Anzahl des Blocks im Wochenplan: 2x im Plan"},
      {1, t.ColP, "Der Block wurde im Wochenplan eingefügt."},
      {1, t.ColV, "Die Datei ist in mindestens einem Verzeichnis."},
      {2, t.ColName, "nicht archiviert"},
      {2, t.ColZeit, "Standzeit der Grafik: 00:00:10:00"},
      {2, t.ColNr, "eindeutige Dateinummer 17"},
      {2, t.ColEnde, "Dauer des Blocks bis hierhin: 00:00:10:00"},
      {2, t.ColP, ""},  // no P mark: nothing to explain
      {2, t.ColV, ""},
      {3, t.ColZeit, "Laufzeit des Videos: 00:01:00:00"},
      {3, t.ColN, "Die Datei befindet sich NICHT im Gerätespeicher."},
      {4, t.ColPlusMinus, "Logo: 'Sender' (2) 16:9"},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(testing::Message() << "row " << f.zeile << " column " << f.spalte);
    EXPECT_EQ(text(f.zeile, f.spalte), f.erwartet);
  }
}

TEST_F(HoverTexteTest, LogoDesPlayersUndFehlendesLogo) {
  TTabObjekt& logo = *block.Objekt(4);
  // -1 means the player's own logo. PlayerLogo is 4, so the entry looked up is number 5, "Eigen",
  // and the text again shows one less, (4).
  logo.Logo = -1;
  EXPECT_EQ(text(4, TabelleBlock.ColPlusMinus), "\"Eigen' (4)");
  logo.Logo = 9;  // no such entry in the logo list
  EXPECT_EQ(text(4, TabelleBlock.ColPlusMinus), "");
}

TEST_F(HoverTexteTest, ZeitEditorNurUeberBildernBeiAktivemHauptfenster) {
  // Three things have to come together for the editor: the main window is active, the row is a
  // picture, and the pointer is over the time column. Each check below leaves out one of them.
  const int zeit = TabelleBlock.ColZeit;
  EXPECT_FALSE(BlockHoverText(block, 2, zeit, k).ZeitEditor);
  k.HauptfensterAktiv = true;
  EXPECT_TRUE(BlockHoverText(block, 2, zeit, k).ZeitEditor);
  EXPECT_FALSE(BlockHoverText(block, 3, zeit, k).ZeitEditor);  // a clip
  EXPECT_FALSE(BlockHoverText(block, 1, zeit, k).ZeitEditor);  // a heading
  EXPECT_FALSE(BlockHoverText(block, 2, TabelleBlock.ColName, k).ZeitEditor);
}

TEST_F(HoverTexteTest, AusserhalbDerZeilenLeer) {
  block.SetRowHeight(3, 0);  // a closed heading's item
  // The title row, the row of height 0, the index just past the last of the five rows, and a
  // negative index.
  for (const int zeile : {0, 3, 5, -1}) {
    SCOPED_TRACE(zeile);
    EXPECT_EQ(text(zeile, TabelleBlock.ColZeit), "");
  }
}

TEST_F(HoverTexteTest, DateiGrid) {
  const TTabelle& t = TabelleGrafik;
  KatalogGrid datei = DateiGridAnlegen();
  datei.SetRowCount(3);
  for (int r = 1; r < 3; ++r) datei.SetRowHeight(r, KatalogGrid::StandardHoehe);
  TTabObjekt& kopf = datei.ObjektSetzen(1, nullptr);
  kopf.block = true;
  kopf.Name = "Sport";
  datei.SetCell(t.ColNr, 1, "(1)");
  TTabObjekt& o = datei.ObjektSetzen(2, nullptr);
  o.Name = "Tor";
  o.BildNr = 7;
  o.DatenID = 7;
  // 75 at 25 per second is the 00:00:03:00 expected in the name text below.
  o.Zeit = 75;
  o.Grafik = true;
  o.GrafikFormat = 256;
  o.MarkeV = "V";
  o.MarkeB = "B";
  // Matches the picture's number, which adds "(Standard-Bild)" to its text.
  k.StandardBildNr = 7;
  const auto dateiText = [&](int zeile, int spalte) { return DateiHoverText(datei, zeile, spalte, k).Text; };
  EXPECT_EQ(dateiText(1, t.ColName), "\"Sport\"  (1)");
  EXPECT_EQ(dateiText(2, t.ColV), "Die Datei ist in mindestens einem weiteren Verzeichnis.");
  EXPECT_EQ(dateiText(2, t.ColB), "Die Datei ist in mindestens einem Block.");
  EXPECT_EQ(dateiText(2, t.ColP), "");
  EXPECT_EQ(dateiText(2, t.ColZeit), "Stunde:Minute:Sekunde:Frames");
  EXPECT_EQ(dateiText(2, t.ColNr), "eindeutige Dateinummer");
  const std::string name = dateiText(2, t.ColName);
  // rfind with position 0 tests for a prefix. Only the start and the end of the text are compared,
  // so what stands between the length and the marks is left open.
  EXPECT_EQ(name.rfind("\"Tor\"  (Standard-Bild) 7  00:00:03:00 ", 0), 0u) << name;
  EXPECT_EQ(name.substr(name.size() - 8), "  (V  B)") << name;
  // A hint comes last, after the marks, so the ending to compare grows by it.
  o.Hint = "nicht archiviert";
  const std::string mitHint = dateiText(2, t.ColName);
  const std::string ende = "  (V  B)  nicht archiviert";
  ASSERT_GT(mitHint.size(), ende.size());
  EXPECT_EQ(mitHint.substr(mitHint.size() - ende.size()), ende);
  k.HauptfensterAktiv = true;
  EXPECT_TRUE(DateiHoverText(datei, 2, t.ColZeit, k).ZeitEditor);
}

// A clip's count is at its own rate: the status line of either grid says how
// long it plays, whatever the rate.
TEST_F(HoverTexteTest, ClipLaengeNachEigenerRate) {
  // Each count is divided by its own rate: 500 / 25, 1000 / 50 and 600 / 29.97 all show 20
  // seconds. The third is really 20.02 seconds, or 500.5 frames at 25 per second, and the half
  // frame is dropped. The audio count of 12500 would be 500 seconds at 25 per second, but has to
  // give 300.
  const struct {
    const char* was;
    std::int32_t zeit;
    std::int32_t iFPS;
    std::string laenge;
  } faelle[] = {
      {"25p", 500, 25, "00:00:20:00"},
      {"720p50", 1000, 4 * 8192, "00:00:20:00"},
      {"29.97, 500.5 25ths", 600, 3 * 8192, "00:00:20:00"},
      {"MPEG audio, five minutes", 12500, common::RateAudioFrames, "00:05:00:00"},
  };
  KatalogGrid datei = DateiGridAnlegen();
  datei.SetRowCount(2);
  datei.SetRowHeight(1, KatalogGrid::StandardHoehe);
  TTabObjekt& o = datei.ObjektSetzen(1, nullptr);
  o.Name = "Clip";
  o.BildNr = 9;
  o.DatenID = 9;
  o.Video = true;
  TTabObjekt& imBlock = *block.Objekt(3);
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.was);
    // Both grids get the same count and rate, so a conversion done in only one of them would fail
    // here.
    o.Zeit = imBlock.Zeit = f.zeit;
    o.iFPS = imBlock.iFPS = f.iFPS;
    EXPECT_EQ(text(3, TabelleBlock.ColZeit), "Laufzeit des Videos: " + f.laenge);
    const std::string zeile = DateiHoverText(datei, 1, TabelleGrafik.ColName, k).Text;
    EXPECT_EQ(zeile.rfind("\"Clip\"  9  " + f.laenge + " ", 0), 0u) << zeile;
  }
}

}  // namespace
}  // namespace kavro::planner::catalogue
