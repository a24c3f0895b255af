// The sound of a program-stream clip on its way to the device, both kinds:
// the player's transport stream (format 14) and the internal records (12).
// ffmpeg packs audio frames across PES packets as it likes; at 44.1 kHz the
// frames differ by a padding byte; the sound may run on past the picture.
// Each output audio packet must hold whole frames, each frame starting with
// its sync, and the send must succeed and count them.
#include "devicelink/ClipStream.h"
#include "devicelink/FileTransfer.h"
#include "devicelink/MpegScan.h"
#include "devicelink/TsOutput.h"
#include "FakeDevice.h"
#include "MediaTools.h"
#include "RecordingView.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <future>

namespace kavro::devicelink {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Walks the frames of an audio payload by their own headers: the frame count,
// or -1 when a frame does not start with a sync or (unless `cutLast`) the last one is cut.
long wholeFrames(const std::uint8_t* p, std::size_t n, bool cutLast = false) {
    long frames = 0;
    std::size_t at = 0;
    while (at < n) {
        if (at + 4 > n) return cutLast ? frames : -1;
        if (p[at] != 0xFF || p[at + 1] <= 0xEF) return -1;
        const std::uint32_t len = AudioFrameLength(p + at);
        if (len <= 4) return -1;
        if (at + len > n) return cutLast ? frames : -1;
        at += len;
        ++frames;
    }
    return frames;
}

struct Case {
    const char* name;
    std::vector<std::string> args;  // ffmpeg's, making a program stream
};

const Case kCases[] = {
    // 44.1 kHz: every few frames one byte longer, so one length per clip drifts off.
    {"mp2at44kHz",
     {"-f", "lavfi", "-i", "testsrc=size=352x288:rate=25:duration=3", "-f", "lavfi", "-i",
      "sine=frequency=440:sample_rate=44100:duration=3", "-c:v", "mpeg2video", "-c:a", "mp2", "-f", "vob"}},
    // A second more sound than picture: the sound beyond the picture is dropped, not refused.
    {"soundLongerThanPicture",
     {"-f", "lavfi", "-i", "testsrc=size=352x288:rate=25:duration=2", "-f", "lavfi", "-i",
      "sine=frequency=440:sample_rate=48000:duration=3", "-c:v", "mpeg2video", "-c:a", "mp2", "-b:a", "192k", "-f",
      "vob"}},
};

class ClipAudioFraming : public ::testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite() {
        dir_ = new test::TempDir();
        std::vector<std::future<bool>> made;
        for (const Case& c : kCases)
            made.push_back(std::async(std::launch::async, [&c] { return test::ffmpeg(c.args, clip(c.name)); }));
        made_ = true;
        for (auto& m : made) made_ = m.get() && made_;
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static std::filesystem::path clip(const std::string& name) { return dir_->path() / (name + ".mpg"); }

    static inline test::TempDir* dir_ = nullptr;
    static inline bool made_ = false;
};

// "Len A: 2.016  V: 2.000" of the success line.
void lengths(const std::string& line, double& audio, double& video) {
    audio = video = -1;
    const auto at = line.find("Len A: ");
    if (at != std::string::npos) std::sscanf(line.c_str() + at, "Len A: %lf  V: %lf", &audio, &video);
}

TEST_P(ClipAudioFraming, PlayerStreamCarriesWholeFramesAndCountsThem) {
    ASSERT_TRUE(made_);
    test::FakeDevice dev;
    test::TempDir trace;
    dev.settings.traceDir = trace.path();
    test::RecordingView view;
    auto link = dev.connect(&view);
    FormatJob job;
    ASSERT_TRUE(SendFrmtBig(*link, clip(GetParam().name), 601, &job, 0, 14)) << view.messages.back();
    const std::string ok = view.messages.back();
    ASSERT_NE(ok.find(" *OK* (Time: "), std::string::npos) << ok;
    const auto stored = dev.fake.format(14, 601);
    ASSERT_TRUE(stored.has_value());

    // The audio PES packets on the player's audio PID, gathered from their TS packets.
    std::vector<Bytes> pes;
    for (std::size_t block = 0; block < stored->data.size(); block += 32768) {
        for (std::size_t at = block; at + 188 <= std::min(stored->data.size(), block + 32768); at += 188) {
            const std::uint8_t* p = stored->data.data() + at;
            if (p[0] != 0x47) break;
            if (((p[1] & 0x1F) << 8 | p[2]) != kAudioPid || !(p[3] & 0x10)) continue;
            std::size_t off = 4;
            if (p[3] & 0x20) off += 1 + p[4];
            if (p[1] & 0x40) pes.emplace_back();
            if (!pes.empty()) pes.back().insert(pes.back().end(), p + off, p + 188);
        }
    }
    ASSERT_FALSE(pes.empty());
    long frames = 0;
    for (std::size_t i = 0; i < pes.size(); ++i) {
        const Bytes& packet = pes[i];
        ASSERT_GE(packet.size(), 9u);
        const std::size_t length = static_cast<std::size_t>(packet[4]) << 8 | packet[5];
        ASSERT_LE(6 + length, packet.size()) << "packet " << i;
        const std::size_t start = 9 + packet[8];
        const long here = wholeFrames(packet.data() + start, 6 + length - start);
        // The last packet may end in a frame the clip cut; stuffing fills it.
        if (i + 1 < pes.size()) {
            EXPECT_GT(here, 0) << "packet " << i << " of " << pes.size();
        }
        frames += std::max(here, 0L);
    }
    double audio = 0;
    double video = 0;
    lengths(ok, audio, video);
    EXPECT_NEAR(video, job.Ergebnis * 0.040, 0.0005) << ok;
    // The frames counted are those that went out, and they cover the picture.
    EXPECT_NEAR(audio, frames * 0.024, 0.03) << ok;
    EXPECT_LE(frames, static_cast<long>(job.Ergebnis) * 5 / 3);
    EXPECT_GE(frames * 1152.0 / (GetParam().name == std::string("mp2at44kHz") ? 44100 : 48000), video - 0.1) << ok;
}

TEST_P(ClipAudioFraming, InternalRecordsHoldWholeFrames) {
    ASSERT_TRUE(made_);
    test::FakeDevice dev;
    test::RecordingView view;
    auto link = dev.connect(&view);
    FormatJob job;
    ASSERT_TRUE(SendFrmtBig(*link, clip(GetParam().name), 602, &job, 0, 12)) << view.messages.back();
    const std::string ok = view.messages.back();
    ASSERT_NE(ok.find(" *OK* (Time: "), std::string::npos) << ok;
    const auto stored = dev.fake.format(12, 602);
    ASSERT_TRUE(stored.has_value());
    const ClipRecords recs = readClipRecords(stored->data.data(), stored->data.size(), dev.settings.linkConstant);
    std::vector<const ClipRecord*> audioRecords;
    for (const ClipRecord& r : recs.records)
        if (r.kind == RecordKinds::Audio) audioRecords.push_back(&r);
    ASSERT_GT(audioRecords.size(), 1u);
    long frames = 0;
    // The last may hold what was left of a frame the clip cut; that one is not counted.
    for (std::size_t i = 0; i < audioRecords.size(); ++i) {
        const Bytes& d = audioRecords[i]->data;
        ASSERT_GE(d.size(), 9u);
        const bool last = i + 1 == audioRecords.size();
        const long here = wholeFrames(d.data() + 9 + d[8], d.size() - 9 - d[8], last);
        if (!last) {
            EXPECT_GT(here, 0) << "record " << i << " of " << audioRecords.size();
        }
        EXPECT_GE(here, 0) << "record " << i << " of " << audioRecords.size();
        frames += std::max(here, 0L);
    }
    double audio = 0;
    double video = 0;
    lengths(ok, audio, video);
    EXPECT_NEAR(audio, frames * 0.024, 0.001) << ok;
}

INSTANTIATE_TEST_SUITE_P(Clips, ClipAudioFraming, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(AudioFrames, WholeFramesAreWalkedByTheirOwnHeaders) {
    // Layer II, 128 kbit/s at 44.1 kHz: 417 bytes, 418 with the padding bit.
    const std::uint8_t plain[4] = {0xFF, 0xFD, 0x80, 0x00};
    const std::uint8_t padded[4] = {0xFF, 0xFD, 0x82, 0x00};
    ASSERT_EQ(AudioFrameLength(plain), 417u);
    ASSERT_EQ(AudioFrameLength(padded), 418u);
    Bytes run;
    for (const auto* h : {plain, padded, padded, plain}) {
        const std::size_t at = run.size();
        run.resize(at + AudioFrameLength(h), 0x55);
        std::copy_n(h, 4, run.begin() + static_cast<std::ptrdiff_t>(at));
    }
    std::uint32_t frames = 0;
    EXPECT_EQ(wholeAudioFrames(run.data(), run.size(), 417, frames), run.size());
    EXPECT_EQ(frames, 4u);
    // A frame cut by the end waits; so does one whose header is cut.
    EXPECT_EQ(wholeAudioFrames(run.data(), run.size() - 1, 417, frames), 417u + 418 + 418);
    EXPECT_EQ(frames, 3u);
    EXPECT_EQ(wholeAudioFrames(run.data(), 417 + 2, 417, frames), 417u);
    EXPECT_EQ(frames, 1u);
    // Without a frame length nothing is cut here.
    EXPECT_EQ(wholeAudioFrames(run.data(), run.size(), 0, frames), 0u);
    EXPECT_EQ(frames, 0u);
}

}  // namespace
}  // namespace kavro::devicelink
