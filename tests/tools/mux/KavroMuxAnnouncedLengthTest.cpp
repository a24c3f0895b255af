// The length a stream announces to the device in its start packet: the count
// is in the unit the device and the planning program read it in (pictures at
// the rate KavroMux prints, or 24 ms audio frames for sound alone), and the
// span from its start to its end time stamp is that count's playing time.
// With pictures the count covers the clip's whole span, sound included.
// Real ffmpeg inputs: an mp3, 50 Hz and 25 Hz H.264, clips whose sound starts
// late or runs on past the pictures, MP2 and AC-3 alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "support/MediaFixtures.h"
#include "support/MuxTestSupport.h"
#include "tools/mux/MuxText.h"

namespace kavro::mux {
namespace {

using namespace kavro::mux::test;

uint64_t StampAt(const std::string& p, size_t at)
{
    const auto b = [&](size_t i) { return static_cast<uint64_t>(static_cast<uint8_t>(p[at + i])); };
    return ((b(0) >> 1) & 7) << 30 | b(1) << 22 | (b(2) >> 1) << 15 | b(3) << 7 | b(4) >> 1;
}

struct Announced {
    uint32_t count = 0;
    uint64_t span = 0;  // 90 kHz ticks from the start to the end time stamp
};

// Seconds from the earliest to the latest time of picture and sound, as
// ffprobe reads the input's frames (each from its time stamp for its duration).
double WholeSpanOf(const std::string& file)
{
    uint64_t from = UINT64_MAX;
    uint64_t to = 0;
    for (const char* type : {"v:0", "a:0"}) {
        const ProgramRun r = RunProgram("ffprobe", {"-v", "error", "-select_streams", type, "-show_entries",
                                                    "packet=pts,duration", "-of", "csv=p=0", file});
        std::istringstream lines(r.out);
        std::string line;
        while (std::getline(lines, line)) {
            const auto comma = line.find(',');
            if (comma == std::string::npos || line.compare(0, comma, "N/A") == 0)
                continue;
            const uint64_t pts = std::stoull(line.substr(0, comma));
            from = std::min<uint64_t>(from, pts);
            to = std::max<uint64_t>(to, pts + std::stoull(line.substr(comma + 1)));
        }
    }
    return to > from ? static_cast<double>(to - from) / 90000.0 : 0.0;
}

Announced StartPacketOf(const std::string& ts)
{
    Announced a;
    if (ts.size() < 188 || static_cast<uint8_t>(ts[1]) != 0x82 || ts[12] != 14)
        return a;
    for (int i = 0; i < 4; ++i)
        a.count |= static_cast<uint32_t>(static_cast<uint8_t>(ts[23 + i])) << (8 * i);
    a.span = (StampAt(ts, 18) - StampAt(ts, 13)) & ((uint64_t{1} << 33) - 1);
    return a;
}

TEST(KavroMuxAnnouncedLength, TheCountIsInTheUnitTheDeviceReadsAndTheSpanIsItsTime)
{
    const struct Case {
        const char* what;
        const char* fixture;
        double fps;          // printed "fps="; 0: sound alone, counted in 24 ms frames
        double seconds;      // what the stream plays
        double tolerance;    // one of its own frames
        double msPerFrame;   // sound alone: the length of the input's own frames
        bool soundBeyond;    // sound reaches past the pictures by more than a 24 ms sound frame
    } cases[] = {
        {"an mp3 of 12 s at 44.1 kHz", "tone12s.mp3", 0, 12.0, 0.024, 24, false},
        {"720p50, 4 s", "h264_720p50.ts", 50, 4.0, 0.0, 0, false},
        {"25p, 6 s (the reference)", "h264_mp2_long.ts", 25, 6.0, 0.0, 0, false},
        {"25p, 10 s, its 10 s of sound 0.5 s late", "h264_sound_late.ts", 25, 10.5, 0.04, 0, true},
        {"25p, 10 s, with 10.5 s of sound", "h264_sound_longer.ts", 25, 10.5, 0.04, 0, true},
        {"MP2 alone, 10 s", "mp2_audio.ts", 0, 10.0, 0.024, 24, false},
        {"AC-3 alone, 2 s: 32 ms frames announced as 24 ms ones", "ac3_audio.ts", 0, 2.0, 0.032, 32, false},
    };
    ScratchDir dir{"announced"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out = dir.file("out.ts");
        const ProgramRun r = RunProgram(KavroMuxPath(), {Fixture(c.fixture), "-l", dir.file("run.log"), "-o", out});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const Announced a = StartPacketOf(ReadAll(out));
        ASSERT_GT(a.count, 0u);
        const bool sound = c.fps == 0;
        const double unit = sound ? 0.024 : 1.0 / c.fps;
        // Read in the device's unit, the count plays what the stream plays ...
        EXPECT_NEAR(a.count * unit, c.seconds, c.tolerance + 1e-9) << a.count;
        // ... and the time stamps announce that same time (to half a unit for
        // sound whose own frames are not 24 ms long).
        EXPECT_NEAR(static_cast<double>(a.span), a.count * unit * 90000, sound ? 1080.0 : 0.0) << a.count;
        if (sound) {
            const int frames = std::stoi(Probe(Fixture(c.fixture), "a", "stream=nb_read_frames", true));
            EXPECT_EQ(r.out, FormatDuration(static_cast<uint32_t>(a.span / 90)) + "\n\n");
            if (c.msPerFrame != 24) {
                EXPECT_EQ(a.count, static_cast<uint32_t>(std::lround(frames * c.msPerFrame / 24))) << frames;
            }
        } else {
            const std::string frames = Probe(out, "v", "stream=nb_read_frames", true);
            EXPECT_EQ(r.out, "frames=" + frames + " fps=" + FormatFps(c.fps));
            // The count covers picture and sound, to within one 24 ms sound
            // frame and without a picture more: the pictures alone when the
            // sound lies within them.
            const double whole = WholeSpanOf(Fixture(c.fixture));
            EXPECT_GE(a.count * unit, whole - 0.024 - 1e-6) << a.count;
            EXPECT_LT(a.count * unit, whole + unit) << a.count;
            if (c.soundBeyond) {
                EXPECT_GT(a.count, static_cast<uint32_t>(std::stoul(frames)));
            } else {
                EXPECT_EQ(std::to_string(a.count), frames);
            }
        }
    }
}

}  // namespace
}  // namespace kavro::mux
