// The warning box offscreen: the countdown on the caller's tick, the answers
// and the two send options written to the device list before any answer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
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
#include "support/TestFrist.h"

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
  box->show();  // the first tick comes once it is shown
  const QString ign = QString::fromStdString(texts::GetTextSprache(1069));
  ASSERT_TRUE(QTest::qWaitFor([&] { return box->btnIgnorieren->text() == "00:00:03 " + ign; },
                              kavro::testsupport::FristMs(std::chrono::seconds(5))));
  std::vector<QString> texte{box->btnIgnorieren->text()};
  for (int i = 0; i < 3 && box->isVisible(); ++i) {
    box->Timer1Timer();
    texte.push_back(box->btnIgnorieren->text());
  }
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

// Shown as the block timer shows it - modal, on its own countdown - the box
// is on screen with its inside whenever its window is, and Return answers
// "Ignorieren", also when its countdown had already run out (the start is
// now): it then ignores by itself after it was shown, never while it is
// being shown.
TEST_F(WarnungFenster, ModalGezeigtGemaltUndReturnAntwortet) {
  struct Fall {
    const char* name;
    std::int32_t rest;
    bool returnDruecken;
  };
  const Fall faelle[] = {{"Start in 20 s, Return", 20, true}, {"Start jetzt", 0, false}};
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    ui::TBlockNichtInPlaySCR modal;
    modal.Warnung.iWarnBlockZeitID = 42;
    modal.Warnung.bPlatzierungVorhanden = true;
    modal.Warnung.iRestSekunden = f.rest;
    // The first pass of the box's own event loop: the box is up. A box
    // closed while it was being shown leaves the loop running on with
    // nothing to answer (its window stayed on screen without an inside).
    bool ohneBoxImModalLauf = false;
    QTimer::singleShot(0, &modal, [&] {
      ohneBoxImModalLauf = !modal.isVisible();
      if (ohneBoxImModalLauf) {
        // The stuck box of the fault: shown again so that closing it ends the loop.
        modal.show();
        modal.reject();
      }
      else if (f.returnDruecken)
        QTest::keyClick(&modal, Qt::Key_Return);
    });
    const int antwort = modal.exec();
    EXPECT_FALSE(ohneBoxImModalLauf);
    EXPECT_EQ(antwort, ui::TBlockNichtInPlaySCR::ErgebnisIgnorieren);
    EXPECT_FALSE(modal.isVisible());
    EXPECT_FALSE(modal.windowHandle() && modal.windowHandle()->isVisible());
  }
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
