// The warning box offscreen: the countdown on the caller's tick, the answers
// and the two send options written to the device list before any answer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <fstream>
#include <memory>

#include "KatalogFixture.h"
#include "common/Records.h"
#include "common/Zeitfunktionen.h"
#include "common/texts/Sprache.h"
#include "exchange/PlanZustand.h"
#include "planner/catalogue/ui/TBlockNichtInPlaySCR.h"
#include "platform/IniFile.h"
#include "support/QtTestAnwendung.h"

namespace kavro::planner::catalogue::test {
namespace {

void anwendung() { kavro::testsupport::QtAnwendungStarten(); }

class WarnungFenster : public KatalogTest {
 protected:
  void SetUp() override {
    anwendung();
    KatalogTest::SetUp();
    std::ofstream(ordner / "KavroDeck.ini") << "[Geraet3]\r\nAutomatischSenden=0\r\nSendenIgnorieren=1\r\n";
    common::Zustand().iniKavroDeck = std::make_shared<platform::IniFile>(ordner / "KavroDeck.ini");
    box = std::make_unique<ui::TBlockNichtInPlaySCR>(nullptr, false);
    box->Warnung.iWarnBlockZeitID = 42;
    box->Warnung.iBeginn = 1500;
    box->Warnung.bPlatzierungVorhanden = true;
  }
  void TearDown() override {
    box.reset();
    KatalogTest::TearDown();
  }
  // The device list as another process reads it from disk.
  bool Gespeichert(const char* schluessel) {
    platform::IniFile frisch(ordner / "KavroDeck.ini");
    return frisch.readBool("Geraet3", schluessel, false);
  }
  std::unique_ptr<ui::TBlockNichtInPlaySCR> box;
};

TEST_F(WarnungFenster, CountdownIgnoriertVonSelbst) {
  box->Warnung.iRestSekunden = 3;
  box->show();  // one tick at once
  std::vector<QString> texte{box->btnIgnorieren->text()};
  for (int i = 0; i < 3 && box->isVisible(); ++i) {
    box->Timer1Timer();
    texte.push_back(box->btnIgnorieren->text());
  }
  const QString ign = QString::fromStdString(texts::GetTextSprache(1069));
  EXPECT_EQ(texte, (std::vector<QString>{"00:00:03 " + ign, "00:00:02 " + ign, "00:00:01 " + ign,
                                         "00:00:00 " + ign}));
  EXPECT_FALSE(box->isVisible());
  EXPECT_EQ(box->result(), ui::TBlockNichtInPlaySCR::ErgebnisIgnorieren);
  EXPECT_TRUE(box->Warnung.bWarnungIgnoriert);
  EXPECT_EQ(exchange::Plan().AnstehenderBlock.ScriptNr, 42);
  EXPECT_EQ(exchange::Plan().AnstehenderBlock.Beginn, 1500);
  EXPECT_EQ(hauptfenster->protokoll.von("WochenplanTagLaden"),
            std::vector<std::string>{"WochenplanTagLaden(" + std::to_string(common::WochentagHeute()) + ")"});
  EXPECT_EQ(hauptfenster->protokoll.anzahl("GridsNeuZeichnen"), 1u);
}

TEST_F(WarnungFenster, AbarbeitenUndIgnorieren) {
  box->Warnung.iRestSekunden = 30;
  box->show();
  QTest::mouseClick(box->btnSenden, Qt::LeftButton);
  EXPECT_EQ(box->result(), QDialog::Accepted);
  EXPECT_FALSE(box->Warnung.bWarnungIgnoriert);
  EXPECT_EQ(exchange::Plan().AnstehenderBlock.ScriptNr, 0);

  // A deleted block: ignored, but no due placement is remembered.
  box->Warnung.bPlatzierungVorhanden = false;
  box->show();
  QTest::mouseClick(box->btnIgnorieren, Qt::LeftButton);
  EXPECT_EQ(box->result(), ui::TBlockNichtInPlaySCR::ErgebnisIgnorieren);
  EXPECT_TRUE(box->Warnung.bWarnungIgnoriert);
  EXPECT_EQ(exchange::Plan().AnstehenderBlock.ScriptNr, 0);
  EXPECT_EQ(hauptfenster->protokoll.anzahl("WochenplanTagLaden"), 0u);
}

TEST_F(WarnungFenster, OptionenSchliessenSichAusUndSindSofortGespeichert) {
  box->Warnung.iRestSekunden = 30;
  box->show();
  EXPECT_FALSE(box->chkSendenIgnorieren->isChecked());
  QTest::mouseClick(box->chkSendenIgnorieren, Qt::LeftButton);
  EXPECT_TRUE(Gespeichert("SendenIgnorieren"));
  QTest::mouseClick(box->chkAuoSenden, Qt::LeftButton);
  EXPECT_FALSE(box->chkSendenIgnorieren->isChecked());
  EXPECT_TRUE(box->chkAuoSenden->isChecked());
  // On disk before the box is answered, and in the open device.
  EXPECT_TRUE(box->isVisible());
  EXPECT_TRUE(Gespeichert("AutomatischSenden"));
  EXPECT_FALSE(Gespeichert("SendenIgnorieren"));
  EXPECT_TRUE(common::Zustand().oKavro.AutomatischSenden);
  EXPECT_FALSE(common::Zustand().oKavro.SendenIgnorieren);
  // Unchecking writes false; the other stays unchecked.
  QTest::mouseClick(box->chkAuoSenden, Qt::LeftButton);
  EXPECT_FALSE(Gespeichert("AutomatischSenden"));
  EXPECT_FALSE(box->chkSendenIgnorieren->isChecked());
}

}  // namespace
}  // namespace kavro::planner::catalogue::test
