// The clip-send hand-off of a content send: the gate and the reading of
// KavroSync's answer as plain rules, then whole sends against the fake
// device with the recording stand-in as KavroSync (its arguments recorded,
// its answer file scripted, a stuck run cancelled).
#include "DateiSendenFixture.h"

#include "common/GeraeteSpeicherSuche.h"
#include "common/KonverterAbfrage.h"
#include "common/cDaten.h"
#include "common/texts/Sprache.h"
#include "devicelink/LinkCodes.h"
#include "exchange/DateiNrUmbenennen.h"
#include "exchange/DateiSendenUebergabe.h"
#include "exchange/GeraetespeicherHolen.h"
#include "platform/IniFile.h"
#include "toolstub/ToolStub.h"

#include <QImage>
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>

namespace kavro::exchange::test {
namespace {

using E = TDateiUebertragenError;
using namespace std::chrono_literals;

std::string Text(int nr) { return texts::GetTextSprache(nr); }

// The gate is asked with two program folders that differ in one thing: one holds an entry
// bin/KavroSync, the other has no bin folder at all. That separates the device code condition from
// the program condition.
TEST(DateiSendenUebergabeRegeln, OnlyTheNewerFamilyWithAKavroSyncHandsOff) {
  TempDir tmp;
  const fs::path mit = tmp.path() / "mit";
  const fs::path ohne = tmp.path() / "ohne";
  fs::create_directories(mit / "bin");
  fs::create_directories(ohne);
  ASSERT_TRUE(toolstub::Einrichten(mit / "bin" / "KavroSync", TOOLSTUB_PROGRAMM));
  struct Fall {
    std::int32_t devCode;
    bool mitProgramm, erwartet;
  };
  // The codes 12 and 14 lie below the accepted ones and 225 and 229 above them, so neither "at
  // least 205" nor "anything but the old codes" would pass. The last two cases show that an
  // accepted code is not enough without the program.
  for (const Fall& f : {Fall{205, true, true}, Fall{209, true, true}, Fall{211, true, true}, Fall{12, true, false},
                        Fall{14, true, false}, Fall{225, true, false}, Fall{229, true, false}, Fall{205, false, false},
                        Fall{211, false, false}}) {
    EXPECT_EQ(UebergabeNutzen(f.devCode, f.mitProgramm ? mit : ohne), f.erwartet)
        << f.devCode << (f.mitProgramm ? " with" : " without") << " KavroSync";
  }
}

TEST(DateiSendenUebergabeRegeln, TheAnswerFileDecidesTheResultCode) {
  struct Fall {
    const char* name;
    // An empty optional means that there was no answer file, an empty string that there was one
    // without content. Both have to end as OhneErgebnis.
    std::optional<std::string> inhalt;
    E code;
    std::optional<std::int32_t> geraeteCode;
    std::int64_t groesse;
    std::int32_t frames;
  };
  const std::string fehler = "Fehler beim Senden von \"/x/clip.mpg\" ";
  // The number after ErrorCode= picks the result, with one exception: for 0 the link error before
  // it counts too. "Error: 1092 ErrorCode=0" is a cancel and is reported as device code 255, while
  // "Error: 1091 ErrorCode=0" stays 0 and becomes a timeout. The size 4000000000 is above
  // 2147483647, so it would not survive a signed 32-bit parse.
  const Fall faelle[] = {
      {"sent", std::string("ClipSend:OK\r\nSize=2048\r\nFrames=250"), E::Gesendet, std::nullopt, 2048, 250},
      {"sent, large figures", std::string("ClipSend:OK\r\nSize=4000000000\r\nFrames=900000"), E::Gesendet,
       std::nullopt, 4000000000LL, 900000},
      {"device code 255", fehler + "Abbruch ErrorCode=255 (0xFF)", E::Abgebrochen, 255, 0, 0},
      {"code 0 after link error 1092", fehler + "Error: 1092 ErrorCode=0 (0x00)", E::Abgebrochen, 255, 0, 0},
      {"code 0 after another link error", fehler + "Error: 1091 ErrorCode=0 (0x00)", E::Zeitueberschreitung, 0, 0, 0},
      {"device code 15", fehler + "belegt ErrorCode=15 (0x0F)", E::Geraetecode15, 15, 0, 0},
      {"device code 19", fehler + "ErrorCode=19 (0x13)", E::Zeitueberschreitung, 19, 0, 0},
      {"device code 143", fehler + "Timeout ErrorCode=143 (0x8F)", E::Zeitueberschreitung, 143, 0, 0},
      {"device code 254", fehler + "ErrorCode=254 (0xFE)", E::Zeitueberschreitung, 254, 0, 0},
      {"other device code", fehler + "ErrorCode=7 (0x07)", E::Fehler, 7, 0, 0},
      {"argument error", std::string("Parameter 'IndexIni' muss gesetzt sein!"), E::OhneErgebnis, std::nullopt, 0, 0},
      {"empty file", std::string(), E::OhneErgebnis, std::nullopt, 0, 0},
      {"no file", std::nullopt, E::OhneErgebnis, std::nullopt, 0, 0},
  };
  for (const Fall& f : faelle) {
    const UebergabeAntwort a = UebergabeAntwortAuswerten(f.inhalt);
    EXPECT_EQ(a.code, f.code) << f.name;
    EXPECT_EQ(a.geraeteCode, f.geraeteCode) << f.name;
    EXPECT_EQ(a.groesse, f.groesse) << f.name;
    EXPECT_EQ(a.frames, f.frames) << f.name;
    // An answer that is neither a success nor a recognised failure is not passed on; a fixed text
    // replaces it, even for the readable argument error. In the other cases the text is the answer
    // itself, made into a single line because it goes into the log and the status.
    if (f.code == E::OhneErgebnis) {
      EXPECT_EQ(a.text, kUebergabeOhneErgebnis) << f.name;
    } else {
      EXPECT_EQ(a.text.find('\r'), std::string::npos) << f.name;
      EXPECT_EQ(a.text.find('\n'), std::string::npos) << f.name;
    }
  }
}

// The status of a failed send shows KavroSync's reason, without the date,
// customer number and version that open its line.
TEST(DateiSendenUebergabeRegeln, TheReasonIsShownWithoutTheLinesOpening) {
  // The file name in the reason holds a space and a digit of its own, so a cut that looks for the
  // last number or counts words from the end would damage it.
  const std::string grund = "Fehler beim Senden von \"/x/clip 1.mpg\" Time-out ErrorCode=19 (0x13)";
  const struct {
    const char* wozu;
    std::string inhalt;
  } faelle[] = {
      {"a line as KavroSync writes it", "15.12.2026 20:31:07 4711 Version: 1.0.9.7 " + grund + "\r\n"},
      {"a date of another form", "2026-12-15 8:31:07 PM 4711 Version: 1.0.9.7 " + grund},
      {"a reason alone", grund},
  };
  for (const auto& f : faelle) EXPECT_EQ(UebergabeAntwortAuswerten(f.inhalt).text, grund) << f.wozu;
}

// KavroSync learns the main window it is to stand with, when there is one.
TEST(DateiSendenUebergabeRegeln, TheMainWindowGoesAlongWhenThereIsOne) {
  UebergabeAuftrag a;
  a.name = "clip";
  const std::vector<std::string> ohne = UebergabeArgumente(a);
  // Name is the last argument as long as no parent window is set, and the window is appended
  // behind it, so the earlier arguments keep their positions.
  EXPECT_EQ(ohne.back(), "Name=clip");
  a.elternFenster = 0x3a00007;
  const std::vector<std::string> mit = UebergabeArgumente(a);
  // The size check has to stop the test on a mismatch, since std::equal below reads as many
  // elements from the second list as the first one has.
  ASSERT_EQ(mit.size(), ohne.size() + 1);
  EXPECT_TRUE(std::equal(ohne.begin(), ohne.end(), mit.begin()));
  // The window id is passed in decimal: 0x3a00007 becomes "Eltern=60817415".
  EXPECT_EQ(mit.back(), "Eltern=" + std::to_string(0x3a00007));
}

// Two calls directly after each other will normally fall into the same second, so a name built
// from the time to the second would be equal here. A shared name would let one send read the
// answer meant for another.
TEST(DateiSendenUebergabeRegeln, AnswerFilesOfTheSameSecondNeverShareAName) {
  const fs::path a = UebergabeAntwortDatei();
  const fs::path b = UebergabeAntwortDatei();
  EXPECT_NE(a, b);
  EXPECT_EQ(a.parent_path(), platform::privateWorkDir());
  EXPECT_EQ(a.extension(), ".txt");
}

// ---- whole sends with the stand-in as KavroSync ---------------------------

class DateiSendenUebergabeTest : public DateiSendenTest {
 protected:
  void SetUp() override {
    DateiSendenTest::SetUp();
    sync = app / "bin" / "KavroSync";
    ASSERT_TRUE(toolstub::Einrichten(sync, TOOLSTUB_PROGRAMM));
  }

  // KavroSync answers with this text (nothing: it leaves no answer file).
  void antwortet(const std::optional<std::string>& text, std::chrono::milliseconds verzoegerung = 0ms) {
    toolstub::Skript s;
    s.verzoegerung = verzoegerung;
    if (text) {
      // The number gives each answer a source file of its own, also when a test runs several cases
      // on the same fixture object.
      const fs::path quelle = tmp / ("antwort" + std::to_string(++antworten_) + ".txt");
      std::ofstream(quelle, std::ios::binary) << *text;
      // The answer file's name is made up during the send, so the script cannot know it. The
      // target is instead named by the argument that carries it, TimeStamp=.
      s.dateien.push_back({"arg:TimeStamp=", quelle});
    }
    // KavroSync's own connect brings the device's copy of the per-device INI.
    const fs::path fremdIni = tmp / "fremd.ini";
    std::ofstream(fremdIni, std::ios::binary) << "[VomGeraet]\r\nFremd=1\r\n";
    s.dateien.push_back({common::Zustand().iniGeraeteNr->path().string(), fremdIni});
    ASSERT_TRUE(toolstub::SkriptSchreiben(sync, s));
  }

  std::vector<toolstub::Aufruf> aufrufe() const { return toolstub::AufrufeLesen(sync); }

  fs::path sync;

 private:
  int antworten_ = 0;
};

TEST_F(DateiSendenUebergabeTest, ANewerDeviceGetsTheClipThroughKavroSync) {
  online();
  ASSERT_EQ(common::Zustand().oKavro.DevCode, 209);
  // This section number is what the call must carry as IndexIni=3.
  common::Zustand().oKavro.oGeraet.Sektion = 3;
  // The reconnect then leaves the INI files alone, so what the hand-off put
  // back shows.
  common::Zustand().oKavro.GeraetOeffnen = false;
  ASSERT_TRUE(common::Zustand().iniGeraeteNr->writeString("Eigene", "Wert", "bleibt").ok());
  antwortet("ClipSend:OK\r\nSize=77\r\nFrames=250");
  bool modusGesehen = false;
  // The mode is looked at on each pump and kept once seen, because it may already be off again at
  // a later pump or after the send.
  anzeige.beimPumpen = [&] { modusGesehen = modusGesehen || DateiSendenStatus().ClipSendeModus; };

  // A name of 36 characters is too long for the hand-off: 34 characters stay and a "~" marks the
  // cut, which gives 35 in all.
  const std::string name = std::string(36, 'n');
  DateiSendenDaten d = daten(Medien::Get().ps, name, 20);
  ASSERT_EQ(DateiSendenPublic(d), 20) << d.sError << "\n" << logText();
  EXPECT_EQ(d.ErrorCode, E::Gesendet);
  EXPECT_EQ(d.iGroesse, 77) << "the size figure of the answer";
  EXPECT_EQ(d.iFrames, 250) << "the frames of the answer";
  EXPECT_TRUE(modusGesehen);
  EXPECT_EQ(device.fake.formatCount(), 0u) << "the program's own connection sent nothing";

  const std::vector<toolstub::Aufruf> runs = aufrufe();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].ordner, app);
  // The count is asserted before single arguments are picked by index. The answer file's name
  // differs from run to run, so it is taken from the call at index 2 and put into the expected
  // list; "TimeStamp=" is 10 characters long, hence the substr below.
  ASSERT_EQ(runs[0].argumente.size(), 8u);
  const std::string antwortArg = runs[0].argumente[2];
  ASSERT_EQ(antwortArg.rfind("TimeStamp=", 0), 0u);
  const fs::path antwortDatei = antwortArg.substr(10);
  EXPECT_EQ(antwortDatei.parent_path(), platform::privateWorkDir());
  // SubNr carries the format and the sub number in one figure, 1536 + 1 = 1537.
  const std::vector<std::string> erwartet = {
      "SendClip=1", "Schliessen=1", antwortArg, "IndexIni=3", "Pfad=" + Medien::Get().ps.string(), "ClipNr=20",
      "SubNr=" + std::to_string(1536 + 1), "Name=" + std::string(34, 'n') + "~"};
  EXPECT_EQ(runs[0].argumente, erwartet);
  EXPECT_FALSE(fs::exists(antwortDatei)) << "the answer file is deleted";

  const platform::IniFile& ini = *common::Zustand().iniGeraeteNr;
  EXPECT_EQ(ini.readString("Eigene", "Wert"), "bleibt") << "the program's INI text came back";
  EXPECT_FALSE(ini.sectionExists("VomGeraet"));
  EXPECT_NE(std::find(pausen.begin(), pausen.end(), 2000ms), pausen.end()) << "the pause after disconnecting";
  EXPECT_TRUE(SM_Connected()) << "connected again";
  EXPECT_EQ(d.iFreierPlatz, 123456);
  // Each carriage return and each line feed became one blank, so the breaks in the answer show up
  // as two blanks in the log line.
  EXPECT_NE(logText().find("DateiSenden->KavroSync.exe->successful->Nr. f. Ersetzen: 20 Nr.: 20 \"" +
                           Medien::Get().ps.string() + "\" ClipSend:OK  Size=77  Frames=250"),
            std::string::npos)
      << logText();

  common::cDaten eintrag;
  ASSERT_TRUE(eintrag.LadenDatenID(20));
  // The same clip counts 25 frames when it is sent directly, so 250 can only come from the answer
  // and shows that the record takes the reported length.
  EXPECT_EQ(eintrag.Zeit, 250);
  EXPECT_TRUE(common::BildNrImGeraetespeicher(20));
}

TEST_F(DateiSendenUebergabeTest, KavroSyncsFailuresBecomeTheirResultCodes) {
  struct Fall {
    const char* name;
    std::optional<std::string> antwort;
    E code;
    bool abgebrochen;
  };
  const Fall faelle[] = {
      {"device code 255", std::string("Fehler beim Senden von \"x\" ErrorCode=255 (0xFF)"), E::Abgebrochen, true},
      {"cancelled in KavroSync", std::string("Fehler beim Senden von \"x\" Error: 1092 ErrorCode=0 (0x00)"),
       E::Abgebrochen, true},
      {"device code 15", std::string("Fehler beim Senden von \"x\" ErrorCode=15 (0x0F)"), E::Geraetecode15, false},
      {"other device code", std::string("Fehler beim Senden von \"x\" ErrorCode=9 (0x09)"), E::Fehler, false},
      {"no answer file", std::nullopt, E::OhneErgebnis, false},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    // The framework has already run SetUp once and will run TearDown once at the end, so tearing
    // down first and setting up again keeps the calls paired. Each case thus gets fresh tables,
    // paths and log.
    TearDown();
    SetUp();
    online();
    antwortet(f.antwort);
    DateiSendenDaten d = daten(Medien::Get().ps, "Fehlschlag", 21);
    EXPECT_EQ(DateiSendenPublic(d), 0);
    EXPECT_EQ(d.ErrorCode, f.code);
    EXPECT_EQ(d.bAbgebrochen, f.abgebrochen);
    // These answers start directly with the reason, so nothing is cut off and the error text
    // equals the answer word for word. Without an answer file the fixed text stands in.
    EXPECT_EQ(d.sError, f.antwort ? *f.antwort : std::string(kUebergabeOhneErgebnis));
    EXPECT_NE(logText().find("Error while DateiSenden->KavroSync.exe->21 \""), std::string::npos) << logText();
    EXPECT_TRUE(SM_Connected());
    EXPECT_EQ(eintraege(), 0u);
    EXPECT_FALSE(common::BildNrImGeraetespeicher(21));
    // The transfer window shows no number of a send that failed (its next
    // row, a device update, must not show this one).
    EXPECT_EQ(DateiSendenStatus().SendeNrAnzeige, 0);
  }
}

TEST_F(DateiSendenUebergabeTest, ADeviceTimeoutDeletesTheHalfSentFormat) {
  online();
  // What KavroSync's broken transfer left on the device.
  fakecoder::FakeFormat halb;
  halb.type = 14;
  halb.number = 22;
  halb.sub = 1537;
  halb.name = "halb";
  halb.data = fakecoder::Bytes(1000, 0x47);
  device.fake.putFormat(halb);
  antwortet("Fehler beim Senden von \"x\" Timeout ErrorCode=143 (0x8F)");

  DateiSendenDaten d = daten(Medien::Get().ps, "Halb", 22);
  EXPECT_EQ(DateiSendenPublic(d), 0);
  EXPECT_EQ(d.ErrorCode, E::Zeitueberschreitung) << d.sError;
  EXPECT_TRUE(SM_Connected()) << "the plain reconnect after a timeout";
  // Exactly two pauses of one second are expected, so an additional wait on the timeout path fails
  // here as well.
  EXPECT_EQ(std::count(pausen.begin(), pausen.end(), 1000ms), 2) << "after KavroSync ended, before reconnecting";
  EXPECT_FALSE(device.fake.format(14, 22)) << "the half-sent format is gone";
  EXPECT_FALSE(common::BildNrImGeraetespeicher(22));
  EXPECT_EQ(eintraege(), 0u);
}

TEST_F(DateiSendenUebergabeTest, CancelEndsAStuckKavroSync) {
  online();
  antwortet("ClipSend:OK\r\nSize=1\r\nFrames=1", 60s);
  int pid = 0;
  // The cancel is given once, at the first pump that sees a process id above 0. Earlier there is
  // no child to end, and the stored id is needed after the send, when the status has been reset to
  // 0.
  anzeige.beimPumpen = [&] {
    const int laufend = DateiSendenStatus().UebergabeProzessId.load();
    if (pid != 0 || laufend <= 0) return;
    pid = laufend;
    DateiSendenStatus().Abbrechen();
  };
  DateiSendenDaten d = daten(Medien::Get().ps, "Haengt", 23);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(DateiSendenPublic(d), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 30s) << "KavroSync did not run to its end";
  // This has to hold before the next check: kill with process id 0 would address the test's own
  // process group and succeed.
  ASSERT_GT(pid, 0);
  // Signal 0 sends nothing and only asks whether the process exists. A child that ended but was
  // not waited for would still count as existing, so this also shows that it was collected.
  EXPECT_NE(::kill(pid, 0), 0) << "no KavroSync child is left";
  EXPECT_EQ(d.ErrorCode, E::Abgebrochen);
  EXPECT_EQ(d.sError, Text(955));
  EXPECT_TRUE(d.bAbgebrochen);
  EXPECT_FALSE(DateiSendenStatus().DateiSendenAbbruch) << "cleared for the next send";
  EXPECT_EQ(DateiSendenStatus().UebergabeProzessId.load(), 0);
  EXPECT_TRUE(SM_Connected());
  EXPECT_EQ(eintraege(), 0u);
}

TEST_F(DateiSendenUebergabeTest, OlderDevicesAndDevicesWithoutKavroSyncSendDirectly) {
  struct Fall {
    const char* name;
    std::int32_t devCode;
    bool mitSync;
  };
  for (const Fall& f : {Fall{"device code 12", 12, true}, Fall{"no KavroSync", 209, false}}) {
    SCOPED_TRACE(f.name);
    TearDown();
    SetUp();
    online();
    // The session is opened as a 209 and the code is changed afterwards, so the two cases differ
    // from a hand-off in just one condition each.
    common::Zustand().oKavro.DevCode = f.devCode;
    if (!f.mitSync) fs::remove(sync);
    antwortet("ClipSend:OK\r\nSize=1\r\nFrames=1");
    DateiSendenDaten d = daten(Medien::Get().ps, "Direkt", 24);
    ASSERT_EQ(DateiSendenPublic(d), 24) << d.sError;
    EXPECT_TRUE(aufrufe().empty());
    EXPECT_TRUE(device.fake.format(14, 24)) << "sent over the own connection";
    // The script promised 1 frame, so 25 shows that the length came from the direct send and not
    // from an answer.
    EXPECT_EQ(d.iFrames, 25);
  }
}

TEST_F(DateiSendenUebergabeTest, TheBuiltKavroSyncSendsTheClipToTheDevice) {
  online();
  fs::remove(sync);
  fs::create_symlink(KAVROSYNC_PROGRAMM, sync);
  // The device list names the fake, as section 3.
  common::Zustand().oKavro.oGeraet.Sektion = 3;
  std::ofstream(tmp / "Data" / "KavroDeck.ini", std::ios::binary)
      << "[Geraet3]\r\nNr=4711\r\nName=Studio\r\nIPAuto=0\r\nIP=" << device.fake.address() << "\r\nTimeOut=10\r\n";
  const char* alt = std::getenv("QT_QPA_PLATFORM");
  // The value is copied, since the pointer from getenv may no longer be valid after setenv.
  const std::optional<std::string> plattform = alt ? std::optional<std::string>(alt) : std::nullopt;
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);

  DateiSendenDaten d = daten(Medien::Get().ps, "Von KavroSync", 28);
  const std::int32_t id = DateiSendenPublic(d);
  // The platform setting is put back before the first ASSERT, which could leave the test early and
  // hand the changed environment on to later tests.
  if (plattform)
    ::setenv("QT_QPA_PLATFORM", plattform->c_str(), 1);
  else
    ::unsetenv("QT_QPA_PLATFORM");
  ASSERT_EQ(id, 28) << d.sError << "\n" << logText();
  EXPECT_EQ(d.ErrorCode, E::Gesendet);
  const auto format = device.fake.format(14, 28);
  ASSERT_TRUE(format);
  EXPECT_EQ(format->name, "Von KavroSync");
  EXPECT_EQ(format->sub, 1536 + 1);
  EXPECT_EQ(d.iFrames, 25) << "the clip length KavroSync reported";
  EXPECT_GT(d.iGroesse, 0);
  EXPECT_TRUE(SM_Connected());
}

// ---- replacing an item while the device may play it ------------------------

class DateiSendenErsetzenTest : public DateiSendenTest {
 protected:
  // The base takes the device configuration in its constructor, so the changed copy has to be
  // built inside the initialiser. renumberReplaces is switched on because the cases that renumber
  // at once move the new format onto number 30, which the fake already knows.
  DateiSendenErsetzenTest() : DateiSendenTest([] {
                                FakeConfig c = geraet209();
                                c.renumberReplaces = true;
                                return c;
                              }()) {}

  // Item 30 (a 10 s video) as the catalogue, the device list and the device
  // know it; item 20 a 60 s video.
  void ersetzbar() {
    online();
    // Replacing through a temporary number needs a device that can renumber, so the setup stops if
    // the fake's firmware is older than that.
    ASSERT_GE(common::Zustand().oKavro.Firmware, common::FirmwareVersion().FwReNr);
    // The lengths are in frames at 25 per second: 250 are 10 s and 1500 are 60 s. The catalogue
    // keeps format 1536 and sub number 1 apart, while the device format holds their sum, 1537.
    for (auto [nr, zeit] : {std::pair{30, 250}, std::pair{20, 1500}}) {
      common::cDaten alt;
      alt.Neu = true;
      alt.DatenID = nr;
      alt.BildNr = std::to_string(nr);
      alt.Name = "Alt" + std::to_string(nr);
      alt.Video = true;
      alt.Zeit = zeit;
      alt.Format = 1536;
      alt.SubNr = 1;
      alt.Speichern();
      fakecoder::FakeFormat f;
      f.type = 14;
      f.number = static_cast<std::uint32_t>(nr);
      f.sub = 1537;
      f.name = alt.Name;
      f.frames = static_cast<std::uint32_t>(zeit);
      f.data = fakecoder::Bytes(2048, 0x47);
      device.fake.putFormat(f);
    }
    // The device list is fetched after both formats are on the fake; fetched earlier, it would not
    // know items 20 and 30.
    ASSERT_TRUE(GeraetespeicherHolen());
    ASSERT_TRUE(common::BildNrImGeraetespeicher(30));
  }
};

// Player 1 runs `laeuft` (state 1; 4 stands by), `sekunden` seconds into it.
fakecoder::Bytes Spielt(std::uint16_t laeuft, int sekunden, std::uint16_t zustand = 1) {
  devicelink::RPlayStatus s;
  s.DatenID = laeuft;
  s.Status = zustand;
  // The seconds are packed as two decimal digits, the tens in the upper four bits: 55 becomes 0x55
  // and 5 becomes 0x05. The argument must stay below 100.
  s.Laufzeit[0] = static_cast<std::uint8_t>((sekunden / 10) << 4 | sekunden % 10);
  return devicelink::writePlayStatus(s);
}

TEST_F(DateiSendenErsetzenTest, AnItemThatPlaysOrIsAboutToKeepsItsNumberUntilLater) {
  constexpr std::uint8_t kWarteschlange = 14 + 128;
  struct Fall {
    const char* name;
    fakecoder::Bytes status;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> warteschlange;
    bool zurueckgestellt;
    std::int32_t sekunden;
  };
  // The seconds left are the item's length minus the time played: 10 - 5 = 5 for item 30, and 60 -
  // 55 = 5 or 60 - 30 = 30 for item 20. A queue word holds the item number in its lower 16 bits.
  // An entry of zeros is passed over, yet a different item in front, such as 21, means that 30 is
  // not next.
  const Fall faelle[] = {
      {"30 plays with 5 s left", Spielt(30, 5), {}, true, 5},
      {"30 follows 20, which has 5 s left", Spielt(20, 55), {{0, 0}, {(1u << 16) | 30u, 0}}, true, 5},
      {"30 follows 20 in the second word", Spielt(20, 55), {{0, (1u << 16) | 30u}}, true, 5},
      {"20 has 5 s left, another item follows", Spielt(20, 55), {{(1u << 16) | 21u, 0}, {(1u << 16) | 30u, 0}}, false, 0},
      {"20 has 30 s left", Spielt(20, 30), {{(1u << 16) | 30u, 0}}, false, 0},
      {"the player stands by on 30", Spielt(30, 5, 4), {}, false, 0},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    TearDown();
    SetUp();
    ersetzbar();
    device.fake.setPlayStatus({f.status});
    device.fake.setQueue(kWarteschlange, f.warteschlange);

    // The fake keeps its memory from case to case.
    auto temporaere = [&] {
      const auto alle = device.fake.formats();
      return std::count_if(alle.begin(), alle.end(), [](const auto& f) { return f.number >= 8000; });
    };
    // Postponed cases leave their temporary formats on the fake, so the counts are compared with
    // those from before the send instead of with fixed numbers.
    const auto temporaereVorher = temporaere();
    const std::size_t umbenennungenVorher = device.fake.requests('w');

    DateiSendenDaten d = daten(Medien::Get().ps, "Neu", 30);
    d.bErsetzen = true;
    const std::int32_t id = DateiSendenPublic(d);
    ASSERT_EQ(d.ErrorCode, E::Gesendet) << d.sError << "\n" << logText();
    EXPECT_EQ(d.bZurueckgestellt, f.zurueckgestellt);
    EXPECT_EQ(d.iSekunden, f.sekunden);
    // The old version has sub number 1, so the new one gets 2, whether it is renumbered now or
    // later. On the device that is 1536 + 2 = 1538.
    EXPECT_EQ(d.iSubNr, 2);
    common::cDaten neu;
    if (f.zurueckgestellt) {
      // Out under a temporary number, recorded there with its final number.
      EXPECT_GE(id, ErsteTemporaereNr);
      // The call resets the caller's replace flag when it postpones, and the returned id is the
      // temporary number, not 30. The record under that id keeps "30" as its BildNr, which tells
      // where the item belongs.
      EXPECT_FALSE(d.bErsetzen);
      EXPECT_TRUE(common::Zustand().oKavro.TemporaereNummernOffen);
      EXPECT_EQ(device.fake.requests('w'), umbenennungenVorher);
      EXPECT_EQ(temporaere(), temporaereVorher + 1);
      const auto temporaer = device.fake.format(14, static_cast<std::uint32_t>(id));
      ASSERT_TRUE(temporaer);
      EXPECT_EQ(temporaer->sub, 1536 + 2);
      EXPECT_EQ(device.fake.format(14, 30)->name, "Alt30") << "the playing version stays";
      ASSERT_TRUE(neu.LadenDatenID(id));
      EXPECT_EQ(neu.BildNr, "30");
      EXPECT_EQ(neu.Name, "Neu");
      common::cDaten alt;
      ASSERT_TRUE(alt.LadenDatenID(30));
      EXPECT_EQ(alt.Name, "Alt30");
      EXPECT_FALSE(common::BildNrImGeraetespeicher(id));
    } else {
      // Renumbered at once: the new version is item 30.
      EXPECT_EQ(id, 30);
      EXPECT_EQ(device.fake.requests('w'), umbenennungenVorher + 1);
      const auto format = device.fake.format(14, 30);
      ASSERT_TRUE(format);
      EXPECT_EQ(format->name, "Neu");
      EXPECT_EQ(format->sub, 1536 + 2);
      EXPECT_EQ(temporaere(), temporaereVorher) << "no temporary format is left";
      ASSERT_TRUE(neu.LadenDatenID(30));
      EXPECT_EQ(neu.Name, "Neu");
      EXPECT_EQ(neu.SubNr, 2);
      EXPECT_FALSE(common::Zustand().oKavro.TemporaereNummernOffen);
    }
  }
}

TEST_F(DateiSendenErsetzenTest, ALargeStandardPictureOnOldFirmwareIsRefusedAndDeleted) {
  ersetzbar();
  ASSERT_LE(common::Zustand().oKavro.Firmware, common::FirmwareVersion().FwStandardbildGross);
  common::Zustand().Player.resize(1);
  common::Zustand().Player[0].Standardbild = 30;
  // Item 20 has just started and has its full 60 s left, so the replacement is not postponed and
  // the size rule alone decides.
  device.fake.setPlayStatus({Spielt(20, 0)});
  // Stills as transport streams: a test picture (about 30 KB) and a noise
  // picture far above 130 KB.
  struct Fall {
    const char* name;
    const char* quelle;
    bool angenommen;
  };
  // The refused picture has to come first: it must leave "Alt30" in place, and the accepted one
  // replaces that item afterwards.
  for (const Fall& f : {Fall{"noise", "nullsrc=s=720x576,geq=random(1)*255:128:128", false},
                        Fall{"test picture", "testsrc=size=720x576", true}}) {
    SCOPED_TRACE(f.name);
    const fs::path bild = tmp / (std::string(f.name) + ".ts");
    ASSERT_TRUE(devicelink::test::ffmpeg(
        {"-f", "lavfi", "-i", f.quelle, "-frames:v", "1", "-c:v", "mpeg2video", "-q:v", "2", "-f", "mpegts"}, bild));
    DateiSendenDaten d = daten(bild, "Standard", 30);
    d.bErsetzen = true;
    d.bGrafik = true;
    const std::int32_t id = DateiSendenPublic(d);
    if (f.angenommen) {
      EXPECT_EQ(id, 30) << d.sError;
      EXPECT_EQ(d.ErrorCode, E::Gesendet);
      continue;
    }
    EXPECT_EQ(id, 0);
    EXPECT_EQ(d.ErrorCode, E::Fehler);
    EXPECT_EQ(d.sError, Text(162));
    // The two formats are items 20 and 30 from the setup.
    EXPECT_EQ(device.fake.formatCount(), 2u) << "the sent picture was deleted again";
    EXPECT_GE(d.iGroesse, 131) << "the device's size figure";
    EXPECT_EQ(device.fake.format(14, 30)->name, "Alt30");
    common::cDaten alt;
    ASSERT_TRUE(alt.LadenDatenID(30));
    EXPECT_EQ(alt.Name, "Alt30");
  }
}

// ---- the archive copy, its tag and the large thumbnail ---------------------

class DateiSendenArchivTest : public DateiSendenTest {
 protected:
  void SetUp() override {
    DateiSendenTest::SetUp();
    archiv = tmp / "Archiv";
    fs::create_directories(archiv / "Data");
    common::Zustand().pfad.Duplikat = archiv.string();
    common::Zustand().pfad.Duplikat_Data = (archiv / "Data").string();
  }

  // What the thumbnail step leaves in the work folder before a send.
  void kleinesThumbnail() {
    ASSERT_TRUE(devicelink::test::ffmpeg({"-f", "lavfi", "-i", "color=c=red:s=32x18", "-frames:v", "1"},
                                         platform::privateWorkDir() / "Thumb.jpg"));
  }

  std::vector<fs::path> teilDateien() const {
    // A copy in progress carries the extension .part, so an entry found here after a send is a
    // copy that was neither finished nor removed.
    std::vector<fs::path> teile;
    for (const auto& e : fs::directory_iterator(archiv))
      if (e.path().extension() == ".part") teile.push_back(e.path());
    return teile;
  }

  fs::path archiv;
};

TEST_F(DateiSendenArchivTest, TheArchiveGetsATaggedCopyAndTheRecordItsLargeThumbnail) {
  online();
  kleinesThumbnail();
  std::string ziel;
  std::int64_t groesse = 0;
  // Target and size are taken at the first pump during the copy and then kept, because they are
  // looked at after the send, when the copy is over. Were no pump to happen during the copy, the
  // target would stay empty and the test would fail.
  anzeige.beimPumpen = [&] {
    if (!DateiSendenStatus().ArchivKopieLaeuft || !ziel.empty()) return;
    ziel = DateiSendenStatus().ArchivKopieZiel();
    groesse = DateiSendenStatus().ArchivKopieGroesse;
  };
  DateiSendenDaten d = daten(Medien::Get().ps, "Archiviert", 25);
  d.bImage = true;
  ASSERT_EQ(DateiSendenPublic(d), 25) << d.sError << "\n" << logText();

  // The file is named after the item number, filled up to four digits: 25 becomes 0025.mpg.
  const fs::path kopie = archiv / "0025.mpg";
  ASSERT_TRUE(fs::exists(kopie));
  EXPECT_EQ(fs::path(ziel), archiv / "0025.mpg.part") << "the window is shown the growing file";
  EXPECT_EQ(groesse, static_cast<std::int64_t>(fs::file_size(Medien::Get().ps)));
  EXPECT_TRUE(teilDateien().empty());
  EXPECT_FALSE(DateiSendenStatus().ArchivKopieLaeuft);
  // The lower bits of 1536 are zero, so 1536 | 1 is the same 1537 that the device gets as sub
  // number.
  EXPECT_EQ(common::KonverterZahlHolen(app, kopie, common::KonverterTag), 1536 | 1) << "format and sub number";

  const std::string geaendert = common::Zustand().iniGeraeteNr->readString("KavroDeck", "ArchivGeändert");
  EXPECT_EQ(geaendert.size(), 15u) << geaendert;
  // Both INI files must carry the same stamp, so that the device's view of the archive and the
  // archive itself can be compared.
  EXPECT_EQ(platform::IniFile(archiv / "Data" / "Archiv.ini").readString("Archiv", "ArchivGeändert"), geaendert);

  common::cDaten eintrag;
  ASSERT_TRUE(eintrag.LadenDatenID(25));
  EXPECT_FALSE(eintrag.Blind) << "the archive copy exists";
  EXPECT_EQ(eintraege(), 1u) << "saved twice, one row";
  EXPECT_EQ(form->dSetThumbs().recordCount(), 1u);
  EXPECT_EQ(form->dSetThumbsBig().recordCount(), 1u) << "the large thumbnail";
  const QImage gross(QString::fromStdString((platform::privateWorkDir() / "ThumbBig.jpg").string()));
  EXPECT_EQ(gross.height(), 350);
  EXPECT_TRUE(common::BildNrImArchiv(25));
}

TEST_F(DateiSendenArchivTest, AFailedCopyLeavesNeitherACopyNorAPartFile) {
  online();
  // A folder in the copy's place: the rename cannot put the file there.
  fs::create_directories(archiv / "0027.mpg" / "belegt");
  DateiSendenDaten d = daten(Medien::Get().ps, "Blind", 27);
  ASSERT_EQ(DateiSendenPublic(d), 27) << d.sError;
  EXPECT_TRUE(teilDateien().empty());
  // The blocking folder still has this name, so the test asks for a regular file instead of mere
  // existence.
  EXPECT_FALSE(fs::is_regular_file(archiv / "0027.mpg"));
  common::cDaten eintrag;
  ASSERT_TRUE(eintrag.LadenDatenID(27));
  EXPECT_TRUE(eintrag.Blind) << "no archive copy";
  EXPECT_TRUE(common::Zustand().iniGeraeteNr->readString("KavroDeck", "ArchivGeändert").empty());
  EXPECT_NE(logText().find("archive copy"), std::string::npos) << logText();
}

TEST_F(DateiSendenArchivTest, ArchiveModeRecordsTheFileWithoutAnyDeviceStep) {
  common::KavroZustand& z = common::Zustand();
  // There is no online() in this test. With this flag set the send has to manage without a device,
  // and the journal check below would show any request.
  z.oKavro.RedundanzVerbindung = true;
  z.oKavro.PlayerTyp = TPlayerTyp::P_MPEG2;
  kleinesThumbnail();
  DateiSendenDaten d = daten(Medien::Get().ps, "Redundanz", 26);
  // No device step can supply format and sub number here, so the caller sets them, and they must
  // reach the record unchanged.
  d.iFormat = 1536;
  d.iSubNr = 3;
  d.bImage = true;
  ASSERT_EQ(DateiSendenPublic(d), 26) << d.sError << "\n" << logText();
  EXPECT_EQ(d.ErrorCode, E::Gesendet);
  EXPECT_EQ(d.iFrameRateCode, 25) << "rate code 0 becomes 25";
  EXPECT_EQ(d.iSubNr, 3) << "the caller's sub number";
  EXPECT_EQ(d.iFrames, 25);
  EXPECT_EQ(device.fake.journal().size(), 0u) << "no device step";
  EXPECT_FALSE(fs::exists(archiv / "0026.mpg")) << "no archive copy in archive mode";
  common::cDaten eintrag;
  ASSERT_TRUE(eintrag.LadenDatenID(26));
  EXPECT_EQ(eintrag.SubNr, 3);
  EXPECT_EQ(eintrag.Format, 1536);
  EXPECT_EQ(eintrag.Zeit, 25);
  EXPECT_EQ(form->dSetThumbsBig().recordCount(), 0u) << "no large thumbnail in archive mode";
  EXPECT_TRUE(common::BildNrImGeraetespeicher(26));
}

}  // namespace
}  // namespace kavro::exchange::test
