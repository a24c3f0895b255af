// Transport-stream clips over the TCP bulk link: streams made by ffmpeg are
// re-multiplexed onto the player's PIDs, sent, and the stream the fake
// device received is parsed again and read by ffprobe.
#include "devicelink/FileTransfer.h"
#include "devicelink/LinkCodes.h"
#include "devicelink/TcpLink.h"
#include "devicelink/TsClip.h"
#include "devicelink/TsOutput.h"
#include "devicelink/TsPsConverter.h"
#include "devicelink/TsScan.h"
#include "FakeDevice.h"
#include "MediaTools.h"
#include "RecordingView.h"
#include "TempDir.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <cctype>
#include <future>
#include <map>
#include <sstream>

namespace kavro::devicelink {
namespace {

using test::readFile;
using test::writeFile;
using Bytes = std::vector<std::uint8_t>;

// The packets of a received stream: each 32 KiB block holds packets, then zeros.
std::vector<TsPacket> packetsOf(const Bytes& stream) {
    std::vector<TsPacket> out;
    for (std::size_t block = 0; block < stream.size(); block += 32768) {
        for (std::size_t off = block; off + 188 <= std::min(stream.size(), block + 32768); off += 188) {
            if (stream[off] != 0x47) break;
            TsPacket p;
            std::copy_n(stream.begin() + static_cast<std::ptrdiff_t>(off), 188, p.begin());
            out.push_back(p);
        }
    }
    return out;
}

class TsClips : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new test::TempDir();
        const auto& d = dir_->path();
        // The clips are made side by side: most of ffmpeg's time is its start.
        auto h264 = std::async(std::launch::async, [&] {
            return test::ffmpeg({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25", "-f", "lavfi", "-i",
                                 "sine=frequency=440:sample_rate=48000", "-t", "1", "-c:v", "libx264", "-g", "12", "-c:a", "mp2",
                                 "-f", "mpegts"},
                                d / "h264.ts");
        });
        auto mpeg2 = std::async(std::launch::async, [&] {
            return test::ffmpeg({"-f", "lavfi", "-i", "testsrc=size=352x288:rate=25", "-f", "lavfi", "-i",
                                 "sine=frequency=440:sample_rate=48000", "-t", "1", "-c:v", "mpeg2video", "-g", "12", "-c:a",
                                 "mp2", "-f", "mpegts"},
                                d / "mpeg2.ts");
        });
        auto ps = std::async(std::launch::async, [&] {
            return test::ffmpeg({"-f", "lavfi", "-i", "testsrc=size=352x288:rate=25", "-f", "lavfi", "-i",
                                 "sine=frequency=440:sample_rate=48000", "-t", "1", "-c:v", "mpeg2video", "-g", "12", "-c:a",
                                 "mp2", "-b:a", "192k", "-f", "vob"},
                                d / "ps.mpg");
        });
        auto es = std::async(std::launch::async, [&] {
            return test::ffmpeg({"-f", "lavfi", "-i", "testsrc=size=352x288:rate=25", "-t", "1", "-c:v", "mpeg2video", "-g",
                                 "12", "-f", "mpeg2video"},
                                d / "video.m2v");
        });
        made_ = h264.get() & mpeg2.get() & ps.get() & es.get();
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static std::filesystem::path clip(const std::string& name) { return dir_->path() / name; }

    // What ffprobe reads from a source clip, asked once per clip.
    static const test::Probe& sourceProbe(const std::string& name) {
        auto it = probes_.find(name);
        if (it == probes_.end()) it = probes_.emplace(name, test::ffprobe(clip(name))).first;
        return it->second;
    }
    static const std::vector<long long>& sourcePts(const std::string& name) {
        auto it = pts_.find(name);
        if (it != pts_.end()) return it->second;
        std::vector<long long> list;
        auto pts = platform::runProcess(test::tool("ffprobe"), {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                                              "packet=pts", "-of", "csv=p=0", clip(name).string()});
        if (pts) {
            std::istringstream lines(pts.value().out);
            for (std::string line; std::getline(lines, line);) {
                if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) list.push_back(std::stoll(line));
            }
        }
        return pts_.emplace(name, list).first->second;
    }

    // Sends a clip as format 14 and checks what the fake received.
    void sendAndCheck(const std::string& name, bool expectTcp) {
        ASSERT_TRUE(made_);
        const test::Probe source = sourceProbe(name);
        ASSERT_GT(source.frames, 0);
        fakecoder::FakeConfig cfg;
        cfg.tcpEnabled = expectTcp;
        cfg.deviceType = 0xC1;  // a player with a file system (bit 0), which the TCP hello tells
        test::FakeDevice dev(cfg);
        test::TempDir trace;
        dev.settings.traceDir = trace.path();
        test::RecordingView view;
        auto link = dev.connect(&view);
        ASSERT_TRUE(link->LoggedIn);
        view.setAction("Send clip over %s");
        FormatJob job;
        job.VideoTitle = "Clip";
        ASSERT_TRUE(SendFrmtBig(*link, clip(name), 401, &job, 3, 14)) << view.messages.back();
        EXPECT_EQ(dev.fake.tcpConnections(), expectTcp ? 1 : 0);
        EXPECT_TRUE(view.saidAction(expectTcp ? "Send clip over TCP" : "BigTCP is BUSY, try UDP:"));
        EXPECT_EQ(view.saidAction("BigTCP is BUSY"), !expectTcp) << [&] { std::string all; for (const auto& m : view.messages) all += m + "\n"; return all; }();
        if (expectTcp) {
            EXPECT_GT(dev.fake.tcpBlocks(), 0);
            EXPECT_EQ(dev.fake.requests('F'), 0u);  // no data over UDP
        } else {
            EXPECT_EQ(dev.fake.tcpBlocks(), 0);
        }
        // The play length from the first and last video PTS (in stream order), as the player counts it.
        const std::vector<long long>& ptsList = sourcePts(name);
        ASSERT_GE(ptsList.size(), 2u);
        const long long playLength = (ptsList.back() - ptsList.front() + 8000) / 3600;
        EXPECT_EQ(job.Ergebnis, playLength);

        const auto stored = dev.fake.format(14, 401);
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->data.size() % 32768, 0u);
        const std::vector<TsPacket> packets = packetsOf(stored->data);
        ASSERT_GT(packets.size(), 2u);

        // The auxiliary packet: PTS start and end, frame count.
        const TsPacket& aux = packets[0];
        EXPECT_EQ(aux[1], 0x82);
        EXPECT_EQ(aux[2], 0x14);
        EXPECT_EQ(aux[5], 0x12);
        const std::uint64_t start = readPts(&aux[13]);
        const std::uint64_t end = readPts(&aux[18]);
        EXPECT_EQ(aux[13] >> 4, 4);
        EXPECT_EQ(aux[18] >> 4, 5);
        const std::uint32_t frames = aux[23] | aux[24] << 8 | aux[25] << 16 | static_cast<std::uint32_t>(aux[26]) << 24;
        EXPECT_EQ(frames, static_cast<std::uint32_t>(playLength));
        EXPECT_EQ(end - start, static_cast<std::uint64_t>(frames) * 3600);
        EXPECT_EQ(start, static_cast<std::uint64_t>(ptsList.front()));

        // Only the player's PIDs, continuity counters rising on packets with payload.
        std::map<int, int> cc;
        int pcrPackets = 0;
        for (std::size_t i = 1; i < packets.size(); ++i) {
            const TsPacket& p = packets[i];
            const int pid = tsPid(p.data());
            EXPECT_TRUE(pid == kVideoPid || pid == kAudioPid) << std::hex << pid;
            EXPECT_EQ(p[1] & 0x80, 0);
            if (tsHasPcr(p.data()) && ((p[3] >> 4) & 3) == 2) {
                ++pcrPackets;
                continue;
            }
            if (!((p[3] >> 4) & 1)) continue;
            const int counter = p[3] & 0x0F;
            if (cc.count(pid)) {
                EXPECT_EQ(counter, (cc[pid] + 1) & 0x0F) << "packet " << i;
            }
            cc[pid] = counter;
        }
        EXPECT_GT(pcrPackets, 0);
        EXPECT_EQ(cc.count(kAudioPid), 1u);

        // ffprobe reads the received stream with the input's frame count.
        Bytes ts;
        for (const auto& p : packets) ts.insert(ts.end(), p.begin(), p.end());
        test::TempDir out;
        writeFile(out / "received.ts", ts);
        EXPECT_EQ(test::ffprobe(out / "received.ts").frames, source.frames);
        // The trace file holds the same packets, in the trace folder.
        EXPECT_EQ(readFile(trace / "TSF.ts"), ts);
        EXPECT_TRUE(std::filesystem::exists(trace / "TSF.ts.txt"));
    }

    static inline test::TempDir* dir_ = nullptr;
    static inline bool made_ = false;
    static inline std::map<std::string, test::Probe> probes_;
    static inline std::map<std::string, std::vector<long long>> pts_;
};

TEST_F(TsClips, H264OverTcp) { sendAndCheck("h264.ts", true); }
TEST_F(TsClips, Mpeg2OverTcp) { sendAndCheck("mpeg2.ts", true); }
TEST_F(TsClips, TcpRefusedFallsBackToUdp) { sendAndCheck("mpeg2.ts", false); }

TEST_F(TsClips, ProgramStreamIsConvertedAndAPreparedStreamGoesAsItIs) {
    ASSERT_TRUE(made_);
    ASSERT_EQ(sourceProbe("ps.mpg").frames, 25);
    test::FakeDevice dev;
    test::TempDir trace;
    dev.settings.traceDir = trace.path();
    test::RecordingView view;
    auto link = dev.connect(&view);
    FormatJob job;
    ASSERT_TRUE(SendFrmtBig(*link, clip("ps.mpg"), 403, &job, 0, 14)) << view.messages.back();
    EXPECT_EQ(job.Ergebnis, 25);
    EXPECT_NE(view.messages.back().find(" *OK* (Time: "), std::string::npos) << view.messages.back();
    const auto stored = dev.fake.format(14, 403);
    ASSERT_TRUE(stored.has_value());
    const std::vector<TsPacket> packets = packetsOf(stored->data);
    ASSERT_GT(packets.size(), 10u);
    const std::uint32_t frames = packets[0][23] | packets[0][24] << 8;
    EXPECT_EQ(frames, 25u);
    Bytes ts;
    for (const auto& p : packets) ts.insert(ts.end(), p.begin(), p.end());
    test::TempDir out;
    writeFile(out / "converted.ts", ts);
    EXPECT_EQ(test::ffprobe(out / "converted.ts").frames, 25);
    const std::string traceText = [&] {
        const Bytes t = readFile(trace / "TSF.ts.txt");
        return std::string(t.begin(), t.end());
    }();
    EXPECT_NE(traceText.find("PTS-Ofs: "), std::string::npos);
    EXPECT_NE(traceText.find("SRC: ps.mpg"), std::string::npos);

    // The converted stream, sent again, counts as prepared and goes unchanged.
    writeFile(out / "prepared.ts", ts);
    FormatJob again;
    ASSERT_TRUE(SendFrmtBig(*link, out / "prepared.ts", 404, &again, 0, 14)) << view.messages.back();
    EXPECT_TRUE(view.saidMessage("PTime: 1:0 Sec:Frm"));
    EXPECT_EQ(again.Ergebnis, 25);
    const auto second = dev.fake.format(14, 404);
    ASSERT_TRUE(second.has_value());
    Bytes resent;
    for (const auto& p : packetsOf(second->data)) resent.insert(resent.end(), p.begin(), p.end());
    EXPECT_EQ(resent, ts);
}

TEST_F(TsClips, VideoOnlyStreamGoesAsOnePes) {
    ASSERT_TRUE(made_);
    test::FakeDevice dev;
    test::TempDir trace;
    dev.settings.traceDir = trace.path();
    test::RecordingView view;
    auto link = dev.connect(&view);
    FormatJob job;
    ASSERT_TRUE(SendFrmtBig(*link, clip("video.m2v"), 405, &job, 0, 14)) << view.messages.back();
    EXPECT_TRUE(view.saidMessage("Video only (Seq. HDR) found !"));
    EXPECT_EQ(job.Ergebnis, 25);
    const auto stored = dev.fake.format(14, 405);
    ASSERT_TRUE(stored.has_value());
    const std::vector<TsPacket> packets = packetsOf(stored->data);
    ASSERT_GT(packets.size(), 3u);
    EXPECT_EQ(readPts(&packets[0][13]), 3600u);  // no time stamp known: 3,600
    // One PES with PTS 3,600 carries the whole file.
    int starts = 0;
    Bytes es;
    for (std::size_t i = 1; i < packets.size(); ++i) {
        const TsPacket& p = packets[i];
        if (!((p[3] >> 4) & 1)) continue;
        std::size_t off = 4;
        if (p[3] & 0x20) off += 1 + p[4];
        if (p[1] & 0x40) {
            ++starts;
            EXPECT_EQ(readPts(&p[off + 9]), 3600u);
            off += 14;
        }
        es.insert(es.end(), p.begin() + static_cast<std::ptrdiff_t>(off), p.end());
    }
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(es, readFile(clip("video.m2v")));
}

struct BadStream {
    const char* name;
    const char* message;
};

class TsRefusals : public TsClips, public ::testing::WithParamInterface<BadStream> {};

TEST_P(TsRefusals, NothingStaysOnTheDevice) {
    ASSERT_TRUE(made_);
    const BadStream& c = GetParam();
    const Bytes h264 = readFile(clip("h264.ts"));
    Bytes bad;
    const std::string kind = c.name;
    if (kind == "truncated") {
        bad.assign(h264.begin(), h264.begin() + 188 * 3 + 100);  // PAT, PMT and a piece: no PTS left
    } else if (kind == "noPts") {
        bad = h264;
        // Every video PES loses its PTS flag.
        const TsScan scan(bad.data(), bad.size());
        for (std::size_t i = 0; i < scan.packets(); ++i) {
            std::uint8_t* p = bad.data() + i * 188;
            if (!(p[1] & 0x40)) continue;
            std::size_t off = 4;
            if (p[3] & 0x20) off += 1 + p[4];
            if (off + 9 < 188 && p[off] == 0 && p[off + 1] == 0 && p[off + 2] == 1 && p[off + 3] == 0xE0) p[off + 7] &= 0x3F;
        }
    } else if (kind == "pcrOnAudio") {
        bad = h264;
        // The PMT names the audio PID as PCR PID.
        TsScan scan(bad.data(), bad.size());
        TsPids pids;
        ASSERT_TRUE(scan.FindPat(pids).ok);
        ASSERT_TRUE(scan.FindPmt(pids).ok);
        for (std::size_t i = 0; i < scan.packets(); ++i) {
            std::uint8_t* p = bad.data() + i * 188;
            if (tsPid(p) != pids.pmt || !(p[1] & 0x40)) continue;
            const std::size_t sec = 4 + 1 + p[4];
            p[sec + 8] = static_cast<std::uint8_t>(0xE0 | (pids.audio >> 8));
            p[sec + 9] = static_cast<std::uint8_t>(pids.audio & 0xFF);
        }
    } else {
        bad = test::pattern(50000, 3);  // neither a transport stream nor a program stream
    }
    test::TempDir dir;
    writeFile(dir / "bad.ts", bad);
    fakecoder::FakeConfig cfg;
    test::FakeDevice dev(cfg);
    test::TempDir trace;
    dev.settings.traceDir = trace.path();
    test::RecordingView view;
    auto link = dev.connect(&view);
    FormatJob job;
    EXPECT_FALSE(SendFrmtBig(*link, dir / "bad.ts", 402, &job, 0, 14));
    EXPECT_TRUE(view.saidMessage(c.message)) << (view.messages.empty() ? "" : view.messages.back());
    EXPECT_FALSE(dev.fake.format(14, 402).has_value());
    EXPECT_EQ(dev.fake.tcpBlocks(), 0);
}

INSTANTIATE_TEST_SUITE_P(Ts, TsRefusals,
                         ::testing::Values(BadStream{"truncated", "No PCR found in TS!"},
                                           BadStream{"noPts", "No PTS found in TS!"},
                                           BadStream{"pcrOnAudio", "PCR is on AUD!"},
                                           // Read as a program stream without a single packet: no
                                           // length, so the device gets a count it refuses.
                                           BadStream{"notTs", "Error: 1091 (<5845>)"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TsPrepared, ThousandPacketsGoAsSixBlocks) {
    Bytes ts;
    const std::uint8_t pcr[6] = {0, 0, 0, 0, 0x7E, 0};
    const TsPacket aux = makeAuxPacket(pcr, 3600, 40);
    ts.insert(ts.end(), aux.begin(), aux.end());
    for (int i = 1; i < 1000; ++i) {
        TsPacket p{};
        p.fill(static_cast<std::uint8_t>(i));
        p[0] = 0x47;
        p[1] = 0x02;
        p[2] = 0x14;
        p[3] = static_cast<std::uint8_t>(0x10 | (i & 0x0F));
        ts.insert(ts.end(), p.begin(), p.end());
    }
    test::TempDir dir;
    writeFile(dir / "prepared.ts", ts);
    fakecoder::FakeConfig cfg;
    cfg.deviceType = 0xC1;
    test::FakeDevice dev(cfg);
    test::TempDir trace;
    dev.settings.traceDir = trace.path();
    auto link = dev.connect();
    FormatJob job;
    ASSERT_TRUE(SendFrmtBig(*link, dir / "prepared.ts", 406, &job, 0, 14));
    EXPECT_EQ(job.Ergebnis, 40);
    EXPECT_EQ(dev.fake.tcpBlocks(), 6);
    const auto stored = dev.fake.format(14, 406);
    ASSERT_TRUE(stored.has_value());
    ASSERT_EQ(stored->data.size(), 6u * 32768);
    // Five blocks of 174 packets, one of 130, each padded with zeros.
    for (int b = 0; b < 6; ++b) {
        const std::size_t packets = b < 5 ? 174 : 130;
        const std::size_t base = static_cast<std::size_t>(b) * 32768;
        EXPECT_EQ(stored->data[base + (packets - 1) * 188], 0x47) << b;
        EXPECT_EQ(stored->data[base + packets * 188], 0) << b;
    }
    EXPECT_EQ(Bytes(stored->data.begin(), stored->data.begin() + 174 * 188), Bytes(ts.begin(), ts.begin() + 174 * 188));
}

// The pause after the TCP length information, and the time the device may
// take to file what it got (growing with the bytes sent), are time the device
// has to confirm the clip: a device that answers after the data answer limit
// but within them keeps the clip sent over TCP. Without them the device is
// still silent when the link stops waiting: the clip, whose blocks all went,
// is not sent again over UDP (it would arrive twice); the silence is reported
// as the missing length answer (1096), and the device keeps the clip whole.
TEST(TsPrepared, LateLengthConfirmationWithinThePauseKeepsTheTcpSend) {
    Bytes ts;
    const std::uint8_t pcr[6] = {0, 0, 0, 0, 0x7E, 0};
    const TsPacket aux = makeAuxPacket(pcr, 3600, 40);
    ts.insert(ts.end(), aux.begin(), aux.end());
    for (int i = 1; i < 200; ++i) {
        TsPacket p{};
        p.fill(static_cast<std::uint8_t>(i));
        p[0] = 0x47;
        p[1] = 0x02;
        p[2] = 0x14;
        p[3] = static_cast<std::uint8_t>(0x10 | (i & 0x0F));
        ts.insert(ts.end(), p.begin(), p.end());
    }
    test::TempDir dir;
    writeFile(dir / "prepared.ts", ts);
    struct Case {
        int pauseMs;
        std::uint32_t filingBytesPerSecond;
        int answerWaits;
        bool confirmed;
    };
    // The device confirms 450 ms after the length information; the link waits
    // 300 ms plus the pause plus the filing time of 65,536 bytes (at 64,000
    // bytes a second: about a second; without a rate: none) plus its extra
    // answer waits of 300 ms each.
    for (const Case c : {Case{600, 0, 0, true}, Case{0, 0, 0, false}, Case{0, 64000, 0, true}, Case{0, 0, 1, true}}) {
        SCOPED_TRACE(std::to_string(c.pauseMs) + " ms pause, filing " + std::to_string(c.filingBytesPerSecond) + " B/s, " +
                     std::to_string(c.answerWaits) + " answer waits");
        fakecoder::FakeConfig cfg;
        cfg.deviceType = 0xC1;
        test::FakeDevice dev(cfg);
        dev.fake.addFault({'A', 1, 1, fakecoder::FaultAction::DelayAnswer, 450});
        dev.settings.tcpDataAnswerLimit = std::chrono::milliseconds(300);
        dev.settings.tcpLengthPause = std::chrono::milliseconds(c.pauseMs);
        dev.settings.filingBytesPerSecond = c.filingBytesPerSecond;
        dev.settings.filingAnswerWaits = c.answerWaits;
        test::TempDir trace;
        dev.settings.traceDir = trace.path();
        test::RecordingView view;
        auto link = dev.connect(&view);
        ASSERT_TRUE(link->LoggedIn);
        view.setAction("Send clip over %s");
        FormatJob job;
        EXPECT_EQ(SendFrmtBig(*link, dir / "prepared.ts", 407, &job, 0, 14), c.confirmed);
        if (c.confirmed) {
            EXPECT_EQ(job.Ergebnis, 40);
        }
        EXPECT_EQ(dev.fake.tcpBlocks(), 2);
        EXPECT_FALSE(view.saidAction("BigTCP is BUSY"));
        EXPECT_EQ(dev.fake.requests('C'), 0u);  // never announced again over UDP
        if (!c.confirmed) {
            EXPECT_EQ(view.messages.back(), "Error: 1096 (No length-info)");
            EXPECT_EQ(link->target(), LinkCodes::TimeOut);
        }
        // The device goes on filing what came whole after the link stopped waiting.
        ASSERT_TRUE(test::waitUntil([&] { return dev.fake.format(14, 407).has_value(); }));
        EXPECT_EQ(dev.fake.format(14, 407)->data.size(), 2u * 32768);
    }
}

// A device that files more slowly than the rate the link allows for still
// confirms within the extra answer waits, and lists the clip only once it is
// filed: while the link waits for the length answer the clip is not there.
TEST(TsPrepared, SlowFilingIsConfirmedAndListedOnlyOnceFiled) {
    Bytes ts;
    const std::uint8_t pcr[6] = {0, 0, 0, 0, 0x7E, 0};
    const TsPacket aux = makeAuxPacket(pcr, 3600, 40);
    ts.insert(ts.end(), aux.begin(), aux.end());
    for (int i = 1; i < 200; ++i) {
        TsPacket p{};
        p.fill(static_cast<std::uint8_t>(i));
        p[0] = 0x47;
        p[1] = 0x02;
        p[2] = 0x14;
        p[3] = static_cast<std::uint8_t>(0x10 | (i & 0x0F));
        ts.insert(ts.end(), p.begin(), p.end());
    }
    test::TempDir dir;
    writeFile(dir / "prepared.ts", ts);
    fakecoder::FakeConfig cfg;
    cfg.deviceType = 0xC1;
    // 65,536 bytes at 40 bytes a millisecond: some 1.6 s of filing, far
    // beyond the answer to data (300 ms), the pause and the filing time the
    // link allows for (about 63 ms at 1 MiB/s), within its 30 answer waits.
    cfg.filingBytesPerMs = 40;
    test::FakeDevice dev(cfg);
    ASSERT_EQ(dev.settings.filingBytesPerSecond, 1u << 20);
    ASSERT_EQ(dev.settings.filingAnswerWaits, 30);
    test::TempDir trace;
    dev.settings.traceDir = trace.path();
    test::RecordingView view;
    auto link = dev.connect(&view);
    ASSERT_TRUE(link->LoggedIn);
    view.setAction("Send clip over %s");
    FormatJob job;
    auto sent = std::async(std::launch::async, [&] { return SendFrmtBig(*link, dir / "prepared.ts", 408, &job, 0, 14); });
    ASSERT_TRUE(test::waitUntil([&] { return !dev.fake.lastLengthInfo().empty(); }));
    EXPECT_FALSE(dev.fake.format(14, 408).has_value()) << "listed before it was filed";
    EXPECT_TRUE(sent.get()) << (view.messages.empty() ? std::string() : view.messages.back());
    EXPECT_EQ(job.Ergebnis, 40);
    const auto stored = dev.fake.format(14, 408);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->data.size(), 2u * 32768);
    EXPECT_EQ(dev.fake.requests('C'), 0u);  // sent once, over TCP
}

TEST(TsOutputPackets, PcrWithPayloadGoesAsTwoPackets) {
    std::vector<TsPacket> sent;
    TsOutput out([&](const std::uint8_t* d, std::size_t n) {
        for (std::size_t off = 0; off + 188 <= n && d[off] == 0x47; off += 188) {
            TsPacket p;
            std::copy_n(d + off, 188, p.begin());
            sent.push_back(p);
        }
        return true;
    }, nullptr, nullptr, nullptr);
    const std::uint8_t pcr[6] = {0, 0, 0x10, 0, 0x7E, 0};
    out.PutPcr(makeAuxPacket(pcr, 90000, 25), kVideoPid);
    out.PutPcr(makePcrPacket(pcr), kVideoPid);
    TsPacket data{};
    data[0] = 0x47;
    data[1] = 0x40;
    data[3] = 0x10;
    for (int i = 0; i < 4; ++i) out.PutPcr(data, kVideoPid);
    const std::uint8_t pcr2[6] = {0, 0, 0x20, 0, 0x7E, 0};
    out.PutPcr(makePcrPacket(pcr2), kVideoPid);
    out.PutPcr({}, -1);
    ASSERT_EQ(sent.size(), 7u);
    // The first PCR packet carries the increment per packet: (0x2000 - 0x1000) * 2 / 4 in PCR base units.
    EXPECT_EQ(sent[1][5] & 0x08, 0x08);
    EXPECT_EQ(pcrBase(&sent[1][12]), 100u);  // capped at 100
    // Continuity counters rise only with payload.
    EXPECT_EQ(sent[2][3] & 0x0F, 1);
    EXPECT_EQ(sent[5][3] & 0x0F, 4);
}

TEST(TsPrepared, FrameCountOfTheAuxiliaryPacket) {
    const std::uint8_t pcr[6] = {0, 0, 0, 0, 0x7E, 0};
    TsPacket aux = makeAuxPacket(pcr, 3600, 250);
    EXPECT_EQ(preparedFrames(aux.data(), 188), 250u);
    aux[12] = 18;
    aux[27] = 2;  // a factor
    EXPECT_EQ(preparedFrames(aux.data(), 188), 500u);
    aux[1] = 0x84;
    EXPECT_EQ(preparedFrames(aux.data(), 188), 1u);
    aux[5] = 0x10;
    EXPECT_FALSE(preparedFrames(aux.data(), 188).has_value());
}

// A prepared stream counts in its clip's own unit (24-ms audio frames, or
// pictures at its own rate): the count goes to the device unchanged, with the
// clip's content number word, and what the link shows of its length is the
// count in the unit that word names (as the device plays it), not the count
// at 25 a second, nor the span of the stream's own time stamps.
TEST(TsPrepared, TheLengthShownFollowsTheWordSent) {
    const struct Case {
        const char* what;
        std::uint32_t count;
        std::uint64_t ticksPerUnit;
        std::int32_t word;
        std::uint64_t startPts;
        const char* ptime;
        double seconds;
    } cases[] = {
        {"300 s of MPEG audio", 12500, 2160, 0x1701, 90000, "PTime: 300:0 Sec:Frm", 300.0},
        {"20 s at 50 Hz", 1000, 1800, 0x8801, 90000, "PTime: 20:0 Sec:Frm", 20.0},
        {"20 s at 25 Hz", 500, 3600, 0x0801, 90000, "PTime: 20:0 Sec:Frm", 20.0},
        {"10.5 s at 29.97 Hz, across the end of the clock", 315, 3003, 0x6801, (std::uint64_t{1} << 33) - 90000,
         "PTime: 10:12 Sec:Frm", 315 * 3003 / 90000.0},
        // Time stamps that say another length than the word: the word rules.
        {"500 pictures sent as 25 Hz, stamped as 50 Hz", 500, 1800, 0x0801, 90000, "PTime: 20:0 Sec:Frm", 20.0},
        {"12,500 audio frames stamped at 40 ms", 12500, 3600, 0x1701, 90000, "PTime: 300:0 Sec:Frm", 300.0},
        {"1,000 pictures sent as 50 Hz, stamped as 25 Hz", 1000, 3600, 0x8801, 90000, "PTime: 20:0 Sec:Frm", 20.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint8_t pcr[6] = {0, 0, 0, 0, 0x7E, 0};
        TsPacket aux = makeAuxPacket(pcr, c.startPts, c.count);
        aux[12] = 14;  // as the converter writes it: no factor
        writePts(&aux[18], (c.startPts + c.count * c.ticksPerUnit) & ((std::uint64_t{1} << 33) - 1), 5);
        EXPECT_EQ(preparedFrames(aux.data(), 188), c.count);

        test::FakeDevice dev;
        test::TempDir dir;
        dev.settings.traceDir = dir.path();
        test::RecordingView view;
        auto link = dev.connect(&view);
        Bytes file(aux.begin(), aux.end());
        const TsPacket more = makePcrPacket(pcr);
        for (int i = 0; i < 3; ++i) file.insert(file.end(), more.begin(), more.end());
        writeFile(dir / "prepared.ts", file);
        FormatJob job;
        ASSERT_TRUE(SendFrmtBig(*link, dir / "prepared.ts", 405, &job, c.word, 14)) << view.messages.back();
        EXPECT_EQ(job.Ergebnis, static_cast<std::int32_t>(c.count));
        const auto stored = dev.fake.format(14, 405);
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->frames, c.count);
        EXPECT_EQ(stored->sub, c.word);
        EXPECT_TRUE(view.saidMessage(c.ptime)) << view.messages.front();
        double audio = -1, video = -1;
        const std::string& ok = view.messages.back();
        ASSERT_NE(ok.find("Len A: "), std::string::npos) << ok;
        std::sscanf(ok.c_str() + ok.find("Len A: "), "Len A: %lf  V: %lf", &audio, &video);
        EXPECT_NEAR(video, c.seconds, 0.0005) << ok;
    }
    // With a factor the count is repeated; a first packet without a span counts one.
    const std::uint8_t pcr[6] = {0, 0, 0, 0, 0x7E, 0};
    TsPacket aux = makeAuxPacket(pcr, 3600, 250);
    aux[27] = 2;
    EXPECT_EQ(preparedFrames(aux.data(), 188), 2 * 250u);
    aux[1] = 0x84;
    EXPECT_EQ(preparedFrames(aux.data(), 188), 1u);
    aux[5] = 0x10;
    EXPECT_FALSE(preparedFrames(aux.data(), 188).has_value());
}

TEST(TcpCheckWord, DependsOnTheFormatNumber) {
    EXPECT_EQ(tcpCheckWord(4711, 0x4B56, 0), 4711 ^ 0x4B56);
    EXPECT_NE(tcpCheckWord(4711, 0x4B56, 401), tcpCheckWord(4711, 0x4B56, 402));
}

}  // namespace
}  // namespace kavro::devicelink

namespace kavro::devicelink {
namespace {

class TsClipsCut : public TsClips {};

// Streams cut anywhere or with bytes flipped: the scans and the conversion
// never read past the end.
TEST_F(TsClipsCut, BrokenStreamsAreScannedSafely) {
    ASSERT_TRUE(made_);
    for (const char* name : {"h264.ts", "ps.mpg"}) {
        const Bytes whole = readFile(clip(name));
        for (const std::size_t cut : {std::size_t{189}, std::size_t{400}, whole.size() / 2, whole.size() - 7}) {
            Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(std::min(cut, whole.size())));
            for (std::size_t i = 11; i < part.size(); i += 131) part[i] ^= 0x5A;
            const TsScan scan(part.data(), part.size());
            TsPids pids;
            if (scan.FindPat(pids).ok) scan.FindPmt(pids);
            scan.FindAvPids(pids);
            std::uint8_t pcr[6];
            std::uint64_t base = 0;
            scan.FindPcr(pids, pcr, base);
            std::size_t at = 0;
            while (scan.NaechsterPts(pids, at)) {
            }
            std::size_t sent = 0;
            TsOutput out([&](const std::uint8_t*, std::size_t n) { return sent += n, true; }, nullptr, nullptr, nullptr);
            PsToTsHooks hooks;
            hooks.lengthFrames = 25;
            AnalyseTs(part.data(), part.size(), 0, out, hooks);
            EXPECT_EQ(sent % 32768, 0u) << name << " " << cut;
        }
    }
}

}  // namespace
}  // namespace kavro::devicelink
