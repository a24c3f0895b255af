// Whole content sends against the fake play-out device over loopback: clips
// made once by ffmpeg, a temporary installation with the real KavroConv and
// KavroMux of the build in App/bin, and the pauses of the send recorded
// instead of waited.
#pragma once

#include "SitzungsFixture.h"

#include "common/DataSets.h"
#include "common/DateiFunktionen.h"
#include "common/Log.h"
#include "common/Tabellen.h"
#include "devicelink/MediaTools.h"
#include "exchange/DateiSenden.h"
#include "exchange/PlanZustand.h"
#include "platform/Files.h"
#include "support/TabellenImSpeicher.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <future>
#include <optional>

namespace kavro::exchange::test {

namespace fs = std::filesystem;
using common::TPlayerTyp;

// Clips shared by the sends of a test program, made once by ffmpeg.
class Medien {
 public:
  // The function-local static is built on the first call and lives to the end of the process, so
  // the ffmpeg runs happen once and only if a test asks for a clip.
  static const Medien& Get() {
    static Medien m;
    return m;
  }
  fs::path ps, h264, mp3;
  bool gemacht = false;

 private:
  Medien() {
    // The process ID keeps test programs that run at the same time in separate folders.
    ordner_ = fs::temp_directory_path() / ("kavro_contentsend_" + std::to_string(::getpid()));
    fs::create_directories(ordner_);
    ps = ordner_ / "clip.mpg";
    h264 = ordner_ / "clip.ts";
    mp3 = ordner_ / "ton.mp3";
    // One second at 25 frames per second makes both video clips 25 frames long, the number the
    // sends check in iFrames and Zeit.
    const std::vector<std::string> quelle = {"-f", "lavfi", "-i", "testsrc=size=720x576:rate=25", "-f", "lavfi", "-i",
                                             "sine=frequency=440:sample_rate=48000", "-t", "1", "-g", "12"};
    auto mit = [&](std::vector<std::string> mehr) {
      std::vector<std::string> a = quelle;
      a.insert(a.end(), mehr.begin(), mehr.end());
      return a;
    };
    // The two video encodes run in parallel while the calling thread makes the sound file. The
    // lambdas capture locals by reference, so both must finish before the constructor returns.
    auto a = std::async(std::launch::async, [&] {
      return devicelink::test::ffmpeg(
          mit({"-c:v", "mpeg2video", "-b:v", "3M", "-aspect", "4:3", "-c:a", "mp2", "-b:a", "192k", "-f", "vob"}), ps);
    });
    auto b = std::async(std::launch::async, [&] {
      return devicelink::test::ffmpeg(mit({"-c:v", "libx264", "-aspect", "16:9", "-c:a", "mp2", "-f", "mpegts"}), h264);
    });
    const bool c = devicelink::test::ffmpeg(
        {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000", "-t", "1", "-c:a", "libmp3lame"}, mp3);
    // The single & evaluates both get() calls even if the first encode failed; && would skip the
    // second result.
    gemacht = a.get() & b.get() & c;
  }
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  ~Medien() {
    std::error_code ec;
    fs::remove_all(ordner_, ec);
  }
  fs::path ordner_;
};

// A label whose pump runs what a test puts in (the window's cancel ...).
class TestAnzeige : public SitzungsAnzeige {
 public:
  std::function<void()> beimPumpen;
  void pump() override {
    if (beimPumpen) beimPumpen();
  }
};

class DateiSendenTest : public SitzungsTest {
 protected:
  explicit DateiSendenTest(FakeConfig c = geraet209()) : SitzungsTest(std::move(c)) {}

  void SetUp() override {
    SitzungsTest::SetUp();
    ASSERT_TRUE(Medien::Get().gemacht);
    const char* alt = std::getenv("TMPDIR");
    // The value is copied before setenv, which may invalidate the pointer from getenv. The
    // optional tells an unset variable from an empty one, so TearDown can restore either state.
    tmpAlt_ = alt ? std::optional<std::string>(alt) : std::nullopt;
    fs::create_directories(tmp / "tmp");
    ::setenv("TMPDIR", (tmp / "tmp").c_str(), 1);

    common::KavroZustand& z = common::Zustand();
    app = tmp / "App";
    fs::create_directories(app / "bin");
    z.pfad.App = app.string();
    echt("KavroConv", KAVROCONV_PROGRAMM);
    echt("KavroMux", KAVROMUX_PROGRAMM);
    common::LogKontextSetzen({tmp / "Data", "1.0.0.0", "host_user", [] { return 4711; }});
    form = std::make_unique<common::TDataSets>(tmp / "Data");
    testsupport::TabellenImSpeicher(*form);
    common::DatenFormSetzen(form.get());
    z.iniGeraeteNr = std::make_shared<platform::IniFile>(tmp / "Data" / "4711.ini");
    Plan().reset();
    DateiSendenStatus().Zuruecksetzen();
    // The three hooks are the pause, the query for free disk space and the answer about the audio
    // option. Only the pause is replaced here; it notes its length in pausen and returns at once.
    DateiSendenUmgebungSetzen({[this](std::chrono::milliseconds ms) { pausen.push_back(ms); }, {}, {}});
    device.fake.putFile("4711.ini", bytes("[SendeplanAktuell]\r\nUhrzeit=-1\r\n"));
  }

  // Global state that refers to this fixture, such as the pause hook with its captured this and
  // the raw pointer to form, is cleared before the fixture's members go away.
  void TearDown() override {
    DateiSendenUmgebungSetzen({});
    DateiSendenStatus().Zuruecksetzen();
    common::DatenFormSetzen(nullptr);
    common::LogKontextSetzen({});
    Plan().reset();
    SitzungsTest::TearDown();
    if (tmpAlt_)
      ::setenv("TMPDIR", tmpAlt_->c_str(), 1);
    else
      ::unsetenv("TMPDIR");
  }

  void echt(const std::string& name, const fs::path& ziel) {
    fs::remove(app / "bin" / name);
    fs::create_symlink(ziel, app / "bin" / name);
  }

  // Connected to the fake as the program connects; the player as given.
  void online(TPlayerTyp typ = TPlayerTyp::P_MPEG2) {
    // A failed ASSERT in here returns from this helper only, so the calling test still goes on to
    // its next statement.
    common::Zustand().oKavro.GeraetOeffnen = true;
    ASSERT_TRUE(VerbindenPublic(true, false));
    ASSERT_EQ(common::Zustand().oKavro.ControlerArt, 14);
    ASSERT_TRUE(SM_Connected());
    // As after the plan was opened: later connects are reconnects.
    common::Zustand().oKavro.ErstverbindungHergestellt = true;
    common::Zustand().oKavro.PlayerTyp = typ;
  }

  // A number of 0 lets the send pick the next free clip number. The result points at the fixture's
  // label, so it must not be used after the fixture is gone.
  DateiSendenDaten daten(const fs::path& datei, const std::string& name, std::int32_t nummer = 0) {
    DateiSendenDaten d;
    d.strDatei = datei.string();
    d.sName = name;
    d.iNummer = nummer;
    d.oMessage = &anzeige;
    return d;
  }

  std::string logText() const { return common::DateiLesen(tmp / "Data" / "Log.txt"); }
  std::size_t eintraege() const { return form->dSetDaten().recordCount(); }

  fs::path app;
  // Owned here, while the common code gets only the raw pointer through DatenFormSetzen.
  std::unique_ptr<common::TDataSets> form;
  TestAnzeige anzeige;

 private:
  std::optional<std::string> tmpAlt_;
};

}  // namespace kavro::exchange::test
