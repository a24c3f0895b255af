// A device session against the fake play-out device: own folders (data,
// archive, runtime folder of the session lock), the current device set to
// the fake, log lines and boxes caught, the pause before a forced connect
// recorded instead of waited.
#pragma once

#include "common/DatenLog.h"
#include "common/FirmwareGrenzen.h"
#include "common/GeraeteIni.h"
#include "common/GeraeteSitzungDienste.h"
#include "common/Records.h"
#include "common/SystemInfo.h"
#include "common/texts/MsgBox.h"
#include "devicelink/FakeDevice.h"
#include "devicelink/PlayStatus.h"
#include "devicelink/TempDir.h"
#include "exchange/SitzungVerdrahten.h"
#include "exchange/Verbinden.h"
#include "exchange/smTrans.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kavro::exchange::test {

using devicelink::test::FakeDevice;
using devicelink::test::TempDir;
using fakecoder::FakeConfig;
using fakecoder::FileEvent;

// A device of code 209 with firmware 5.00 (sent high byte first).
inline FakeConfig geraet209() {
  FakeConfig c;
  c.deviceType = 209;
  // The high byte carries the major number: 0x05 and 0x00 read as 5.00.
  c.firmware = 0x0500;
  return c;
}

// Play status of a two-player device: player 1 plays H.264/AC3 with teletext
// (slot value 2), player 2 H.265; slot word 1 says MPEG-2.
inline std::vector<fakecoder::Bytes> zweiPlayerStatus() {
  devicelink::RPlayStatus p1;
  p1.PlanByte = 2;  // two players
  p1.Status = 4;
  p1.DatenID = 4711;
  p1.ScriptID = 12;
  p1.ClusterBits = 20;
  p1.SlotWoerter[1] = 0x1F;
  // The low 16 bits hold the mask and the slot value sits above them: 0x3F | (2 << 16) is 0x2003F.
  p1.SlotWoerter[4] = 0x3F | (2u << 16);
  p1.SlotWoerter[5] = 0x5F;
  // PlanByte keeps its default here; the player count is set in the first block alone.
  devicelink::RPlayStatus p2;
  p2.Status = 4;
  p2.DatenID = 815;
  p2.ScriptID = 0xFFFF;
  return {devicelink::writePlayStatus(p1), devicelink::writePlayStatus(p2)};
}

// Copies the characters one to one without a terminating zero; an empty text gives an empty block.
inline fakecoder::Bytes bytes(const std::string& text) { return {text.begin(), text.end()}; }

// SetUp prepares state that is global to the process but does not connect; a test calls
// verbinden() for that. TearDown has to undo each hook, since the lambdas capture this fixture and
// would otherwise point to a destroyed object in the next test.
class SitzungsTest : public ::testing::Test {
 protected:
  explicit SitzungsTest(FakeConfig cfg = geraet209()) : device(std::move(cfg)) {}

  void SetUp() override {
    // The value is copied before setenv runs, which may invalidate the pointer getenv returned.
    const char* alt = std::getenv("XDG_RUNTIME_DIR");
    hatteLaufzeit_ = alt != nullptr;
    laufzeitAlt_ = alt ? alt : "";
    // The runtime folder is made private to the user (0700), as XDG_RUNTIME_DIR requires.
    std::filesystem::create_directories(tmp / "run");
    ::chmod((tmp / "run").c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", (tmp / "run").c_str(), 1);

    // Reset comes first, because it would wipe the paths and device data assigned below.
    common::Zustand().reset();
    common::KavroZustand& z = common::Zustand();
    z.pfad.Data = (tmp / "Data").string();
    std::filesystem::create_directories(z.pfad.Data);
    z.iniKavroDeck = std::make_shared<platform::IniFile>(tmp / "Data" / "KavroDeck.ini");
    common::KavroGeraet& k = z.oKavro;
    k.KundenNr = 4711;
    k.ipAdresse = device.fake.address();
    k.TimeOut = 10;
    k.IPAuto = false;
    k.oGeraet.Sektion = 1;
    k.oGeraet.Name = "Studio";
    common::FirmwareVersion() = {};

    SM().Zuruecksetzen();
    SM().EinstellungenSetzen(device.settings);
    SitzungStarten();
    common::IniWiederholPauseSetzen(std::chrono::milliseconds(0));
    // Only notes the requested pause, so a test can check its length without waiting.
    VerbindenPauseSetzen([this](std::chrono::milliseconds ms) { pausen.push_back(ms); });
    // Reconcile threads log too: both sinks share the one list.
    common::DatenLogZielSetzen([this](std::string_view zeile) {
      std::lock_guard lock(logSperre);
      log.emplace_back(zeile);
    });
    texts::LogSenkeSetzen([this](const std::string& zeile) {
      std::lock_guard lock(logSperre);
      log.push_back(zeile);
    });
    texts::MeldungenErlaubtSetzen(false);
    texts::BoxPresenterSetzen([this](const texts::BoxAnfrage& a) {
      boxen.push_back(a);
      // Answers are used up from the front, and an empty list answers 0: with {6, 2} the first box
      // gets 6, the second 2, the third 0.
      const int antwort = antworten.empty() ? 0 : antworten.front();
      if (!antworten.empty()) antworten.erase(antworten.begin());
      return texts::BoxAntwort{antwort, false};
    });
  }

  void TearDown() override {
    SM().Zuruecksetzen();
    VerbindenPauseSetzen({});
    common::DatenLogZielSetzen({});
    texts::LogSenkeSetzen({});
    texts::BoxPresenterSetzen({});
    texts::MeldungenErlaubtSetzen(false);
    common::GeraeteSitzung() = {};
    SitzungSetzen(nullptr);
    common::Zustand().reset();
    // An unset variable must become unset again, not an empty one, hence the separate flag.
    if (hatteLaufzeit_) {
      ::setenv("XDG_RUNTIME_DIR", laufzeitAlt_.c_str(), 1);
    } else {
      ::unsetenv("XDG_RUNTIME_DIR");
    }
  }

  // Connects the session straight (no INI exchange).
  bool verbinden() {
    // The holder and the code live only for this call; the caller learns nothing but the result of
    // SM_Connect.
    VerbindungsHalter halter;
    std::uint8_t code = 0;
    const common::KavroGeraet& k = common::Zustand().oKavro;
    return SM_Connect(k.ipAdresse, k.TimeOut, k.KundenNr, halter, code, k.Port);
  }

  // Looks for a part of a line, under the lock because threads may still be logging. It does not
  // wait, so a line written later is missed.
  bool geloggt(const std::string& teil) const {
    std::lock_guard lock(logSperre);
    return std::any_of(log.begin(), log.end(), [&](const std::string& z) { return z.find(teil) != std::string::npos; });
  }

  std::filesystem::path data(const std::string& name) const { return tmp / "Data" / name; }
  // Opens the file anew on each call instead of going through the shared iniKavroDeck object.
  std::string iniWert(const std::filesystem::path& datei, const std::string& sektion, const std::string& key) const {
    return platform::IniFile(datei).readString(sektion, key);
  }

  // Declared first and so destroyed last: the folder is still there while the members below are
  // torn down.
  TempDir tmp;
  FakeDevice device;
  // Guards log alone; mutable so that the const geloggt() can lock it.
  mutable std::mutex logSperre;
  std::vector<std::string> log;
  std::vector<texts::BoxAnfrage> boxen;
  std::vector<int> antworten;
  std::vector<std::chrono::milliseconds> pausen;

 private:
  bool hatteLaufzeit_ = false;
  std::string laufzeitAlt_;
};

}  // namespace kavro::exchange::test
