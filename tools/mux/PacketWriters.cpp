#include "tools/mux/PacketWriters.h"

#include "tools/mux/MuxText.h"
#include "tools/shared/BitVector.h"
#include "tools/shared/Crc32Mpeg2.h"
#include "tools/shared/PesTimestamp.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace kavro::mux {

namespace {

using kavro::tools::BitVector;
using kavro::tools::Crc32Mpeg2;

// One MP2 frame at 48 kHz (1152 samples, 24 ms) in 90 kHz ticks: the unit in
// which a sound clip's count is announced.
constexpr uint64_t kAudioFrameTicks = 2160;

// PCR-style clock field: 33-bit base, 6 reserved bits 1, 9-bit extension 0.
std::string ClockField(uint64_t base)
{
    BitVector v;
    v.AppendBits(base & 0x1FFFFFFFFull, 33);
    v.AppendBits(0x3F, 6);
    v.AppendBits(0, 9);
    return v.BitsToBytes();
}

void AppendEntryHeader(BitVector& v, uint16_t streamType, uint16_t pid, uint16_t infoLength)
{
    v.AppendBits(streamType, 8);
    v.AppendBits(0x7, 3);
    v.AppendBits(pid, 13);
    v.AppendBits(0xF, 4);
    v.AppendBits(infoLength, 12);
}

// The span from the earliest to the latest time stamp of picture and sound,
// on the 33-bit clock; none without timed sound.
struct Span {
    uint64_t start = 0;
    uint64_t ticks = 0;
};
std::optional<Span> WholeSpan(const TsAnalysis& a, uint64_t pictureTicks)
{
    if (a.first_audio_pts == 0 || a.audio_end_pts == 0)
        return std::nullopt;
    // A stamp's distance from the first picture, either way round the clock.
    const auto fromPicture = [&](uint64_t pts) {
        constexpr uint64_t kClock = uint64_t{1} << 33;
        const uint64_t d = (pts - a.first_video_pts) & (kClock - 1);
        return d >= kClock / 2 ? static_cast<int64_t>(d) - static_cast<int64_t>(kClock) : static_cast<int64_t>(d);
    };
    const int64_t from = std::min<int64_t>(0, fromPicture(a.first_audio_pts));
    const int64_t to = std::max<int64_t>(static_cast<int64_t>(pictureTicks), fromPicture(a.audio_end_pts));
    return Span{(a.first_video_pts + static_cast<uint64_t>(from)) & ((uint64_t{1} << 33) - 1),
                static_cast<uint64_t>(to - from)};
}

}  // namespace

std::string BuildPat(const MuxSettings& s)
{
    std::string section = ToBigEndianBytes(0x00B00D, 3);  // table_id, flags, section_length 13
    section += ToBigEndianBytes(666, 2);                    // transport_stream_id
    section += ToBigEndianBytes(0xC30000, 3);               // version 1, current, section 0, last 0
    section += ToBigEndianBytes(1, 2);                      // program_number
    section += ToBigEndianBytes(0xE000u | s.pmt_pid, 2);
    section += ToBigEndianBytes(Crc32Mpeg2(section), 4);
    std::string packet = ToBigEndianBytes(s.passthrough ? 0x47400010u : 0x47C00010u, 4);
    packet += '\0';  // pointer_field
    packet += section;
    packet.append(188 - packet.size(), '\xFF');
    return packet;
}

std::string SetEntryPid(const std::string& entry, uint16_t pid)
{
    std::string out = entry;
    if (out.size() < 3)
        return out;
    out[1] = static_cast<char>((static_cast<uint8_t>(out[1]) & 0xE0) | ((pid >> 8) & 0x1F));
    out[2] = static_cast<char>(pid & 0xFF);
    return out;
}

std::string BuildPmt(const MuxSettings& s, const TsAnalysis& a)
{
    BitVector body;
    body.AppendBits(1, 16);  // program_number
    body.AppendBits(0x3, 2);
    body.AppendBits(1, 5);  // version_number
    body.AppendBits(1, 1);
    body.AppendBits(0, 8);
    body.AppendBits(0, 8);
    body.AppendBits(0x7, 3);
    body.AppendBits(s.video_pid, 13);  // PCR_PID
    body.AppendBits(0xF, 4);
    body.AppendBits(0, 12);  // program_info_length

    if (s.video_stream_type != 0) {
        const uint16_t infoLength = s.passthrough ? static_cast<uint16_t>(a.video_es_info.size()) : 0;
        AppendEntryHeader(body, s.video_stream_type, s.video_pid, infoLength);
        if (s.passthrough)
            body.AppendBytes(a.video_es_info);
    }
    for (int i = 0; i < 2; ++i) {
        const uint16_t type = s.audio_stream_type[i];
        if (type == 0)
            continue;
        if (type == 0x06) {
            AppendEntryHeader(body, type, s.audio_pid[i], 3);
            body.AppendBytes(std::string("\x6A\x01\x00", 3));  // AC-3 descriptor, no optional field
        } else {
            AppendEntryHeader(body, type, s.audio_pid[i], 0);
        }
    }
    for (size_t i = 0; i < a.anc_es_entries.size() && i < s.anc_pid.size(); ++i)
        body.AppendBytes(SetEntryPid(a.anc_es_entries[i], s.anc_pid[i]));

    const std::string bodyBytes = body.BitsToBytes();
    const size_t sectionLength = bodyBytes.size() + 4;
    std::string section;
    section += '\x02';
    section += static_cast<char>(0xB0 | ((sectionLength >> 8) & 0x0F));
    section += static_cast<char>(sectionLength & 0xFF);
    section += bodyBytes;
    section += ToBigEndianBytes(Crc32Mpeg2(section), 4);

    const std::string payload = std::string(1, '\0') + section;  // pointer_field
    std::string packets;
    for (size_t k = 0, at = 0; at < payload.size(); ++k, at += 184) {
        std::string p(4, '\0');
        p[0] = 0x47;
        p[1] = static_cast<char>((s.passthrough ? 0x00 : 0x80) | (k == 0 ? 0x40 : 0x00) | ((s.pmt_pid >> 8) & 0x1F));
        p[2] = static_cast<char>(s.pmt_pid & 0xFF);
        p[3] = static_cast<char>(0x10 | (k % 16));
        p += payload.substr(at, 184);
        p.append(188 - p.size(), '\xFF');
        packets += p;
    }
    return packets;
}

std::string BuildPcrPacket(uint16_t pidField, uint8_t counter, uint64_t pcrBase, uint64_t opcrBase)
{
    std::string p;
    AppendPcrPacket(p, pidField, counter, pcrBase, opcrBase);
    return p;
}

void AppendPcrPacket(std::string& out, uint16_t pidField, uint8_t counter, uint64_t pcrBase, uint64_t opcrBase)
{
    const size_t at = out.size();
    out.resize(at + 188);
    WritePcrPacket(out.data() + at, pidField, counter, pcrBase, opcrBase);
}

void WritePcrPacket(char* p, uint16_t pidField, uint8_t counter, uint64_t pcrBase, uint64_t opcrBase)
{
    std::memset(p, 0xFF, 188);
    p[0] = 0x47;
    p[1] = static_cast<char>(pidField >> 8);
    p[2] = static_cast<char>(pidField & 0xFF);
    p[3] = static_cast<char>(0x20 | (counter & 0x0F));
    p[4] = static_cast<char>(0xB7);  // adaptation_field_length 183
    p[5] = static_cast<char>(0x18);  // PCR_flag, OPCR_flag
    // Each clock: 33-bit base, 6 reserved bits 1, 9-bit extension 0.
    for (const auto& [offset, base] : {std::pair{6, pcrBase}, std::pair{12, opcrBase}}) {
        const uint64_t b = base & 0x1FFFFFFFFull;
        p[offset] = static_cast<char>(b >> 25);
        p[offset + 1] = static_cast<char>(b >> 17);
        p[offset + 2] = static_cast<char>(b >> 9);
        p[offset + 3] = static_cast<char>(b >> 1);
        p[offset + 4] = static_cast<char>(((b & 1) << 7) | 0x7E);
        p[offset + 5] = 0;
    }
}

MuxStatus BuildStartPacket(const MuxSettings& s, TsAnalysis& a, std::string& packet)
{
    uint64_t start = 0;
    uint64_t dur = 0;
    uint32_t count = 0;
    if (s.video_stream_type != 0) {
        if (a.num_units_in_tick == 0 || a.time_scale == 0)
            return ReportFailure(s, 0x0601, "");
        const uint64_t fieldsPerPicture = a.video_stream_type == 0x1B ? 2 : 1;  // H.264 timing counts fields
        const auto picturesTicks = [&](uint32_t pictures) {
            return fieldsPerPicture * (static_cast<uint64_t>(pictures) * a.num_units_in_tick * 90000u) / a.time_scale;
        };
        a.fps = static_cast<double>(a.time_scale) / a.num_units_in_tick / static_cast<double>(fieldsPerPicture);
        count = static_cast<uint32_t>(a.frame_count);
        dur = picturesTicks(count);
        a.duration_ms = static_cast<int32_t>(dur / 90);
        start = a.first_video_pts;
        // Sound that begins before the first picture or plays on past the last
        // one (a phone clip's, say) is part of the clip: the count covers the
        // whole span in pictures. Sound is known only to its 24 ms frames, so
        // sound within one such frame of the pictures (as encoders leave it)
        // leaves them as counted.
        if (const auto span = WholeSpan(a, dur); span && span->ticks > dur + kAudioFrameTicks) {
            const double pictureTicks = 90000.0 * static_cast<double>(fieldsPerPicture) * a.num_units_in_tick / a.time_scale;
            const double beyond = static_cast<double>(span->ticks - dur - kAudioFrameTicks) / pictureTicks;
            count += static_cast<uint32_t>(std::ceil(beyond - 1e-9));
            dur = picturesTicks(count);
            start = span->start;
        }
        if (s.passthrough && dur < a.last_pcr + 1800 - a.first_pcr)
            dur = a.last_pcr + 1800 - a.first_pcr;
    } else {
        // The playing time of the frames counted in the audio bytes; a
        // stream whose frames are not read (AAC in LATM) counts one 24 ms
        // frame per PES packet, as ffmpeg writes an mp3 input. The device
        // and the planning program take a sound clip's count in 24 ms audio
        // frames (an MP2 frame at 48 kHz), so frames of another length (AC-3,
        // AAC, 44.1 kHz) are announced as the 24 ms frames they last.
        if (a.audio_frame_count > 0)
            dur = a.audio_ticks;
        else
            dur = static_cast<uint64_t>(static_cast<uint32_t>(a.audio_pes_count[0])) * kAudioFrameTicks;
        count = static_cast<uint32_t>((dur + kAudioFrameTicks / 2) / kAudioFrameTicks);
        a.duration_ms = static_cast<int32_t>(dur / 90);
        start = a.first_audio_pts;
    }
    const uint64_t end = start + dur;
    a.next_pts = end;

    packet = ToBigEndianBytes(0x47821420u, 4);
    packet += static_cast<char>(0xB7);
    packet += static_cast<char>(0x12);  // PCR_flag, transport_private_data_flag
    packet += ClockField(a.first_pcr);
    packet += static_cast<char>(14);
    packet += kavro::tools::PesTimestampBytes(0x4, start);
    packet += kavro::tools::PesTimestampBytes(0x5, end);
    for (int i = 0; i < 4; ++i)
        packet += static_cast<char>((count >> (8 * i)) & 0xFF);
    packet.append(188 - packet.size(), '\xFF');
    return {};
}

}  // namespace kavro::mux
