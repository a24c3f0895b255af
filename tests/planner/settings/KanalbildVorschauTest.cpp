// The channel-picture preview with the real KavroLink of the build: its
// index job over a small page file, the walk to the first page of the range
// and the page drawn with the font of the build; then the dialog's preview
// button on the same installation.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "EinstellungsOrdner.h"
#include "apps/KavroLink/MischTestHilfen.h"
#include "exchange/PlanZustand.h"
#include "exchange/Videotext.h"
#include "planner/settings/KanalbildVorschau.h"
#include "planner/settings/ui/TKanalbilder.h"
#include "platform/Files.h"
#include "teletext/HtmlKonv.h"
#include "support/QtTestAnwendung.h"

namespace kavro::planner::settings {
namespace {

namespace fs = std::filesystem;
using common::Zustand;

// Builds a small installation in a temporary folder: links to the real program and font, the
// device's ini file, and one page file. The tests then go through indexing and drawing without
// fakes.
class KanalbildVorschauTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* alt = std::getenv("TMPDIR");
    tmpAlt_ = alt ? std::optional<std::string>(alt) : std::nullopt;
    // The folder has to exist before TMPDIR names it. With the variable set, temporary work stays
    // inside the test folder, and a picture left by an earlier run cannot be mistaken for a new
    // one.
    fs::create_directories(ordner.pfad() / "tmp");
    ::setenv("TMPDIR", (ordner.pfad() / "tmp").c_str(), 1);

    common::KavroZustand& z = Zustand();
    const fs::path app = z.pfad.App;
    fs::create_directories(app / "bin");
    // The program and the font are linked to the places under the app folder where they are looked
    // for; copying them is not needed.
    fs::create_symlink(KAVROLINK_PROGRAMM, app / "bin" / "KavroLink");
    fs::create_symlink(fs::path(KAVRO_BIN_DIR) / "App" / "ZT.FON", app / "ZT.FON");
    z.pfad.KavroPage = (app / "KavroPage").string();
    z.pfad.DataGeraet = (ordner.pfad() / "Data" / "4711").string();
    fs::create_directories(z.pfad.KavroPage);
    fs::create_directories(z.pfad.DataGeraet);
    std::ofstream(fs::path(z.pfad.DataGeraet) / "4711.ini")
        << "[EDITOR]\r\nPgCnt=200\r\n[Transmit]\r\nSenden=news\r\n";
    // Opened after the stream above has written and closed the file, as its temporary ends with
    // that statement.
    z.iniGeraeteNrKavroPage = std::make_shared<platform::IniFile>(fs::path(z.pfad.DataGeraet) / "4711.ini");
    z.iniBenutzer = std::make_shared<platform::IniFile>(ordner.pfad() / "Data" / "benutzer.ini");
    ASSERT_TRUE(z.iniBenutzer->writeInteger("Einstellungen", "KanalbildPause", 0).ok());
    z.oKavro.KundenNr = 4711;
    z.oKavro.VideotextBearbeiten = true;
    z.oKavro.SendeplanBearbeiten = true;
    z.oKavro.GrafikFormat = 768;
    exchange::Plan().bPlanOffen = true;

    // Page 150 with sub-pages 3, 7, 8 and 20, and page 200.
    std::vector<teletext::TafelSatz> saetze;
    for (const auto& [nr, unter] : std::vector<std::pair<std::uint16_t, std::uint8_t>>{
             {150, 3}, {150, 7}, {150, 8}, {150, 20}, {200, 1}}) {
      teletext::TafelSatz s = kavrolink::test::seite(nr, unter, teletext::flag::Kanalbild);
      s.Titel = teletext::MakeTitel("Seite");
      const std::string zeile = "Seite " + std::to_string(nr) + "/" + std::to_string(unter);
      // Offset 40 skips the first row of the 40-column page, so the text lands in the second. The
      // longest text, "Seite 150/20", has 12 characters and fits one row.
      std::copy(zeile.begin(), zeile.end(), s.Text.begin() + 40);
      saetze.push_back(s);
    }
    kavrolink::test::schreibeSeitenDatei(app / "KavroPage" / "news.ztw", saetze);
  }
  // The environment belongs to the whole process, so the old value comes back, or the variable is
  // removed if there was none.
  void TearDown() override {
    if (tmpAlt_)
      ::setenv("TMPDIR", tmpAlt_->c_str(), 1);
    else
      ::unsetenv("TMPDIR");
  }
  static fs::path bild() { return platform::privateWorkDir() / teletext::kZtBmp; }

  settings::test::EinstellungsOrdner ordner;
  std::optional<std::string> tmpAlt_;
};

// Sub-page 3 lies before the start 150.05, so the walk must stop at 7, although 8 is in the range
// too. The later calls find nothing and must also remove the picture of the first, otherwise an
// old page would pass for the new preview.
TEST_F(KanalbildVorschauTest, TheFirstIndexedPageOfTheRangeIsRendered) {
  const auto vorschau = KanalbildVorschauErzeugen({150, 5, 150, 10});
  ASSERT_TRUE(vorschau.has_value()) << exchange::KavroLinkProtokollLesen();
  EXPECT_EQ(vorschau->Eintrag.TafelNr, 150);
  // The mask drops the top bit of UnterNr, leaving the sub-page number in the lower seven bits.
  EXPECT_EQ(vorschau->Eintrag.UnterNr & 0x7F, 7);
  EXPECT_EQ(vorschau->Bild, bild());
  const QImage gerendert(QString::fromStdString(vorschau->Bild.string()));
  EXPECT_EQ(gerendert.size(), QSize(1920, 1080));

  // From 150.09 on only 150.20 is left of page 150, outside 150.09 to 150.10.
  EXPECT_FALSE(KanalbildVorschauErzeugen({150, 9, 150, 10}).has_value());
  EXPECT_FALSE(fs::exists(bild()));
  // An index without a page of the range leaves no picture either.
  EXPECT_FALSE(KanalbildVorschauErzeugen({160, 0, 170, 99}).has_value());
  EXPECT_FALSE(fs::exists(bild()));
}

TEST_F(KanalbildVorschauTest, ThePreviewButtonShowsThePageAtTwoHundredPixels) {
  common::RKanalbilder k;
  k.VonSeite = 150;
  k.VonUnterseite = 5;
  k.BisSeite = 150;
  k.BisUnterseite = 10;
  // With the standard layout off, the two colours below apply. They are stored as 0x00BBGGRR, so
  // 0x00FF00 is green and 0x0000FF is red.
  k.StandardLayout = false;
  k.Hintergrundfarbe = 0x00FF00;
  k.Schriftfarbe = 0x0000FF;
  // The list must be set before FormShow, which fills the table from it.
  Zustand().Kanalbilder = {k};
  ui::TKanalbilder d;
  d.FormShow();
  d.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
  // The click needs the cell's place on screen, hence the wait for the window above. It selects
  // the row, and with that the preview button becomes usable.
  const QRect zelle = d.grdKanalbilder->visualRect(d.grdKanalbilder->model()->index(0, 3));
  QTest::mouseClick(d.grdKanalbilder->viewport(), Qt::LeftButton, Qt::NoModifier, zelle.center());
  ASSERT_TRUE(d.btnRefesh->isEnabled());
  QTest::mouseClick(d.btnRefesh, Qt::LeftButton);
  ASSERT_TRUE(d.imgVorschau->isVisible()) << exchange::KavroLinkProtokollLesen();
  // The 1920 x 1080 page is scaled to 200 pixels high: 1920 * 200 / 1080 = 355.6, cut to 355.
  EXPECT_EQ(d.imgVorschau->pixmap().size(), QSize(355, 200));
  // The own layout's green background, as the device will play it.
  const QImage gezeigt = d.imgVorschau->pixmap().toImage();
  // A point close to the bottom left corner, away from the text in the second row, so it shows
  // plain background.
  EXPECT_EQ(gezeigt.pixelColor(3, 197), QColor(0, 255, 0));

  // A row without a page hides the preview and renders nothing.
  const QRect leer = d.grdKanalbilder->visualRect(d.grdKanalbilder->model()->index(1, 3));
  QTest::mouseClick(d.grdKanalbilder->viewport(), Qt::LeftButton, Qt::NoModifier, leer.center());
  QTest::mouseClick(d.btnRefesh, Qt::LeftButton);
  EXPECT_FALSE(d.imgVorschau->isVisible());
}

}  // namespace
}  // namespace kavro::planner::settings

int main(int argc, char** argv) { return kavro::testsupport::QtTestsAusfuehren(argc, argv); }
