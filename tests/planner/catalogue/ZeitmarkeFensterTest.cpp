// The time-mark dialog offscreen: what it shows for a placement, OK without
// a change, and a series typed into its series part.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <memory>

#include "KatalogFixture.h"
#include "common/cBlock.h"
#include "common/texts/Sprache.h"
#include "common/Records.h"
#include "planner/catalogue/ui/KatalogBlockMenue.h"
#include "planner/catalogue/ui/KatalogZeitmarkeKanalbilder.h"
#include "planner/catalogue/ui/TBlockHinzufuegen.h"
#include "planner/catalogue/ui/TZeitEingabe.h"
#include "planner/catalogue/ui/TZeitmarke.h"
#include "support/plandienste/BoxSkript.h"
#include "support/QtTestAnwendung.h"

namespace kavro::planner::catalogue::test {
namespace {

constexpr std::int32_t H = 90'000;

void anwendung() { kavro::testsupport::QtAnwendungStarten(); }

class ZeitmarkeFenster : public KatalogTest {
 protected:
  void SetUp() override {
    anwendung();
    KatalogTest::SetUp();
    block = Block("Nachrichten");
    dlg = std::make_unique<ui::TZeitmarke>();
    dlg->AudioListe = {{"Audio intern", 0}, {"A", 1}, {"B", 2}};
  }
  void TearDown() override {
    dlg.reset();
    KatalogTest::TearDown();
  }
  int Anzahl() {
    common::cBlockZeiten z;
    z.SetFilter(common::Filter::gleich("BlockID", block));
    return z.Anzahl();
  }
  std::int32_t block = 0;
  std::unique_ptr<ui::TZeitmarke> dlg;
};

TEST_F(ZeitmarkeFenster, PlatzierungOhneAenderungIstAbbruch) {
  common::cBlockZeiten z;
  z.Neu = true;
  z.BlockID = block;
  z.Tag = 4;
  z.Zeit = 3 * H;
  z.Wiederholen = -1;
  z.StartClipende = true;
  z.AudioGesetzt = true;
  z.Audiokanal = 2;
  z.Speichern();
  dlg->Parameter.iBlockZeitID = z.ID;
  dlg->Parameter.iTag = 4;
  dlg->Parameter.iZeit = 3 * H;
  dlg->show();
  EXPECT_EQ(dlg->cmbWochentag->currentIndex(), 3);
  EXPECT_EQ(dlg->oZeitEingabe->FramesHolen(), 3 * H);
  EXPECT_TRUE(dlg->chkWiederholen->isChecked());
  EXPECT_EQ(dlg->cmbStart->currentIndex(), 1);
  EXPECT_EQ(dlg->cmbAudio->currentText(), "B");
  EXPECT_EQ(dlg->cmbSerieWochentag->currentIndex(), 3);
  QTest::mouseClick(dlg->btnOK, Qt::LeftButton);
  EXPECT_EQ(dlg->result(), ui::TZeitmarke::ErgebnisAbbruch);
  EXPECT_EQ(hauptfenster->protokoll.anzahl("DataSetUndoAdd"), 0u);
}

TEST_F(ZeitmarkeFenster, SerieUeberDasFenster) {
  dlg->Parameter.iBlockID = block;
  dlg->Parameter.iTag = 1;
  dlg->Parameter.iZeit = 20 * H;
  dlg->show();
  EXPECT_FALSE(dlg->SerieSichtbar());
  QTest::mouseClick(dlg->btnSerien, Qt::LeftButton);
  ASSERT_TRUE(dlg->SerieSichtbar());
  EXPECT_EQ(dlg->btnSerien->text().toStdString(), texts::GetTextSprache(2387));
  EXPECT_EQ(dlg->edtSerieAnzahl->text(), "10");
  // No option chosen: the box says so and the dialog stays.
  kavro::test::BoxSkript boxen;
  dlg->oZeitAbstand->FramesSetzen(6 * H);
  QTest::mouseClick(dlg->btnOK, Qt::LeftButton);
  EXPECT_EQ(Anzahl(), 0);
  ASSERT_EQ(boxen.gefragt.size(), 1u);
  EXPECT_EQ(boxen.gefragt[0].text, texts::GetTextSprache(2382));
  EXPECT_TRUE(dlg->isVisible());
  // A click into the count chooses "Anzahl:".
  QTest::mouseClick(dlg->edtSerieAnzahl, Qt::LeftButton);
  EXPECT_TRUE(dlg->optSerieAnzahl->isChecked());
  dlg->edtSerieAnzahl->setText("5");
  QTest::mouseClick(dlg->btnOK, Qt::LeftButton);
  EXPECT_EQ(dlg->result(), QDialog::Accepted);
  EXPECT_EQ(Anzahl(), 5);
  EXPECT_FALSE(dlg->btnAbbruch->isVisible());
}

// "Zeitmarke setzen ..." of the block menu on a heading: the dialog opens
// for the block with the player's default start and the main window's audio
// choice; OK places the block and the day it went to is built again. On an
// item row nothing opens.
TEST_F(ZeitmarkeFenster, BlockmenueSetztDieZeitmarkeDesBlocks) {
  common::RPlayer p;
  p.Nr = 1;
  p.BlockStart = common::TBlockStart::Blockende;
  common::Zustand().Player = {p};
  hauptfenster->wochenplan.iWochenplanArray = {0};
  hauptfenster->wochenplan.Index = 0;
  Inhalt(1, "Clip", H);
  Eintrag(block, 1, 1, H);
  Platzierung(block);
  Hauptfenster().AudioAuswahl = [] {
    return std::vector<std::pair<std::string, std::int32_t>>{{"Audio intern", 0}, {"Kanal A", 1}};
  };
  ui::TBlockHinzufuegen fenster(*katalog, false);
  new ui::KatalogBlockMenue(fenster);
  ui::ZeitmarkeKanalbildBefehleAnlegen(fenster);
  katalog->Blockzustand = {{block, false, true}};
  katalog->BlockLaden();
  const int kopf = katalog->KopfzeileSuchen(block, true);
  ASSERT_GT(kopf, 0);

  // An item row opens nothing.
  katalog->grdBlock.Row = kopf + 1;
  EXPECT_EQ(ui::mnuBlockZeitmarkeClick(fenster), 0);

  katalog->grdBlock.Row = kopf;
  const int vorher = Anzahl();
  int start = -1, audio = -1, tag = -1;
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<ui::TZeitmarke*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    start = d->cmbStart->currentIndex();
    audio = d->cmbAudio->count();
    d->cmbWochentag->setCurrentIndex(2);  // Wednesday
    tag = d->cmbWochentag->currentIndex() + 1;
    QTest::mouseClick(d->btnOK, Qt::LeftButton);
  });
  EXPECT_EQ(ui::mnuBlockZeitmarkeClick(fenster), QDialog::Accepted);
  EXPECT_EQ(start, 2);
  EXPECT_EQ(audio, 2);
  EXPECT_EQ(tag, 3);
  EXPECT_EQ(Anzahl(), vorher + 1);
  EXPECT_EQ(hauptfenster->protokoll.von("WochenplanTagLaden"), std::vector<std::string>{"WochenplanTagLaden(3)"});
  // The heading counts the new placement, also with the file catalogue not shown.
  EXPECT_EQ(katalog->grdBlock.Cell(TabelleBlock.ColEnde, katalog->KopfzeileSuchen(block, true)),
            std::to_string(vorher + 1) + texts::GetTextSprache(837));
  Hauptfenster().AudioAuswahl = nullptr;
}

}  // namespace
}  // namespace kavro::planner::catalogue::test
