#include "teletext/HtmlKonv.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QGuiApplication>
#include <cstdlib>
#include <fstream>
#include "support/TestOrdnerPfad.h"

namespace kavro::teletext {
namespace {

namespace fs = std::filesystem;

const fs::path kFon = fs::path(KAVRO_BIN_DIR) / "App" / "ZT.FON";
const fs::path kGolden = fs::path(KAVRO_TEST_DATA) / "teletext";

std::string lesen(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void put(TafelSatz& t, int r, int c, std::initializer_list<int> bytes) {
  for (int b : bytes) t.Text[static_cast<std::size_t>(r * 40 + c++)] = static_cast<std::uint8_t>(b);
}
void put(TafelSatz& t, int r, int c, const std::string& text) {
  for (char ch : text) t.Text[static_cast<std::size_t>(r * 40 + c++)] = static_cast<std::uint8_t>(ch);
}

TafelSatz seite(std::uint16_t nr, std::uint8_t sub, const std::string& text = {}) {
  TafelSatz t;
  t.Version = kVersionAndere;
  t.TafelNr = nr;
  t.UnterNr = sub;
  t.Titel = MakeTitel("P" + std::to_string(nr));
  t.Text.fill(' ');
  put(t, 0, 0, text);
  return t;
}

// Recorded calls of the progress object; it cancels after `abbruchNach` steps.
struct Fortschritt : TMessageCon {
  int schritte = 0;
  int abbruchNach = -1;
  std::vector<std::string> fertig;
  bool IstAbgebrochen() override { return abbruchNach >= 0 && schritte >= abbruchNach; }
  void Fertig(const std::string& m) override { fertig.push_back(m); }
  void Schritt() override { ++schritte; }
};

class HtmlKonvTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = ztSettings();
    dir_ = testsupport::TestOrdnerPfad("kavro_htmlkonv_");
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    ztSettings() = saved_;
    seiten_.reset();
    fs::remove_all(dir_);
  }

  // Writes the pages as a page file and opens it for the converter.
  TTafelAnzeige& oeffnen(const std::vector<TafelSatz>& saetze) {
    const fs::path p = dir_ / "Seiten.ZTW";
    {
      std::ofstream out(p, std::ios::binary | std::ios::trunc);
      for (const TafelSatz& s : saetze) {
        const auto bytes = WriteTafelSatz(s);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      }
    }
    seiten_ = std::make_unique<TTafelAnzeige>(kFon);
    EXPECT_FALSE(seiten_->FontFehlt());
    auto r = SeitenDateiOeffnen(*seiten_, p, false);
    EXPECT_TRUE(r.ok()) << r.error().text;
    return *seiten_;
  }

  fs::path dir_;
  ZtSettings saved_;
  std::unique_ptr<TTafelAnzeige> seiten_;
};

TEST_F(HtmlKonvTest, CreateLoadsTheFirstEntryWithSizesOfTheZoom) {
  THtmlConv k(oeffnen({seite(100, 0, "erste"), seite(101, 0, "zweite")}));
  EXPECT_TRUE(k.HtmlModus);
  EXPECT_FALSE(k.Plain);
  EXPECT_EQ(k.AktEintrag(), 1);
  EXPECT_EQ(seiten_->Tafel.TafelNr, 100);
  EXPECT_EQ(k.Breite(), 40 * 10);
  EXPECT_EQ(k.Hoehe(), 23 * 12);
  EXPECT_EQ(k.VolleHoehe(), 25 * 12 + 5);

  k.SetEntry(2);
  EXPECT_EQ(seiten_->Tafel.TafelNr, 101);
  // Outside 1..record count nothing changes.
  for (int falsch : {0, -1, 3}) {
    k.SetEntry(falsch);
    EXPECT_EQ(k.AktEintrag(), 2);
    EXPECT_EQ(seiten_->Tafel.TafelNr, 101);
  }
}

TEST_F(HtmlKonvTest, PageNamesAndEntries) {
  THtmlConv k(oeffnen({seite(100, 0x85), seite(100, 1), seite(812, 12), seite(812, 0)}));
  // The rebuilt index is sorted by page and sub-page.
  struct Fall {
    std::uint16_t nr;
    std::uint8_t sub;
    int eintrag;
    const char* name;
  };
  const Fall faelle[] = {{100, 1, 1, "p100s01"}, {100, 0x85, 2, "p100s05"}, {812, 0, 3, "p812s00"},
                         {812, 12, 4, "p812s12"}};
  for (const Fall& f : faelle) {
    EXPECT_EQ(k.FindEntry(f.nr, f.sub), f.eintrag);
    EXPECT_EQ(k.PageFileName('p', f.eintrag), f.name);
  }
  EXPECT_EQ(k.PageFileName('f', 4), "f812s12");
  EXPECT_EQ(k.FindEntry(100, 5), 0);
  EXPECT_EQ(k.FindEntry(999, 0), 0);
}

TEST_F(HtmlKonvTest, PageBodyMatchesTheGoldenFile) {
  // Colours, a mosaic stretch with capitals, double height with its lower
  // row, punctuation entities and the national characters of a French page.
  TafelSatz t = seite(123, 2);
  t.Sprache = 2;
  put(t, 0, 0, {1, 'R', 'o', 't', ' ', 2, 'G', 'r', 'u', 'e', 'n', 31, '"', '&', '\'', ',', '<', '>'});
  put(t, 1, 0, "Caf# {| }~ @[\\]^_`");
  put(t, 2, 0, {0x12, 0x7F, 'A', 'b', 0x40, 0x5B, 0x60, 0x03, 'g', 'e', 'l', 'b'});
  put(t, 3, 0, {0x0D, 'G', 'r', 'o', 's', 's'});
  put(t, 4, 0, {0x8D, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0x1B});
  put(t, 22, 35, "Ende");
  THtmlConv k(oeffnen({t}));
  TStrStream body;
  k.WritePageBody(body);

  const fs::path golden = kGolden / "tafel_body.html";
  if (std::getenv("KAVRO_UPDATE_GOLDEN")) std::ofstream(golden, std::ios::binary) << body.Daten();
  EXPECT_EQ(body.Daten(), lesen(golden));
  // 23 rows, each ended by CR LF, between "<pre>" and an empty line and "</pre>".
  EXPECT_EQ(body.Daten().rfind("<pre>\r\n", 0), 0u);
  EXPECT_TRUE(body.Daten().ends_with("</font> \r\n\r\n</pre>\r\n"));

  // Plain: no colour tags.
  k.Plain = true;
  k.WritePageBody(body);
  EXPECT_EQ(body.Daten().find("<font"), std::string::npos);
  EXPECT_NE(body.Daten().find(" Rot  Gruen "), std::string::npos);

  // Picture mode: an image tag with the page's name and pixel size.
  k.HtmlModus = false;
  k.WritePageBody(body);
  EXPECT_EQ(body.Daten(), "<img src=\"p123s02.gif\" WIDTH=400 HEIGHT=276 alt = \"p123s02.gif\">");
}

TEST_F(HtmlKonvTest, ConvertPagesLeavesTheLastBody) {
  THtmlConv k(oeffnen({seite(100, 0, "eins"), seite(101, 0, "zwei"), seite(102, 0, "drei")}));
  const fs::path html = dir_ / "Tafel.html";
  Fortschritt f;
  ASSERT_TRUE(k.ConvertPages(&f, dir_, 0).ok());
  EXPECT_NE(lesen(html).find("drei"), std::string::npos);
  EXPECT_EQ(f.schritte, 3);
  EXPECT_EQ(f.fertig, std::vector<std::string>{"HTML-Seiten mit Frames erzeugt !"});

  // One given entry; above the record count the last one.
  ASSERT_TRUE(k.ConvertPages(nullptr, dir_, 2).ok());
  EXPECT_NE(lesen(html).find("zwei"), std::string::npos);
  ASSERT_TRUE(k.ConvertPages(nullptr, dir_, 9).ok());
  EXPECT_NE(lesen(html).find("drei"), std::string::npos);
  TStrStream body;
  k.WritePageBody(body);
  EXPECT_EQ(lesen(html), body.Daten());

  // A cancel stops after the page in work, without the closing message.
  Fortschritt abbruch;
  abbruch.abbruchNach = 1;
  ASSERT_TRUE(k.ConvertPages(&abbruch, dir_, 0).ok());
  EXPECT_NE(lesen(html).find("eins"), std::string::npos);
  EXPECT_TRUE(abbruch.fertig.empty());

  // A cancel before the start writes nothing.
  fs::remove(html);
  ASSERT_TRUE(k.ConvertPages(&abbruch, dir_, 0).ok());
  EXPECT_FALSE(fs::exists(html));

  // A folder that cannot be written is an error.
  EXPECT_FALSE(k.ConvertPages(nullptr, dir_ / "fehlt", 1).ok());
}

TEST_F(HtmlKonvTest, PageFilesAboveTheEditorLimitOpen) {
  ztSettings().MaxTafeln = 1024;
  std::vector<TafelSatz> viele;
  for (int i = 0; i < 1100; ++i) viele.push_back(seite(static_cast<std::uint16_t>(100 + i / 10), static_cast<std::uint8_t>(i % 10)));
  THtmlConv k(oeffnen(viele));
  EXPECT_EQ(seiten_->SatzAnzahl, 1100);
  EXPECT_EQ(k.FindEntry(209, 9), 1100);
  EXPECT_EQ(ztSettings().MaxTafeln, 1024);
}

TEST(HtmlEscape, EntitiesAndDroppedCharacters) {
  const std::pair<const char*, const char*> faelle[] = {
      {"a\"b&c<d>e", "a&quot;b&amp;c&lt;d&gt;e"},
      {"ÄÖÜßäöü", "&Auml;&Ouml;&Uuml;&szlig;&auml;&ouml;&uuml;"},
      {"café €5 – ok", "caf 5  ok"},
      {"", ""},
  };
  for (auto [ein, aus] : faelle) EXPECT_EQ(THtmlConv::HtmlEscape(ein), aus) << ein;
}

// The first x of row y whose colour differs from `grund`; -1 when none.
int ersteAndere(const QImage& bild, int y, QRgb grund) {
  for (int x = 0; x < bild.width(); ++x) {
    if ((bild.pixel(x, y) & 0xFFFFFF) != (grund & 0xFFFFFF)) return x;
  }
  return -1;
}

bool hatFarbe(const QImage& bild, QRect bereich, QRgb farbe) {
  for (int y = bereich.top(); y <= bereich.bottom(); ++y) {
    for (int x = bereich.left(); x <= bereich.right(); ++x) {
      if ((bild.pixel(x, y) & 0xFFFFFF) == (farbe & 0xFFFFFF)) return true;
    }
  }
  return false;
}

TEST_F(HtmlKonvTest, StandardLayoutInTheFrame) {
  THtmlConv k(oeffnen({seite(150, 3, "Seite")}));
  k.HtmlModus = false;
  k.Vorgaben.Ordner = dir_;
  const QColor grund(0, 0, 200);
  const QColor kopf(Qt::white);
  struct Fall {
    int format, rand, position, breite, hoehe, seiteX;
  };
  const Fall faelle[] = {
      {256, 28, -1, 768, 576, 0},           // centred: the framed page fills the frame
      {256, 28, 0, 768, 576, 37},           // round(28 x 1.3333334)
      {256, 28, 100, 768, 576, 290 + 37},   // round(100 x 768 / 265) + 37
      {768, 54, -1, 1920, 1080, 0},
      {768, 54, 0, 1920, 1080, 96},         // round(54 x 1.7777778)
      {512, 54, 354, 1920, 1080, 1920},     // pushed out of the frame
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(std::to_string(f.format) + " at " + std::to_string(f.position));
    k.Vorgaben.GrafikFormat = f.format;
    k.Vorgaben.RahmenBreite = f.rand;
    fs::remove(dir_ / "ZT.bmp");
    ASSERT_TRUE(k.GenerateGifs(nullptr, f.position, grund, kopf, 1).ok());
    const QImage zt5(QString::fromStdString((dir_ / "ZT5.bmp").string()));
    const QImage zt(QString::fromStdString((dir_ / "ZT.bmp").string()));
    ASSERT_EQ(zt5.size(), QSize(f.breite, f.hoehe));
    ASSERT_EQ(zt.size(), QSize(f.breite, f.hoehe));

    // ZT5: nothing above the border, the header in its colour below it,
    // the page (teletext black) from M + 50 on, at x 0.
    EXPECT_FALSE(hatFarbe(zt5, QRect(0, 0, f.breite, f.rand), kopf.rgb()));
    EXPECT_TRUE(hatFarbe(zt5, QRect(0, f.rand, f.breite / 2, 50), kopf.rgb()));
    const int seitenY = f.rand + 50;
    const int seitenHoehe = f.hoehe - 2 * f.rand - 50;
    EXPECT_EQ(ersteAndere(zt5, seitenY - 1, grund.rgb()) , -1);
    EXPECT_EQ(ersteAndere(zt5, seitenY, grund.rgb()), 0);
    EXPECT_EQ(ersteAndere(zt5, seitenY + seitenHoehe - 1, grund.rgb()), 0);
    EXPECT_EQ(ersteAndere(zt5, seitenY + seitenHoehe, grund.rgb()), -1);
    // All 40 columns, each as wide as a page of 1,093 pixels at the aspect
    // 1.330166 gives them.
    const int seitenBreite = static_cast<int>(std::lround(seitenHoehe * 1.330166270783847981 * 1120 / 1093));
    EXPECT_EQ(StandardSeitenBreite(seitenHoehe), seitenBreite);
    EXPECT_EQ(zt5.pixel(seitenBreite - 1, seitenY + seitenHoehe / 2) & 0xFFFFFF, 0u);
    EXPECT_EQ(zt5.pixel(seitenBreite, seitenY + seitenHoehe / 2), grund.rgb());

    // ZT: the framed page at its offset.
    const int mitte = seitenY + seitenHoehe / 2;
    EXPECT_EQ(ersteAndere(zt, mitte, grund.rgb()), f.seiteX < f.breite ? f.seiteX : -1);
  }
}

TEST_F(HtmlKonvTest, StandardLayoutKeepsTextColumn0) {
  // A page whose only text is a block of "W" in column 0 of rows 2 to 10,
  // and a page with the same block in column 1.
  TafelSatz links = seite(150, 1);
  TafelSatz daneben = seite(151, 1);
  for (int r = 2; r <= 10; ++r) {
    put(links, r, 0, "W");
    put(daneben, r, 1, "W");
  }
  THtmlConv k(oeffnen({links, daneben}));
  k.HtmlModus = false;
  k.Vorgaben.Ordner = dir_;
  const QColor grund(0, 0, 200);
  for (const int format : {256, 768}) {
    SCOPED_TRACE(format);
    k.Vorgaben.GrafikFormat = format;
    k.Vorgaben.RahmenBreite = format == 256 ? 28 : 54;
    const int seitenHoehe = (format == 256 ? 576 : 1080) - 2 * k.Vorgaben.RahmenBreite - 50;
    const int spalte = StandardSeitenBreite(seitenHoehe) / 40;  // one column, scaled
    const int y0 = k.Vorgaben.RahmenBreite + 50;
    const auto weissIn = [&](int eintrag, int vonX, int bisX) {
      EXPECT_TRUE(k.GenerateGifs(nullptr, -1, grund, Qt::white, eintrag).ok());
      const QImage zt5(QString::fromStdString((dir_ / "ZT5.bmp").string()));
      int n = 0;
      for (int y = y0; y < y0 + seitenHoehe; ++y)
        for (int x = vonX; x < bisX; ++x) n += (zt5.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
      return n;
    };
    // Column 0's letters are drawn in the first column's place, as fully as
    // those of column 1 in the second.
    const int spalte0 = weissIn(1, 0, spalte);
    const int spalte1 = weissIn(2, spalte, 2 * spalte);
    EXPECT_GT(spalte0, 0);
    EXPECT_GT(spalte0, spalte1 * 3 / 4);
    EXPECT_EQ(weissIn(2, 0, spalte - 1), 0);
  }
}

TEST_F(HtmlKonvTest, StandardLayoutShowsAll23RowsEvenlyInBothSizes) {
  // Yellow capitals on every text row of the page.
  TafelSatz t = seite(150, 1);
  for (int r = 0; r < 23; ++r) {
    put(t, r, 3, {3});
    put(t, r, 4, "HHHHHHHHHH");
  }
  THtmlConv k(oeffnen({t}));
  k.HtmlModus = false;
  k.Vorgaben.Ordner = dir_;
  for (const int format : {256, 768}) {
    SCOPED_TRACE(format);
    k.Vorgaben.GrafikFormat = format;
    k.Vorgaben.RahmenBreite = format == 256 ? 28 : 54;
    ASSERT_TRUE(k.GenerateGifs(nullptr, -1, QColor(0, 0, 200), Qt::white, 1).ok());
    const QImage zt5(QString::fromStdString((dir_ / "ZT5.bmp").string()));
    const int seitenHoehe = zt5.height() - 2 * k.Vorgaben.RahmenBreite - 50;
    std::vector<int> anfaenge;
    bool vorher = false;
    for (int y = 0; y < zt5.height(); ++y) {
      bool gelb = false;
      for (int x = 0; x < zt5.width() && !gelb; ++x) gelb = (zt5.pixel(x, y) & 0xFFFFFF) == 0xFFFF00;
      if (gelb && !vorher) anfaenge.push_back(y);
      vorher = gelb;
    }
    // 23 rows, all inside the page's room, 32 pixels of the zoom-4 page
    // apart as scaled into it.
    ASSERT_EQ(anfaenge.size(), 23u);
    EXPECT_GE(anfaenge.front(), k.Vorgaben.RahmenBreite + 50);
    EXPECT_LT(anfaenge.back(), k.Vorgaben.RahmenBreite + 50 + seitenHoehe);
    const double abstand = 32.0 * seitenHoehe / 733;
    for (std::size_t i = 1; i < anfaenge.size(); ++i) {
      EXPECT_GE(anfaenge[i] - anfaenge[i - 1], static_cast<int>(abstand)) << i;
      EXPECT_LE(anfaenge[i] - anfaenge[i - 1], static_cast<int>(abstand) + 1) << i;
    }
  }
}

TEST_F(HtmlKonvTest, StandardLayoutNeedsPictureMode) {
  THtmlConv k(oeffnen({seite(150, 3)}));
  k.Vorgaben.Ordner = dir_;
  ASSERT_TRUE(k.GenerateGifs(nullptr, -1, Qt::blue, Qt::white, 1).ok());
  EXPECT_FALSE(fs::exists(dir_ / "ZT.bmp"));
  k.HtmlModus = false;
  Fortschritt abbruch;
  abbruch.abbruchNach = 0;
  ASSERT_TRUE(k.GenerateGifs(&abbruch, -1, Qt::blue, Qt::white, 1).ok());
  EXPECT_FALSE(fs::exists(dir_ / "ZT.bmp"));
  // A border that leaves no room for the page is an error, not a picture.
  k.Vorgaben.GrafikFormat = 256;
  k.Vorgaben.RahmenBreite = 300;
  EXPECT_FALSE(k.GenerateGifs(nullptr, -1, Qt::blue, Qt::white, 1).ok());
  EXPECT_FALSE(fs::exists(dir_ / "ZT.bmp"));
  // An unwritable folder is an error.
  k.Vorgaben.RahmenBreite = 28;
  k.Vorgaben.Ordner = dir_ / "fehlt";
  EXPECT_FALSE(k.GenerateGifs(nullptr, -1, Qt::blue, Qt::white, 1).ok());
}

}  // namespace
}  // namespace kavro::teletext

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
