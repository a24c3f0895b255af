/*
 * Converts a program stream, or bare video data, into the packets that TsOutput takes. AnalyseTs
 * walks the stream by start codes and packet lengths: packs become PCR packets, video bytes pass
 * through a cutter whose callbacks open and fill the video PES, and audio is regrouped so that a
 * PES carries whole frames. The auxiliary packet and the first PCR packet are made at the first
 * pack, so a pack has to come before the data they should lead. TsVideoOnly needs no packs and
 * wraps its input in one single PES. Both end by flushing the output.
 */
#include "devicelink/TsPsConverter.h"

#include "devicelink/TsScan.h"
#include "devicelink/VideoCutter.h"

#include <cstdio>
#include <vector>

namespace kavro::devicelink {

namespace {

constexpr std::size_t kTsTail = 2949120;
// About 18 ms in ticks of the 90 kHz clock.
constexpr std::uint64_t kMinPcrStep = 1636;
constexpr std::size_t kMaxVideoPes = 8000;
constexpr int kPesWithoutPack = 10;

std::string at(const char* fmt, std::size_t pos) {
    char buf[128];
    std::snprintf(buf, sizeof buf, fmt, static_cast<unsigned>(pos));
    return buf;
}

// Packs the bytes of one PES into 184-byte payloads on one PID.
class PesWriter {
public:
    PesWriter(TsOutput& out, int pid) : out_(out), pid_(pid) {}

    void start(const std::vector<std::uint8_t>& head) {
        close();
        cur_ = TsPacket{};
        cur_[0] = 0x47;
        cur_[1] = 0x40;  // payload unit start
        cur_[3] = 0x10;
        fill_ = 0;
        open_ = true;
        put(head.data(), head.size());
    }
    void put(const std::uint8_t* p, std::size_t n) {
        // Data that arrives before any start still needs a PES around it: this video header has no
        // time stamp, only five stuffing bytes. start sets open_ before it calls put, so the two
        // do not recurse further.
        if (!open_) start({0x00, 0x00, 0x01, 0xE0, 0x00, 0x00, 0x80, 0x00, 0x05, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
        while (n > 0) {
            const std::size_t take = std::min(n, 184 - fill_);
            std::copy_n(p, take, cur_.begin() + 4 + static_cast<std::ptrdiff_t>(fill_));
            fill_ += take;
            p += take;
            n -= take;
            // A full packet leaves at once, so between calls fill_ is at most 183, which is the
            // largest payload AdaptationFuellen accepts in close.
            if (fill_ == 184) {
                out_.PutPcr(cur_, pid_);
                cur_ = TsPacket{};
                cur_[0] = 0x47;
                cur_[3] = 0x10;
                fill_ = 0;
            }
        }
    }
    // PesPaketAbschliessen: a partly filled packet is closed with stuffing.
    void close() {
        if (open_ && fill_ > 0) {
            AdaptationFuellen(cur_, fill_);
            out_.PutPcr(cur_, pid_);
        }
        fill_ = 0;
        open_ = false;
    }

private:
    TsOutput& out_;
    int pid_;
    TsPacket cur_{};
    std::size_t fill_ = 0;
    bool open_ = false;
};

// The SCR of an MPEG-2 pack header as PCR bytes (base and extension).
void scrToPcr(const std::uint8_t* p, std::uint8_t pcr[6], std::uint64_t& base) {
    // Marker bits split the 33-bit base into groups of 3, 15 and 15 bits; the masks and shifts
    // drop them. The extension has 9 bits.
    base = static_cast<std::uint64_t>((p[4] >> 3) & 7) << 30 | static_cast<std::uint64_t>(p[4] & 3) << 28 |
           static_cast<std::uint64_t>(p[5]) << 20 | static_cast<std::uint64_t>((p[6] >> 3) & 0x1F) << 15 |
           static_cast<std::uint64_t>(p[6] & 3) << 13 | static_cast<std::uint64_t>(p[7]) << 5 | (p[8] >> 3);
    const unsigned ext = (p[8] & 3) << 7 | p[9] >> 1;
    pcr[0] = static_cast<std::uint8_t>(base >> 25);
    pcr[1] = static_cast<std::uint8_t>(base >> 17);
    pcr[2] = static_cast<std::uint8_t>(base >> 9);
    pcr[3] = static_cast<std::uint8_t>(base >> 1);
    pcr[4] = static_cast<std::uint8_t>((base & 1) << 7 | 0x7E | (ext >> 8));
    pcr[5] = static_cast<std::uint8_t>(ext & 0xFF);
}

}  // namespace

ClipLength TsTimeCode(const std::uint8_t* data, std::size_t size, const std::function<void(const std::string&)>& message) {
    return measureClipLength(
        data, size, kTsTail, [](std::uint32_t start) { return "Start TC: " + std::to_string(start) + " Frames"; }, message);
}

// Takes the smallest of the first four video time stamps, because pictures are stored in decoding
// order and the first one need not be shown first: 7200, 3600, 14400, 10800 gives 3600. Headers
// without a time stamp do not count towards the four. Nothing is returned when none is found.
std::optional<std::uint64_t> FindFirstVideoPes(const std::uint8_t* d, std::size_t size) {
    std::optional<std::uint64_t> best;
    int seen = 0;
    for (std::size_t i = 0; i + 14 <= size && seen < 4; ++i) {
        if (d[i] != 0 || d[i + 1] != 0 || d[i + 2] != 1 || d[i + 3] != 0xE0) continue;
        if (!(d[i + 7] & 0x80)) continue;
        ++seen;
        const std::uint64_t pts = readPts(d + i + 9);
        if (!best || pts < *best) best = pts;
    }
    return best;
}

PsToTsResult AnalyseTs(const std::uint8_t* d, std::size_t size, std::size_t pos, TsOutput& out, const PsToTsHooks& hooks) {
    PsToTsResult result;
    const auto say = [&](const std::string& t) {
        if (hooks.message) hooks.message(t);
    };
    PesWriter video(out, kVideoPid);
    PesWriter audio(out, kAudioPid);
    VideoCutter cutter(
        [&](const std::vector<std::uint8_t>& header) {
            // The cutter's header begins at the PES flag bytes, so the start code and length go in
            // front. The length stays 0, meaning unbounded, which transport streams allow for
            // video; the size is not known yet at this point.
            std::vector<std::uint8_t> head = {0x00, 0x00, 0x01, 0xE0, 0x00, 0x00};
            head.insert(head.end(), header.begin(), header.end());
            video.start(head);
        },
        [&](const std::uint8_t* p, std::size_t n) { video.put(p, n); });

    bool firstPack = true;
    std::uint64_t lastPcr = 0;
    int pesSincePack = 0;
    std::uint32_t frameLen = 0;
    std::size_t audioDebt = 0;  // bytes of the next audio payloads already sent
    bool audioEnded = false;    // the audio reached the video's length
    // A video frame lasts 40 ms at 25 per second and an audio frame 24 ms if it has 1152 samples
    // at 48 kHz, hence 5/3. 250 video frames allow 416 audio frames. A length of 0 means no limit.
    const std::uint64_t maxAudioFrames = static_cast<std::uint64_t>(hooks.lengthFrames) * 5 / 3;

    // Payload of the audio packet at `p` (start and length), or nothing.
    const auto audioPayload = [&](std::size_t p, std::size_t& start, std::size_t& len) {
        if (p + 9 > size) return false;
        const std::size_t pesLen = static_cast<std::size_t>(d[p + 4]) << 8 | d[p + 5];
        const std::size_t hdr = d[p + 8];
        // Rejects a packet that runs past the data or a header longer than its packet, so callers
        // can use start and len without further bounds checks.
        if (6 + pesLen > size - p || 9 + hdr > 6 + pesLen) return false;
        start = p + 9 + hdr;
        len = 6 + pesLen - 9 - hdr;
        return true;
    };

    // The next audio packet from `from` on, walking the packs and packets by
    // their lengths (a byte search would find start codes inside video data).
    const auto nextAudioPacket = [&](std::size_t p) {
        // Returns size when the end code or the end of the data comes first, so callers test p <
        // size.
        while (p + 6 <= size) {
            if (d[p] != 0 || d[p + 1] != 0 || d[p + 2] != 1) {
                ++p;
                continue;
            }
            const std::uint8_t c = d[p + 3];
            if (c == 0xC0) return p;
            if (c == 0xB9) break;
            if (c == 0xBA) {
                if (p + 14 > size) break;
                p += 14 + (d[p + 13] & 7);
            } else if (c >= 0xBB) {
                p += 6 + (static_cast<std::size_t>(d[p + 4]) << 8 | d[p + 5]);
            } else {
                ++p;
            }
        }
        return size;
    };
    // Copies up to `n` audio bytes that follow in the audio packets from `from` on; returns how many.
    const auto audioBytesAfter = [&](std::size_t from, std::uint8_t* to, std::size_t n) {
        std::size_t got = 0;
        for (std::size_t p = nextAudioPacket(from); got < n && p < size; p = nextAudioPacket(p)) {
            std::size_t s2 = 0;
            std::size_t l2 = 0;
            if (!audioPayload(p, s2, l2)) break;
            const std::size_t take = std::min(n - got, l2);
            std::copy_n(d + s2, take, to + got);
            got += take;
            p = s2 + l2;
        }
        return got;
    };

    const auto fail = [&](const std::string& text, int code) {
        // Counts gathered so far stay in the result, but pictures is set only after the loop. This
        // way out also skips the closing flush, so packets the output still holds are not sent.
        say(text);
        result.code = code;
        return result;
    };

    while (pos + 4 <= size) {
        if (hooks.breakRequested && hooks.breakRequested()) break;
        if (d[pos] != 0 || d[pos + 1] != 0 || d[pos + 2] != 1) {
            ++pos;
            continue;
        }
        const std::uint8_t code = d[pos + 3];
        if (code == 0xB9) break;
        if (code == 0xBA) {
            if (pos + 14 > size) break;
            // An MPEG-2 pack header has the bits 01 at the top of this byte; MPEG-1 has 0010 and a
            // different layout, which scrToPcr cannot read.
            if (d[pos + 4] < 0x40) return fail("Kein MPEG-1 f\xC3\xBCr Player!", 136);
            std::uint8_t pcr[6];
            std::uint64_t base = 0;
            scrToPcr(d + pos, pcr, base);
            if (firstPack) {
                const std::uint64_t startPts = hooks.firstVideoPts.value_or(base);
                // The auxiliary packet has to be handed over before the PCR packet: it goes into
                // the block directly, while the PCR packet waits for its successor.
                out.PutPcr(makeAuxPacket(pcr, startPts, hooks.lengthFrames), kVideoPid);
                out.PutPcr(makePcrPacket(pcr), kVideoPid);
                if (hooks.trace) {
                    char line[256];
                    std::snprintf(line, sizeof line, "PTS-Ofs: %6.3f PlyTime: %6.3f  CNo: %u SRC: %s\n", startPts / 90000.0,
                                  hooks.lengthFrames / 25.0, hooks.numberTag, hooks.sourceName.c_str());
                    *hooks.trace << line;
                }
                lastPcr = base;
                firstPack = false;
            } else {
                TsPacket p = makePcrPacket(pcr);
                // The distance counts from the last PCR taken, not from the last pack. After
                // 90000, a pack at 91000 is marked and one at 91800 is taken, as the limit is
                // 91636. Marked packets travel as ordinary held packets and do not end the
                // interval over which the increment is computed.
                if (base < lastPcr + kMinPcrStep) {
                    p[1] |= 0x80;  // too close to the last one: marked, not taken
                } else {
                    lastPcr = base;
                }
                out.PutPcr(p, kVideoPid);
            }
            pesSincePack = 0;
            pos += 14 + (d[pos + 13] & 7);
            continue;
        }
        if (pos + 6 > size) break;
        const std::size_t pesLen = static_cast<std::size_t>(d[pos + 4]) << 8 | d[pos + 5];
        // System header, stream map, private streams and padding are skipped, so audio carried in
        // a private stream does not reach the output.
        if (code >= 0xBB && code <= 0xBF) {
            pos += 6 + pesLen;
            continue;
        }
        // A packet cut off by the end of the file ends the clip.
        if ((code == 0xC0 || code == 0xE0) && pesLen <= kMaxVideoPes && pos + 6 + pesLen > size) break;
        if (code == 0xC0) {
            if (pesLen <= 5) return fail("PS Packet (Audio) too long: " + std::to_string(pesLen), 135);
            std::size_t start = 0;
            std::size_t len = 0;
            if (!audioPayload(pos, start, len)) return fail("PS Packet (Audio) too long: " + std::to_string(pesLen), 135);
            const std::size_t hdr = d[pos + 8];
            // The PES header must fit into the first transport packet: the largest hdr allowed is
            // 175, and 9 + 175 = 184 bytes, exactly one payload.
            if (3 + hdr >= 179) return fail(at("A-PES HDR Err2 (Len) at  Pos: 0x%x", pos), 135);
            if (audioEnded) {
                // The clip's audio reached the video's length: the rest is dropped.
            } else if (audioDebt >= len) {
                // An earlier PES has already taken this whole payload to complete its last frame.
                audioDebt -= len;
            } else {
                start += audioDebt;
                len -= audioDebt;
                audioDebt = 0;
                // Once the bytes already sent are skipped, the payload must begin on a frame: the
                // twelve sync bits are all set.
                if (len < 2 || d[start] != 0xFF || d[start + 1] <= 0xEF) return fail(at("AudioFrameHDR (Syn) at  Pos: 0x%x", pos), 135);
                if (frameLen == 0) {
                    // This first length serves later as the fallback for headers that cannot be
                    // read in full. While it is 0, a packet passes through as one frame of its own
                    // size.
                    frameLen = len >= 4 ? AudioFrameLength(d + start) : 0;
                    if (frameLen == 0) say(at("No AudioFrameLen at Pos: 0x%x", pos));
                }
                // The frames that start in this packet, each measured by its own header; a
                // header cut by the packet's end is read on in the next audio packets.
                const std::size_t next = pos + 6 + pesLen;
                std::vector<std::size_t> lengths;
                if (frameLen > 4) {
                    // Payload 2000 with frames of 576 bytes gives starts at 0, 576, 1152 and 1728,
                    // so four lengths, and the last frame runs past the packet. The walk relies on
                    // every length being above 0 to come to an end.
                    for (std::size_t off = 0; off < len; off += lengths.back()) {
                        std::uint8_t head4[4];
                        const std::size_t have = std::min<std::size_t>(4, len - off);
                        std::copy_n(d + start + off, have, head4);
                        const std::size_t got = have + audioBytesAfter(next, head4 + have, 4 - have);
                        lengths.push_back(got == 4 ? frameLengthAt(head4, frameLen) : frameLen);
                    }
                } else {
                    lengths.push_back(len);
                }
                std::uint64_t frames = lengths.size();
                // With a limit of 416 and 414 frames sent, a packet of four frames passes on two
                // and ends the audio.
                if (maxAudioFrames && result.audioFrames + frames > maxAudioFrames) {
                    frames = maxAudioFrames > result.audioFrames ? maxAudioFrames - result.audioFrames : 0;
                    audioEnded = true;
                }
                std::size_t need = 0;
                for (std::uint64_t k = 0; k < frames; ++k) need += lengths[static_cast<std::size_t>(k)];
                if (frames > 0) {
                    std::vector<std::uint8_t> head(d + pos, d + pos + 9 + hdr);
                    // The PES length counts everything behind its own field: three header bytes,
                    // hdr and the payload. Four frames of 576 bytes with hdr = 5 give 2312, stored
                    // as 0x09 0x08.
                    const std::size_t outLen = need + 3 + hdr;
                    head[4] = static_cast<std::uint8_t>(outLen >> 8);
                    head[5] = static_cast<std::uint8_t>(outLen & 0xFF);
                    audio.start(head);
                    const std::size_t here = std::min(need, len);
                    audio.put(d + start, here);
                    // Frames that run on into the next audio packets take their bytes from there.
                    std::size_t missing = need - here;
                    for (std::size_t p = nextAudioPacket(next); missing > 0 && p < size; p = nextAudioPacket(p)) {
                        std::size_t s2 = 0;
                        std::size_t l2 = 0;
                        if (!audioPayload(p, s2, l2)) break;
                        const std::size_t take = std::min(missing, l2);
                        audio.put(d + s2, take);
                        // The main loop still comes to these packets later; the debt makes it skip
                        // the bytes taken here. In the example of 2304 needed and 2000 present,
                        // the next packet starts 304 bytes in.
                        audioDebt += take;
                        missing -= take;
                        p = s2 + l2;
                    }
                    if (missing > 0) {
                        // The clip ends inside a frame: stuffing keeps the packet's length right.
                        const std::vector<std::uint8_t> pad(missing, 0xFF);
                        audio.put(pad.data(), pad.size());
                    }
                    audio.close();
                    result.audioFrames += static_cast<std::uint32_t>(frames);
                }
            }
        } else if (code == 0xE0) {
            // Lengths above the limit are reported here even at the end of the file, because the
            // test for cut-off packets leaves them out.
            if (pesLen < 4 || pesLen > kMaxVideoPes) {
                char buf[128];
                std::snprintf(buf, sizeof buf, "V-PES: HDR Len (%u%s) at Pos: 0x%x", static_cast<unsigned>(pesLen),
                              pesLen > kMaxVideoPes ? ">>>" : "<<<", static_cast<unsigned>(pos));
                return fail(buf, 135);
            }
            // Nine video packets may follow a pack; the tenth fails. Audio packets are not
            // counted.
            if (++pesSincePack >= kPesWithoutPack) return fail("PS: No PackHDR for 10xPES", 135);
            if (pos + 6 + pesLen > size) break;
            const std::size_t hdr = d[pos + 8];
            if (9 + hdr > 6 + pesLen) return fail(at("V-PES: HDR Len at Pos: 0x%x", pos), 135);
            // The cutter gets the header from its flag bytes on, before the data that the time
            // stamp belongs to.
            if (d[pos + 7] & 0x80) cutter.setPts(std::vector<std::uint8_t>(d + pos + 6, d + pos + 9 + hdr));
            cutter.feed(d + pos + 9 + hdr, 6 + pesLen - 9 - hdr);
        } else {
            char hex[16];
            std::snprintf(hex, sizeof hex, "%02X%02X%02X%02X", d[pos], d[pos + 1], d[pos + 2], d[pos + 3]);
            char buf[160];
            std::snprintf(buf, sizeof buf, "PS-File: %s: %s at Pos: 0x%x", "unknown PESHDR", hex, static_cast<unsigned>(pos));
            return fail(buf, 135);
        }
        pos += 6 + pesLen;
        if (hooks.progress) hooks.progress(pos);
    }
    // The order matters: the cutter may still pass data to the video writer, closing the writers
    // hands over their partly filled packets, and only then can the flush release everything held.
    cutter.finish();
    video.close();
    audio.close();
    out.PutPcr({}, -1);
    result.pictures = cutter.pictures();
    return result;
}

PsToTsResult TsVideoOnly(const std::uint8_t* d, std::size_t size, std::size_t from, TsOutput& out, const PsToTsHooks& hooks) {
    PsToTsResult result;
    const std::uint64_t startPts = hooks.firstVideoPts.value_or(3600);
    // The clock starts at 0 and no further PCR packet follows, so the output holds all video
    // packets until the closing flush. Progress therefore counts bytes read, not bytes sent.
    std::uint8_t pcr[6] = {0, 0, 0, 0, 0x7E, 0};
    out.PutPcr(makeAuxPacket(pcr, startPts, hooks.lengthFrames), kVideoPid);
    out.PutPcr(makePcrPacket(pcr), kVideoPid);
    PesWriter video(out, kVideoPid);
    // The flags 0x80 and header length 5 announce one time stamp, filled in below as 3600, one
    // frame after the PCR of 0. The auxiliary packet may carry a different start when
    // firstVideoPts is set.
    std::vector<std::uint8_t> head = {0x00, 0x00, 0x01, 0xE0, 0x00, 0x00, 0x84, 0x80, 0x05, 0, 0, 0, 0, 0};
    writePts(&head[9], 3600, 2);
    video.start(head);
    for (std::size_t off = from; off < size; off += 184 * 64) {
        if (hooks.breakRequested && hooks.breakRequested()) break;
        video.put(d + off, std::min<std::size_t>(184 * 64, size - off));
        if (hooks.progress) hooks.progress(off);
    }
    video.close();
    out.PutPcr({}, -1);
    // Nothing is parsed here, so the picture count is the length the caller gave.
    result.pictures = hooks.lengthFrames;
    return result;
}

}  // namespace kavro::devicelink
