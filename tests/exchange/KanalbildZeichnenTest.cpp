// The own layout of channel pictures drawn from a page body, and the
// standard layout of the current device. Pixels are checked for sizes,
// places and colours, never for glyph shapes (fonts differ between machines).
#include "exchange/KanalbildZeichnen.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <QGuiApplication>
#include <cstdlib>
#include <fstream>

#include "common/Records.h"
#include "platform/IniFile.h"
#include "teletext/TafelDatei.h"
#include "support/TestOrdnerPfad.h"

namespace kavro::exchange {
namespace {

namespace fs = std::filesystem;

const fs::path kFon = fs::path(KAVRO_BIN_DIR) / "App" / "ZT.FON";

// Stored colours are $00BBGGRR.
constexpr std::int32_t kSchwarz = 0x000000;
constexpr std::int32_t kWeiss = 0xFFFFFF;
constexpr std::int32_t kDunkelblau = 0x400000;
constexpr QRgb kRot = 0xFFFF0000;
constexpr QRgb kGruen = 0xFF00FF00;
constexpr QRgb kBlau = 0xFF0000FF;

// The box of all pixels of one colour (empty when there is none).
QRect bereichVon(const QImage& bild, QRgb farbe, QRect in = {}) {
  if (in.isNull()) in = bild.rect();
  int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;
  for (int y = in.top(); y <= in.bottom(); ++y) {
    for (int x = in.left(); x <= in.right(); ++x) {
      if ((bild.pixel(x, y) | 0xFF000000) != (farbe | 0xFF000000)) continue;
      x0 = std::min(x0, x);
      y0 = std::min(y0, y);
      x1 = std::max(x1, x);
      y1 = std::max(y1, y);
    }
  }
  return x1 < 0 ? QRect() : QRect(QPoint(x0, y0), QPoint(x1, y1));
}

class KanalbildZeichnenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testsupport::TestOrdnerPfad("kavro_kanalbild_");
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "work");
    fs::create_directories(dir_ / "bilder");
    geraet_.GrafikFormat = 256;
    geraet_.RahmenBreite = 28;
    geraet_.Kopftext = "Kavro";
    geraet_.BildOrdner = dir_ / "bilder";
    geraet_.Arbeitsordner = dir_ / "work";
    html({});
  }
  void TearDown() override {
    teletext::ztSettings() = zt_;
    common::Zustand().reset();
    fs::remove_all(dir_);
  }

  // Writes "Tafel.html" as the converter does: "<pre>", the rows, an empty
  // line and "</pre>", every line ended by CR LF.
  void html(const std::vector<std::string>& rows) {
    std::ofstream out(geraet_.Arbeitsordner / "Tafel.html", std::ios::binary | std::ios::trunc);
    out << "<pre>\r\n";
    for (const auto& r : rows) out << r << "\r\n";
    out << "\r\n</pre>\r\n";
  }

  void hintergrund(const std::string& name, int breite, int hoehe, QColor farbe) {
    QImage bild(breite, hoehe, QImage::Format_RGB32);
    bild.fill(farbe);
    ASSERT_TRUE(bild.save(QString::fromStdString((geraet_.BildOrdner / name).string())));
  }

  platform::Result<void> zeichnen(int kopf = -1, std::int32_t textFarbe = -1, std::int32_t grund = kSchwarz,
                                  const std::string& bild = {}) {
    fs::remove(geraet_.Arbeitsordner / "ZT.bmp");
    return KanalbildZeichnen(geraet_, 100, 1, kopf, "", textFarbe, grund, bild);
  }

  QImage ergebnis(const char* name = "ZT.bmp") {
    return QImage(QString::fromStdString((geraet_.Arbeitsordner / name).string()));
  }

  fs::path dir_;
  teletext::ZtSettings zt_ = teletext::ztSettings();
  KanalbildGeraet geraet_;
};

TEST_F(KanalbildZeichnenTest, HeaderPlaceWithoutBackgroundPicture) {
  struct Fall {
    int format, rand, kopf, breite, hoehe, x;
  };
  const Fall faelle[] = {
      {256, 28, -1, 768, 576, 68},
      {768, 54, -1, 1920, 1080, 242},
      {512, 54, -1, 1920, 1080, 242},
      {256, 28, 100, 768, 576, 289},   // trunc(100 x 768 / 265)
      {768, 54, 100, 1920, 1080, 542}, // trunc(100 x 1920 / 354)
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(std::to_string(f.format) + " at " + std::to_string(f.kopf));
    geraet_.GrafikFormat = f.format;
    geraet_.RahmenBreite = f.rand;
    ASSERT_TRUE(zeichnen(f.kopf).ok());
    const QImage bild = ergebnis();
    ASSERT_EQ(bild.size(), QSize(f.breite, f.hoehe));
    // White text on black: the header starts at its place within one cell
    // and lies below the border.
    const QRect kopf = bereichVon(bild, 0xFFFFFFFF);
    ASSERT_FALSE(kopf.isNull());
    const int fontHoehe = (f.hoehe - 2 * f.rand) / 24;
    EXPECT_GE(kopf.left(), f.x);
    EXPECT_LT(kopf.left(), f.x + fontHoehe);
    EXPECT_GE(kopf.top(), f.rand);
    EXPECT_LT(kopf.bottom(), f.rand + 2 * fontHoehe);
  }
}

TEST_F(KanalbildZeichnenTest, BackgroundPictureSizes) {
  const QColor bildFarbe(10, 200, 30);
  struct Fall {
    const char* was;
    int format, breite, hoehe;
    bool abschneiden;
    QSize aus;
    QRect bild;  // where the picture lies in the output
    QSize stretch;
  };
  const Fall faelle[] = {
      {"SD picture on HD: enlarged, centred", 768, 720, 576, true, {1920, 1080}, {285, 0, 1350, 1080}, {1350, 1080}},
      {"same aspect, smaller: enlarged", 768, 1280, 720, true, {1920, 1080}, {0, 0, 1920, 1080}, {1920, 1080}},
      {"same aspect, larger: kept", 256, 1024, 768, true, {1024, 768}, {0, 0, 1024, 768}, {}},
      {"wide picture cut", 768, 2400, 1080, true, {1920, 1080}, {0, 0, 1920, 1080}, {}},
      {"wide picture kept whole", 768, 2400, 1080, false, {2400, 1350}, {0, 135, 2400, 1080}, {}},
      {"narrow picture larger than SD", 256, 800, 800, true, {1066, 800}, {133, 0, 800, 800}, {}},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    geraet_.GrafikFormat = f.format;
    geraet_.RahmenBreite = f.format == 256 ? 28 : 54;
    geraet_.BreitBilderAbschneiden = f.abschneiden;
    fs::remove(geraet_.Arbeitsordner / "Stretch.bmp");
    fs::remove(geraet_.Arbeitsordner / "VorStretch.bmp");
    hintergrund("hg.png", f.breite, f.hoehe, bildFarbe);
    ASSERT_TRUE(zeichnen(-1, kWeiss, kDunkelblau, "hg.png").ok());
    const QImage bild = ergebnis();
    ASSERT_EQ(bild.size(), f.aus);
    EXPECT_EQ(bereichVon(bild, bildFarbe.rgb()), f.bild.intersected(bild.rect()));
    if (f.bild.left() > 0) {
      EXPECT_EQ(bild.pixel(f.bild.left() - 1, bild.height() - 1), 0xFF000040u);
    }
    if (f.stretch.isValid()) {
      EXPECT_EQ(ergebnis("Stretch.bmp").size(), f.stretch);
      EXPECT_EQ(ergebnis("VorStretch.bmp").size(), QSize(f.breite, f.hoehe));
    } else {
      EXPECT_FALSE(fs::exists(geraet_.Arbeitsordner / "Stretch.bmp"));
    }
  }
}

// The tops of the bands of rows that hold a pixel of the colour: one band
// per drawn text row (rows of capitals leave gaps between them).
std::vector<int> zeilenAnfaenge(const QImage& bild, QRgb farbe) {
  std::vector<int> anfaenge;
  bool vorher = false;
  for (int y = 0; y < bild.height(); ++y) {
    bool treffer = false;
    for (int x = 0; x < bild.width() && !treffer; ++x) treffer = (bild.pixel(x, y) | 0xFF000000) == (farbe | 0xFF000000);
    if (treffer && !vorher) anfaenge.push_back(y);
    vorher = treffer;
  }
  return anfaenge;
}

TEST_F(KanalbildZeichnenTest, All23PageRowsLieOneFontHeightApartInBothSizesWithAndWithoutPicture) {
  // A full page body: 23 rows of red capitals (no descenders, so the rows
  // stay apart as bands of pixels).
  std::vector<std::string> rows;
  for (int i = 0; i < 23; ++i) rows.push_back("<font color=#FF0000> HHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHH </font> ");
  html(rows);
  struct Fall {
    const char* was;
    int format, rand;
    const char* bild;  // background picture, empty: none
    int bildBreite, bildHoehe;
    QSize aus;
  };
  const Fall faelle[] = {
      {"SD without picture", 256, 28, "", 0, 0, {768, 576}},
      {"HD without picture", 768, 54, "", 0, 0, {1920, 1080}},
      {"16:9 without picture", 512, 54, "", 0, 0, {1920, 1080}},
      {"SD with picture", 256, 28, "sd.png", 768, 576, {768, 576}},
      {"HD with picture", 768, 54, "hd.png", 1920, 1080, {1920, 1080}},
      {"HD with an SD picture (enlarged)", 768, 54, "klein.png", 720, 576, {1920, 1080}},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    geraet_.GrafikFormat = f.format;
    geraet_.RahmenBreite = f.rand;
    if (*f.bild) hintergrund(f.bild, f.bildBreite, f.bildHoehe, QColor(0, 0, 0x40));
    ASSERT_TRUE(zeichnen(-1, -1, kSchwarz, f.bild).ok());
    const QImage bild = ergebnis();
    ASSERT_EQ(bild.size(), f.aus);
    const int fontHoehe = (f.aus.height() - 2 * f.rand) / 24;
    const std::vector<int> anfaenge = zeilenAnfaenge(bild, kRot);
    // Every row is there, the last one inside the picture ...
    ASSERT_EQ(anfaenge.size(), 23u);
    EXPECT_LT(anfaenge.back() + fontHoehe / 2, bild.height());
    EXPECT_GE(anfaenge.front(), f.rand + fontHoehe);
    // ... and each lies one font height below the one before.
    for (std::size_t i = 1; i < anfaenge.size(); ++i) EXPECT_EQ(anfaenge[i] - anfaenge[i - 1], fontHoehe) << "row " << i + 1;
  }
}

TEST_F(KanalbildZeichnenTest, BackgroundPictureLookup) {
  // Only the name's last part counts, found without case.
  hintergrund("Hg.PNG", 768, 576, QColor(10, 200, 30));
  ASSERT_TRUE(zeichnen(-1, -1, kSchwarz, "C:\\Bilder\\hg.png").ok());
  EXPECT_EQ(ergebnis().pixel(400, 570), QColor(10, 200, 30).rgb());

  // A name that is not there, or names a folder: no picture, the
  // background colour.
  for (const char* name : {"fehlt.png", "..", "x\\.."}) {
    ASSERT_TRUE(zeichnen(-1, -1, kDunkelblau, name).ok()) << name;
    EXPECT_EQ(ergebnis().size(), QSize(768, 576));
    EXPECT_EQ(ergebnis().pixel(400, 570), 0xFF000040u);
  }

  // A picture that cannot be read: an error and no picture at all.
  std::ofstream(geraet_.BildOrdner / "kaputt.jpg") << "no picture";
  const auto r = zeichnen(-1, -1, kSchwarz, "kaputt.jpg");
  EXPECT_FALSE(r.ok());
  EXPECT_NE(r.error().text.find("kaputt.jpg"), std::string::npos);
  EXPECT_FALSE(fs::exists(geraet_.Arbeitsordner / "ZT.bmp"));
}

TEST_F(KanalbildZeichnenTest, ColoursOfTagsAndTextColour) {
  html({"<font color=#FF0000> ROT </font> <font color=#00FF00> GRUEN </font>",
        "<font color=#0000FF> BLAU </font>", "<font color=#zz00FF> ZZ </font>"});
  ASSERT_TRUE(zeichnen(-1, -1, kWeiss).ok());
  const QImage bild = ergebnis();
  const QRect rot = bereichVon(bild, kRot);
  const QRect gruen = bereichVon(bild, kGruen);
  const QRect blau = bereichVon(bild, kBlau);
  ASSERT_FALSE(rot.isNull());
  ASSERT_FALSE(gruen.isNull());
  ASSERT_FALSE(blau.isNull());
  // Red and green share the first row, green to the right; blue is the next
  // row, where "#zz00FF" (no hex digits count 0) draws blue as well.
  EXPECT_LT(rot.right(), gruen.left());
  EXPECT_GE(rot.top(), 28 + (576 - 56) / 24);
  EXPECT_GT(blau.top(), rot.bottom());
  EXPECT_GT(blau.height(), rot.height() + 5);
  // The header on white is black (automatic text colour).
  EXPECT_FALSE(bereichVon(bild, 0xFF000000, QRect(0, 0, 768, 28 + 21)).isNull());

  // A fixed text colour ($0000FF is red) colours header and untagged text.
  html({"TEXT"});
  ASSERT_TRUE(zeichnen(-1, 0x0000FF, kWeiss).ok());
  const QRect text = bereichVon(ergebnis(), kRot);
  EXPECT_GE(text.top(), 28);
  EXPECT_GT(text.bottom(), 28 + 21);
}

TEST_F(KanalbildZeichnenTest, BoldRowIsDoubleAndHidesItsLowerHalf) {
  // The same rows drawn normal and with the first row in bold.
  const std::string naechste = "<font color=#0000FF>NAECHSTE</font>";
  html({"<font color=#FF0000>HOCH</font>", "<font color=#00FF00>UNTEN</font>", naechste});
  ASSERT_TRUE(zeichnen().ok());
  const QImage normal = ergebnis();
  html({"<b><font color=#FF0000>HOCH</font>", "<font color=#00FF00>UNTEN</font>", naechste});
  ASSERT_TRUE(zeichnen().ok());
  const QImage fett = ergebnis();

  const QRect rotNormal = bereichVon(normal, kRot);
  const QRect rotFett = bereichVon(fett, kRot);
  ASSERT_FALSE(rotNormal.isNull());
  ASSERT_FALSE(rotFett.isNull());
  EXPECT_EQ(rotFett.width(), rotNormal.width());
  EXPECT_GE(rotFett.height(), 2 * rotNormal.height() - 1);
  EXPECT_LE(rotFett.height(), 2 * rotNormal.height());
  // The lower half's line is gone; the row after it moves down by the
  // doubled height and has normal height again.
  EXPECT_TRUE(bereichVon(fett, kGruen).isNull());
  const QRect blauNormal = bereichVon(normal, kBlau);
  const QRect blauFett = bereichVon(fett, kBlau);
  EXPECT_EQ(blauFett.top(), blauNormal.top());  // normal: two rows above it; bold: one of twice the height
  EXPECT_EQ(blauFett.height(), blauNormal.height());
  EXPECT_GE(blauFett.top(), rotFett.bottom());
}

TEST_F(KanalbildZeichnenTest, BoldRowsAtTheEdgesDoNotCrash) {
  // No border: the bold first row starts right under the header.
  geraet_.RahmenBreite = 0;
  std::vector<std::string> rows;
  for (int i = 0; i < 23; ++i) rows.push_back("<b><font color=#FF0000>" + std::string(40, 'W') + "</font> ");
  html(rows);
  ASSERT_TRUE(zeichnen().ok());
  const QImage bild = ergebnis();
  ASSERT_EQ(bild.size(), QSize(768, 576));
  // Every bold row hides the next line of the file; the rows still run
  // down to the bottom, where what lies outside the picture is left out.
  const QRect rot = bereichVon(bild, kRot);
  EXPECT_LT(rot.top(), 24 + 24);
  EXPECT_GT(rot.bottom(), 500);
}

TEST_F(KanalbildZeichnenTest, FrenchPageDrawsItsAccents) {
  // The converter writes the French "#" as "&eacute;".
  teletext::TafelSatz t;
  t.Version = teletext::kVersionAndere;
  t.TafelNr = 100;
  t.Sprache = 2;
  t.Text.fill(' ');
  const std::string zeile = "Caf# au lait";
  std::copy(zeile.begin(), zeile.end(), t.Text.begin());
  {
    std::ofstream out(dir_ / "fr.ZTW", std::ios::binary);
    const auto bytes = teletext::WriteTafelSatz(t);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  teletext::TTafelAnzeige seiten(kFon);
  ASSERT_TRUE(teletext::SeitenDateiOeffnen(seiten, dir_ / "fr.ZTW", false).ok());
  teletext::THtmlConv konv(seiten);
  ASSERT_TRUE(konv.ConvertPages(nullptr, geraet_.Arbeitsordner, 1).ok());
  std::ifstream in(geraet_.Arbeitsordner / "Tafel.html", std::ios::binary);
  std::string body{std::istreambuf_iterator<char>(in), {}};
  ASSERT_NE(body.find("Caf&eacute; au lait"), std::string::npos);

  ASSERT_TRUE(zeichnen(-1, -1, kWeiss).ok());
  const QImage gezeichnet = ergebnis();
  // The same body with the letter itself gives the same picture; the entity
  // drawn as text would not.
  const auto ersetzen = [&](const std::string& mit) {
    std::string b = body;
    b.replace(b.find("&eacute;"), 8, mit);
    std::ofstream(geraet_.Arbeitsordner / "Tafel.html", std::ios::binary | std::ios::trunc) << b;
  };
  ersetzen("é");
  ASSERT_TRUE(zeichnen(-1, -1, kWeiss).ok());
  EXPECT_EQ(ergebnis(), gezeichnet);
  ersetzen("&amp;eacute;");
  ASSERT_TRUE(zeichnen(-1, -1, kWeiss).ok());
  EXPECT_NE(ergebnis(), gezeichnet);
}

TEST_F(KanalbildZeichnenTest, MissingInputsAreErrors) {
  fs::remove(geraet_.Arbeitsordner / "Tafel.html");
  auto r = zeichnen();
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().code, 700);
  EXPECT_NE(r.error().text.find("Tafel.html"), std::string::npos);
  EXPECT_FALSE(fs::exists(geraet_.Arbeitsordner / "ZT.bmp"));

  html({});
  geraet_.GrafikFormat = 3328;
  EXPECT_FALSE(zeichnen().ok());
  EXPECT_FALSE(fs::exists(geraet_.Arbeitsordner / "ZT.bmp"));

  geraet_.GrafikFormat = 256;
  geraet_.RahmenBreite = 288;
  EXPECT_FALSE(zeichnen().ok());
  EXPECT_FALSE(fs::exists(geraet_.Arbeitsordner / "ZT.bmp"));
}

TEST_F(KanalbildZeichnenTest, CurrentDeviceSettings) {
  // The private work folder lies under the temporary folder: this test's own.
  const char* tmpVorher = std::getenv("TMPDIR");
  const std::string tmpAlt = tmpVorher ? tmpVorher : "";
  ::setenv("TMPDIR", dir_.c_str(), 1);

  common::KavroZustand& z = common::Zustand();
  z.oKavro.GrafikFormat = 256;
  z.oKavro.KanalBildRahmenBreite = 30;
  z.oKavro.GrafikBreitBilderAbschneiden = false;
  z.pfad.DataGeraet = (dir_ / "data").string();
  KanalbildGeraet g = KanalbildGeraetAktuell();
  EXPECT_EQ(g.GrafikFormat, 256);
  EXPECT_EQ(g.RahmenBreite, 30);
  EXPECT_FALSE(g.BreitBilderAbschneiden);
  EXPECT_EQ(g.Kopftext, "Kavro");
  EXPECT_EQ(g.BildOrdner, dir_ / "data");
  // The process's own work folder inside the user's folder below the temporary folder.
  EXPECT_EQ(g.Arbeitsordner.parent_path().parent_path(), dir_);

  // The header text of the page editor's device INI; pictures from the archive.
  {
    std::ofstream(dir_ / "4711.ini") << "[Transmit]\r\nZTXHDR=Infokanal\r\n";
  }
  z.iniGeraeteNrKavroPage = std::make_shared<platform::IniFile>(dir_ / "4711.ini");
  z.pfad.Duplikat = (dir_ / "archiv").string();
  g = KanalbildGeraetAktuell();
  EXPECT_EQ(g.Kopftext, "Infokanal");
  EXPECT_EQ(g.BildOrdner, dir_ / "archiv");

  // The standard layout of the current device lands in the work folder, and
  // the converter keeps its HTML mode.
  teletext::TafelSatz t;
  t.Version = teletext::kVersionAndere;
  t.TafelNr = 100;
  t.Text.fill(' ');
  {
    std::ofstream out(dir_ / "std.ZTW", std::ios::binary);
    const auto bytes = teletext::WriteTafelSatz(t);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  teletext::TTafelAnzeige seiten(kFon);
  ASSERT_TRUE(teletext::SeitenDateiOeffnen(seiten, dir_ / "std.ZTW", false).ok());
  teletext::THtmlConv konv(seiten);
  ASSERT_TRUE(KanalbildStandard(konv, nullptr, -1, kDunkelblau, 1).ok());
  EXPECT_TRUE(konv.HtmlModus);
  const QImage zt(QString::fromStdString((g.Arbeitsordner / "ZT.bmp").string()));
  EXPECT_EQ(zt.size(), QSize(768, 576));
  EXPECT_EQ(zt.pixel(700, 5), 0xFF000040u);
  // White header on the dark background.
  EXPECT_FALSE(bereichVon(zt, 0xFFFFFFFF, QRect(0, 30, 768, 50)).isNull());

  if (tmpVorher) ::setenv("TMPDIR", tmpAlt.c_str(), 1);
  else ::unsetenv("TMPDIR");
}

TEST_F(KanalbildZeichnenTest, APlayerSwitchedToSdTakesTheSdFrameAndBorderAtOnce) {
  common::KavroZustand& z = common::Zustand();
  // The device as loaded: an MPEG-2 player in 16:9 with the HD border.
  z.oKavro.GrafikFormat = 512;
  z.oKavro.KanalBildRahmenBreite = 54;
  z.oKavro.oGeraet.Sektion = 1;
  common::RPlayer spieler;
  spieler.Typ = common::TPlayerTyp::P_MPEG2;
  z.Player = {spieler};
  const fs::path deck = dir_ / "KavroDeck.ini";
  std::ofstream(deck) << "[Geraet1]\r\nNr=4711\r\n";
  z.iniKavroDeck = std::make_shared<platform::IniFile>(deck);
  struct Fall {
    const char* was;
    const char* schluessel;  // written into [Geraet1] before the check
    const char* wert;
    int format, rand;
  };
  const Fall faelle[] = {
      {"as loaded", nullptr, nullptr, 512, 54},
      {"switched to SD 4:3", "GrafikFormat", "2", 256, 28},
      {"a border of its own", "KanalBildRahmenBreite", "40", 256, 40},
      {"back to HD", "GrafikFormat", "0", 768, 40},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    if (f.schluessel) {
      ASSERT_TRUE(z.iniKavroDeck->writeString("Geraet1", f.schluessel, f.wert).ok());
    }
    const KanalbildGeraet g = KanalbildGeraetAktuell();
    EXPECT_EQ(g.GrafikFormat, f.format);
    EXPECT_EQ(g.RahmenBreite, f.rand);
    const teletext::KanalbildVorgaben v = KanalbildVorgaben(g);
    EXPECT_EQ(v.GrafikFormat, f.format);
    EXPECT_EQ(v.RahmenBreite, f.rand);
  }
}

}  // namespace
}  // namespace kavro::exchange

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
