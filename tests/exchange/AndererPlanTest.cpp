// The decision before a send goes over the device's plan: asked only when the
// device carries another stamp than the plan's basis (another PC sent it a
// plan since), with the buttons of the closing or of a send, and not asked
// again at the end of a transfer run about the plan the operator already
// declined to go over.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/Records.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "exchange/AndererPlan.h"
#include "exchange/ProgrammEndeLage.h"
#include "exchange/SendeJournal.h"
#include "platform/IniFile.h"
#include "platform/TempDir.h"

namespace kavro::exchange::test {
namespace {

namespace fs = std::filesystem;

class AndererPlanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    texts::SprachOffsetSetzen(texts::kOffsetDeutsch);
    common::KavroZustand& z = common::Zustand();
    z.reset();
    z.oKavro.SendeplanBearbeiten = true;
    z.oKavro.Sendeplandatenaustausch = true;
    z.pfad.Duplikat = m_tmp.path().string();
    z.pfad.Duplikat_Data = (m_tmp.path() / "Data").string();
    fs::create_directories(z.pfad.Duplikat_Data);
    z.iniGeraeteNr = std::make_shared<platform::IniFile>(m_tmp.path() / "4711.ini");
    EndeUnbeaufsichtigt() = false;
  }

  void TearDown() override {
    common::Zustand().reset();
    PlanBasisSetzen({});
    EndeUnbeaufsichtigt() = false;
  }

  // The device carries the stamp (the session's copy of its INI, as the
  // connect before the send took it), the plan was read at basis.
  static void stempel(const std::string& geraet, const std::string& basis) {
    ASSERT_TRUE(common::Zustand().iniGeraeteNr->writeString("Archiv", "XMLChanged", geraet));
    PlanBasisSetzen(basis);
  }

  // Decides, answering a question with antwort; the captions asked.
  Ueberschreiben pruefen(SendeAnlass anlass, int antwort) {
    return AnderenPlanPruefen(anlass, [this, antwort](const std::string& text, const std::string& caption, unsigned) {
      EXPECT_NE(text.find(texts::GetTextSprache(8990)), std::string::npos) << text;
      gefragt.push_back(caption);
      return antwort;
    });
  }

  platform::test::TempDir m_tmp;
  std::vector<std::string> gefragt;
};

struct Fall {
  const char* name;
  const char* geraet;  // the device's stamp
  const char* basis;   // the plan's
  SendeAnlass anlass;
  int antwort;
  Ueberschreiben erwartet;
  int caption;  // of the question, 0: not asked
};

std::ostream& operator<<(std::ostream& o, const Fall& f) { return o << f.name; }

class AndererPlanFaelle : public AndererPlanTest, public ::testing::WithParamInterface<Fall> {};

TEST_P(AndererPlanFaelle, AsksOnlyWhenTheDeviceCarriesAnotherPcsPlan) {
  const Fall& f = GetParam();
  stempel(f.geraet, f.basis);
  EXPECT_EQ(pruefen(f.anlass, f.antwort), f.erwartet);
  const std::vector<std::string> captions =
      f.caption ? std::vector<std::string>{texts::GetTextSprache(f.caption)} : std::vector<std::string>{};
  EXPECT_EQ(gefragt, captions);
}

// Each case its own stamps: a declined plan is remembered for the session.
INSTANTIATE_TEST_SUITE_P(
    Faelle, AndererPlanFaelle,
    ::testing::Values(
        Fall{"SamePlanCloses", "20261215 100000", "20261215 100000", SendeAnlass::Schliessen, texts::kIdNo,
             Ueberschreiben::Ja, 0},
        Fall{"SamePlanSends", "20261215 100001", "20261215 100001", SendeAnlass::Senden, texts::kIdNo,
             Ueberschreiben::Ja, 0},
        Fall{"DeviceWithoutStamp", "", "20261215 100002", SendeAnlass::Nachsenden, texts::kIdNo, Ueberschreiben::Ja,
             0},
        Fall{"CloseOverIt", "20261215 110003", "20261215 100003", SendeAnlass::Schliessen, texts::kIdYes,
             Ueberschreiben::Ja, 454},
        Fall{"CloseKeepInArchive", "20261215 110004", "20261215 100004", SendeAnlass::Schliessen, texts::kIdNo,
             Ueberschreiben::ImArchiv, 454},
        Fall{"CloseCancel", "20261215 110005", "20261215 100005", SendeAnlass::Schliessen, texts::kIdCancel,
             Ueberschreiben::Nein, 454},
        Fall{"SendOverIt", "20261215 110006", "20261215 100006", SendeAnlass::Senden, texts::kIdYes,
             Ueberschreiben::Ja, 2010},
        Fall{"SendNothing", "20261215 110007", "20261215 100007", SendeAnlass::Senden, texts::kIdNo,
             Ueberschreiben::Nein, 2010},
        Fall{"RunEndAsksToo", "20261215 110008", "20261215 100008", SendeAnlass::Nachsenden, texts::kIdYes,
             Ueberschreiben::Ja, 2010},
        Fall{"BoxesOffSendNothing", "20261215 110009", "20261215 100009", SendeAnlass::Senden, 0,
             Ueberschreiben::Nein, 2010}),
    [](const ::testing::TestParamInfo<Fall>& i) { return std::string(i.param.name); });

TEST_F(AndererPlanTest, TheRunEndIsNotAskedAgainAboutThePlanTheOperatorDeclined) {
  stempel("20261215 120000", "20261215 100000");
  EXPECT_EQ(pruefen(SendeAnlass::Senden, texts::kIdNo), Ueberschreiben::Nein);
  EXPECT_EQ(pruefen(SendeAnlass::Nachsenden, texts::kIdYes), Ueberschreiben::Nein);
  EXPECT_EQ(gefragt.size(), 1u);
  // The operator's own send and the closing ask again.
  EXPECT_EQ(pruefen(SendeAnlass::Senden, texts::kIdNo), Ueberschreiben::Nein);
  EXPECT_EQ(pruefen(SendeAnlass::Schliessen, texts::kIdCancel), Ueberschreiben::Nein);
  EXPECT_EQ(gefragt.size(), 3u);
  // Yet another plan on the device is asked about.
  stempel("20261215 120500", "20261215 100000");
  EXPECT_EQ(pruefen(SendeAnlass::Nachsenden, texts::kIdYes), Ueberschreiben::Ja);
  EXPECT_EQ(gefragt.size(), 4u);
}

TEST_F(AndererPlanTest, AnEndNobodyAttendsKeepsThePlanInTheArchive) {
  stempel("20261215 130000", "20261215 100000");
  EndeUnbeaufsichtigt() = true;
  EXPECT_EQ(pruefen(SendeAnlass::Schliessen, texts::kIdYes), Ueberschreiben::ImArchiv);
  EXPECT_TRUE(gefragt.empty());
}

TEST_F(AndererPlanTest, NothingToDecideWithoutThePlanOrItsArchive) {
  stempel("20261215 140000", "20261215 100000");
  common::Zustand().oKavro.Wiederherstellung = true;
  EXPECT_EQ(pruefen(SendeAnlass::Senden, texts::kIdNo), Ueberschreiben::Ja);
  common::Zustand().oKavro.Wiederherstellung = false;
  common::Zustand().oKavro.SendeplanBearbeiten = false;
  EXPECT_EQ(pruefen(SendeAnlass::Senden, texts::kIdNo), Ueberschreiben::Ja);
  common::Zustand().oKavro.SendeplanBearbeiten = true;
  common::Zustand().pfad.Duplikat.clear();
  EXPECT_EQ(pruefen(SendeAnlass::Senden, texts::kIdNo), Ueberschreiben::Ja);
  EXPECT_TRUE(gefragt.empty());
}

}  // namespace
}  // namespace kavro::exchange::test
