// The manual-start dialog offscreen: its audio list with each entry's own
// number, the start mode and repeat handed to the start, no audio choice on
// older firmware, and Esc.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QRadioButton>
#include <QCheckBox>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <memory>

#include "common/FirmwareGrenzen.h"
#include "common/SonderInhalte.h"
#include "common/texts/Sprache.h"
#include "common/texts/Variablen.h"
#include "exchange/PlaySCRFixture.h"
#include "planner/catalogue/ui/TBlockStarten.h"
#include "support/QtTestAnwendung.h"

namespace kavro::planner::catalogue::test {
namespace {

void anwendung() { kavro::testsupport::QtAnwendungStarten(); }

struct Start {
  std::int32_t block;
  common::TBlockStart modus;
  bool repeat, zufall;
  std::int32_t audio;
};

// Every test gets its own dialog on a controller 14 device with newer firmware. A test that needs
// another device changes the state before BlockSetzen and show.
class ManuellStartFenster : public ::testing::Test {
 protected:
  void SetUp() override {
    anwendung();
    // The process id in the name keeps test processes that run side by side out of each other's
    // folder.
    ordner = std::filesystem::temp_directory_path() / ("kavro_blockstarten_" + std::to_string(::getpid()));
    std::filesystem::create_directories(ordner);
    common::Zustand().reset();
    texts::SprachOffsetSetzen(0);
    texts::VariablenFuellen(texts::PVariablen, 0);
    tabellen = std::make_unique<exchange::test::PlanTabellen>(ordner);
    // Channels A and C have content; B has none.
    tabellen->Inhalt(common::SonderNrAusKennung("A"));
    tabellen->Inhalt(common::SonderNrAusKennung("C"));
    common::KavroGeraet& k = common::Zustand().oKavro;
    k.ControlerArt = 14;
    k.DevCode = 209;
    k.Firmware = 500;
    // Has to follow the device fields, because the limits are worked out from them; a test that
    // changes Firmware later calls it again.
    common::FirmwareGrenzenSetzen();
    dialog = std::make_unique<ui::TBlockStarten>();
    // Stands in for the real start: the dialog's choice is only recorded, so each test can check
    // what would have been sent and how often.
    dialog->Starten = [this](std::int32_t b, common::TBlockStart m, bool r, bool z, std::int32_t a) {
      starts.push_back({b, m, r, z, a});
    };
  }
  void TearDown() override {
    dialog.reset();
    tabellen.reset();
    common::Zustand().reset();
    // Works the limits out again from the blank state, so the next test does not inherit this
    // device's.
    common::FirmwareGrenzenSetzen();
    std::filesystem::remove_all(ordner);
  }
  QStringList Eintraege() {
    QStringList r;
    for (int i = 0; i < dialog->cmbAudio->count(); ++i) r << dialog->cmbAudio->itemText(i);
    return r;
  }

  std::filesystem::path ordner;
  std::unique_ptr<exchange::test::PlanTabellen> tabellen;
  std::unique_ptr<ui::TBlockStarten> dialog;
  std::vector<Start> starts;
};

TEST_F(ManuellStartFenster, TheChosenAudioEntrySendsItsOwnNumber) {
  // The 3 is the audio number, not a list position: channel A is content 65280 and number 1,
  // channel C is 65282 and number 3. As B has no content, C sits at index 2.
  dialog->BlockSetzen(12, "Wetter", 3);
  dialog->show();
  const std::string a = common::SonderNrInText(65280), c = common::SonderNrInText(65282);
  EXPECT_EQ(Eintraege(), (QStringList{"Audio intern", QString::fromStdString(a + " - Inhalt 65280"),
                                      QString::fromStdString(c + " - Inhalt 65282")}));
  // The block's own choice (channel C, number 3) is preselected.
  EXPECT_EQ(dialog->cmbAudio->currentIndex(), 2);
  dialog->optStartClipende->setChecked(true);
  dialog->chkWiederholen->setChecked(true);
  QTest::mouseClick(dialog->imgStartKnopf, Qt::LeftButton);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].block, 12);
  EXPECT_EQ(starts[0].modus, common::TBlockStart::Clipende);
  EXPECT_TRUE(starts[0].repeat);
  EXPECT_FALSE(starts[0].zufall);
  // Number 3 differs from index 2, so this fails if the dialog hands over the list position.
  EXPECT_EQ(starts[0].audio, 3);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(ManuellStartFenster, ControllerTwelveOffersOnlyChannelA) {
  common::Zustand().oKavro.ControlerArt = 12;
  common::Zustand().oKavro.Offline = true;  // virtual: the audio choice is offered
  dialog->BlockSetzen(12, "Wetter", 7);
  dialog->show();
  // The internal audio and channel A; channel C is left out although it has content.
  EXPECT_EQ(Eintraege().size(), 2);
  EXPECT_EQ(dialog->cmbAudio->currentIndex(), 0);  // no entry has 7
  dialog->optStartBlockende->setChecked(true);
  // Despite the handler's name the mode comes from the radio button, so Blockende is expected
  // below.
  dialog->btnStartSofortClick();
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].modus, common::TBlockStart::Blockende);
  EXPECT_EQ(starts[0].audio, 0);
}

TEST_F(ManuellStartFenster, OlderFirmwareHasNoAudioChoiceAndEscCloses) {
  common::Zustand().oKavro.Firmware = 100;
  common::FirmwareGrenzenSetzen();
  dialog->BlockSetzen(12, "Wetter", 3);
  dialog->show();
  EXPECT_FALSE(dialog->cmbAudio->isVisible());
  // No radio button was set here, which makes Sofort the mode a fresh dialog starts with.
  dialog->btnStartSofortClick();
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].modus, common::TBlockStart::Sofort);
  // The block asks for 3, but without a visible choice 0 is sent.
  EXPECT_EQ(starts[0].audio, 0);

  dialog->show();
  QTest::keyClick(dialog.get(), Qt::Key_Escape);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  // Still the one start from above: Esc adds none.
  EXPECT_EQ(starts.size(), 1u);
}

TEST_F(ManuellStartFenster, NothingStartsWhileARestoreRuns) {
  // Reports a running restore, which the start has to ask about before it calls Starten.
  dialog->Wiederherstellung = [] { return true; };
  dialog->BlockSetzen(12, "Wetter", 0);
  dialog->show();
  dialog->btnStartSofortClick();
  EXPECT_TRUE(starts.empty());
  // Unlike after a start, the dialog stays open.
  EXPECT_TRUE(dialog->isVisible());
}

}  // namespace
}  // namespace kavro::planner::catalogue::test
