// The length a stream announces, through the programs as the planning program
// uses them: ffmpeg makes the source (an mp3 of 5 minutes, 20 s of 720p50 and
// 20 s of 25p as the reference), KavroMux makes the player's stream, and
// KavroSync's clip send brings it to the simulated device under the content
// number word the planning program gives it (format and frame-rate code of
// what KavroMux printed). The answer's "Frames=", read at the word's rate as
// the planning program reads it, is the source's length; the device holds that
// count with the word, and started at once it plays the clip to its end and
// then stands by: 300 s and 20 s, not the count at 25 a second. The device's
// clock is moved, so the play-through costs no waiting. One clip a part.
#include "common/Inhaltsnummer.h"
#include "common/ZahlenTexte.h"
#include "devicelink/MediaTools.h"
#include "devicelink/TempDir.h"
#include "platform/Process.h"
#include "support/TestFrist.h"
#include "support/fakecoder/FakeCoder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kavro::clipkette {
namespace {

namespace fs = std::filesystem;
using devicelink::test::TempDir;
using namespace std::chrono;

const milliseconds kFrist = testsupport::Frist(seconds(240));

std::string lies(const fs::path& datei) {
    std::ifstream in(datei, std::ios::binary);
    std::ostringstream alles;
    alles << in.rdbuf();
    return alles.str();
}

platform::ProcessResult starte(const fs::path& programm, const std::vector<std::string>& args, const fs::path& ordner,
                               std::vector<std::string> umgebung = {}) {
    platform::RunOptions opt;
    opt.workDir = ordner;
    opt.timeout = kFrist;
    umgebung.push_back("QT_QPA_PLATFORM=offscreen");
    opt.extraEnv = umgebung;
    auto r = platform::runProcess(programm, args, opt);
    EXPECT_TRUE(r.ok()) << programm;
    if (!r.ok()) return {};
    EXPECT_FALSE(r->timedOut) << programm;
    return *r;
}

struct Fall {
    const char* name;
    std::vector<std::string> quelle;  // ffmpeg's arguments making the source
    const char* endung;
    int sekunden;                     // what the source plays
};

const std::vector<std::string> kH264 = {"-c:v", "libx264", "-preset", "ultrafast", "-b:v", "1M", "-pix_fmt", "yuv420p"};

std::vector<std::string> video(const char* groesse, int rate, int sekunden) {
    std::vector<std::string> a = {"-f", "lavfi", "-i",
                                  std::string("testsrc2=size=") + groesse + ":rate=" + std::to_string(rate), "-f", "lavfi",
                                  "-i", "sine=frequency=440:sample_rate=48000", "-t", std::to_string(sekunden)};
    a.insert(a.end(), kH264.begin(), kH264.end());
    a.insert(a.end(), {"-g", std::to_string(rate), "-c:a", "mp2", "-f", "mpegts"});
    return a;
}

const Fall kFaelle[] = {
    {"Mp3FuenfMinuten",
     {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100", "-t", "300", "-c:a", "libmp3lame", "-b:a", "64k"},
     "mp3", 300},
    {"Hd720p50", video("1280x720", 50, 20), "ts", 20},
    {"Pal25p", video("720x576", 25, 20), "ts", 20},
};

class AngesagteLaenge : public ::testing::TestWithParam<Fall> {
protected:
    TempDir tmp_;
};

TEST_P(AngesagteLaenge, DasGeraetSpieltDenClipBisZuSeinemEnde) {
    const Fall& fall = GetParam();
    const fs::path quelle = tmp_ / (std::string("quelle.") + fall.endung);
    ASSERT_TRUE(devicelink::test::ffmpeg(fall.quelle, quelle));

    // KavroMux as the planning program starts it for an H.264 player.
    const fs::path clip = tmp_ / "clip.ts";
    const auto mux = starte(KAVROMUX_PROGRAMM, {quelle.string(), "-l", (tmp_ / "mux.log").string(), "-o", clip.string()},
                            tmp_.path());
    ASSERT_EQ(mux.exitCode, 0) << mux.err;

    // What the planning program makes of the output: its frames, their rate
    // and the content number word the clip goes under (sub number 1).
    const bool ton = std::string(fall.endung) == "mp3";
    std::int64_t frames = 0;
    std::int32_t wort = 1;
    if (ton) {
        std::string dauer = mux.out;
        while (!dauer.empty() && (dauer.back() == '\n' || dauer.back() == '\r')) dauer.pop_back();
        frames = common::DauerInAudioFrames(dauer).value_or(0);
        wort |= common::FormatAudioMp2 | common::FramerateKodieren(41.67);
    } else {
        frames = static_cast<std::int64_t>(common::ZahlNachText(mux.out, "frames="));
        wort |= 2048 | common::FramerateKodieren(common::ZahlNachText(mux.out, "fps="));
    }
    ASSERT_GT(frames, 0) << mux.out;
    const double rate = common::FramerateAusCode(common::BildNrZerlegen(wort).FrameRateCode);
    EXPECT_NEAR(frames / rate, fall.sekunden, 0.05) << mux.out;

    // KavroSync's clip send to the simulated device.
    fakecoder::FakeCoder fake(fakecoder::simulatedDevice());
    ASSERT_TRUE(fake.start());
    const fs::path inst = tmp_ / "inst";
    fs::create_directories(inst / "App" / "bin");
    fs::create_directories(inst / "Data");
    fs::create_symlink(KAVROSYNC_PROGRAMM, inst / "App" / "bin" / "KavroSync");
    std::ofstream(inst / "Data" / "KavroDeck.ini", std::ios::binary)
        << "[Geraet1]\r\nNr=4711\r\nName=Studio\r\nIPAuto=0\r\nIP=127.0.0.1:" << fake.udpPort()
        << "\r\nTimeOut=" << testsupport::GeraeteTimeOut() << "\r\n";
    const fs::path run = tmp_ / "run";
    fs::create_directories(run);
    ::chmod(run.c_str(), 0700);
    const fs::path antwort = tmp_ / "antwort.txt";
    const auto sync = starte(inst / "App" / "bin" / "KavroSync",
                             {"SendClip=1", "Schliessen=1", "TimeStamp=" + antwort.string(), "IndexIni=1",
                              "Pfad=" + clip.string(), "ClipNr=17", "SubNr=" + std::to_string(wort), "Name=Laenge"},
                             inst / "App", {"XDG_RUNTIME_DIR=" + run.string()});
    const std::string text = lies(antwort);
    EXPECT_EQ(sync.exitCode, 0) << sync.err << text;
    ASSERT_NE(text.find("ClipSend:OK"), std::string::npos) << text;
    // The answer counts what the planning program counted, in the same unit.
    const double gemeldet = common::ZahlNachText(text, "Frames=");
    EXPECT_EQ(gemeldet, static_cast<double>(frames)) << text;
    EXPECT_NEAR(gemeldet / rate, fall.sekunden, 0.05) << text;

    const auto f = fake.format(14, 17);
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->frames, static_cast<std::uint32_t>(frames));
    EXPECT_EQ(f->sub, static_cast<std::uint16_t>(wort));

    // Started at once, it plays to its end and no further.
    fake.setClockOffset(seconds{0});
    ASSERT_TRUE(fake.loadScriptFromOther(0, "#INSTANT /N /U0\r\n17\r\n#END\r\n"));
    fake.setClockOffset(seconds{fall.sekunden - 2});
    const fakecoder::PlayerNow kurzVorEnde = fake.playerNow(0);
    EXPECT_EQ(kurzVorEnde.item, 17u);
    EXPECT_NEAR(static_cast<double>(kurzVorEnde.elapsedSeconds), fall.sekunden - 2, 1.0);
    fake.setClockOffset(seconds{fall.sekunden + 2});
    const fakecoder::PlayerNow danach = fake.playerNow(0);
    EXPECT_EQ(danach.state, fakecoder::PlayerNow::kStandBy) << "still playing item " << danach.item << " at "
                                                              << danach.elapsedSeconds << " s";
}

INSTANTIATE_TEST_SUITE_P(Faelle, AngesagteLaenge, ::testing::ValuesIn(kFaelle),
                         [](const ::testing::TestParamInfo<Fall>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kavro::clipkette
