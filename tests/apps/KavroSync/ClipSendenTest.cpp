// The clip-send mode against the fake device: the result line of a send, the
// name cut, appending, a refused send, Cancel, and every argument error.
#include "SyncGeraet.h"

#include "apps/KavroSync/AbgleichenLauf.h"
#include "apps/KavroSync/SyncZeilen.h"
#include "common/DateiSperre.h"
#include "common/Records.h"
#include "common/SystemInfo.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "devicelink/FakeDevice.h"
#include "exchange/SitzungVerdrahten.h"
#include "exchange/smTrans.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>

namespace kavro::kavrosync {
namespace {

namespace fs = std::filesystem;
using test::lies;
using test::zeilen;

class ClipSendenTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    clipOrdner_ = new test::TempDir();
    clip_ = test::testClip(clipOrdner_->path());
    // For the older device, which takes program-stream clips: PAL, MPEG-2 video and audio.
    psClip_ = clipOrdner_->path() / "Clip 1.mpg";
    if (!devicelink::test::ffmpeg({"-f", "lavfi", "-i", "testsrc=size=720x576:rate=25", "-f", "lavfi", "-i",
                                   "sine=frequency=440:sample_rate=48000", "-t", "1", "-c:v", "mpeg2video", "-b:v",
                                   "3M", "-g", "12", "-c:a", "mp2", "-b:a", "192k", "-f", "vob"},
                                  psClip_)) {
      psClip_.clear();
    }
  }
  static void TearDownTestSuite() {
    delete clipOrdner_;
    clipOrdner_ = nullptr;
  }

  static fakecoder::FakeConfig standardGeraet() {
    fakecoder::FakeConfig c = test::geraet209();
    c.identFlags = 0x03;  // no TCP bulk link: every block goes through the UDP link
    return c;
  }
  explicit ClipSendenTest(fakecoder::FakeConfig c = standardGeraet()) : device(std::move(c)) {}

  void SetUp() override {
    ASSERT_FALSE(clip_.empty());
    fs::create_directories(tmp / "run");
    ::chmod((tmp / "run").c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", (tmp / "run").c_str(), 1);
    common::Zustand().reset();
    // The result lines are German whatever is set; the window speaks the set language.
    texts::SprachOffsetSetzen(texts::kOffsetEnglisch);
    test::geraeteListe(inst, device.fake.udpPort());
    fs::create_directories(inst / "App");
    exchange::SM().Zuruecksetzen();
    exchange::SM().EinstellungenSetzen(device.settings);
    exchange::SitzungStarten();
  }
  void TearDown() override {
    exchange::SM().Zuruecksetzen();
    common::DateiSperrenAlleAufheben();
    common::Zustand().reset();
    texts::SprachOffsetSetzen(texts::kOffsetDeutsch);
    devicelink::UserBreak = false;
  }

  // One run in clip-send mode; the exit code stays 0.
  void senden(std::vector<std::string> args) {
    args.insert(args.begin(), "SendClip=1");
    AbgleichenLauf lauf(SyncParameter("KavroSync", args), inst / "App", senke);
    ASSERT_EQ(lauf.FormShow(), AbgleichenLauf::Start::ClipSenden);
    lauf.Timer2();
    EXPECT_EQ(lauf.ExitCode(), 0);
  }
  std::vector<std::string> standard(const std::string& name) const {
    return {"Schliessen=1", "TimeStamp=" + ergebnis.string(), "IndexIni=1", "Pfad=" + clip_.string(), "ClipNr=17",
            "SubNr=8193", "Name=" + name};
  }

  test::TempDir tmp;
  fs::path inst = tmp / "inst";
  fs::path ergebnis = tmp / "ergebnis 1.txt";
  devicelink::test::FakeDevice device;
  test::RekorderSenke senke;
  static inline test::TempDir* clipOrdner_ = nullptr;
  static inline fs::path clip_;
  static inline fs::path psClip_;
};

TEST_F(ClipSendenTest, ASendLeavesOneLineAndTheClipUnderItsName) {
  const std::string n36 = "Abcdefghij Klmnopqrst Uvwxyz 0123456";
  ASSERT_EQ(n36.size(), 36u);
  senden(standard(n36));
  const std::vector<std::string> z = zeilen(lies(ergebnis));
  ASSERT_EQ(z.size(), 3u) << lies(ergebnis);
  EXPECT_TRUE(z[0].ends_with(" 4711 Version: 1.0.9.7 ClipSend:OK")) << z[0];
  EXPECT_EQ(z[1].rfind("Size=", 0), 0u);
  EXPECT_GT(std::stoul(z[1].substr(5)), 0u);
  const auto f = device.fake.format(14, 17);
  ASSERT_TRUE(f.has_value());
  EXPECT_EQ(f->name, n36.substr(0, 34) + "~");
  EXPECT_EQ(f->sub, 8193);  // the content number word
  // The frame count the link measured, as the device keeps it.
  EXPECT_GE(f->frames, 25u);
  EXPECT_EQ(z[2], "Frames=" + std::to_string(f->frames));
  EXPECT_EQ(senke.anzeige.message(), "ClipSend:OK");
  EXPECT_EQ(senke.abbrechen, (std::vector<bool>{true, false}));
  EXPECT_TRUE(senke.clipAnsicht);
  EXPECT_EQ(senke.caption, "Kavro - Send clip");
  EXPECT_FALSE(exchange::SM_Connected());

  // 35 characters are kept; the file is continued.
  senden(standard(n36.substr(0, 35)));
  EXPECT_EQ(device.fake.format(14, 17)->name, n36.substr(0, 35));
  EXPECT_EQ(zeilen(lies(ergebnis)).size(), 6u);
}

// The operator's language of the per-PC settings reaches the mode: its
// window (title, status lines, the top panel, which names the clip by its
// name and never by the work file the planning program hands over) speaks
// it; the result lines stay German, as the planning program reads them.
TEST_F(ClipSendenTest, TheModeTakesTheOperatorsLanguage) {
  const struct {
    const char* sprache;
    int offset;
    const char* titel;
    const char* panel;
  } faelle[] = {
      {"Englisch", texts::kOffsetEnglisch, "Kavro - Send clip", "Clip will be transmitted..."},
      {"Deutsch", texts::kOffsetDeutsch, "Kavro - Clip senden", "Clip wird übertragen..."},
  };
  for (const auto& [sprache, offset, titel, panel] : faelle) {
    SCOPED_TRACE(sprache);
    test::schreibe(inst / "Data" / (common::PcUser() + ".ini"), std::string("[Einstellungen]\r\nSprache=") + sprache + "\r\n");
    senke.sprache = -1;
    fs::remove(ergebnis);
    // The window's language switch sets the texts' language (the recording
    // stand-in only notes it).
    texts::SprachOffsetSetzen(offset);
    senden(standard("Clip"));
    texts::SprachOffsetSetzen(texts::kOffsetDeutsch);
    EXPECT_EQ(senke.sprache, offset);
    const std::vector<std::string> z = zeilen(lies(ergebnis));
    ASSERT_FALSE(z.empty());
    EXPECT_TRUE(z[0].ends_with(" ClipSend:OK")) << z[0];
    EXPECT_EQ(senke.caption, titel);
    EXPECT_EQ(senke.titel, titel);
    ASSERT_GE(senke.panel.size(), 2u);
    EXPECT_EQ(senke.panel[senke.panel.size() - 2], panel);
    for (const std::string& p : senke.panel) EXPECT_EQ(p.find(clip_.string()), std::string::npos) << p;
    senke.panel.clear();
  }
}

TEST_F(ClipSendenTest, WithoutANameTheFileNameServes) {
  std::vector<std::string> args = standard("");
  args.pop_back();
  senden(args);
  EXPECT_EQ(device.fake.format(14, 17)->name, "Clip 1.ts");
}

TEST_F(ClipSendenTest, ARefusedSendGivesTheLinkResult) {
  device.fake.failNext('C', 255);
  senden(standard("Clip"));
  const std::vector<std::string> z = zeilen(lies(ergebnis));
  ASSERT_EQ(z.size(), 1u);
  EXPECT_NE(z[0].find(" 4711 Version: 1.0.9.7 Fehler beim Senden von \"" + clip_.string() + "\" "), std::string::npos);
  EXPECT_TRUE(z[0].ends_with(" ErrorCode=255 (0xFF)")) << z[0];
  EXPECT_FALSE(device.fake.format(14, 17).has_value());
}

TEST_F(ClipSendenTest, CancelDuringTheTransferWritesAFailureLine) {
  // Cancel pressed while the clip goes out (the window's pump runs then; the
  // top panel names the file from the start of the transfer).
  senke.anzeige.beimPumpen = [this] {
    if (!senke.panel.empty() && !senke.panel.back().empty()) devicelink::UserBreak = true;
  };
  senden(standard("Clip"));
  const std::vector<std::string> z = zeilen(lies(ergebnis));
  ASSERT_EQ(z.size(), 1u);
  EXPECT_NE(z[0].find("Fehler beim Senden von"), std::string::npos) << z[0];
  // The link's result after a break: 255.
  EXPECT_TRUE(z[0].ends_with(" ErrorCode=255 (0xFF)")) << z[0];
  EXPECT_FALSE(device.fake.format(14, 17).has_value());
}

// A stop while the clip goes out, to either kind of device, over each link
// the clip may take: Cancel, or a termination request, which the window's
// pump hands to the link as the program does. Each device answers every
// block at once, so the stop is seen between the blocks: the transfer ends
// within a block of it, the device keeps nothing of the clip, and the result
// line gives the link's result of a break (255), never "ClipSend:OK".
struct ClipStopFall {
  const char* wozu;
  std::uint8_t geraeteTyp;  // 193: program-stream clips (type 12), 209: transport-stream clips (type 14)
  std::uint8_t identFlags;  // 0x04: the bulk TCP link
};

void PrintTo(const ClipStopFall& f, std::ostream* os) { *os << f.wozu; }

enum class ClipStopper { Knopf, Signal };

class ClipSendenStop : public ClipSendenTest,
                       public ::testing::WithParamInterface<std::tuple<ClipStopFall, ClipStopper>> {
 public:
  ClipSendenStop() : ClipSendenTest(geraet(std::get<0>(GetParam()))) {}
  static fakecoder::FakeConfig geraet(const ClipStopFall& f) {
    fakecoder::FakeConfig c = test::geraet209();
    c.deviceType = f.geraeteTyp;
    c.identFlags = f.identFlags;
    return c;
  }
};

TEST_P(ClipSendenStop, TheTransferEndsWithinABlockAndTheDeviceKeepsNothing) {
  const ClipStopFall& f = std::get<0>(GetParam());
  const bool knopf = std::get<1>(GetParam()) == ClipStopper::Knopf;
  const bool ps = f.geraeteTyp == 193;
  const fs::path datei = ps ? psClip_ : clip_;
  ASSERT_FALSE(datei.empty());
  const auto bloecke = [this] {
    return device.fake.requests('F') + device.fake.requests('I') + static_cast<std::size_t>(device.fake.tcpBlocks());
  };
  std::vector<std::string> args = {"Schliessen=1", "TimeStamp=" + ergebnis.string(), "IndexIni=1", "Pfad=" + datei.string(),
                                   "ClipNr=17", "SubNr=1", "Name=Clip"};
  args.insert(args.begin(), "SendClip=1");
  AbgleichenLauf lauf(SyncParameter("KavroSync", args), inst / "App", senke);
  bool signal = false;
  lauf.EndeAngefragtSetzen([&signal] { return signal; });
  std::optional<std::size_t> beimStopp;
  senke.anzeige.beimPumpen = [&] {
    if (!beimStopp && bloecke() >= 3) {
      beimStopp = bloecke();
      // As ProgrammEnde notes a signal: the flag only.
      if (knopf) {
        lauf.btnAbbrechenClick();
      } else {
        signal = true;
      }
    }
    if (signal) lauf.AbbruchErneuern();
  };
  ASSERT_EQ(lauf.FormShow(), AbgleichenLauf::Start::ClipSenden);
  lauf.Timer2();
  ASSERT_TRUE(beimStopp.has_value()) << f.wozu << ": the transfer never began";
  // At most the rest of the block under way: one block is 32 KiB, 32 datagrams of
  // the UDP link, or 25 parts and the query of a bulk block.
  EXPECT_LE(bloecke() - *beimStopp, 32u) << f.wozu;
  const std::vector<std::string> z = zeilen(lies(ergebnis));
  ASSERT_EQ(z.size(), 1u) << lies(ergebnis);
  EXPECT_NE(z[0].find("Fehler beim Senden von"), std::string::npos) << z[0];
  EXPECT_TRUE(z[0].ends_with(" ErrorCode=255 (0xFF)")) << z[0];
  EXPECT_FALSE(device.fake.format(ps ? 12 : 14, 17).has_value()) << f.wozu;
}

INSTANTIATE_TEST_SUITE_P(
    Geraete, ClipSendenStop,
    ::testing::Combine(::testing::Values(ClipStopFall{"program-stream device, UDP link", 193, 0x02},
                                         ClipStopFall{"program-stream device, bulk UDP blocks", 193, 0x03},
                                         ClipStopFall{"transport-stream device, UDP link", 209, 0x02},
                                         ClipStopFall{"transport-stream device, bulk TCP link", 209, 0x07}),
                       ::testing::Values(ClipStopper::Knopf, ClipStopper::Signal)),
    [](const auto& info) {
      const ClipStopFall& f = std::get<0>(info.param);
      return std::string(f.geraeteTyp == 193 ? "Ps" : "Ts") + std::to_string(f.identFlags) +
             (std::get<1>(info.param) == ClipStopper::Knopf ? "Knopf" : "Signal");
    });

TEST_F(ClipSendenTest, ArgumentErrors) {
  struct Fall {
    std::string ersetzt;  // replaces the argument with that name
    std::string zeile;    // expected text after the prefix; empty: no file
    std::string meldung;
  };
  const std::vector<Fall> faelle = {
      {"TimeStamp=", "", "No Log-File"},
      {"IndexIni=", "Parameter 'IndexIni' muss übergeben werden!", "Parameter 'IndexIni' must be setted!"},
      {"IndexIni=-1", "Parameter 'IndexIni' muss übergeben werden!", ""},
      {"Pfad=/fehlt/x.ts", "Dateipfad: \"/fehlt/x.ts\" existiert nicht", ""},
      {"ClipNr=abc", "Keine gültige ClipNr angegeben!", ""},
      {"ClipNr=-1", "Keine gültige ClipNr angegeben!", ""},
      {"IndexIni=5", "Keine gültige Kundennr. in KavroDeck.ini", ""},
  };
  for (const Fall& f : faelle) {
    fs::remove(ergebnis);
    std::vector<std::string> args = standard("Clip");
    const std::string name = f.ersetzt.substr(0, f.ersetzt.find('=') + 1);
    for (std::string& a : args) {
      if (a.rfind(name, 0) == 0) a = f.ersetzt;
    }
    senden(args);
    if (f.zeile.empty()) {
      EXPECT_FALSE(fs::exists(ergebnis)) << f.ersetzt;
    } else {
      const std::vector<std::string> z = zeilen(lies(ergebnis));
      ASSERT_EQ(z.size(), 1u) << f.ersetzt;
      // The file is in Windows-1252.
      EXPECT_TRUE(z[0].ends_with(Cp1252MitErsatz(" 0 Version: 1.0.9.7 " + f.zeile))) << z[0];
    }
    if (!f.meldung.empty()) {
      EXPECT_EQ(senke.anzeige.message(), f.meldung);
    }
  }
  EXPECT_EQ(device.fake.formatCount(), 0u);
}

TEST_F(ClipSendenTest, AnUnreachableDeviceGivesNoConnection) {
  fakecoder::FakeCoder stumm;  // only to own a port nobody answers on afterwards
  ASSERT_TRUE(stumm.start());
  const std::uint16_t port = stumm.udpPort();
  stumm.stop();
  test::geraeteListe(inst, port);
  senden(standard("Clip"));
  const std::vector<std::string> z = zeilen(lies(ergebnis));
  ASSERT_EQ(z.size(), 1u);
  EXPECT_TRUE(z[0].ends_with(" 4711 Version: 1.0.9.7 Verbindung konnte nicht hergestellt werden!")) << z[0];
}

}  // namespace
}  // namespace kavro::kavrosync
