// Program-stream clips: check, measure, convert to the device-internal clip
// stream, send to the fake device, and rebuild a program stream from what
// the device received. Clips are made by ffmpeg in the test.
#include "devicelink/ClipStream.h"
#include "devicelink/FileTransfer.h"
#include "devicelink/LinkCodes.h"
#include "devicelink/MpegScan.h"
#include "devicelink/PsClip.h"
#include "devicelink/PsConverter.h"
#include "FakeDevice.h"
#include "MediaTools.h"
#include "RecordingView.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <future>

namespace kavro::devicelink {
namespace {

using test::readFile;
using test::writeFile;
using Bytes = std::vector<std::uint8_t>;

// Clips shared by the tests of this file, made once.
class Clips : public ::testing::Test {
protected:
    // googletest calls this once per test suite, and ClipRefusals and ClipsCut inherit it, so each
    // of these suites makes its own set of clips in a new directory. The tear-down at the end of a
    // suite frees dir_ before the next suite sets it again.
    static void SetUpTestSuite() {
        dir_ = new test::TempDir();
        const auto& d = dir_->path();
        // One second at 25 pictures gives the 25 frames the tests below count on. The 192k sound
        // at 48 kHz gives MP2 frames of 144 * 192000 / 48000 = 576 bytes.
        const std::vector<std::string> pal = {"-f", "lavfi", "-i", "testsrc=size=720x576:rate=25", "-f", "lavfi", "-i",
                                              "sine=frequency=440:sample_rate=48000", "-t", "1", "-c:v", "mpeg2video",
                                              "-b:v", "3M", "-g", "12", "-c:a", "mp2", "-b:a", "192k", "-f", "vob"};
        // The clips are made side by side: most of ffmpeg's time is its start.
        auto palMade = std::async(std::launch::async, [&] { return test::ffmpeg(pal, d / "pal.mpg"); });
        // The lambdas hold d by reference, which is sound because the futures are all waited for
        // before this function returns.
        auto mpeg1 = std::async(std::launch::async, [&] {
            return test::ffmpeg({"-f", "lavfi", "-i", "testsrc=size=352x288:rate=25", "-frames:v", "3", "-c:v", "mpeg1video", "-f",
                                 "mpeg"},
                                d / "mpeg1.mpg");
        });
        auto es = std::async(std::launch::async, [&] {
            return test::ffmpeg({"-f", "lavfi", "-i", "testsrc=size=352x288:rate=25", "-t", "2", "-c:v", "mpeg2video", "-b:v",
                                 "1M", "-g", "12", "-f", "mpeg2video"},
                                d / "video.m2v");
        });
        // The single & has no short circuit, so each get() is called even after a failed run.
        // pal.mpg must be complete here because the patched clips are copies of it.
        made_ = palMade.get() & mpeg1.get() & es.get();
        // Wrong picture size and wrong frame rate: the PAL clip with other
        // values in its sequence header.
        made_ &= patchedSequenceHeader(640, 480, 3, d / "vga.mpg");
        // Size and rate are changed one at a time: vga.mpg keeps rate code 3 (25 pictures per
        // second), this one keeps 720x576, so each refusal has a single cause.
        made_ &= patchedSequenceHeader(720, 576, 5, d / "ntscrate.mpg");
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }

    static std::filesystem::path clip(const std::string& name) { return dir_->path() / name; }

    // Overwrites the fields in every sequence header of the clip, since the header can be repeated
    // along the stream. Width and height are 12 bits each, packed into three bytes: 640x480 is
    // 0x280 and 0x1E0, which become 28 01 E0.
    static bool patchedSequenceHeader(int width, int height, int rateCode, const std::filesystem::path& out) {
        Bytes b = readFile(clip("pal.mpg"));
        // Adding 8 to i instead of taking it from the size keeps b[i + 7] in range and cannot wrap
        // for a file shorter than 8 bytes.
        for (std::size_t i = 0; i + 8 <= b.size(); ++i) {
            if (b[i] == 0 && b[i + 1] == 0 && b[i + 2] == 1 && b[i + 3] == 0xB3) {
                b[i + 4] = static_cast<std::uint8_t>(width >> 4);
                b[i + 5] = static_cast<std::uint8_t>((width & 0x0F) << 4 | (height >> 8));
                b[i + 6] = static_cast<std::uint8_t>(height & 0xFF);
                // The upper half of this byte is the aspect ratio and stays as ffmpeg wrote it;
                // only the lower half is the frame rate code.
                b[i + 7] = static_cast<std::uint8_t>((b[i + 7] & 0xF0) | rateCode);
            }
        }
        writeFile(out, b);
        return true;
    }

    // A clip with padding packets of `bytes` in front, so its sequence header comes late.
    static std::filesystem::path paddedClip(std::size_t bytes) {
        Bytes out;
        while (out.size() < bytes) {
            // A packet's length field has 16 bits, hence the limit of 60000. The 6 header bytes
            // come on top of n: for 102400 the packets hold 60000 and 42394 bytes, 102406 bytes in
            // all.
            const std::size_t n = std::min<std::size_t>(60000, bytes - out.size());
            out.insert(out.end(), {0x00, 0x00, 0x01, 0xBE, static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n & 0xFF)});
            out.insert(out.end(), n, 0xFF);
        }
        const Bytes pal = readFile(clip("pal.mpg"));
        out.insert(out.end(), pal.begin(), pal.end());
        // The size is part of the name, so clips with different padding do not overwrite each
        // other.
        const auto path = dir_->path() / ("padded" + std::to_string(bytes) + ".mpg");
        writeFile(path, out);
        return path;
    }

    // Rebuilds a program stream from the records of a stored clip (ended by
    // the end code only, without the two closing pictures of a fetch).
    static std::filesystem::path rebuilt(const Bytes& stream, std::uint16_t marker, const std::string& name) {
        // The marker must be the one the stream was written with, or the reader finds it
        // inconsistent. The checks below are EXPECT because ASSERT can only be used in a function
        // returning void.
        const ClipRecords recs = readClipRecords(stream.data(), stream.size(), marker);
        EXPECT_TRUE(recs.consistent);
        EXPECT_TRUE(recs.ended);
        const ProgramStreamRebuilder rb;
        Bytes ps = rb.start();
        for (const auto& r : recs.records) rb.put(r, ps);
        ps.insert(ps.end(), {0x00, 0x00, 0x01, 0xB9});
        const auto path = dir_->path() / name;
        writeFile(path, ps);
        return path;
    }

    static inline test::TempDir* dir_ = nullptr;
    // Tests check this first, so that a failed ffmpeg run is reported as such and not as a fault
    // of the conversion.
    static inline bool made_ = false;
};

TEST_F(Clips, PalClipIsConvertedSentAndRebuilt) {
    ASSERT_TRUE(made_);
    const test::Probe source = test::ffprobe(clip("pal.mpg"));
    ASSERT_EQ(source.frames, 25);

    test::FakeDevice dev;
    test::RecordingView view;
    auto link = dev.connect(&view);
    FormatJob job;
    job.VideoTitle = "Test Card";
    // The clip goes in as number 301 under 12, the pair that format() is asked for below. The 7 is
    // the clip value that must come back in the length information.
    ASSERT_TRUE(SendFrmtBig(*link, clip("pal.mpg"), 301, &job, 7, 12)) << view.messages.back();
    // After a successful send Ergebnis is the number of frames; the refusal tests expect it below
    // zero.
    EXPECT_EQ(job.Ergebnis, 25);
    EXPECT_TRUE(view.saidMessage("Start/End/Len TC: 0 / 25 / 25 Frames ( 0: 0: 1: 0)"));
    EXPECT_NE(view.messages.back().find(" *OK* (Time: 0:"), std::string::npos) << view.messages.back();
    EXPECT_NE(view.messages.back().find("V: 1.000 Sec)"), std::string::npos) << view.messages.back();

    const auto stored = dev.fake.format(12, 301);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->name, "Test Card");
    EXPECT_EQ(stored->frames, 25u);
    ASSERT_GE(stored->data.size(), kClipBlock + kClipEndBlock);
    // A stored clip is a number of full blocks followed by one end block of its own size, so only
    // the part before the end block divides evenly.
    EXPECT_EQ((stored->data.size() - kClipEndBlock) % kClipBlock, 0u);
    EXPECT_EQ(job.KBytes, static_cast<std::int32_t>(stored->data.size() / 1024));
    // Length information: byte count, frames, clip value, 0.
    EXPECT_EQ(dev.fake.lastLengthInfo(), clipLengthInfo(stored->data.size(), 25, 7));

    // Every record: marker, even video, audio packets of whole frames.
    const ClipRecords recs = readClipRecords(stored->data.data(), stored->data.size(), dev.settings.linkConstant);
    int audio = 0;
    for (const auto& r : recs.records) {
        if (r.kind == RecordKinds::Video) {
            EXPECT_EQ(r.data.size() % 2, 0u);
        }
        if (r.kind == RecordKinds::Audio) {
            ++audio;
            ASSERT_GE(r.data.size(), 9u);
            EXPECT_EQ(r.data[3], 0xC0);
            EXPECT_EQ(r.data[8] % 2, 0);
            // An audio record is a whole PES packet: 9 fixed header bytes, then as many optional
            // ones as byte 8 says, then the sound. The size check above keeps these reads in
            // range.
            const std::size_t payload = r.data.size() - 9 - r.data[8];
            EXPECT_EQ(payload % 576, 0u);  // MP2 192 kbit/s at 48 kHz: 576-byte frames
            // The length field counts what follows it, so the 6 bytes up to its end are left out.
            // One 576-byte frame without optional header bytes makes a record of 585 bytes and a
            // field of 579.
            EXPECT_EQ((r.data[4] << 8 | r.data[5]), static_cast<int>(r.data.size() - 6));
        }
    }
    EXPECT_GT(audio, 0);

    const test::Probe back = test::ffprobe(rebuilt(stored->data, dev.settings.linkConstant, "pal-back.mpg"));
    EXPECT_EQ(back.frames, source.frames);
    EXPECT_NEAR(back.duration, source.duration, 0.1);

    // The fetch rebuilds the same program stream and closes it with two
    // pictures of its own, which a decoder counts.
    test::TempDir out;
    ASSERT_TRUE(GetFrmt(*link, out / "fetched.mpg", 301, 12)) << view.messages.back();
    const test::Probe fetched = test::ffprobe(out / "fetched.mpg");
    EXPECT_EQ(fetched.frames, source.frames + 2);
    // The two closing pictures add 2 / 25 = 0.08 seconds, so the tolerance is wider than for the
    // stream rebuilt above.
    EXPECT_NEAR(fetched.duration, source.duration, 0.2);
    EXPECT_FALSE(std::filesystem::exists(out / "fetched.$$$"));
}

TEST_F(Clips, LateSequenceHeaderWithinReachIsTaken) {
    ASSERT_TRUE(made_);
    test::FakeDevice dev;
    test::RecordingView view;
    auto link = dev.connect(&view);
    FormatJob job;
    // Together with the 100 KiB case in ClipRefusals this brackets how far the search for the
    // sequence header goes. The padding holds no pictures, so the count stays 25.
    ASSERT_TRUE(SendFrmtBig(*link, paddedClip(40 * 1024), 302, &job, 0, 12)) << view.messages.back();
    EXPECT_EQ(job.Ergebnis, 25);
    const auto stored = dev.fake.format(12, 302);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(test::ffprobe(rebuilt(stored->data, dev.settings.linkConstant, "late-back.mpg")).frames, 25);
}

struct Refusal {
    const char* file;  // a clip name, or "padded" for one with 100 KiB in front
    const char* message;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from Clips.
class ClipRefusals : public Clips, public ::testing::WithParamInterface<Refusal> {};

TEST_P(ClipRefusals, RefusedClipsLeaveNothingOnTheDevice) {
    ASSERT_TRUE(made_);
    const Refusal& c = GetParam();
    // The conversion to std::string makes this compare the text; two const char* would compare
    // addresses.
    const auto file = std::string(c.file) == "padded" ? paddedClip(100 * 1024) : clip(c.file);
    test::FakeDevice dev;
    test::RecordingView view;
    auto link = dev.connect(&view);
    FormatJob job;
    EXPECT_FALSE(SendFrmtBig(*link, file, 303, &job, 0, 12));
    EXPECT_TRUE(view.saidMessage(c.message)) << view.messages.back();
    // A refusal must show in three places: the link's target code, no clip under the number, and a
    // negative result in the job.
    EXPECT_EQ(link->target(), LinkCodes::ClipRefused);
    EXPECT_FALSE(dev.fake.format(12, 303).has_value());
    EXPECT_LT(job.Ergebnis, 0);
}

// The two-byte escape is the UTF-8 form of the umlaut, and it ends at the r because that is no hex
// digit. The padded clip reports zeros since no sequence header was found within reach.
INSTANTIATE_TEST_SUITE_P(Clip, ClipRefusals,
                         ::testing::Values(Refusal{"mpeg1.mpg", "Kein MPEG-1 f\xC3\xBCr QDRN/QUNA!"},
                                           Refusal{"vga.mpg", "PS-File: Wrong Format: 640x480 (3 FpsIDX)"},
                                           Refusal{"ntscrate.mpg", "PS-File: Wrong Format: 720x576 (5 FpsIDX)"},
                                           Refusal{"padded", "PS-File: Wrong Format: 0x0 (0 FpsIDX)"}));

TEST_F(Clips, VideoOnlyClipGoesInWholeBlocks) {
    ASSERT_TRUE(made_);
    test::FakeDevice dev;
    test::RecordingView view;
    auto link = dev.connect(&view);
    FormatJob job;
    ASSERT_TRUE(SendFrmtBig(*link, clip("video.m2v"), 304, &job, 0, 12)) << view.messages.back();
    EXPECT_TRUE(view.saidMessage("Video only (Seq. HDR) found !"));
    // Two seconds at 25 pictures per second.
    EXPECT_EQ(job.Ergebnis, 50);
    const auto stored = dev.fake.format(12, 304);
    ASSERT_TRUE(stored.has_value());
    const ClipRecords recs = readClipRecords(stored->data.data(), stored->data.size(), dev.settings.linkConstant);
    ASSERT_TRUE(recs.ended);
    Bytes es;
    // The data of all records are joined whatever their kind, which must give back the video
    // stream from its first byte.
    for (const auto& r : recs.records) es.insert(es.end(), r.data.begin(), r.data.end());
    const Bytes source = readFile(clip("video.m2v"));
    // The joined data may be longer than the source, but not shorter: std::equal below reads
    // source.size() bytes from es, so this has to stop the test.
    ASSERT_GE(es.size(), source.size());
    EXPECT_TRUE(std::equal(source.begin(), source.end(), es.begin()));
    EXPECT_EQ(test::ffprobe(rebuilt(stored->data, dev.settings.linkConstant, "video-back.mpg")).frames, 50);
}

// A view that breaks after some pumps and answers the break question.
class BreakView : public test::RecordingView {
public:
    // Pumps count only once armed is set. With after at 4 the fourth such pump brings it to 0 and
    // raises UserBreak; broke keeps later pumps from raising it again, so a transfer that goes on
    // is asked about once.
    void pump() override {
        if (armed && --after <= 0 && !broke) {
            broke = true;
            UserBreak = true;
        }
    }
    bool armed = false;
    bool broke = false;
    int after = 4;
};

TEST_F(Clips, UserBreakQuestion) {
    ASSERT_TRUE(made_);
    const struct {
        PromptAnswer answer;
        bool sent;
    } cases[] = {{PromptAnswer::Yes, true}, {PromptAnswer::No, false}, {PromptAnswer::Ignore, true}};
    // Yes ends the transfer but keeps a shorter clip on the device, No leaves no clip there, and
    // Ignore carries on to the full 25 frames.
    for (const auto& c : cases) {
        test::FakeDevice dev;
        BreakView view;
        view.answer = c.answer;
        auto link = dev.connect(&view);
        // Armed only after connecting, so that pumps during the login cannot use up the count.
        view.armed = true;
        FormatJob job;
        const bool ok = SendFrmtBig(*link, clip("pal.mpg"), 305, &job, 0, 12);
        // UserBreak lives outside the view and would carry over into the next case. It is cleared
        // before the ASSERT, which may leave the test early.
        UserBreak = false;
        ASSERT_EQ(view.questions.size(), 1u);
        // rfind with position 0 can match only at the start, so this checks the beginning of the
        // question.
        EXPECT_EQ(view.questions[0].rfind("User break: PS - Transfer\n-- Sollen die", 0), 0u);
        EXPECT_EQ(ok, c.sent);
        EXPECT_EQ(dev.fake.format(12, 305).has_value(), c.sent);
        if (c.answer == PromptAnswer::Ignore) {
            EXPECT_EQ(job.Ergebnis, 25);
        }
        if (c.answer == PromptAnswer::Yes) {
            EXPECT_LT(job.Ergebnis, 25);
        }
        if (c.answer == PromptAnswer::No) {
            EXPECT_EQ(link->target(), LinkCodes::UserBreak);
        }
    }
}

TEST(MpegScan, AudioFrameLengths) {
    const struct {
        std::uint8_t b1, b2;
        std::uint32_t len;
    } cases[] = {
        {0xFD, 0xA4, 576},   // layer II, 192 kbit/s, 48 kHz
        {0xFD, 0x82, 418},   // layer II, 128 kbit/s, 44.1 kHz, padding
        {0xFF, 0xC4, 384},   // layer I, 384 kbit/s, 48 kHz: 96 slots of 4 bytes
        {0xFF, 0xC6, 388},   // the same with one padding slot
        {0xFF, 0x90, 312},   // layer I, 288 kbit/s, 44.1 kHz: 78.4 -> 78 whole slots
        {0xFB, 0x90, 3},     // layer code 1: fixed
        {0xF9, 0x90, 4},     // layer code 0: fixed
        {0xFD, 0xAC, 0},     // sampling rate code 3
        {0xFD, 0x04, 0},     // free bit rate
    };
    for (const auto& c : cases) {
        const std::uint8_t h[4] = {0xFF, c.b1, c.b2, 0x00};
        // The casts make a failure print numbers, as a std::uint8_t would be streamed as a
        // character.
        EXPECT_EQ(AudioFrameLength(h), c.len) << std::hex << int(c.b1) << " " << int(c.b2);
    }
}

TEST(MpegScan, GopTimeCodes) {
    // 01:02:03, picture 4: hours 1, minutes 2, marker, seconds 3, pictures 4.
    const std::uint32_t v = 1u << 26 | 2u << 20 | 1u << 19 | 3u << 13 | 4u << 7;
    ASSERT_TRUE(gopTimeCode(v).has_value());
    // At 25 pictures per second an hour is 90000 pictures, two minutes are 3000 and three seconds
    // 75.
    EXPECT_EQ(*gopTimeCode(v), 90000u + 3000u + 75u + 4u);
    EXPECT_FALSE(gopTimeCode(v & ~(1u << 19)).has_value());  // no marker bit
    // Bit 12 is the top bit of the six-bit picture count, so the 4 becomes 36.
    EXPECT_FALSE(gopTimeCode(v | 1u << 12).has_value());     // picture count 32 or more
    EXPECT_FALSE(gopTimeCode(v | 1u).has_value());           // low bits set
    EXPECT_EQ(framesText(90000 + 3000 + 75 + 4), " 1: 2: 3: 4");
}

TEST(PsConversion, OversizedAudioPacketEndsTheConversion) {
    // A complete 14-byte pack header without stuffing, so the audio packet starts right behind it.
    Bytes ps = {0x00, 0x00, 0x01, 0xBA, 0x44, 0x00, 0x04, 0x00, 0x04, 0x01, 0x01, 0x89, 0xC3, 0xF8};
    // The packet length also covers the 3 header bytes after the field, while the message reports
    // the 4993 bytes of sound alone.
    const std::size_t pesLen = 4993 + 3;
    ps.insert(ps.end(), {0x00, 0x00, 0x01, 0xC0, static_cast<std::uint8_t>(pesLen >> 8), static_cast<std::uint8_t>(pesLen & 0xFF),
                         0x80, 0x00, 0x00});
    ps.insert(ps.end(), 4993, 0xFF);
    std::vector<std::string> messages;
    std::size_t blocks = 0;
    // The comma expression counts the block and then returns true to tell the writer it was taken.
    ClipBlockWriter out(0x4B56, [&](const std::uint8_t*, std::size_t) { return ++blocks, true; });
    PsConverterHooks hooks;
    hooks.message = [&](const std::string& m) { messages.push_back(m); };
    const PsConversion r = AnalysePs(ps.data(), ps.size(), 0, out, hooks);
    EXPECT_EQ(r.code, 135);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "PS Packet (Audio) too long: 4993");
    EXPECT_EQ(blocks, 0u);
}

TEST(ClipRecordsReading, ExactlyFilledBlockIsConsistent) {
    std::vector<Bytes> blocks;
    // Each block is copied out, so it can be read back after the writer is done.
    ClipBlockWriter out(0x4B56, [&](const std::uint8_t* d, std::size_t n) {
        blocks.emplace_back(d, d + n);
        return true;
    });
    // One 'V' record that leaves room for exactly the end record.
    const Bytes video(kClipBlock - 3 * kRecordHeader, 0x22);
    out.record(RecordKinds::Video, video);
    out.closeBlockWith(RecordKinds::ClipEnd);
    // A single block shows that the end record still fitted; with one byte too many it would have
    // needed another.
    ASSERT_EQ(blocks.size(), 1u);
    const ClipRecords recs = readClipRecords(blocks[0].data(), blocks[0].size(), 0x4B56);
    EXPECT_TRUE(recs.consistent);
    EXPECT_TRUE(recs.ended);
    // The end record shows up as the ended flag and is not listed among the records.
    ASSERT_EQ(recs.records.size(), 1u);
    EXPECT_EQ(recs.records[0].data, video);
    // A broken marker is an inconsistency.
    Bytes broken = blocks[0];
    broken[0] ^= 1;
    EXPECT_FALSE(readClipRecords(broken.data(), broken.size(), 0x4B56).consistent);
}

}  // namespace
}  // namespace kavro::devicelink

namespace kavro::devicelink {
namespace {

class ClipsCut : public Clips {};

// Clips cut anywhere, and clips with bytes flipped, are walked to their end
// without reading past it.
TEST_F(ClipsCut, BrokenClipsAreWalkedSafely) {
    ASSERT_TRUE(made_);
    const Bytes pal = readFile(clip("pal.mpg"));
    // The cuts fall inside the first pack header, right at its end, inside the first 2048-byte
    // pack, one byte either side of that pack's end, and further on in the clip.
    for (const std::size_t cut : {std::size_t{5}, std::size_t{14}, std::size_t{100}, std::size_t{2047}, std::size_t{2049},
                                  pal.size() / 3, pal.size() - 1}) {
        Bytes part(pal.begin(), pal.begin() + static_cast<std::ptrdiff_t>(std::min(cut, pal.size())));
        for (int flip = 0; flip < 2; ++flip) {
            if (flip) {
                // Starting at 7 leaves the first start code and the bytes just after it intact, so
                // the walk still has a beginning. The 5-byte part is too short to be changed and
                // runs the same way twice.
                for (std::size_t i = 7; i < part.size(); i += 97) part[i] ^= 0xA5;
            }
            std::size_t sent = 0;
            ClipBlockWriter out(0x4B56, [&](const std::uint8_t*, std::size_t n) { return sent += n, true; });
            const PsConversion r = AnalysePs(part.data(), part.size(), firstStartCode(part.data(), part.size()), out, {});
            EXPECT_LE(r.position, part.size());
            // Whatever the damage, the writer hands out whole blocks or nothing; 0 passes too.
            EXPECT_EQ(sent % 2048, 0u);
            (void)SeqHdrPruefen(part.data(), part.size());
            (void)PsTimeCode(part.data(), part.size(), nullptr);
            // A program stream is not a clip stream: without the marker in place the reader must
            // give no records, even from this damaged input.
            const ClipRecords recs = readClipRecords(part.data(), part.size(), 0x4B56);
            EXPECT_TRUE(recs.records.empty());
        }
    }
}

}  // namespace
}  // namespace kavro::devicelink
