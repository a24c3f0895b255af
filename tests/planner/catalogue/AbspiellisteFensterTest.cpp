// The play list window offscreen over a fixture script: loading the chosen
// weekday after showing, opening a block row by its sign column, the item
// playing now drawn white on red, and the box for a missing script.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QComboBox>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "AbspielFixture.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "common/Records.h"
#include "planner/catalogue/ui/AbspiellisteOeffnen.h"
#include "planner/catalogue/ui/TAbspielliste.h"
#include "platform/IniFile.h"
#include "support/QtTestAnwendung.h"
#include "support/plandienste/HauptfensterFake.h"

namespace kavro::planner::catalogue::test {
namespace {

void anwendung() { kavro::testsupport::QtAnwendungStarten(); }

class AbspiellisteFenster : public ::testing::Test {
 protected:
  void SetUp() override {
    anwendung();
    texts::SprachOffsetSetzen(0);
    ordner = std::filesystem::temp_directory_path() / ("kavro_abspielfenster_" + std::to_string(::getpid()));
    std::filesystem::create_directories(ordner);
    texts::MeldungenErlaubtSetzen(true);
    texts::BoxPresenterSetzen([this](const texts::BoxAnfrage& a) {
      boxen.push_back(a);
      return texts::BoxAntwort{1, false};
    });
    fenster = std::make_unique<ui::TAbspielliste>();
    fenster->SkriptDatei = [this] { return ordner / "PlayScr.dat"; };
    fenster->Nachschlag = [this] { return tabellen.Nachschlag(); };
    fenster->GeraeteUhr = [this] { return uhr; };
    fenster->HeuteTag = [] { return 7; };
  }
  void TearDown() override {
    fenster.reset();
    texts::BoxPresenterSetzen({});
    texts::MeldungenErlaubtSetzen(false);
    std::filesystem::remove_all(ordner);
  }
  void Skript(const std::string& text) {
    std::ofstream(ordner / "PlayScr.dat", std::ios::binary) << text;
  }
  QString Zelle(int zeile, int spalte) {
    return fenster->modell->data(fenster->modell->index(zeile, spalte), Qt::DisplayRole).toString();
  }

  std::filesystem::path ordner;
  Tabellen tabellen;
  std::unique_ptr<ui::TAbspielliste> fenster;
  std::vector<texts::BoxAnfrage> boxen;
  std::int64_t uhr = 7 * kStunde + 12 * kMinute;
};

TEST_F(AbspiellisteFenster, ShowsTodayOpensABlockAndMarksThePlayingItem) {
  Skript(";x\r\n#PLAY\r\n!0-07:00:00:00 /ID:7 /R\r\n1005\r\n!0-07:25:00:00 /ID:6\r\n1005\r\n#END\r\n");
  fenster->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(fenster.get()));
  EXPECT_EQ(fenster->cmbWochentag->currentIndex(), 6);  // Sunday
  EXPECT_TRUE(fenster->windowTitle().startsWith("Abspielliste für Sonntag, "));
  EXPECT_TRUE(fenster->timStart->isActive());
  fenster->timStartTimer();  // the list loads once the window is painted
  ASSERT_EQ(fenster->modell->rowCount(), 4);
  EXPECT_EQ(Zelle(1, 2), "Kurz");
  EXPECT_EQ(Zelle(1, 1), "+");
  EXPECT_EQ(Zelle(3, 8), "24:00:00:00");

  // A click in the sign column opens the block.
  QTableView* grid = fenster->grdAbspielliste;
  const QRect zelle = grid->visualRect(fenster->modell->index(1, 1));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, zelle.center());
  ASSERT_EQ(fenster->modell->rowCount(), 7);
  EXPECT_EQ(Zelle(1, 1), "-");
  EXPECT_EQ(Zelle(4, 9), "Clip wird abgebrochen");

  ASSERT_TRUE(fenster->timBlockAbspiel->isActive());
  fenster->timBlockAbspielTimer();
  const auto farbe = [&](int zeile, int rolle) {
    return fenster->modell->data(fenster->modell->index(zeile, 2), rolle).value<QColor>();
  };
  EXPECT_EQ(farbe(3, Qt::BackgroundRole), QColor(Qt::red));
  EXPECT_EQ(farbe(3, Qt::ForegroundRole), QColor(Qt::white));
  EXPECT_EQ(farbe(2, Qt::BackgroundRole), QColor(Qt::white));
  // Block rows in their block's colours: "Kurz" is dark red (0x000080) with white text.
  EXPECT_EQ(farbe(1, Qt::BackgroundRole), QColor(0x80, 0, 0));
  EXPECT_EQ(farbe(1, Qt::ForegroundRole), QColor(Qt::white));

  // Another day: the item of today is no longer there to be marked.
  fenster->cmbWochentagChange(0);
  EXPECT_EQ(Zelle(0, 5), "Mo");
  fenster->close();
  EXPECT_FALSE(fenster->timBlockAbspiel->isActive());
}

TEST_F(AbspiellisteFenster, AMissingScriptGivesTheBoxAndAnEmptyList) {
  fenster->show();
  fenster->timStartTimer();
  EXPECT_EQ(fenster->modell->rowCount(), 0);
  ASSERT_EQ(boxen.size(), 1u);
  EXPECT_NE(boxen[0].text.find("ist nicht vorhanden."), std::string::npos);
  EXPECT_EQ(boxen[0].caption, "Fehler beim Laden der Abspielliste.");
  EXPECT_EQ(boxen[0].flags & texts::kMbIconError, texts::kMbIconError);
}


TEST_F(AbspiellisteFenster, TheProgramsWindowKeepsItsBoundsAndReadsTheWorkingFolder) {
  common::Zustand().reset();
  common::KavroZustand& z = common::Zustand();
  z.pfad.Data_User = ordner.string();
  // Stored left of every monitor: the window comes back onto them.
  std::ofstream(ordner / "pc.ini") << "[Abspielliste]\r\nLeft=-4000\r\nTop=30\r\nWidth=700\r\nHeight=400\r\n";
  z.iniBenutzer = std::make_shared<platform::IniFile>(ordner / "pc.ini");
  // The main window has the device's own week plan (SenderID 0, whose
  // script is "PlaySCR.dat") chosen and gives the list its second colours.
  kavro::test::HauptfensterFake hauptfenster;
  hauptfenster.wochenplan.iWochenplanArray = {0};
  hauptfenster.wochenplan.Index = 0;
  hauptfenster.farben.Farbe2 = 0x123456;
  hauptfenster.farben.FontFarbe2 = 0x00FF00;
  // A device whose plan may not be edited gets no play list.
  ui::AbspiellisteZeigen();
  EXPECT_EQ(ui::Abspiellistenfenster(), nullptr);
  z.oKavro.SendeplanBearbeiten = true;
  std::ofstream(ordner / "PlaySCR.dat", std::ios::binary) << ";x\r\n#PLAY\r\n#END\r\n";
  ui::AbspiellisteZeigen();
  ui::TAbspielliste* f = ui::Abspiellistenfenster();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->size(), QSize(700, 400));
  int links = QGuiApplication::primaryScreen()->geometry().left();
  for (const QScreen* schirm : QGuiApplication::screens()) links = std::min(links, schirm->geometry().left());
  EXPECT_EQ(f->pos(), QPoint(links, 30));
  f->timStartTimer();
  ASSERT_EQ(f->modell->rowCount(), 1);  // the auto block all day
  EXPECT_EQ(f->modell->Farbe2, 0x123456);
  EXPECT_EQ(f->modell->FontFarbe2, 0x00FF00);
  EXPECT_GT(hauptfenster.protokoll.anzahl("WochenplanWahl"), 0u);
  EXPECT_TRUE(boxen.empty());
  f->resize(640, 380);
  ui::AbspiellisteSchliessen();
  EXPECT_FALSE(f->isVisible());
  EXPECT_EQ(f->modell->rowCount(), 0);
  EXPECT_EQ(z.iniBenutzer->readInteger("Abspielliste", "Width", 0), 640);
  EXPECT_EQ(z.iniBenutzer->readInteger("Abspielliste", "Height", 0), 380);
  common::Zustand().reset();
}

}  // namespace
}  // namespace kavro::planner::catalogue::test
