// Picture loading, block averages, resampling and the thumbnail file.
#include "exchange/BildPixel.h"
#include "KonvertierungsFixture.h"

#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <fstream>
#include <string>
#include <vector>

namespace kavro::exchange::test {
namespace {

using BildPixelTest = KonvertierungsTest;

TEST(GDIPlusStatusTextTest, TextsByStatus) {
  const struct {
    int status;
    const char* text;
  } faelle[] = {
      {0, ""},
      {1, "Generic Error"},
      {3, "Out Of Memory or File not found"},
      {5, "Insufficient Puffer"},
      {6, "Undef. GDI-Error !"},
      {10, "File not found or Out Of Memory"},
      {13, "Unknown Image format"},
      {21, "Profile not found"},
      {22, "Undef. GDI-Error !"},
      {255, "Undef. GDI-Error !"},
  };
  for (const auto& f : faelle) EXPECT_EQ(GDIPlusStatusText(f.status), f.text) << f.status;
}

TEST(GDIPlusStatusTextTest, ShowsAnErrorBoxOnlyForAFailure) {
  std::vector<texts::BoxAnfrage> boxen;
  texts::BoxPresenterSetzen([&](const texts::BoxAnfrage& a) {
    boxen.push_back(a);
    return texts::BoxAntwort{texts::kIdOk, false};
  });
  texts::MeldungenErlaubtSetzen(true);
  EXPECT_EQ(GDIPlusStatusText(0, true), "");
  EXPECT_EQ(GDIPlusStatusText(13, true), "Unknown Image format");
  EXPECT_EQ(GDIPlusStatusText(12, false), "Access Denied");
  texts::MeldungenErlaubtSetzen(false);
  texts::BoxPresenterSetzen(nullptr);
  ASSERT_EQ(boxen.size(), 1u);
  EXPECT_EQ(boxen[0].text, "Unknown Image format");
  EXPECT_EQ(boxen[0].caption, "GDIPlus-Error:");
  EXPECT_EQ(boxen[0].flags & texts::kMbIconMaske, texts::kMbIconError);
}

TEST_F(BildPixelTest, LoadErrorsKeepThePictureLibraryTexts) {
  std::ofstream(ordner / "text.jpg") << "this is no picture at all";
  // A PNG cut off after its header: known format, broken data.
  einfarbig(ordner / "ganz.png", 64, 64, Qt::red);
  {
    auto inhalt = platform::readFile(ordner / "ganz.png").value();
    std::ofstream(ordner / "kaputt.png", std::ios::binary) << inhalt.substr(0, 40);
  }
  const struct {
    const char* name;
    const char* fehler;
  } faelle[] = {
      {"fehlt.jpg", "GDI+ Fehler: File not found or Out Of Memory"},
      {"text.jpg", "GDI+ Fehler: Unknown Image format"},
      {"kaputt.png", "GDI+ Fehler: Generic Error"},
  };
  for (const auto& f : faelle) {
    QImage bild(3, 3, QImage::Format_RGB32);
    std::string fehler;
    EXPECT_FALSE(BildLadenGDIPlus(ordner / f.name, bild, fehler)) << f.name;
    EXPECT_EQ(fehler, f.fehler) << f.name;
    EXPECT_EQ(bild.size(), QSize(3, 3)) << f.name << ": the picture is left as it was";
  }
  // In the English interface the prefix is English too.
  texts::SprachOffsetSetzen(texts::kOffsetEnglisch);
  QImage bild;
  std::string fehler;
  EXPECT_FALSE(BildLadenGDIPlus(ordner / "text.jpg", bild, fehler));
  texts::SprachOffsetSetzen(texts::kOffsetDeutsch);
  EXPECT_EQ(fehler, "GDI+ error: Unknown Image format");
}

TEST_F(BildPixelTest, ReadsByContentAndDrawsTransparencyOntoBlack) {
  // A PNG under a ".jpg" name is read as what it is.
  einfarbig(ordner / "rot.png", 20, 10, QColor(200, 10, 30));
  fs::copy_file(ordner / "rot.png", ordner / "eigentlich png.jpg");
  QImage bild;
  std::string fehler;
  ASSERT_TRUE(BildLadenGDIPlus(ordner / "eigentlich png.jpg", bild, fehler)) << fehler;
  EXPECT_EQ(bild.size(), QSize(20, 10));
  EXPECT_EQ(bild.format(), QImage::Format_RGB32);
  EXPECT_EQ(bild.pixel(5, 5) & 0xFFFFFFu, 0xC80A1Eu);

  QImage alpha(4, 1, QImage::Format_ARGB32);
  alpha.setPixel(0, 0, qRgba(255, 255, 255, 0));    // transparent white
  alpha.setPixel(1, 0, qRgba(255, 0, 0, 255));      // opaque red
  alpha.setPixel(2, 0, qRgba(0, 0, 255, 128));      // half blue
  alpha.setPixel(3, 0, qRgba(100, 100, 100, 255));  // opaque grey
  ASSERT_TRUE(alpha.save(QString::fromStdString((ordner / "alpha.png").string())));
  ASSERT_TRUE(BildLadenGDIPlus(ordner / "alpha.png", bild, fehler)) << fehler;
  EXPECT_EQ(bild.pixel(0, 0) & 0xFFFFFFu, 0x000000u);
  EXPECT_EQ(bild.pixel(1, 0) & 0xFFFFFFu, 0xFF0000u);
  EXPECT_NEAR(qBlue(bild.pixel(2, 0)), 128, 1);
  EXPECT_EQ(qRed(bild.pixel(2, 0)), 0);
  EXPECT_EQ(bild.pixel(3, 0) & 0xFFFFFFu, 0x646464u);
}

// PCX, TGA and TIFF are not read by Qt here: convert turns them into a PNG
// first. The pictures are made by the real convert.
TEST_F(BildPixelTest, PicturesQtCannotReadComeThroughConvert) {
  const fs::path vorlage = einfarbig(ordner / "vorlage.png", 30, 20, QColor(0, 128, 255));
  for (const char* name : {"bild.pcx", "bild.tga", "bild.tif", "BILD [1].TIFF"}) {
    ausfuehren("convert", {vorlage.string(), (ordner / name).string()});
    if (std::string(name) == "bild.tga") {
      EXPECT_TRUE(QImageReader(QString::fromStdString((ordner / name).string())).read().isNull())
          << "Qt reads TGA here: the convert path is no longer what this case shows";
    }
    QImage bild;
    std::string fehler;
    ASSERT_TRUE(BildLadenGDIPlus(ordner / name, bild, fehler)) << name << ": " << fehler;
    EXPECT_EQ(bild.size(), QSize(30, 20)) << name;
    EXPECT_EQ(bild.pixel(10, 10) & 0xFFFFFFu, 0x0080FFu) << name;
  }
  // The PNGs made on the way are gone again.
  for (const auto& e : fs::directory_iterator(platform::privateWorkDir()))
    EXPECT_EQ(e.path().filename().string().rfind("BildLaden-", 0), std::string::npos) << e.path();
  // A file that only says it is a PCX stays unreadable, by Qt and by convert.
  std::ofstream(ordner / "falsch.pcx") << "push graphic-context\nviewbox 0 0 10 10\npop graphic-context\n";
  QImage bild;
  std::string fehler;
  EXPECT_FALSE(BildLadenGDIPlus(ordner / "falsch.pcx", bild, fehler));
  EXPECT_EQ(fehler, "GDI+ Fehler: Unknown Image format");
}

// A picture larger than a picture reader takes at once (8000 x 8000 pixels:
// 256 MB) is read scaled down to fit 4096 pixels on its longer side, its
// aspect and its layout kept: a JPEG by the decoder at the largest eighth
// of its size that fits, a PCX through convert.
TEST_F(BildPixelTest, AVeryLargePictureIsReadScaledDown) {
  const struct {
    const char* name;
    const char* groesse;
    QSize erwartet;
  } faelle[] = {
      {"riesig.jpg", "8000x8000", QSize(4000, 4000)},
      {"breit.jpg", "8000x6000", QSize(4000, 3000)},
      {"schmal.jpg", "600x4200", QSize(525, 3675)},
      {"breit.pcx", "5000x500", QSize(4096, 410)},
  };
  for (const auto& f : faelle) {
    // Red above, blue below, made by ffmpeg (and then convert for the PCX).
    const std::string groesse = f.groesse;
    const std::string hoehe = groesse.substr(groesse.find('x') + 1);
    const fs::path jpg = ordner / (std::string(f.name) + ".quelle.jpg");
    ausfuehren("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "color=c=red:s=" + groesse,
                          "-vf", "drawbox=x=0:y=ih/2:w=iw:h=ih/2:color=blue:t=fill", "-frames:v", "1", "-q:v", "5",
                          "-y", jpg.string()});
    const fs::path datei = ordner / f.name;
    if (datei.extension() == ".pcx")
      ausfuehren("convert", {jpg.string(), datei.string()});
    else
      fs::rename(jpg, datei);
    QImage bild;
    std::string fehler;
    ASSERT_TRUE(BildLadenGDIPlus(datei, bild, fehler)) << f.name << ": " << fehler;
    EXPECT_EQ(bild.size(), f.erwartet) << f.name;
    const QRgb oben = bild.pixel(bild.width() / 2, bild.height() / 4);
    const QRgb unten = bild.pixel(bild.width() / 2, bild.height() * 3 / 4);
    EXPECT_GT(qRed(oben), 200) << f.name;
    EXPECT_LT(qBlue(oben), 60) << f.name;
    EXPECT_GT(qBlue(unten), 200) << f.name;
    EXPECT_LT(qRed(unten), 60) << f.name;
    fs::remove(datei);
  }
}

// The read of a very large JPEG asks the stop as it goes and ends at the
// first yes: the picture is left as it was, no error text is made, and no
// other reader (convert) takes the file up. A progressive JPEG is read in
// whole before its first line comes out: the stop is asked meanwhile too.
TEST_F(BildPixelTest, AStopEndsTheReadOfAVeryLargeJpegAtOnce) {
  const fs::path einfach = ordner / "riesig.jpg";
  ausfuehren("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "color=c=red:s=8000x8000", "-frames:v", "1", "-q:v", "5",
                        "-y", einfach.string()});
  const fs::path gestuft = ordner / "gestuft.jpg";
  ausfuehren("convert", {"-size", "6000x400", "gradient:red-blue", "-interlace", "JPEG", gestuft.string()});
  // Before the first line, and a little later.
  for (const fs::path& datei : {einfach, gestuft}) {
    for (const int jaBeiFrage : {1, 3}) {
      QImage bild(7, 7, QImage::Format_RGB32);
      bild.fill(Qt::green);
      std::string fehler = "vorher";
      int fragen = 0;
      EXPECT_FALSE(BildLadenGDIPlus(datei, bild, fehler, [&] { return ++fragen == jaBeiFrage; })) << datei;
      EXPECT_EQ(fragen, jaBeiFrage) << datei << ": the read went on after the stop";
      EXPECT_TRUE(fehler.empty()) << fehler;
      EXPECT_EQ(bild.size(), QSize(7, 7));
      EXPECT_EQ(bild.pixel(3, 3), QColor(Qt::green).rgb());
    }
  }
  // Without a stop the progressive picture is read, scaled by the decoder;
  // the stop was asked while it was read in as well as for every line.
  QImage bild;
  std::string fehler;
  int fragen = 0;
  ASSERT_TRUE(BildLadenGDIPlus(gestuft, bild, fehler, [&] { return ++fragen < 0; })) << fehler;
  EXPECT_EQ(bild.size(), QSize(3750, 250));
  EXPECT_GT(fragen, bild.height());
  // Red above, blue below.
  EXPECT_GT(qRed(bild.pixel(2, 2)), 200);
  EXPECT_GT(qBlue(bild.pixel(2, 247)), 200);
  // Nothing of a convert run lies in the work folder.
  for (const auto& e : fs::directory_iterator(platform::privateWorkDir()))
    EXPECT_EQ(e.path().filename().string().rfind("BildLaden-", 0), std::string::npos) << e.path();
}

TEST(MittlereFarbeTest, MeanOfTheClippedBlock) {
  // Left half black, right half white, last row red.
  QImage bild(8, 8, QImage::Format_RGB32);
  bild.fill(Qt::black);
  {
    QPainter p(&bild);
    p.fillRect(4, 0, 4, 8, Qt::white);
    p.fillRect(0, 7, 8, 1, Qt::red);
  }
  const struct {
    int x, y, hoehe, breite;
    std::uint32_t farbe;
  } faelle[] = {
      {0, 0, 0, 0, 0x000000},   // one pixel
      {4, 0, 2, 2, 0xFFFFFF},   // 3 x 3 inside the white half
      {2, 0, 1, 3, 0x808080},   // columns 2..5: half black, half white (127.5 rounds to even)
      {0, 0, 6, 6, 0x6D6D6D},   // 7 x 7: three of seven columns white, 109.3
      {4, 5, 5, 1, 0xFFAAAA},   // rows 5..10 clipped to 5..7: two white rows, one red
      {6, 0, 0, 3, 0xFFFFFF},   // columns 6..9 clipped to 6..7
      {7, 7, 5, 5, 0xFF0000},   // the last pixel: the block shrinks to it
      {9, 9, 2, 2, 0xFF0000},   // outside: moved onto the corner
  };
  for (const auto& f : faelle)
    EXPECT_EQ(MittlereFarbe(bild, f.x, f.y, f.hoehe, f.breite), f.farbe) << f.x << "," << f.y << " " << f.hoehe;
  EXPECT_EQ(MittlereFarbe(QImage(), 0, 0, 4, 4), 0u);
}

// A block's brightness must not depend on the scale: a uniform picture keeps
// its colour whether it is shrunk, kept or enlarged.
TEST(BildResampleTest, UniformPictureKeepsItsColour) {
  for (double faktor : {0.25, 1.0, 3.0}) {
    QImage bild(80, 40, QImage::Format_RGB32);
    bild.fill(QColor(90, 160, 220));
    ASSERT_TRUE(BildResample(bild, static_cast<int>(80 * faktor), static_cast<int>(40 * faktor))) << faktor;
    EXPECT_EQ(bild.size(), QSize(static_cast<int>(80 * faktor), static_cast<int>(40 * faktor)));
    for (int y = 0; y < bild.height(); ++y)
      for (int x = 0; x < bild.width(); ++x)
        ASSERT_EQ(bild.pixel(x, y) & 0xFFFFFFu, 0x5AA0DCu) << "x" << faktor << " at " << x << "," << y;
  }
}

TEST(BildResampleTest, SizesAndRefusals) {
  const struct {
    int breite, hoehe, ziel, erwarteteHoehe;
  } faelle[] = {
      {720, 576, 100, 80},     // 576 / 7.2
      {1920, 1080, 354, 199},  // 199.125 truncated
      {100, 33, 50, 16},       // 16.5 truncated
      {3, 1, 9, 3},            // enlarged
      {640, 480, 640, 480},
  };
  for (const auto& f : faelle) {
    QImage bild(f.breite, f.hoehe, QImage::Format_RGB32);
    bild.fill(Qt::gray);
    ASSERT_TRUE(BildSkalieren(bild, f.ziel)) << f.breite << "x" << f.hoehe;
    EXPECT_EQ(bild.size(), QSize(f.ziel, f.erwarteteHoehe)) << f.breite << "x" << f.hoehe << " to " << f.ziel;
  }
  // A shrunk picture is made of block means: a 2 x 2 checker board becomes grey.
  QImage schach(64, 64, QImage::Format_RGB32);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) schach.setPixel(x, y, (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u);
  ASSERT_TRUE(BildResample(schach, 16, 16));
  EXPECT_NEAR(qRed(schach.pixel(7, 7)), 128, 12);  // a 5 x 5 block holds 12 or 13 white pixels

  QImage bild(10, 10, QImage::Format_RGB32);
  bild.fill(Qt::white);
  EXPECT_FALSE(BildResample(bild, 0, 5));
  EXPECT_FALSE(BildResample(bild, 5, -1));
  EXPECT_FALSE(BildSkalieren(bild, 0));
  EXPECT_EQ(bild.size(), QSize(10, 10));
  QImage leer;
  EXPECT_FALSE(BildResample(leer, 5, 5));
}

TEST_F(BildPixelTest, ThumbnailIsAJpegOfTheWantedHeight) {
  fs::create_directories(ordner / "mit Ümlaut; \"x\"");
  const fs::path quelle = einfarbig(ordner / "mit Ümlaut; \"x\"" / "bild.jpg", 1920, 1080, QColor(250, 250, 250));
  ASSERT_TRUE(ThumbJpgErstellen(quelle, 38));
  EXPECT_EQ(ThumbJpgDatei(), platform::privateWorkDir() / "Thumb.jpg");
  // The process's own folder in the user's folder of the test's temporary folder.
  EXPECT_EQ(ThumbJpgDatei().parent_path().parent_path().parent_path(), ordner / "tmp");
  QImageReader leser(QString::fromStdString(ThumbJpgDatei().string()));
  EXPECT_EQ(leser.format(), "jpeg");
  const QImage thumb = leser.read();
  EXPECT_EQ(thumb.size(), QSize(67, 38));  // 1920 / 1080 * 38 = 67.5
  EXPECT_NEAR(qRed(thumb.pixel(30, 20)), 250, 3);

  EXPECT_FALSE(ThumbJpgErstellen(ordner / "fehlt.jpg", 38));
  EXPECT_FALSE(ThumbJpgErstellen(quelle, 0));
}

}  // namespace
}  // namespace kavro::exchange::test
