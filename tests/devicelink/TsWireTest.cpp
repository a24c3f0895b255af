// The bytes a transport-stream clip puts on the wire and into its trace files,
// pinned: a synthetic stream with every case the re-multiplexing meets (PCR
// with payload, PCR-only packets, audio, null packets, lost sync bytes,
// foreign PIDs, gaps that move the PCR average) goes to the fake device over
// the TCP bulk link, the UDP bulk link and plain UDP. The golden values were
// recorded from the send path before it was reworked for speed; any change
// of a byte on the wire or in a trace shows here.
#include "devicelink/FileTransfer.h"
#include "devicelink/TsOutput.h"
#include "devicelink/TsScan.h"
#include "FakeDevice.h"
#include "RecordingView.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace kavro::devicelink {
namespace {

using test::readFile;
using test::writeFile;
using Bytes = std::vector<std::uint8_t>;

constexpr int kSrcVideo = 0x101;
constexpr int kSrcAudio = 0x102;

std::uint64_t fnv1a(const Bytes& b) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const std::uint8_t c : b) h = (h ^ c) * 0x100000001b3ull;
    return h;
}

std::string digest(const Bytes& b) {
    char text[48];
    std::snprintf(text, sizeof text, "%zu:%016llx", b.size(), static_cast<unsigned long long>(fnv1a(b)));
    return text;
}

TsPacket packetOn(int pid, bool start, std::uint8_t cc, std::uint8_t fill) {
    TsPacket p{};
    p.fill(fill);
    p[0] = 0x47;
    p[1] = static_cast<std::uint8_t>((start ? 0x40 : 0) | (pid >> 8));
    p[2] = static_cast<std::uint8_t>(pid & 0xFF);
    p[3] = static_cast<std::uint8_t>(0x10 | (cc & 0x0F));
    return p;
}

void putPcr(std::uint8_t* at, std::uint64_t base) {
    at[0] = static_cast<std::uint8_t>(base >> 25);
    at[1] = static_cast<std::uint8_t>(base >> 17);
    at[2] = static_cast<std::uint8_t>(base >> 9);
    at[3] = static_cast<std::uint8_t>(base >> 1);
    at[4] = static_cast<std::uint8_t>((base & 1) << 7 | 0x7E);
    at[5] = 0;
}

// A PES start of the given stream id with a PTS at `off`.
void putPes(TsPacket& p, std::size_t off, std::uint8_t streamId, std::uint64_t pts) {
    const std::uint8_t head[9] = {0, 0, 1, streamId, 0, 0, 0x80, 0x80, 5};
    std::copy_n(head, 9, p.begin() + static_cast<std::ptrdiff_t>(off));
    writePts(&p[off + 9], pts, 2);
}

// PAT, PMT (video 0x101 with the PCR, audio 0x102), then 150 frames of
// video and audio with the odd packets a real stream carries.
Bytes syntheticStream() {
    Bytes ts;
    const auto add = [&ts](const TsPacket& p) { ts.insert(ts.end(), p.begin(), p.end()); };
    TsPacket pat = packetOn(0, true, 0, 0xFF);
    const std::uint8_t patBody[] = {0, 0x00, 0xB0, 0x0D, 0x00, 0x01, 0xC1, 0x00, 0x00, 0x00, 0x01, 0xE1, 0x00, 1, 2, 3, 4};
    std::copy(std::begin(patBody), std::end(patBody), pat.begin() + 4);
    add(pat);
    TsPacket pmt = packetOn(0x100, true, 0, 0xFF);
    const std::uint8_t pmtBody[] = {0,    0x02, 0xB0, 0x17, 0x00, 0x01, 0xC1, 0x00, 0x00, 0xE1, 0x01, 0xF0, 0x00,
                                    0x1B, 0xE1, 0x01, 0xF0, 0x00, 0x03, 0xE1, 0x02, 0xF0, 0x00, 1,    2,    3,    4};
    std::copy(std::begin(pmtBody), std::end(pmtBody), pmt.begin() + 4);
    add(pmt);
    std::uint8_t ccV = 0;
    std::uint8_t ccA = 0;
    std::uint64_t pcr = 900000;
    for (int k = 0; k < 150; ++k) {
        const std::uint64_t pts = 126000 + static_cast<std::uint64_t>(k) * 3600;
        // Gaps of varying size between PCRs move the average and its caps.
        pcr += k % 11 == 5 ? 9000 : k % 7 == 3 ? 600 : 3600;
        const auto fill = static_cast<std::uint8_t>(k * 7 + 1);
        if (k % 3 == 0) {
            // PCR and payload in one packet.
            TsPacket v = packetOn(kSrcVideo, true, ccV++, fill);
            v[3] = static_cast<std::uint8_t>(0x30 | (v[3] & 0x0F));
            v[4] = 7;
            v[5] = 0x10;
            putPcr(&v[6], pcr);
            putPes(v, 12, 0xE0, pts);
            add(v);
        } else {
            if (k % 3 == 1) {
                TsPacket only = packetOn(kSrcVideo, false, ccV, 0xFF);
                only[3] = static_cast<std::uint8_t>(0x20 | (only[3] & 0x0F));
                only[4] = 183;
                only[5] = 0x10;
                putPcr(&only[6], pcr);
                add(only);
                if (k % 9 == 4) add(only);  // two PCRs without data between them
            }
            TsPacket v = packetOn(kSrcVideo, true, ccV++, fill);
            putPes(v, 4, 0xE0, pts);
            add(v);
        }
        for (int c = 0; c < 2 + k % 4; ++c) add(packetOn(kSrcVideo, false, ccV++, static_cast<std::uint8_t>(fill + c + 1)));
        TsPacket a = packetOn(kSrcAudio, true, ccA++, static_cast<std::uint8_t>(fill ^ 0x5A));
        putPes(a, 4, 0xC0, pts + 1800);
        add(a);
        add(packetOn(kSrcAudio, false, ccA++, static_cast<std::uint8_t>(fill ^ 0xA5)));
        if (k % 10 == 0) add(packetOn(0x1FFF, false, 0, 0xFF));
        if (k % 13 == 6) add(packetOn(0x200, true, 0, 0x33));
        if (k % 17 == 8) {
            TsPacket lost = packetOn(kSrcVideo, false, 0, 0x44);
            lost[0] = 0x00;
            add(lost);
        }
    }
    return ts;
}

struct Sent {
    Bytes stored;
    Bytes traceTs;
    Bytes traceTxt;
    std::int32_t frames = 0;
};

Sent sendOver(const std::filesystem::path& clip, bool tcp, std::uint8_t identFlags) {
    fakecoder::FakeConfig cfg;
    cfg.tcpEnabled = tcp;
    cfg.deviceType = 0xC1;
    cfg.identFlags = identFlags;
    test::FakeDevice dev(cfg);
    test::TempDir trace;
    dev.settings.traceDir = trace.path();
    test::RecordingView view;
    auto link = dev.connect(&view);
    Sent sent;
    EXPECT_TRUE(link->LoggedIn);
    if (!link->LoggedIn) return sent;
    view.setAction("Send clip over %s");
    FormatJob job;
    job.VideoTitle = "Wire";
    EXPECT_TRUE(SendFrmtBig(*link, clip, 402, &job, 3, FormatTypes::TsClip)) << view.messages.back();
    EXPECT_EQ(dev.fake.tcpConnections(), tcp ? 1 : 0);
    if (const auto stored = dev.fake.format(FormatTypes::TsClip, 402)) sent.stored = stored->data;
    sent.traceTs = readFile(trace.path() / "TSF.ts");
    sent.traceTxt = readFile(trace.path() / "TSF.ts.txt");
    sent.frames = job.Ergebnis;
    return sent;
}

TEST(TsWire, RemultiplexedClipIsByteForByteAsBefore) {
    test::TempDir dir;
    writeFile(dir / "wire.ts", syntheticStream());
    struct Link {
        const char* name;
        bool tcp;
        std::uint8_t flags;
    };
    const Link links[] = {{"TCP bulk link", true, 0x07}, {"UDP bulk blocks", false, 0x07}, {"UDP 1,024-byte parts", false, 0x00}};
    for (const Link& l : links) {
        SCOPED_TRACE(l.name);
        const Sent s = sendOver(dir / "wire.ts", l.tcp, l.flags);
        EXPECT_EQ(s.frames, 151);
        EXPECT_EQ(digest(s.stored), "229376:01183680b18de8bb");
        EXPECT_EQ(digest(s.traceTs), "205108:84dab682459ead8b");
        EXPECT_EQ(digest(s.traceTxt), "6774:435be83be615e6b8");
    }
}

// The trace of a re-multiplexed clip is a prepared clip: sent again, it goes
// as it is, in the same blocks with the same zero padding.
TEST(TsWire, PreparedClipGoesInTheSameBlocks) {
    test::TempDir dir;
    writeFile(dir / "wire.ts", syntheticStream());
    const Sent first = sendOver(dir / "wire.ts", true, 0x07);
    ASSERT_EQ(digest(first.traceTs), "205108:84dab682459ead8b");
    writeFile(dir / "prepared.ts", first.traceTs);
    for (const bool tcp : {true, false}) {
        SCOPED_TRACE(tcp ? "TCP" : "UDP");
        const Sent again = sendOver(dir / "prepared.ts", tcp, 0x07);
        EXPECT_EQ(again.frames, 151);
        EXPECT_EQ(again.stored, first.stored);
        EXPECT_EQ(again.traceTs, first.traceTs);
    }
}

// Packets handed to the output and the trace before a conversion stops
// without its final flush stay in the trace, as they did when each packet
// was written at once.
TEST(TsWire, TraceKeepsPacketsOfAnUnflushedOutput) {
    test::TempDir dir;
    Bytes sunk;
    {
        std::ofstream traceTs(dir / "TSF.ts", std::ios::binary | std::ios::trunc);
        {
            TsOutput out([&](const std::uint8_t* d, std::size_t n) {
                sunk.insert(sunk.end(), d, d + n);
                return true;
            }, &traceTs, nullptr, nullptr);
            const std::uint8_t pcr[6] = {0, 0, 0x10, 0, 0x7E, 0};
            out.PutPcr(makeAuxPacket(pcr, 90000, 25), kVideoPid);
            out.PutPcr(makePcrPacket(pcr), kVideoPid);
            for (int i = 0; i < 3; ++i) out.PutPcr(packetOn(0, i == 0, 0, static_cast<std::uint8_t>(i)), kVideoPid);
            const std::uint8_t pcr2[6] = {0, 0, 0x11, 0, 0x7E, 0};
            out.PutPcr(makePcrPacket(pcr2), kVideoPid);  // releases the first PCR and the three packets
            out.PutPcr(packetOn(0, false, 0, 9), kVideoPid);  // held behind the second PCR: never sent
        }
    }
    EXPECT_TRUE(sunk.empty());
    const Bytes trace = readFile(dir / "TSF.ts");
    ASSERT_EQ(trace.size(), 5u * 188);
    EXPECT_EQ(trace[0 * 188 + 1], 0x82);  // the auxiliary packet
    EXPECT_EQ(trace[1 * 188 + 5], 0x18);  // the PCR packet, OPCR added
    EXPECT_EQ(trace[4 * 188 + 100], 2);   // the third data packet
}

}  // namespace
}  // namespace kavro::devicelink
