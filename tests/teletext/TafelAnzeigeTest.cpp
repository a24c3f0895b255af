/*
 * Draws teletext pages with TTafelAnzeige and checks the pixels, against stored golden images or
 * by comparing two pictures cell by cell. A page is put together byte by byte in a TafelSatz,
 * anzeige() loads and decodes it, and the test then draws it with Redraw or through a QPainter of
 * its own. Drawing also depends on the shared ztSettings(), which the fixture puts back after each
 * test. main sets up Qt before the tests run.
 */
#include "teletext/TafelAnzeige.h"
#include "support/Ansichtsbild.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cstdlib>

namespace kavro::teletext {
namespace {

namespace fs = std::filesystem;

const fs::path kFon = fs::path(KAVRO_BIN_DIR) / "App" / "ZT.FON";
const fs::path kGolden = fs::path(KAVRO_TEST_DATA) / "teletext";

// Cells (row, column) in which two page images differ.
std::vector<std::pair<int, int>> differingCells(const QImage& a, const QImage& b, int w, int h) {
  std::vector<std::pair<int, int>> cells;
  // The counts round down, so pixels beyond the last whole cell are not compared: 400 x 276 with
  // 10 x 12 cells gives 40 columns and 23 rows. The bounds come from a alone, so b must be at
  // least as large.
  for (int r = 0; r < a.height() / h; ++r) {
    for (int c = 0; c < a.width() / w; ++c) {
      bool diff = false;
      for (int y = r * h; y < (r + 1) * h && !diff; ++y) {
        for (int x = c * w; x < (c + 1) * w && !diff; ++x) diff = a.pixel(x, y) != b.pixel(x, y);
      }
      if (diff) cells.emplace_back(r, c);
    }
  }
  return cells;
}

std::string describe(const std::vector<std::pair<int, int>>& cells) {
  std::string s;
  for (auto [r, c] : cells) s += "(" + std::to_string(r) + "," + std::to_string(c) + ") ";
  return s;
}

// Writes bytes into the page text at row r (0-based), column c.
void put(TafelSatz& t, int r, int c, std::initializer_list<int> bytes) {
  // A row has 40 bytes, so row 14, column 0 is byte 560. Text that runs past column 39 goes on in
  // the next row.
  for (int b : bytes) t.Text[static_cast<std::size_t>(r * 40 + c++)] = static_cast<std::uint8_t>(b);
}
void put(TafelSatz& t, int r, int c, const std::string& text) {
  for (char ch : text) t.Text[static_cast<std::size_t>(r * 40 + c++)] = static_cast<std::uint8_t>(ch);
}

// A page with the eight colours, backgrounds, mosaics contiguous and
// separated, double height, flash, conceal and boxes.
TafelSatz musterSeite() {
  TafelSatz t;
  t.Text.fill(' ');
  for (int f = 0; f < 8; ++f) {
    put(t, f, 0, {f, 'F', 'a', 'r', 'b', 'e'});
    // 0x1D takes the current colour as background, so this puts text in colour f on colour 7 - f
    // until 0x1C brings back black. Row 1, for example, has red on cyan.
    put(t, f, 8, {7 - f, 0x1D, f, 'H', 'G', 0x1C, 'x'});
  }
  for (int i = 0; i < 32; ++i) {
    t.Text[static_cast<std::size_t>(8 * 40 + 1 + i)] = static_cast<std::uint8_t>(0x20 + i);
    t.Text[static_cast<std::size_t>(9 * 40 + 1 + i)] = static_cast<std::uint8_t>(0x60 + i);
    // i % 30 wraps the last two codes onto columns 2 and 3, so column 2 ends with 0x3E and column
    // 3 with 0x3F.
    t.Text[static_cast<std::size_t>(10 * 40 + 2 + i % 30)] = static_cast<std::uint8_t>(0x20 + i);
    t.Text[static_cast<std::size_t>(11 * 40 + 2 + i % 30)] = static_cast<std::uint8_t>(0x60 + i);
  }
  put(t, 8, 0, {0x17});
  put(t, 9, 0, {0x16});
  put(t, 10, 0, {0x12, 0x1A});
  put(t, 11, 0, {0x13, 0x1A});
  put(t, 12, 0, {0x0D, 'D', 'o', 'p', 'p', 'e', 'l', 0x0C, 'n'});
  put(t, 13, 0, "hidden by the row above");
  // 0x08 works after its own cell and 0x09 from its own cell on, which leaves columns 1 to 5
  // flashing. GoldenPageBothPhases expects exactly these cells.
  put(t, 14, 0, {0x08, 'B', 'l', 'i', 'n', 'k', 0x09, 'r', 'u', 'h', 'i', 'g'});
  // Conceal (0x18) works from its own cell, column 1, until the colour code in column 8.
  put(t, 15, 0, {0x03, 0x18, 'G', 'e', 'h', 'e', 'i', 'm', 0x02, 'o', 'f', 'f', 'e', 'n'});
  put(t, 16, 0, {'#', '$', '@', '[', '\\', ']', '^', '_', '`', '{', '|', '}', '~', 0x7F});
  put(t, 17, 0, {0x1B});
  return t;
}

class TafelAnzeigeTest : public ::testing::Test {
 protected:
  // Tests change ztSettings() in place, and a value left behind would alter the drawing in later
  // tests.
  void SetUp() override { saved_ = ztSettings(); }
  void TearDown() override { ztSettings() = saved_; }

  std::unique_ptr<TTafelAnzeige> anzeige(const TafelSatz& t) {
    auto a = std::make_unique<TTafelAnzeige>(kFon);
    EXPECT_FALSE(a->FontFehlt());
    a->Tafel = t;
    // DecodePage works on Tafel, so it has to follow the assignment. Nothing is drawn yet: the
    // caller may still change Tafel before Redraw.
    a->DecodePage();
    return a;
  }

  // Compares with the golden image (KAVRO_UPDATE_GOLDEN=1 writes it instead).
  void expectGolden(const QImage& bild, const std::string& name) {
    const fs::path p = kGolden / name;
    // After writing, the comparison below still runs, against the file just saved. A failed ASSERT
    // leaves just this helper, and the calling test goes on.
    if (std::getenv("KAVRO_UPDATE_GOLDEN")) {
      fs::create_directories(kGolden);
      ASSERT_TRUE(bild.save(QString::fromStdString(p.string())));
    }
    QImage golden(QString::fromStdString(p.string()));
    ASSERT_FALSE(golden.isNull()) << "missing golden image " << p;
    // A PNG may load in another pixel format, so both images are brought to RGB32 before their
    // pixels are compared.
    golden = golden.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(golden.size(), bild.size());
    const auto cells = differingCells(bild.convertToFormat(QImage::Format_RGB32), golden, 10, 12);
    EXPECT_TRUE(cells.empty()) << name << " differs in cells " << describe(cells);
  }

  ZtSettings saved_;
};

TEST_F(TafelAnzeigeTest, GoldenPageBothPhases) {
  auto a = anzeige(musterSeite());
  a->Redraw();
  EXPECT_EQ(a->FlashState(), TTafelAnzeige::BlinkenNeu);
  expectGolden(a->GetBitmap(), "seite_ruhig.png");
  ASSERT_TRUE(a->FlashTimer());
  EXPECT_EQ(a->FlashState(), TTafelAnzeige::PhaseBlink);
  expectGolden(a->AktuellesBild(), "seite_blink.png");

  // The phases differ only in the flashing cells (row 14, columns 1..5).
  const auto cells = differingCells(a->GetBitmap(), a->FlashBitmap(), 10, 12);
  EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{14, 1}, {14, 2}, {14, 3}, {14, 4}, {14, 5}}));

  // Later ticks only swap the two images.
  ASSERT_TRUE(a->FlashTimer());
  // Addresses are compared, not pixels: AktuellesBild has to hand out one of the two stored
  // images, not a copy.
  EXPECT_EQ(&a->AktuellesBild(), &a->GetBitmap());
  ASSERT_TRUE(a->FlashTimer());
  EXPECT_EQ(&a->AktuellesBild(), &a->FlashBitmap());

  // Under mosaic entry the steady phase stays.
  a->MosaikEingabe = true;
  // The flash image is showing at this point. Two ordinary ticks would swap twice and end on it
  // again, so finding the steady image afterwards shows that the swapping has stopped.
  a->FlashTimer();
  a->FlashTimer();
  EXPECT_EQ(&a->AktuellesBild(), &a->GetBitmap());

  // A sample for a person to look at.
  a->SetZoom(2);
  a->Redraw();
  kavro::testsupport::AnsichtsbildSpeichern(a->GetBitmap(), "teletext_sample.png");
}

TEST_F(TafelAnzeigeTest, PageWithoutFlashStaysStill) {
  TafelSatz t;
  t.Text.fill(' ');
  put(t, 0, 0, "ruhig");
  auto a = anzeige(t);
  a->Redraw();
  EXPECT_EQ(a->FlashState(), TTafelAnzeige::KeinBlinken);
  EXPECT_FALSE(a->FlashTimer());
}

TEST_F(TafelAnzeigeTest, ConcealShownDarkenedOnScreenNormalElsewhere) {
  auto a = anzeige(musterSeite());
  a->Redraw();
  // The size is 40 x 23 cells of 10 x 12. The image is not filled beforehand, so DrawPageAt must
  // paint every pixel or stray cells turn up in the comparison.
  QImage andere(400, 276, QImage::Format_RGB32);
  {
    QPainter p(&andere);
    a->DrawPageAt(0, 0, false, p);
  }
  // Only the concealed cells (row 15, columns 1..7) differ; on screen their
  // background is dark grey, the text stays visible.
  const auto cells = differingCells(a->GetBitmap(), andere, 10, 12);
  EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{15, 1}, {15, 2}, {15, 3}, {15, 4}, {15, 5}, {15, 6}, {15, 7}}));
  EXPECT_EQ(a->GetBitmap().pixel(1 * 10, 15 * 12), QColor(0x60, 0x60, 0x60).rgb());
}

TEST_F(TafelAnzeigeTest, DrawPageAtZoomKeepsTheZoom) {
  ztSettings().FlofAktiv = true;
  auto a = anzeige(musterSeite());
  QImage bild(40 * 20, 25 * 24 + 6, QImage::Format_RGB32);
  bild.fill(Qt::darkGray);
  {
    QPainter p(&bild);
    a->DrawPageAtZoom(0, 0, 3, p);
  }
  // The zoom passed in stays set after the call. Value 3 means cells of 20 x 24, which makes the
  // bitmap 40 * 20 = 800 by 23 * 24 = 552.
  EXPECT_EQ(a->Zoom(), 3);
  EXPECT_EQ(a->GetBitmap().size(), QSize(800, 552));
  // The FLOF row stands below the page (its template, black background).
  EXPECT_EQ(bild.pixel(0, 23 * 24 + 3), qRgb(0, 0, 0));
  // The page ends at image row 551. Row 553 still has the fill colour, so there is a gap before
  // the FLOF row, which is black by row 555.
  EXPECT_EQ(bild.pixel(0, 23 * 24 + 1), QColor(Qt::darkGray).rgb());
}

TEST_F(TafelAnzeigeTest, DoubleHeightHidesTheNextRowButNotOnTheLastRow) {
  TafelSatz mit;
  mit.Text.fill(' ');
  put(mit, 3, 0, {0x0D, 'X'});
  put(mit, 4, 0, "unten");
  TafelSatz ohne = mit;
  // The two pages now differ just in row 4, below the double height, so equal pictures mean that
  // this row is hidden.
  put(ohne, 4, 0, "     ");
  auto a = anzeige(mit);
  auto b = anzeige(ohne);
  a->Redraw();
  b->Redraw();
  EXPECT_TRUE(differingCells(a->GetBitmap(), b->GetBitmap(), 10, 12).empty());

  TafelSatz letzte;
  letzte.Text.fill(' ');
  put(letzte, 22, 0, {0x0D, 'X'});
  auto c = anzeige(letzte);
  c->Redraw();  // nothing below row 22 to hide, and no crash
  EXPECT_EQ(c->GetBitmap().height(), 23 * 12);
}

TEST_F(TafelAnzeigeTest, NationalOptionChangesTheNationalPositions) {
  TafelSatz t;
  t.Text.fill(' ');
  put(t, 0, 0, {'#', '{', 'A'});
  auto de = anzeige(t);
  // Sprache is set after anzeige() has decoded the page, so the option has to take effect in
  // Redraw.
  de->Tafel.Sprache = 0;  // German: option 1
  de->Redraw();
  auto fr = anzeige(t);
  fr->Tafel.Sprache = 2;  // French: option 4
  fr->Redraw();
  EXPECT_EQ(differingCells(de->GetBitmap(), fr->GetBitmap(), 10, 12),
            (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}}));
}

TEST_F(TafelAnzeigeTest, CyrillicSetDrawsCyrillicLetters) {
  ztSettings().Zeichensatz = 2;
  TafelSatz t;
  t.Text.fill(' ');
  put(t, 0, 0, {'B', 'a', '1'});
  auto latein = anzeige(t);
  latein->Tafel.Sprache = 0;  // English: option 0
  latein->Redraw();
  auto kyrill = anzeige(t);
  kyrill->Tafel.Sprache = 3;  // Russian: option 4, letters from 0xC0 up
  kyrill->Redraw();
  // "B" becomes Б and "a" а (which looks alike at this size or not); digits stay.
  const auto cells = differingCells(latein->GetBitmap(), kyrill->GetBitmap(), 10, 12);
  ASSERT_FALSE(cells.empty());
  EXPECT_EQ(cells.front(), (std::pair<int, int>{0, 0}));
  for (auto [r, c] : cells) EXPECT_NE(c, 2) << "the digit changed";
}

TEST_F(TafelAnzeigeTest, SubtitleOutsideBoxesIsPurple) {
  TafelSatz t;
  t.Text.fill(' ');
  t.Flags = flag::Untertitel;
  // The letters stand in columns 0, 3 and 5, the box starts in 1 and 2, the box end in 4. The box
  // end works from the next cell on.
  put(t, 5, 0, {'a', 0x0B, 0x0B, 'b', 0x0A, 'c'});
  auto a = anzeige(t);
  a->Redraw();
  const QRgb lila = QColor(0x80, 0x00, 0x80).rgb();
  EXPECT_EQ(a->GetBitmap().pixel(0, 5 * 12), lila);            // outside a box
  EXPECT_EQ(a->GetBitmap().pixel(3 * 10, 5 * 12), qRgb(0, 0, 0));  // inside
  EXPECT_EQ(a->GetBitmap().pixel(4 * 10, 5 * 12), qRgb(0, 0, 0));  // the end-box cell itself
  EXPECT_EQ(a->GetBitmap().pixel(5 * 10, 5 * 12), lila);        // after it
}

TEST_F(TafelAnzeigeTest, FlofLinksShowPlaceholdersAndBadTargets) {
  ztSettings().FlofAktiv = true;
  TafelSatz t;
  t.Text.fill(' ');
  const FlofVorgabe v = MakeFlofRow(1, 0);
  t.FlofTlg = 1;
  t.FlofZeile = v.zeile;
  t.FlofLink = v.links;
  t.FlofLink[1].TafelNr = 99;
  t.FlofLink[2].TafelNr = 150;
  auto a = anzeige(t);
  QImage bild(400, 2 * 12 + 2, QImage::Format_RGB32);
  QPainter p(&bild);
  a->DrawFlofRow(0, 0, false, p);
  p.end();
  // "???" on red at the second link column (13), half a cell in.
  EXPECT_EQ(bild.pixel(13 * 10 + 5, 12 + 2), ZtFarbe(1).rgb());
  // The first link is a placeholder: not on red.
  EXPECT_NE(bild.pixel(3 * 10 + 5, 12 + 2), ZtFarbe(1).rgb());
}

TEST_F(TafelAnzeigeTest, LinkEditPlacement) {
  TafelSatz t;
  const FlofVorgabe v = MakeFlofRow(2, 0);
  t.FlofTlg = 2;
  t.FlofZeile = v.zeile;
  t.FlofLink = v.links;
  t.FlofLink[2].TafelNr = 345;
  auto a = anzeige(t);
  a->Tafel.FlofTlg = 2;  // DecodePage keeps a FLOF row whose fourth byte is set
  // A positive arg is the link number, counted from 1; a negative one is a pixel position: -(14 *
  // 10 + 3) = -143 is column 14, inside field 3. Slot 3 is FlofLink[2], hence "345", and its left
  // edge is the offset 5 plus 16 cells, 165. Slot 0 means no field, and then the rectangle and
  // text are not checked.
  struct Case {
    int arg;
    int slot;
    int x;
    const char* text;
  } cases[] = {
      {1, 1, 5 + 1 * 10, ""},
      {3, 3, 5 + 16 * 10, "345"},
      {-(14 * 10 + 3), 3, 5 + 16 * 10, "345"},  // column 14 lies in field 3 (13..24)
      {-(0 * 10), 0, 0, ""},                     // column 0 is no field
  };
  for (const Case& c : cases) {
    const auto p = a->PlaceFlofLinkEdit(c.arg, 5);
    EXPECT_EQ(p.slot, c.slot) << c.arg;
    if (c.slot) {
      EXPECT_EQ(p.rect, QRect(c.x, 0, 40, 12)) << c.arg;
      EXPECT_EQ(p.text, c.text) << c.arg;
    }
  }
}

TEST_F(TafelAnzeigeTest, MissingFontFallsBackOnceAtZoomTwo) {
  int meldungen = 0;
  std::string text;
  auto melde = [&](const std::string& m) {
    ++meldungen;
    text = m;
  };
  TTafelAnzeige a("/nonexistent/ZT.FON", {}, melde);
  TTafelAnzeige b("/nonexistent/ZT.FON", {}, melde);
  EXPECT_TRUE(a.FontFehlt());
  // Two objects without a font lead to one message, so the report is shared between them and not
  // made per object.
  EXPECT_EQ(meldungen, 1);
  EXPECT_EQ(text, kKeineZtFonts);
  EXPECT_EQ(a.Zoom(), 2);
  // Without the font, asking for zoom 1 changes nothing. The cells are 16 high at this zoom, so
  // the page has 23 * 16 = 368 image rows.
  a.SetZoom(1);
  EXPECT_EQ(a.Zoom(), 2);
  a.Tafel.Text.fill(' ');
  a.Tafel.Text[0] = 'W';
  a.DecodePage();
  a.Redraw();
  EXPECT_EQ(a.GetBitmap().height(), 23 * 16);
}

}  // namespace
}  // namespace kavro::teletext

int main(int argc, char** argv) {
  // QGuiApplication must exist before Qt draws text. It also takes its own options out of argc and
  // argv before GoogleTest reads the rest.
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
