// The print jobs drawn into PDF files: the sheets a job makes for a number of
// marked pages or list lines, and what a card shows.
#include "teletext/editor/Druck.h"

#include <gtest/gtest.h>

#include <QPdfWriter>

#include "tests/teletext/editor/DruckSeiten.h"
#include "tests/teletext/editor/SeitenDateien.h"

namespace kavro::teletext::editor {
namespace {

namespace fs = std::filesystem;

class DruckTest : public ::testing::Test {
 protected:
  DruckTest() : ordner_("kavro_druck"), anzeige_(fs::path(KAVRO_BIN_DIR) / "App" / "ZT.FON") {
    anzeige_.SeitenOrdner = ordner_.pfad() / "KavroPage";
  }

  void Datei(int n) {
    test::DruckSeiten(ordner_.pfad() / "KavroPage" / "DRUCK.ZTW", n);
    ASSERT_TRUE(anzeige_.Open("DRUCK.ZTW", true, false).ok());
  }

  // A4 without margins at 300 dpi: about 2480 x 3508 pixels.
  struct Pdf {
    explicit Pdf(const fs::path& p) : writer(QString::fromStdString(p.string())) {
      writer.setResolution(300);
      writer.setPageSize(QPageSize(QPageSize::A4));
      writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    }
    QPdfWriter writer;
  };

  fs::path PdfPfad(const std::string& name) const { return ordner_.pfad() / (name + ".pdf"); }

  test::EditorOrdner ordner_;
  TTafelAnzeige anzeige_;
};

TEST_F(DruckTest, CardSheetsForMarkedPagesAndScale) {
  Datei(20);
  struct Fall {
    int markiert, skala, blaetter;
  };
  // Scale 2: 2 x 4 cards a sheet; scale 1: 5 x 9.
  const Fall faelle[] = {{1, 2, 1}, {8, 2, 1}, {9, 2, 2}, {17, 2, 3}, {20, 1, 1}};
  for (const Fall& f : faelle) {
    anzeige_.Unmark(0);
    for (int i = 1; i <= f.markiert; ++i) anzeige_.Mark(i);
    const fs::path pdf = PdfPfad("karten" + std::to_string(f.markiert) + "_" + std::to_string(f.skala));
    int gemeldet = 0;
    {
      Pdf p(pdf);
      const KartenRaster r = RasterFuer(p.writer.width(), p.writer.height(), f.skala);
      ASSERT_EQ(r.proBlatt(), f.skala == 2 ? 8 : 45) << p.writer.width() << "x" << p.writer.height();
      QPainter maler(&p.writer);
      auto r2 = KartenDrucken(anzeige_, p.writer, maler, f.skala, true, [&](const DruckStand& s) {
        ++gemeldet;
        EXPECT_EQ(s.teil, gemeldet);
        EXPECT_EQ(s.teile, f.markiert);
        EXPECT_EQ(s.blaetter, f.blaetter);
        return true;
      });
      ASSERT_TRUE(r2.ok()) << r2.error().text;
      EXPECT_EQ(r2.value(), f.blaetter);
    }
    EXPECT_EQ(gemeldet, f.markiert);
    EXPECT_EQ(test::PdfSeiten(pdf), f.blaetter) << f.markiert << " marked at scale " << f.skala;
  }
}

TEST_F(DruckTest, CardJobRefusalsAndCancel) {
  Datei(5);
  Pdf p(PdfPfad("abbruch"));
  QPainter maler(&p.writer);
  // Nothing marked.
  auto leer = KartenDrucken(anzeige_, p.writer, maler, 2, true);
  ASSERT_FALSE(leer.ok());
  EXPECT_EQ(leer.error().code, 89);
  // Not one card fits at scale 64.
  anzeige_.Mark(0);
  auto gross = KartenDrucken(anzeige_, p.writer, maler, 64, true);
  ASSERT_FALSE(gross.ok());
  EXPECT_EQ(gross.error().text, kGrafikUnzureichend);
  // Stopped before the third card.
  int gemeldet = 0;
  auto halt = KartenDrucken(anzeige_, p.writer, maler, 2, false, [&](const DruckStand& s) {
    ++gemeldet;
    return s.teil < 3;
  });
  ASSERT_FALSE(halt.ok());
  EXPECT_EQ(halt.error().code, kAbgebrochen);
  EXPECT_EQ(gemeldet, 3);
}

TEST_F(DruckTest, ListSheetsForLinesPerPage) {
  struct Fall {
    int seiten, zeilen, blaetter;
  };
  // 144 lines at 72 fill two sheets and no blank one follows; one line a
  // sheet gives one sheet a line.
  const Fall faelle[] = {{144, 72, 2}, {145, 72, 3}, {3, 1, 3}, {10, 72, 1}};
  for (const Fall& f : faelle) {
    anzeige_.Close();
    Datei(f.seiten);
    ASSERT_EQ(anzeige_.LetzterEintrag, f.seiten);
    const fs::path pdf = PdfPfad("liste" + std::to_string(f.seiten) + "_" + std::to_string(f.zeilen));
    {
      Pdf p(pdf);
      QPainter maler(&p.writer);
      auto r = ListeDrucken(anzeige_, p.writer, maler, f.zeilen, "DejaVu Sans");
      ASSERT_TRUE(r.ok()) << r.error().text;
      EXPECT_EQ(r.value(), f.blaetter);
    }
    EXPECT_EQ(test::PdfSeiten(pdf), f.blaetter) << f.seiten << " lines at " << f.zeilen;
  }
}

TEST_F(DruckTest, ListRefusesLinesPerPageOutsideTheByte) {
  Datei(3);
  Pdf p(PdfPfad("ungueltig"));
  QPainter maler(&p.writer);
  for (int zeilen : {0, -1, 256}) {
    auto r = ListeDrucken(anzeige_, p.writer, maler, zeilen, "DejaVu Sans");
    ASSERT_FALSE(r.ok()) << zeilen;
    EXPECT_EQ(r.error().code, 301);
  }
}

TEST_F(DruckTest, CardShowsFrameHeaderAndPage) {
  Datei(2);
  anzeige_.GotoEntry(2);
  const QImage karte = KarteZeichnen(anzeige_, true, QDateTime(QDate(2026, 12, 13), QTime(21, 30)));
  ASSERT_EQ(karte.size(), QSize(419, 384));
  const QRgb schwarz = qRgb(0, 0, 0), weiss = qRgb(255, 255, 255);
  EXPECT_EQ(karte.pixel(0, 0), schwarz);
  EXPECT_EQ(karte.pixel(401, 200), schwarz);   // right edge of the frame
  EXPECT_EQ(karte.pixel(200, 335), schwarz);   // line above the FLOF row
  EXPECT_EQ(karte.pixel(200, 56), schwarz);    // bottom of the header box
  EXPECT_EQ(karte.pixel(410, 200), weiss);     // the gap beside the card
  EXPECT_EQ(karte.pixel(200, 375), weiss);     // the gap below it
  // Black and white: an empty page stays white.
  EXPECT_EQ(karte.pixel(200, 200), weiss);
  // Some text was written into the header.
  int dunkel = 0;
  for (int y = 2; y < 50; ++y)
    for (int x = 4; x < 200; ++x) dunkel += qGray(karte.pixel(x, y)) < 128 ? 1 : 0;
  EXPECT_GT(dunkel, 50);
  // In colour the page is black.
  const QImage farbig = KarteZeichnen(anzeige_, false, QDateTime::currentDateTime());
  EXPECT_EQ(farbig.pixel(200, 200), schwarz);
}

}  // namespace
}  // namespace kavro::teletext::editor
