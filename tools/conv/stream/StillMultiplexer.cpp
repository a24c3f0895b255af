#include "tools/conv/stream/StillMultiplexer.h"

#include "tools/conv/stream/PsHeaders.h"
#include "tools/conv/stream/StillVideo.h"

namespace kavro::conv::stream {

namespace {

constexpr std::uint64_t kPtsStepAudio = 2160;         // 24 ms: 1152 samples at 48 kHz
constexpr std::uint64_t kMaxPackGap = 945000;         // 35 ms in 27 MHz ticks
constexpr std::uint16_t kPackShrink = 256;

std::uint64_t ceilDiv(std::uint64_t a, std::uint64_t b)
{
    return b ? (a + b - 1) / b : 0;
}

// One MPEG-1 Layer II frame of silence: 64 kbit/s, 48 kHz, stereo, no CRC.
const unsigned char kSilentFrame[192] = {
    0xFF, 0xFD, 0x44, 0x00, 0x22, 0x22, 0x49, 0x24, 0x92, 0x49, 0x1A, 0xAA, 0xAA, 0xAA, 0xAF, 0xBE,
    0xFB, 0xEF, 0xBE, 0xFB, 0xEF, 0xBE, 0xFB, 0xEF, 0xBE, 0xFB, 0xE7, 0xCF, 0x9F, 0x3E, 0x7C, 0xF9,
    0xF3, 0xE7, 0xCF, 0x9F, 0x3E, 0x7C, 0xF9, 0xF3, 0x5F, 0x3E, 0x7C, 0xF9, 0xF3, 0xE7, 0xCF, 0x9F,
    0x3E, 0x7C, 0xF9, 0xF3, 0xE7, 0xCD, 0x7C, 0xF9, 0xF3, 0xE7, 0xCF, 0x9F, 0x3E, 0x7C, 0xF9, 0xF3,
    0xE7, 0xCF, 0x9F, 0x35, 0xF3, 0xE7, 0xCF, 0x9F, 0x3E, 0x7C, 0xF9, 0xF3, 0xE7, 0xCF, 0x9F, 0x3E,
    0x7C, 0xD7, 0xCF, 0x9F, 0x3E, 0x7C, 0xF9, 0xF3, 0xE7, 0xCF, 0x9F, 0x3E, 0x7C, 0xF9, 0xF3, 0x5F,
    0x3E, 0x7C, 0xF9, 0xF3, 0xE7, 0xCF, 0x9F, 0x3E, 0x7C, 0xF9, 0xF3, 0xE7, 0xCD, 0x7C, 0xF9, 0xF3,
    0xE7, 0xCF, 0x9F, 0x3E, 0x7C, 0xF9, 0xF3, 0xE7, 0xCF, 0x9F, 0x35, 0xF3, 0xE7, 0xCF, 0x9F, 0x3E,
    0x7C, 0xF9, 0xF3, 0xE7, 0xCF, 0x9F, 0x3E, 0x7C, 0xD7, 0xCF, 0x9F, 0x3E, 0x7C, 0xF9, 0xF3, 0xE7,
    0xCF, 0x9F, 0x3E, 0x7C, 0xF9, 0xF3, 0x5F, 0x3E, 0x7C, 0xF9, 0xF3, 0xE7, 0xCF, 0x9F, 0x3E, 0x7C,
    0xF9, 0xF3, 0xE7, 0xCD, 0x7C, 0xF9, 0xF3, 0xE7, 0xCF, 0x9F, 0x3E, 0x7C, 0xF9, 0xF3, 0xE7, 0xCF,
    0x9F, 0x35, 0xF3, 0xE7, 0xCF, 0x9F, 0x3E, 0x7C, 0xF9, 0xF3, 0xE7, 0xCF, 0x9F, 0x3E, 0x7C, 0xDA,
};

}  // namespace

// The size is passed explicitly because the frame contains a zero byte, at which a C string would
// end.
std::string MakeSilentAudioFrame()
{
    return std::string(reinterpret_cast<const char*>(kSilentFrame), sizeof kSilentFrame);
}

// Shrinks the packs until their SCR distance is at most 35 ms or the size is 256 or less. The 33
// bytes taken off are a pack header and a PES header. For 20000 bytes, 36000 ticks and packs of
// 2048, 10 packs give a step of 1080000, which is too long; at 1792, 12 packs give 900000 and the
// loop ends. The PES payload shrinks by the same amount, so that packets keep filling packs as
// before.
void PlanStillPacks(std::uint32_t length, StillStreamPlan& plan)
{
    const std::uint64_t transfer = plan.still_transfer_time * 300;
    std::uint16_t n = plan.pack_size;
    std::uint64_t step = 0;
    for (;;) {
        const std::uint64_t payload = n > 33 ? n - 33u : 1u;
        std::uint16_t packets = static_cast<std::uint16_t>(ceilDiv(length, payload));
        if (packets == 0) packets = 1;  // an empty stream still takes one pack
        step = transfer / packets;
        if (n <= kPackShrink || step <= kMaxPackGap) break;
        n = static_cast<std::uint16_t>(n - kPackShrink);
        plan.pes_payload_size = static_cast<std::uint16_t>(plan.pes_payload_size - kPackShrink);
    }
    plan.pack_size = n;
    plan.scr_step = static_cast<std::uint32_t>(step);
}

// Brings the last packet up to the length of a full one, so a unit can be cut into equal packs.
// With a payload size of 2015, a unit of 5000 bytes gives two full packets and 970 bytes, and a
// padding packet of 1045 fills the gap. A gap of 1 to 6 bytes becomes header stuffing instead,
// having no room for a padding packet with content.
std::string MakePesPackets(std::uint16_t streamId, const std::string& unit, std::uint64_t pts, std::uint64_t dts,
                           const StillStreamPlan& plan)
{
    const std::size_t u = plan.pes_payload_size;
    std::string out;
    std::size_t at = 0;
    const std::uint16_t whole = static_cast<std::uint16_t>(u ? unit.size() / u : 0);
    for (std::uint16_t i = 0; i < whole; ++i, at += u) {
        out += MakePesHeader(streamId, static_cast<std::uint16_t>(u), 0, pts, dts);
        out.append(unit, at, u);
        // Timestamps belong to the first packet of the unit only.
        pts = dts = kNoTimestamp;
    }
    const std::size_t rest = unit.size() - at;
    const std::size_t gap = u - rest;
    const std::uint16_t stuffing = gap >= 1 && gap <= 6 ? static_cast<std::uint16_t>(gap) : 0;
    out += MakePesHeader(streamId, static_cast<std::uint16_t>(rest), stuffing, pts,
                         streamId == kVideoStreamId ? dts : kNoTimestamp);
    out.append(unit, at, rest);
    if (gap > 6) out += MakePaddingPackets(static_cast<std::uint16_t>(gap), 1);
    return out;
}

PesList BuildVideoPesList(const std::string& iPicture, const std::string& pPicture, const StillStreamPlan& plan)
{
    PesList list;
    for (std::uint16_t i = 0; i < plan.still_pictures; ++i) {
        std::string unit = iPicture;
        std::uint64_t pts = plan.still_pts;
        std::uint64_t dts = plan.still_dts;
        if (i > 0) {
            unit = pPicture;
            SetTemporalReference(unit, i);
            pts = plan.still_pts + plan.picture_step * i;
            dts = kNoTimestamp;
        }
        list.units.push_back(MakePesPackets(kVideoStreamId, unit, pts, dts, plan));
        // The list keeps the low 32 bits, which MultiplexStill uses to order units; the packet
        // header was given the full value.
        list.pts.push_back(static_cast<std::uint32_t>(pts));
    }
    return list;
}

PesList BuildAudioPesList(const std::string& audioFrame, const StillStreamPlan& plan)
{
    PesList list;
    const unsigned frames = plan.still_audio_frames;
    // Seven frames give groups of 3, 3 and 1 with PTS offsets 0, 6480 and 12960. With six frames
    // the loop runs a third time, and the empty group still becomes a unit holding a header and
    // filling.
    for (unsigned b = 0;; b += 3) {
        std::string unit;
        for (unsigned f = b; f < b + 3 && f < frames; ++f) unit += audioFrame;
        const std::uint64_t pts = plan.still_pts + kPtsStepAudio * b;
        list.units.push_back(MakePesPackets(kAudioStreamId, unit, pts, kNoTimestamp, plan));
        list.pts.push_back(static_cast<std::uint32_t>(pts));
        if (frames < b + 3) break;  // the last group may hold fewer than three frames
    }
    return list;
}

std::string MultiplexStill(const PesList& video, const PesList& audio, StillStreamPlan& plan,
                           const StreamContext& context)
{
    // Dividing before the factor 27000 keeps the product within 32 bits, and makes the rate a
    // multiple of 27000 bit/s: packs of 1792 at step 900000 give 15 * 27000 = 405000, stored as
    // 1012 units of 400 bit/s.
    const std::uint32_t rate = plan.scr_step ? plan.pack_size * 8000u / plan.scr_step * 27000u : 0;
    context.Log("\nset muxrate to " + std::to_string(rate / 1000) + " kbps\n");
    const std::uint32_t muxRate = rate / 400;

    const std::size_t payload = plan.pack_size - kPackHeaderSize;
    const std::size_t nv = video.units.size();
    const std::size_t na = audio.units.size();
    std::size_t iv = 0;
    std::size_t ia = 0;
    std::uint64_t scr = 0;  // every still stream starts at SCR 0
    std::string out;

    for (std::size_t k = 0; k < nv + na; ++k) {
        bool takeAudio;
        // Video goes first unless the next audio unit is due more than one picture step earlier.
        // With a step of 3600, audio at offset 0 waits behind the pictures at 0 and 3600 and goes
        // out before the one at 7200. Once either list is used up, the other supplies the rest.
        if (iv < nv)
            takeAudio = ia < na && static_cast<std::uint64_t>(audio.pts[ia]) + plan.picture_step < video.pts[iv];
        else
            takeAudio = true;
        const std::string& unit = takeAudio ? audio.units[ia] : video.units[iv];
        for (std::size_t at = 0; at < unit.size(); at += payload) {
            out += MakePackHeader(scr, muxRate);
            out.append(unit, at, payload);
            scr += plan.scr_step;
        }
        if (!takeAudio && iv == 0 && nv > 1 && na > 0) {
            // Spread the remaining packs evenly up to the end of the stream's time.
            const std::uint16_t packs = static_cast<std::uint16_t>(ceilDiv(audio.units[0].size(), payload) * na +
                                                                   ceilDiv(video.units[1].size(), payload) * nv);
            const std::uint64_t end = plan.still_pictures * plan.picture_step * 300;  // 27 MHz
            if (packs > 0 && end > scr) plan.scr_step = static_cast<std::uint32_t>((end - scr) / packs);
        }
        if (takeAudio)
            ++ia;
        else
            ++iv;
    }
    return out;
}

std::string BuildStillStream(std::string es, StillStreamPlan& plan, const PsAnalysis& analysis,
                             const StreamContext& context)
{
    PlanStillPacks(static_cast<std::uint32_t>(es.size()), plan);
    const std::string pPicture = MakeSkippedPPicture(analysis);
    const std::string audioFrame = MakeSilentAudioFrame();
    InsertUserData(es, plan.version_text, plan.still_transfer_time, context.verbose ? context.out : nullptr);
    const PesList video = BuildVideoPesList(es, pPicture, plan);
    const PesList audio = BuildAudioPesList(audioFrame, plan);
    // Without the length argument the string would stop at the end code's first zero byte.
    return MultiplexStill(video, audio, plan, context) + std::string("\x00\x00\x01\xB9", 4);
}

}  // namespace kavro::conv::stream
