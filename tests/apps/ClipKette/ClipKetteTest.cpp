// The operator's path for a clip the device does not take, with the built
// programs and realistic lengths: ffmpeg makes the clip (20 s and 5 min, with
// and without sound, 44.1 and 48 kHz, a phone clip recorded turned),
// KavroConv -conv converts it, its -check passes it, and KavroLink's "/SF:"
// and KavroSync's clip send bring it to the simulated device, which must hold
// it whole: every picture, and sound as long as the picture that decodes
// without a fault. Both kinds of device: one that keeps the player's transport
// stream and an older one that keeps its own clip records. One clip per case;
// the cases run in parts.
#include "devicelink/ClipStream.h"
#include "devicelink/MediaTools.h"
#include "devicelink/TempDir.h"
#include "platform/Process.h"
#include "support/TestFrist.h"
#include "support/fakecoder/FakeCoder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kavro::clipkette {
namespace {

namespace fs = std::filesystem;
using devicelink::test::TempDir;
using devicelink::test::tool;
using Bytes = std::vector<std::uint8_t>;

const std::chrono::milliseconds kFrist = testsupport::Frist(std::chrono::seconds(240));

std::string lies(const fs::path& datei) {
    std::ifstream in(datei, std::ios::binary);
    std::ostringstream alles;
    alles << in.rdbuf();
    return alles.str();
}

void schreibe(const fs::path& datei, const std::string& inhalt) {
    fs::create_directories(datei.parent_path());
    std::ofstream(datei, std::ios::binary | std::ios::trunc) << inhalt;
}

void schreibe(const fs::path& datei, const Bytes& inhalt) {
    schreibe(datei, std::string(inhalt.begin(), inhalt.end()));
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

// Packets ffprobe reads of one stream ("v:0", "a:0"), without decoding; -1 when it fails.
long pakete(const fs::path& datei, const char* strom) {
    auto r = platform::runProcess(tool("ffprobe"), {"-v", "error", "-count_packets", "-select_streams", strom,
                                                    "-show_entries", "stream=nb_read_packets", "-of", "csv=p=0",
                                                    datei.string()});
    if (!r || r->exitCode != 0 || r->out.empty()) return -1;
    return std::strtol(r->out.c_str(), nullptr, 10);
}

// What ffmpeg says while it decodes the sound of a file: empty when every frame decodes.
// With `pesKoepfe`, lines of the null muxer about two packets of one time stamp
// are left out: a clip record keeps the header of the packet it came from, so a
// frame carried over from the packet before shares that packet's time stamp.
std::string tonFehler(const fs::path& datei, bool pesKoepfe = false) {
    auto r = platform::runProcess(tool("ffmpeg"), {"-v", "error", "-i", datei.string(), "-map", "0:a:0", "-f", "null", "-"});
    if (!r) return "ffmpeg did not run";
    if (r->exitCode != 0) return "exit " + std::to_string(r->exitCode) + ": " + r->err;
    std::istringstream zeilen(r->err);
    std::string zeile, rest;
    while (std::getline(zeilen, zeile))
        if (!pesKoepfe || zeile.find("non monotonically increasing dts to muxer") == std::string::npos) rest += zeile + "\n";
    return rest;
}

// The transport-stream packets of a type-14 format: each 32 KiB block holds packets, then zeros.
Bytes tsPakete(const Bytes& daten) {
    Bytes aus;
    for (std::size_t block = 0; block < daten.size(); block += 32768) {
        const std::size_t ende = std::min(daten.size(), block + 32768);
        for (std::size_t at = block; at + 188 <= ende && daten[at] == 0x47; at += 188)
            aus.insert(aus.end(), daten.begin() + static_cast<std::ptrdiff_t>(at),
                       daten.begin() + static_cast<std::ptrdiff_t>(at + 188));
    }
    return aus;
}

// "Len A: 19.992  V: 20.000 Sec" of a clip's success line.
struct Laengen {
    double audio = -1;
    double video = -1;
};
Laengen okLaengen(const std::string& protokoll) {
    Laengen l;
    const auto at = protokoll.rfind("Len A: ");
    if (at != std::string::npos) std::sscanf(protokoll.c_str() + at, "Len A: %lf  V: %lf", &l.audio, &l.video);
    return l;
}

struct Fall {
    const char* name;
    std::vector<std::string> quelle;  // ffmpeg's arguments making the source clip (.mp4 or .mpg)
    const char* endung;
    bool gedreht = false;                    // marked to be shown turned by a quarter, as phones record
    std::vector<std::string> konvertierung;  // KavroConv's options after -conv; none: the source goes as it is
    int tonRate = 48000;                     // of the clip that is sent (-conv makes 48 kHz)
    bool psGeraet = true;                    // also sent to an older device that keeps clip records
};

std::vector<std::string> bild(const char* groesse, int sekunden) {
    return {"-f", "lavfi", "-i", std::string("testsrc2=size=") + groesse + ":rate=25", "-t", std::to_string(sekunden)};
}
std::vector<std::string> mit(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
std::vector<std::string> ton(int rate) {
    return {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=" + std::to_string(rate)};
}
const std::vector<std::string> kH264 = {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"};

const Fall kFaelle[] = {
    // The clip of the report: 20 s, 48 kHz AAC.
    {"Clip20s48kHz", mit(mit(bild("720x576", 20), ton(48000)), mit(kH264, {"-t", "20", "-c:a", "aac"})), "mp4", false,
     {"-f", "PAL"}},
    {"Clip20sOhneTon", mit(bild("720x576", 20), kH264), "mp4", false, {"-f", "PAL"}},
    {"Clip20s44kHz", mit(mit(bild("640x360", 20), ton(44100)), mit(kH264, {"-t", "20", "-c:a", "aac"})), "mp4", false,
     {"-f", "PALw"}},
    // A phone's clip: 1280x720 coded, shown upright.
    {"Handyclip", mit(mit(bild("1280x720", 20), ton(48000)), mit(kH264, {"-t", "20", "-c:a", "aac"})), "mp4", true,
     {"-f", "PAL"}},
    // ffmpeg's own program stream at 44.1 kHz MP2 goes to the device as it is.
    {"Vob44kHz",
     mit(mit(bild("720x576", 20), ton(44100)),
         {"-t", "20", "-c:v", "mpeg2video", "-b:v", "3M", "-c:a", "mp2", "-ar", "44100", "-f", "vob"}),
     "mpg", false, {}, 44100},
    // Realistic length, cheap to make: a small source, half resolution, a low bit rate.
    {"Clip5min44kHz",
     mit(mit(bild("320x240", 300), ton(44100)),
         mit(kH264, {"-b:v", "200k", "-t", "300", "-c:a", "aac", "-b:a", "64k"})),
     "mp4", false, {"-f", "PAL", "-hr", "-b", "2M"}},
};

class ClipKette : public ::testing::TestWithParam<Fall> {
protected:
    // Sends through KavroLink to a device of the given type; the protocol's text.
    std::string perKavroLink(const fakecoder::FakeConfig& basis, std::uint8_t formatTyp, std::uint32_t nr,
                             const fs::path& clip, long bilder, const std::string& wo) {
        SCOPED_TRACE(wo);
        fakecoder::FakeConfig cfg = basis;
        cfg.customerNr = 0;  // a run without "/AA" logs in with customer number 0
        fakecoder::FakeCoder fake(cfg);
        EXPECT_TRUE(fake.start());
        const fs::path ordner = tmp_ / ("link-" + wo);
        fs::create_directories(ordner);
        const auto r = starte(KAVROLINK_PROGRAMM,
                              {"/P1", "/L:U127.0.0.1:" + std::to_string(fake.udpPort()), "/SF:" + clip.string() + "," +
                                                                                          std::to_string(nr)},
                              ordner, {"XDG_CONFIG_HOME=" + ordner.string()});
        const std::string protokoll = lies(ordner / "LkProt.txt");
        EXPECT_EQ(r.exitCode, 0) << protokoll;
        EXPECT_NE(protokoll.find(" *OK* (Time: "), std::string::npos) << protokoll;
        const Laengen l = okLaengen(protokoll);
        EXPECT_NEAR(l.video, bilder * 0.040, 0.001) << protokoll;
        // The line counts 24 ms an audio frame: the frames that reached the device.
        const long audio = pruefeGeraet(fake, formatTyp, nr, bilder, wo, cfg.linkConstant);
        EXPECT_NEAR(l.audio, audio * 0.024, 0.05) << protokoll;
        return protokoll;
    }

    // The clip on the device, whole: every picture, the sound as long and decoding cleanly.
    // The audio frames on the device.
    long pruefeGeraet(const fakecoder::FakeCoder& fake, std::uint8_t formatTyp, std::uint32_t nr, long bilder,
                      const std::string& wo, std::uint16_t marker = fakecoder::FakeConfig{}.linkConstant) {
        const auto f = fake.format(formatTyp, nr);
        EXPECT_TRUE(f.has_value()) << "the device holds no clip " << nr;
        if (!f) return -1;
        const fs::path empfangen = tmp_ / (wo + (formatTyp == 12 ? ".mpg" : ".ts"));
        if (formatTyp == 12) {
            // The records read back as the device plays them: a program stream.
            const auto recs = devicelink::readClipRecords(f->data.data(), f->data.size(), marker);
            EXPECT_TRUE(recs.consistent);
            EXPECT_TRUE(recs.ended);
            const devicelink::ProgramStreamRebuilder rb;
            Bytes ps = rb.start();
            for (const auto& r : recs.records) rb.put(r, ps);
            ps.insert(ps.end(), {0x00, 0x00, 0x01, 0xB9});
            schreibe(empfangen, ps);
            EXPECT_EQ(f->frames, static_cast<std::uint32_t>(bilder));
            EXPECT_EQ(pakete(empfangen, "v:0"), bilder);
        } else {
            schreibe(empfangen, tsPakete(f->data));
            EXPECT_EQ(pakete(empfangen, "v:0"), bilder);
        }
        // Sound as long as the picture (within a few frames), never cut short.
        const long audio = pakete(empfangen, "a:0");
        EXPECT_NEAR(audio * 1152.0 / GetParam().tonRate, bilder * 0.040, 0.1) << audio << " audio frames";
        EXPECT_EQ(tonFehler(empfangen, formatTyp == 12), "");
        return audio;
    }

    // KavroSync's clip send, as KavroPlan starts it, to a transport-stream device.
    void perKavroSync(const fs::path& clip, long bilder) {
        fakecoder::FakeConfig cfg;
        cfg.deviceType = 209;
        cfg.firmware = 0x0500;
        fakecoder::FakeCoder fake(cfg);
        ASSERT_TRUE(fake.start());
        const fs::path inst = tmp_ / "inst";
        fs::create_directories(inst / "App" / "bin");
        fs::create_symlink(KAVROSYNC_PROGRAMM, inst / "App" / "bin" / "KavroSync");
        schreibe(inst / "Data" / "KavroDeck.ini",
                 "[Geraet1]\r\nNr=4711\r\nName=Studio\r\nIPAuto=0\r\nIP=127.0.0.1:" + std::to_string(fake.udpPort()) +
                     "\r\nTimeOut=" + std::to_string(testsupport::GeraeteTimeOut()) + "\r\n");
        const fs::path run = tmp_ / "run";
        fs::create_directories(run);
        ::chmod(run.c_str(), 0700);
        const fs::path ergebnis = tmp_ / "ergebnis.txt";
        const auto r = starte(inst / "App" / "bin" / "KavroSync",
                              {"SendClip=1", "Schliessen=1", "TimeStamp=" + ergebnis.string(), "IndexIni=1",
                               "Pfad=" + clip.string(), "ClipNr=17", "SubNr=1", "Name=Kette"},
                              inst / "App", {"XDG_RUNTIME_DIR=" + run.string()});
        EXPECT_EQ(r.exitCode, 0) << r.err << lies(ergebnis);
        const std::string text = lies(ergebnis);
        EXPECT_NE(text.find("ClipSend:OK"), std::string::npos) << text;
        EXPECT_NE(text.find("Frames=" + std::to_string(bilder)), std::string::npos) << text;
        SCOPED_TRACE("kavrosync");
        pruefeGeraet(fake, 14, 17, bilder, "kavrosync");
    }

    TempDir tmp_;
};

// The picture of a phone clip stands upright in the frame: bars left and right,
// the picture in the middle (stretched across the frame, the bars would be missing).
void pruefeHochkant(const fs::path& mpg) {
    auto r = platform::runProcess(tool("ffmpeg"), {"-v", "error", "-ss", "5", "-i", mpg.string(), "-frames:v", "1", "-f",
                                                   "rawvideo", "-pix_fmt", "gray", "-"});
    ASSERT_TRUE(r && r->exitCode == 0);
    const std::string& grau = r->out;
    ASSERT_EQ(grau.size(), 720u * 576u);
    const auto spalte = [&](int x) {
        long summe = 0;
        for (int y = 0; y < 576; ++y) summe += static_cast<unsigned char>(grau[static_cast<std::size_t>(y * 720 + x)]);
        return summe / 576;
    };
    // 720x1280 shown in a 4:3 frame of 720x576: a picture about 265 columns wide.
    for (const int x : {8, 150, 570, 711}) EXPECT_LT(spalte(x), 24) << "column " << x << " is no bar";
    int hell = 0;
    for (int x = 300; x < 420; ++x) hell += spalte(x) > 40;
    EXPECT_GT(hell, 60) << "no picture in the middle";
}

TEST_P(ClipKette, KonvertiertGeprueftUndGanzAufDemGeraet) {
    const Fall& fall = GetParam();
    const fs::path quelle = tmp_ / (std::string("quelle.") + fall.endung);
    ASSERT_TRUE(devicelink::test::ffmpeg(fall.quelle, quelle));
    if (fall.gedreht) {
        // A second pass marks the display turn without coding the picture again.
        const fs::path flach = tmp_ / "flach.mp4";
        fs::rename(quelle, flach);
        ASSERT_TRUE(devicelink::test::ffmpeg({"-i", flach.string(), "-c", "copy", "-metadata:s:v:0", "rotate=90"}, quelle));
    }

    fs::path clip = quelle;
    if (!fall.konvertierung.empty()) {
        clip = tmp_ / "clip.mpg";
        std::vector<std::string> args = {quelle.string(), "-conv"};
        args.insert(args.end(), fall.konvertierung.begin(), fall.konvertierung.end());
        args.insert(args.end(), {"-o", clip.string(), "-l", (tmp_ / "conv.log").string()});
        const auto conv = starte(KAVROCONV_PROGRAMM, args, tmp_.path());
        ASSERT_EQ(conv.exitCode, 0) << conv.err << lies(tmp_ / "conv.log");
        // What -conv makes passes its own check.
        std::vector<std::string> check = {clip.string(), "-check", fall.konvertierung[0], fall.konvertierung[1], "-l",
                                          (tmp_ / "check.log").string()};
        const auto geprueft = starte(KAVROCONV_PROGRAMM, check, tmp_.path());
        EXPECT_EQ(geprueft.exitCode, 0) << geprueft.err;
        EXPECT_NE(geprueft.out.find("Input seems to be valid"), std::string::npos) << geprueft.out << geprueft.err;
        if (fall.gedreht) pruefeHochkant(clip);
    }
    const long bilder = pakete(clip, "v:0");
    ASSERT_GT(bilder, 0);

    fakecoder::FakeConfig ts;
    ts.deviceType = 209;
    ts.firmware = 0x0500;
    perKavroLink(ts, 14, 50, clip, bilder, "ts-geraet");
    if (fall.psGeraet) {
        fakecoder::FakeConfig ps;
        ps.deviceType = 0xC5;  // an older device with its own memory: clip records
        perKavroLink(ps, 12, 51, clip, bilder, "ps-geraet");
    }
    perKavroSync(clip, bilder);
}

INSTANTIATE_TEST_SUITE_P(Faelle, ClipKette, ::testing::ValuesIn(kFaelle),
                         [](const ::testing::TestParamInfo<Fall>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kavro::clipkette
