// A program folder with the recording stand-in as KavroSync, the master's
// archive, a device list in a temporary folder, scripted boxes, and the
// dialog's outside calls recorded instead of run.
#pragma once

#include "common/Geraeteliste.h"
#include "common/Records.h"
#include "common/texts/MsgBox.h"
#include "devicelink/TempDir.h"
#include "exchange/PlanZustand.h"
#include "exchange/SlaveThread.h"
#include "platform/IniFile.h"
#include "toolstub/ToolStub.h"
#include "support/TestFrist.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace kavro::exchange::test {

namespace fs = std::filesystem;

class SlaveDialogFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    common::Zustand().reset();
    // Plan() is a second global beside Zustand() and needs its own reset.
    Plan() = PlanZustand{};
    common::KavroZustand& z = common::Zustand();
    z.pfad.App = app.string();
    z.pfad.Pfad = tmp.path().string() + "/";
    fs::create_directories(app / "bin");
    fs::create_directories(archiv / "Data");
    std::ofstream(archiv / "Data" / "Daten.xml") << "<Daten/>";
    z.pfad.Duplikat = archiv.string();
    z.pfad.Duplikat_Data = (archiv / "Data").string();
    z.oKavro.KundenNr = 4711;
    z.oKavro.GeraeteIndex = 0;
    z.oKavro.ErstverbindungHergestellt = true;
    z.iniKavroDeck = std::make_shared<platform::IniFile>(tmp / "KavroDeck.ini");
    ASSERT_TRUE(toolstub::Einrichten(programm(), TOOLSTUB_PROGRAMM));
    stub(0);
    texts::BoxPresenterSetzen([this](const texts::BoxAnfrage& a) {
      // Every box gets the current value of antwort, read when it opens, so a test can change the
      // answer between two boxes.
      boxen.push_back(a);
      return texts::BoxAntwort{antwort, false};
    });
    texts::MeldungenErlaubtSetzen(true);
  }
  void TearDown() override {
    // Threads end first, while the presenter and the global state still exist.
    SlaveDialogThreads().AlleBeenden();
    texts::BoxPresenterSetzen(nullptr);
    texts::MeldungenErlaubtSetzen(false);
    common::Zustand().reset();
  }

  fs::path programm() const { return app / "bin" / "KavroSync"; }
  void stub(int exitCode, int lauf = 0) {
    toolstub::Skript s;
    s.exitCode = exitCode;
    ASSERT_TRUE(toolstub::SkriptSchreiben(programm(), s, lauf));
  }
  std::vector<toolstub::Aufruf> aufrufe() const { return toolstub::AufrufeLesen(programm()); }

  // Writes one section, for example "Geraet2" for sektion 2, and sets Slave to the opposite of
  // Master. It only fills the INI; the device list in memory is not touched.
  void geraet(int sektion, std::int32_t nr, const std::string& name, bool master) {
    platform::IniFile& d = *common::Zustand().iniKavroDeck;
    const std::string s = "Geraet" + std::to_string(sektion);
    (void)d.writeInteger(s, "Nr", nr);
    (void)d.writeString(s, "Name", name);
    (void)d.writeString(s, "IP", "127.0.0.1");
    (void)d.writeBool(s, "Master", master);
    (void)d.writeBool(s, "Slave", !master);
  }

  // Every thread of the list finished (the runs are short).
  static void alleFertig() {
    // With an empty list this returns at once, since 0 finished equals 0 in total; a test must
    // start its runs before calling it.
    const auto ende = std::chrono::steady_clock::now() + kavro::testsupport::Frist(std::chrono::seconds(60));
    while (std::chrono::steady_clock::now() < ende) {
      // Fertige() lists the finished ones; all finished means none runs.
      if (SlaveDialogThreads().Fertige().size() == SlaveDialogThreads().Anzahl()) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // FAIL() returns from this helper only; the calling test goes on with the failure recorded.
    FAIL() << "KavroSync runs did not end";
  }

  devicelink::test::TempDir tmp;
  // Built from tmp, so tmp has to stay declared above it.
  fs::path app = tmp / "App";
  fs::path archiv = tmp / "Archiv 4711";
  std::vector<texts::BoxAnfrage> boxen;
  int antwort = texts::kIdYes;
};

}  // namespace kavro::exchange::test
