// The print jobs drawn into PDF files: the sheets a job makes for a number of
// marked pages or list lines, and what a card shows.
#include "teletext/editor/Druck.h"

#include <gtest/gtest.h>

#include <QPdfWriter>

#include "tests/teletext/editor/DruckSeiten.h"
#include "tests/teletext/editor/SeitenDateien.h"
#include "support/Ansichtsbild.h"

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
      auto r2 = KartenDrucken(anzeige_, ZielFuer(p.writer, maler), f.skala, true, [&](const DruckStand& s) {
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
  auto leer = KartenDrucken(anzeige_, ZielFuer(p.writer, maler), 2, true);
  ASSERT_FALSE(leer.ok());
  EXPECT_EQ(leer.error().code, 89);
  // Not one card fits at scale 64.
  anzeige_.Mark(0);
  auto gross = KartenDrucken(anzeige_, ZielFuer(p.writer, maler), 64, true);
  ASSERT_FALSE(gross.ok());
  EXPECT_EQ(gross.error().text, kGrafikUnzureichend);
  // Stopped before the third card.
  int gemeldet = 0;
  auto halt = KartenDrucken(anzeige_, ZielFuer(p.writer, maler), 2, false, [&](const DruckStand& s) {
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
      auto r = ListeDrucken(anzeige_, ZielFuer(p.writer, maler), f.zeilen, "DejaVu Sans");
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
    auto r = ListeDrucken(anzeige_, ZielFuer(p.writer, maler), zeilen, "DejaVu Sans");
    ASSERT_FALSE(r.ok()) << zeilen;
    EXPECT_EQ(r.error().code, 301);
  }
}

// Sheets drawn into pictures: A4 at 100 dpi, white, one picture a sheet.
class BildBlaetter {
 public:
  BildBlaetter() : ziel_{maler_, 827, 1169, 100.0, [this] { Weiter(); }} { Beginnen(); }
  const DruckZiel& ziel() const { return ziel_; }
  std::vector<QImage> Ende() {
    maler_.end();
    blaetter_.push_back(aktuell_);
    return blaetter_;
  }

 private:
  void Beginnen() {
    aktuell_ = QImage(827, 1169, QImage::Format_RGB32);
    aktuell_.fill(Qt::white);
    maler_.begin(&aktuell_);
  }
  void Weiter() {
    maler_.end();
    blaetter_.push_back(aktuell_);
    Beginnen();
  }
  QImage aktuell_;
  QPainter maler_;
  DruckZiel ziel_;
  std::vector<QImage> blaetter_;
};

int Dunkel(const QImage& bild, QRect r) {
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += qGray(bild.pixel(x, y)) < 128 ? 1 : 0;
  return n;
}

TEST_F(DruckTest, ListLinesHeadersAndClosingLines) {
  const double proMm = 100 / 25.4;
  auto x = [proMm](double mm) { return MmZuPixel(mm, proMm); };
  struct Fall {
    int seiten, zeilen;
  };
  for (const Fall f : {Fall{4, 72}, Fall{3, 1}, Fall{144, 72}, Fall{145, 72}}) {
    SCOPED_TRACE(std::to_string(f.seiten) + " at " + std::to_string(f.zeilen));
    anzeige_.Close();
    Datei(f.seiten);
    BildBlaetter b;
    ASSERT_TRUE(ListeDrucken(anzeige_, b.ziel(), f.zeilen, "DejaVu Sans").ok());
    const std::vector<QImage> blaetter = b.Ende();
    ASSERT_EQ(static_cast<int>(blaetter.size()), ListenBlaetter(f.seiten, f.zeilen));
    const int h = ListenMasseFuer(1169, f.zeilen, proMm).zeilenHoehe;
    const int kopfZeile = h + 10;  // the row of the column heads
    for (std::size_t s = 0; s < blaetter.size(); ++s) {
      // Every sheet has its header.
      EXPECT_GT(Dunkel(blaetter[s], QRect(x(22), 10, x(100) - x(22), h - 4)), 0) << "sheet " << s + 1;
      // The lines of this sheet, and the thick line below the last one.
      const int zeilen = std::min(f.zeilen, f.seiten - static_cast<int>(s) * f.zeilen);
      const int unten = kopfZeile + h * (zeilen + 1);
      EXPECT_EQ(qGray(blaetter[s].pixel(x(100), unten)), 0) << "sheet " << s + 1;
      EXPECT_EQ(qGray(blaetter[s].pixel(x(100), unten - 1)), 0) << "sheet " << s + 1;  // 3 pixels thick
      // Nothing below it.
      if (unten + 4 < 1169) {
        EXPECT_EQ(Dunkel(blaetter[s], QRect(x(10), unten + 4, x(195) - x(10), 1169 - unten - 5)), 0) << "sheet " << s + 1;
      }
    }
  }
  // The "K" status only on the pages allowed as channel picture (100 and 103).
  anzeige_.Close();
  Datei(4);
  BildBlaetter b;
  ASSERT_TRUE(ListeDrucken(anzeige_, b.ziel(), 72, "DejaVu Sans").ok());
  const QImage blatt = b.Ende().front();
  kavro::testsupport::AnsichtsbildSpeichern(blatt, "KavroPage_list.png");
  const int h = ListenMasseFuer(1169, 72, proMm).zeilenHoehe;
  for (int i = 1; i <= 4; ++i) {
    const int oben = h + 10 + h * i;
    const int status = Dunkel(blatt, QRect(x(117), oben + 2, x(135) - x(117) - 3, h - 4));
    EXPECT_EQ(status > 0, i == 1 || i == 4) << "line " << i;
    EXPECT_GT(Dunkel(blatt, QRect(x(22), oben + 2, x(40) - x(22) - 3, h - 4)), 0) << "page number of line " << i;
  }
}

TEST_F(DruckTest, CardsSitOnTheirGridPlaces) {
  Datei(3);
  anzeige_.Mark(0);
  BildBlaetter b;
  ASSERT_TRUE(KartenDrucken(anzeige_, b.ziel(), 1, true).ok());
  const QImage blatt = b.Ende().front();
  const KartenRaster r = RasterFuer(827, 1169, 1);
  ASSERT_EQ(r.spalten, 1);
  for (int i = 0; i < 3; ++i) {
    const KartenPlatz p = PlatzFuer(i, r, 1);
    // Each card's frame at its place, white in the gap below it.
    EXPECT_EQ(qGray(blatt.pixel(p.x, p.y)), 0) << i;
    EXPECT_EQ(qGray(blatt.pixel(p.x + 200, p.y + 335)), 0) << i;
    EXPECT_EQ(qGray(blatt.pixel(p.x + 200, p.y + 374)), 255) << i;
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
