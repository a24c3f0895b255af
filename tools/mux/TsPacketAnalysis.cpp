#include "tools/mux/TsPacketAnalysis.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "tools/mux/ParameterSets.h"
#include "tools/shared/PesTimestamp.h"

namespace kavro::mux {

namespace {

constexpr uint16_t kH264 = 0x1B;
constexpr uint16_t kH265 = 0x24;
// The SEI collection never holds more than this; a stream whose first
// picture has no slice within it stops being scanned for timing SEI.
constexpr size_t kMaxEsBuffer = 4u << 20;

size_t Find(std::string_view hay, std::string_view needle, size_t from = 0)
{
    return hay.find(needle, from);
}

const std::string_view kStart3("\x00\x00\x01", 3);

uint8_t At(const std::string& s, size_t i)
{
    return static_cast<uint8_t>(s[i]);
}

void RemovePcr(std::string& packet)
{
    packet[5] = static_cast<char>(At(packet, 5) & 0xE0);
    const size_t len = At(packet, 4);
    if (len >= 2)
        for (size_t i = 6; i <= 4 + len && i < 188; ++i)
            packet[i] = static_cast<char>(0xFF);
}

// The NAL unit that starts at `from`, up to the next start code; false while
// its end has not arrived. Zero bytes before that start code (the first byte
// of a four-byte start code) are not part of it.
bool NalUpToNextStartCode(const std::string& es, size_t from, std::string& out)
{
    if (from > es.size())
        return false;
    const size_t next = Find(es, kStart3, from);
    if (next == std::string_view::npos)
        return false;
    size_t end = next;
    while (end > from && es[end - 1] == '\0')
        --end;
    out = es.substr(from, end - from);
    return true;
}

// True when a slice of a picture has begun in the bytes: the parameter sets
// that precede it have all arrived by then.
bool SliceStarted(const std::string& es, bool hevc)
{
    for (size_t at = Find(es, kStart3); at != std::string::npos && at + 3 < es.size(); at = Find(es, kStart3, at + 3)) {
        const uint8_t header = At(es, at + 3);
        if (hevc ? ((header >> 1) & 0x3F) < 32 : ((header & 0x1F) == 1 || (header & 0x1F) == 5))
            return true;
    }
    return false;
}

// The collection never holds more than this (parameter sets are a few
// hundred bytes and come before the first slice); a first picture without
// them within it is taken as one without them.
constexpr size_t kMaxParameterSetBuffer = 64u << 10;

// Reads the parameter sets of the first picture from the bytes gathered so
// far, once each set has arrived whole. Returns a stop (H.264 without SPS).
MuxStatus ScanParameterSets(TsAnalysis& a, MuxSettings& s, TsPacketState& st)
{
    const std::string& es = st.parameter_set_buffer;
    const bool hevc = a.video_stream_type == kH265;
    const bool sliceStarted = SliceStarted(es, hevc) || es.size() > kMaxParameterSetBuffer;
    auto finish = [&st] {
        st.collect_parameter_sets = false;
        st.parameter_sets_read = true;
        st.parameter_set_buffer.clear();
    };
    std::string nal;
    if (!hevc) {
        size_t at = std::string::npos;
        for (const char* sps : {"\x00\x00\x01\x67", "\x00\x00\x01\x47", "\x00\x00\x01\x27"}) {
            at = Find(es, std::string_view(sps, 4));
            if (at != std::string::npos)
                break;
        }
        if (at == std::string::npos) {
            if (!sliceStarted)
                return {};  // not here yet
            finish();
            return ReportFailure(s, 0x0220, "");
        }
        if (!NalUpToNextStartCode(es, at + 4, nal))
            return {};  // the set runs on in the next packet
        ParseAvcSps(a, nal);
        finish();
        return {};
    }
    const size_t vps = Find(es, std::string_view("\x00\x00\x01\x40\x01", 5));
    const size_t sps = Find(es, std::string_view("\x00\x00\x01\x42\x01", 5));
    std::string vpsNal, spsNal;
    const bool vpsWhole = vps != std::string::npos && NalUpToNextStartCode(es, vps + 5, vpsNal);
    const bool spsWhole = sps != std::string::npos && NalUpToNextStartCode(es, sps + 5, spsNal);
    if (!(vpsWhole && spsWhole) && !sliceStarted)
        return {};
    if (vpsWhole)
        ParseHevcVps(a, vpsNal);
    if (vps == std::string::npos) {
        (void)ReportFailure(s, 0x0230, "");
    } else {
        a.num_units_in_tick = a.vps_num_units_in_tick;
        a.time_scale = a.vps_time_scale;
    }
    if (spsWhole)
        ParseHevcSps(a, spsNal);
    else if (sps == std::string::npos)
        (void)ReportFailure(s, 0x0231, "");
    finish();
    return {};
}

// The elementary-stream bytes of a video payload: after the PES header on a
// PES start, all of it otherwise.
void AppendEsBytes(std::string& to, const std::string& payload, bool pusi)
{
    if (!pusi) {
        to += payload;
        return;
    }
    const size_t from = payload.size() > 8 ? 9u + At(payload, 8) : payload.size();
    if (from < payload.size())
        to.append(payload, from);
}

// Scans the collected elementary-stream bytes NAL unit by NAL unit for SEI
// until the first slice. A NAL unit whose end has not arrived stays.
void CollectSei(TsAnalysis& a, TsPacketState& st)
{
    const bool hevc = a.video_stream_type == kH265;
    bool more = true;
    while (st.collect_sei && more) {
        const size_t p0 = Find(st.es_buffer, kStart3);
        if (p0 == std::string::npos || p0 + 3 >= st.es_buffer.size())
            return;  // nothing complete yet; the packet is passed on all the same
        const size_t p1 = Find(st.es_buffer, kStart3, p0 + 1);
        more = p1 != std::string::npos;
        const uint8_t header = At(st.es_buffer, p0 + 3);
        const unsigned type = hevc ? (header >> 1) & 0x3F : header & 0x1F;
        if (hevc ? (type == 19 || type == 1) : (type == 5 || type == 1))
            st.collect_sei = false;
        if (more) {
            const size_t from = p0 + (hevc ? 5 : 4);
            if (((!hevc && type == 6) || (hevc && type == 39)) && from <= p1)
                ParseSeiMessages(a, st.es_buffer.substr(from, p1 - from));
            st.es_buffer.erase(0, p1);
        }
    }
    if (st.es_buffer.size() > kMaxEsBuffer) {
        st.collect_sei = false;
        st.es_buffer.clear();
    }
}

}  // namespace

MuxStatus FinishParameterSets(const TsAnalysis& a, const MuxSettings& s, const TsPacketState& st)
{
    if (st.collect_parameter_sets && a.video_stream_type == kH264)
        return ReportFailure(s, 0x0220, "");
    return {};
}

uint16_t ReadPesPts(TsAnalysis& a, const std::string& payload, uint64_t& pts)
{
    if (payload.size() <= 15)
        return 0x203;
    const uint8_t streamId = At(payload, 3);
    const bool hasPts = (At(payload, 7) & 0x80) != 0;
    const size_t headerLength = At(payload, 8);
    // A PTS flag without the five bytes to hold it counts as no PTS.
    if (!hasPts || headerLength < 5 || 9 + 5 > payload.size())
        return a.frame_count == 0 ? 0x204 : 0;
    const uint64_t value = kavro::tools::PesTimestampValue(std::string_view(payload).substr(9, 5));
    pts = value;
    if ((streamId & 0xE0) == 0xE0) {
        if (a.first_video_pts == 0)
            a.first_video_pts = value;
    } else if (a.first_audio_pts == 0) {
        a.first_audio_pts = value;
    }
    return 0;
}

MuxStatus AnalyseTsPacket(uint16_t pid, TsAnalysis& a, MuxSettings& s, std::string& packet, PacketGroup& group,
                          TsPacketState& st, bool& closesInterval)
{
    closesInterval = false;

    // 1. Header and adaptation field, as read. A length past the packet's
    // end is cut to the packet, so nothing is read beyond its 188 bytes.
    const bool pusi = (At(packet, 1) & 0x40) != 0;
    const bool hasAf = (At(packet, 3) & 0x20) != 0;
    const bool hasPayload = (At(packet, 3) & 0x10) != 0;
    int afSize = 0;
    bool rai = false;
    bool pcrFlag = false;
    if (hasAf) {
        const int afLength = At(packet, 4);
        afSize = afLength + 1 > 184 ? 184 : afLength + 1;
        if (afLength > 0) {
            const uint8_t flags = At(packet, 5);
            rai = (flags & 0x40) != 0;
            const bool espi = (flags & 0x20) != 0;
            pcrFlag = (flags & 0x10) != 0;
            if (!a.rai_seen && rai)
                a.rai_seen = 1;
            if (!a.espi_seen && espi)
                a.espi_seen = 1;
            if (rai && !espi)
                packet[5] = static_cast<char>(flags | 0x20);
        }
    }
    const size_t payloadAt = std::min(packet.size(), 4 + static_cast<size_t>(afSize));
    st.payload_scratch.resize(packet.size() - payloadAt);
    std::memcpy(st.payload_scratch.data(), packet.data() + payloadAt, packet.size() - payloadAt);
    const std::string& payload = st.payload_scratch;

    // 2. Program tables, until they are known.
    const bool isPat = pid == 0 && a.pmt_pid == 0;
    const bool isPmt = a.pmt_pid != 0 && pid == a.pmt_pid && a.pcr_pid == 0;
    if (isPat || isPmt) {
        size_t start = 4 + static_cast<size_t>(afSize);
        if (pusi && start < packet.size())
            start += At(packet, start) + 1u;
        const std::string_view section =
            start < packet.size() ? std::string_view(packet).substr(start) : std::string_view();
        const uint16_t code = isPat ? ParsePat(a, section) : ParsePmt(a, section, s, st.pmt);
        if (code != 0)
            return ReportFailure(s, code, "");
    }

    // 3. PCR.
    if (a.pcr_pid != 0 && pid == a.pcr_pid && pcrFlag) {
        st.pcr_seen = true;
        st.current_pcr = ((static_cast<uint64_t>(At(packet, 6)) << 24 | At(packet, 7) << 16 | At(packet, 8) << 8 |
                           At(packet, 9)) << 1) | (At(packet, 10) >> 7);
        if (st.awaiting_payload) {
            a.first_pcr = st.current_pcr;
        } else if (st.current_pcr <= st.previous_pcr) {
            return ReportFailure(s, 0x0200,
                                 std::to_string(st.current_pcr) + " <= " + std::to_string(st.previous_pcr));
        } else {
            group.prev_pcr = st.previous_pcr;
            group.cur_pcr = st.current_pcr;
            if (st.current_pcr - st.previous_pcr > a.max_pcr_interval)
                a.max_pcr_interval = st.current_pcr - st.previous_pcr;
            closesInterval = true;
        }
        if ((st.last_video_pts != 0 && st.current_pcr > st.last_video_pts) ||
            (st.last_audio_pts != 0 && st.current_pcr > st.last_audio_pts))
            a.pes_late = 1;
        if (st.last_video_pts != 0 && st.current_pcr > st.last_video_pts)
            (void)ReportFailure(s, 0x0201, "PCR(" + std::to_string(st.current_pcr) + ") > vPTS(" +
                                               std::to_string(st.last_video_pts) + ")");
        if (st.last_audio_pts != 0 && st.current_pcr > st.last_audio_pts)
            (void)ReportFailure(s, 0x0201, "PCR(" + std::to_string(st.current_pcr) + ") > aPTS(" +
                                               std::to_string(st.last_audio_pts) + ")");
        st.previous_pcr = st.current_pcr;
        if (st.video_payload_count != st.payload_count_at_pcr)
            a.last_video_pcr = st.current_pcr;
        st.payload_count_at_pcr = st.video_payload_count;
        a.last_pcr = st.current_pcr;
    }

    // 4. The output starts at the first random-access point of the video.
    if (!st.started && pid == a.video_pid && pusi) {
        bool found = rai;
        for (const char* p : {"\x00\x00\x01\x67", "\x00\x00\x01\x47", "\x00\x00\x01\x27"})
            found = found || Find(packet, std::string_view(p, 4)) != std::string::npos;
        for (const char* p : {"\x00\x00\x01\x40\x01", "\x00\x00\x01\x42\x01"})
            found = found || Find(packet, std::string_view(p, 5)) != std::string::npos;
        st.started = found;
    }

    // 5. Video.
    if (pid == a.video_pid && hasPayload && st.started) {
        ++st.video_payload_count;
        st.awaiting_payload = false;
        group.has_video = true;
        const bool hevc = a.video_stream_type == kH265;
        if (pusi) {
            if (!st.marking.carry.empty())
                FlushCarry(packet, group, s, st.marking);
            st.previous_video_pts = st.last_video_pts;
            if (const uint16_t code = ReadPesPts(a, payload, st.last_video_pts); code != 0)
                return ReportFailure(s, code, "");
            if (st.collect_parameter_sets || (a.frame_count == 0 && !st.parameter_sets_read)) {
                st.collect_parameter_sets = true;
                AppendEsBytes(st.parameter_set_buffer, payload, true);
                if (auto stop = ScanParameterSets(a, s, st); stop.stopped())
                    return stop;
            }
            if (a.frame_count == 1 && (a.pic_struct == 1 || a.pic_struct == 2)) {
                // The timing of the second field. The first picture's slice
                // that ended the first collection is dropped, or it would end
                // this one before the second field's SEI is reached.
                st.collect_sei = true;
                st.es_buffer.clear();
            }
            const size_t aud = Find(packet, hevc ? std::string_view("\x00\x00\x00\x01\x46", 5)
                                                 : std::string_view("\x00\x00\x00\x01\x09", 5));
            const size_t typeAt = aud == std::string::npos ? aud : aud + (hevc ? 6 : 5);
            const bool iPicture = typeAt < packet.size() && At(packet, typeAt) < 0x20;
            if (s.mark_random_access && !rai && iPicture)
                MarkRandomAccess(packet, afSize, s, st.marking);
            const size_t pes = Find(packet, std::string_view("\x00\x00\x01\xE0", 4));
            if (pes != std::string::npos && pes + 5 < packet.size()) {
                packet[pes + 4] = 0;  // PES_packet_length 0: unbounded
                packet[pes + 5] = 0;
            }
            if (st.last_video_pts != st.previous_video_pts)
                ++a.frame_count;
        } else {
            if (!st.marking.carry.empty())
                TakeCarry(packet, afSize, st.marking);
            if (st.collect_parameter_sets) {
                AppendEsBytes(st.parameter_set_buffer, payload, false);
                if (auto stop = ScanParameterSets(a, s, st); stop.stopped())
                    return stop;
            }
        }
        if (st.collect_sei) {
            AppendEsBytes(st.es_buffer, payload, pusi);
            CollectSei(a, st);
        }
        if (pcrFlag)
            RemovePcr(packet);
        if (packet.size() != 188)
            (void)ReportFailure(s, 0x0202, "");
        PushWithPid(group.packets, packet, s.video_pid);
        return {};
    }

    // 6. Audio (does not wait for the video's start).
    const int audio = pid == a.audio_pid[0] ? 0 : pid == a.audio_pid[1] ? 1 : -1;
    if (audio >= 0 && hasPayload) {
        st.awaiting_payload = false;
        if (s.audio_stream_type[audio] == 0x06 && pusi) {
            const size_t at = Find(packet, kStart3);
            if (at != std::string::npos && at + 3 < packet.size()) {
                a.audio_stream_id[audio] = At(packet, at + 3);
                packet[at + 3] = static_cast<char>(0xBD);  // private_stream_1
            }
        }
        if (pusi) {
            constexpr uint64_t kNoPts = ~0ull;
            uint64_t pts = kNoPts;
            if (const uint16_t code = ReadPesPts(a, payload, pts); code != 0)
                return ReportFailure(s, code, "");
            if (pts != kNoPts) {
                st.last_audio_pts = pts;
                if (audio == 0) {
                    st.audio_pes_timed = true;
                    st.audio_pes_pts = pts;
                    st.audio_ticks_at_pes = st.audio_frames.Ticks();
                }
            }
            ++a.audio_pes_count[audio];
        }
        if (audio == 0) {
            std::string& es = st.audio_scratch;
            es.clear();
            AppendEsBytes(es, payload, pusi);
            st.audio_frames.stream_type = a.audio_stream_type[0];
            st.audio_frames.Take(es);
            a.audio_frame_count = static_cast<int32_t>(st.audio_frames.frames);
            a.audio_ticks = st.audio_frames.Ticks();
            // Where the sound ends: the frames after the last time stamp play on
            // from it (a stream whose frames are not read counts one 24 ms frame).
            if (st.audio_pes_timed)
                a.audio_end_pts = st.audio_pes_pts + (st.audio_frames.frames > 0 ? a.audio_ticks - st.audio_ticks_at_pes
                                                                                 : uint64_t{2160});
        }
        if (pcrFlag)
            RemovePcr(packet);
        PushWithPid(group.packets, packet, s.audio_pid[audio]);
        return {};
    }

    // 7. Passthrough streams keep their content and counters.
    if (s.passthrough && pid != 0 && pid != a.pmt_pid && pid != a.pcr_pid && pid != 0x1FFF) {
        for (size_t i = 0; i < a.anc_pid.size(); ++i)
            if (a.anc_pid[i] == pid) {
                PushWithPid(group.packets, packet, s.anc_pid[i]);
                break;
            }
    }
    // 8. Everything else is dropped.
    return {};
}

}  // namespace kavro::mux
