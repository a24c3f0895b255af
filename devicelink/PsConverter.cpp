/*
 * Turns an MPEG-2 program stream, or a bare video stream, into the records of the device's clip
 * format and hands them to a ClipBlockWriter. For a program stream the packets are walked in file
 * order: audio is regrouped into whole frames, video runs through a VideoCutter whose callbacks
 * collect the output, and after each packet the collected video is written and a well-filled block
 * closed. A refused or discarded clip returns at once without an end block. A normal end, or a
 * break that keeps the data, first writes out what was held back.
 */
#include "devicelink/PsConverter.h"

#include "devicelink/MpegScan.h"
#include "devicelink/VideoCutter.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace kavro::devicelink {

namespace {

// Must stay even: flushVideoRecord splits an even number of bytes at this size, so all the pieces
// come out even too.
constexpr std::size_t kMaxVideoRecord = 5000;

std::string hexPos(const char* fmt, std::size_t pos) {
    char buf[160];
    std::snprintf(buf, sizeof buf, fmt, static_cast<unsigned>(pos));
    return buf;
}

// State of one clip's conversion. The cutter's callbacks capture this, so an object must not be
// copied or moved, and the writer and hooks are references that must outlive it.
class Converter {
public:
    Converter(const std::uint8_t* d, std::size_t size, ClipBlockWriter& out, const PsConverterHooks& hooks)
        : d_(d), size_(size), out_(out), hooks_(hooks),
          cutter_(
              [this](const std::vector<std::uint8_t>& header) {
                  // Start code of a video packet with its length left at 0. The header that
                  // follows begins with the flag bytes, as setPts is given the source packet from
                  // byte 6 on.
                  videoOut_.insert(videoOut_.end(), {0x00, 0x00, 0x01, 0xE0, 0x00, 0x00});
                  videoOut_.insert(videoOut_.end(), header.begin(), header.end());
              },
              [this](const std::uint8_t* p, std::size_t n) { videoOut_.insert(videoOut_.end(), p, p + n); }) {}

    PsConversion run(std::size_t from);

private:
    void say(const std::string& text) const {
        if (hooks_.message) hooks_.message(text);
    }
    bool audioPacket(std::size_t pos, std::size_t pesLen);
    bool videoPacket(std::size_t pos, std::size_t pesLen);
    void flushVideoRecord();
    void afterPacket();
    // Shows the reason and sets the code; the caller must still leave run, as nothing here stops
    // the loop.
    void refuse(const std::string& text) {
        say(text);
        result_.code = 135;
    }

    const std::uint8_t* d_;
    std::size_t size_;
    ClipBlockWriter& out_;
    const PsConverterHooks& hooks_;
    PsConversion result_;

    std::vector<std::uint8_t> audioRest_;
    std::vector<std::uint8_t> videoOut_;  // output bytes of the current packet
    VideoCutter cutter_;
    bool oddByte_ = false;
    std::uint8_t odd_ = 0;
};

PsConversion Converter::run(std::size_t pos) {
    while (pos + 4 <= size_) {
        // Asked at a packet boundary, before anything of the next packet is taken. Without an
        // onBreak hook a break discards the clip.
        if (hooks_.breakRequested && hooks_.breakRequested()) {
            const BreakDecision decision = hooks_.onBreak ? hooks_.onBreak(pos) : BreakDecision::Discard;
            if (decision == BreakDecision::Discard) {
                result_.discarded = true;
                return result_;
            }
            if (decision == BreakDecision::KeepWhatWasSent) {
                result_.kept = true;
                // Leaves the loop instead of returning, so the data sent so far still gets its
                // regular end below.
                break;
            }
        }
        if (d_[pos] != 0 || d_[pos + 1] != 0 || d_[pos + 2] != 1) {
            ++pos;  // not a start code: skip byte by byte
            continue;
        }
        const std::uint8_t code = d_[pos + 3];
        if (code == 0xB9) break;
        if (code == 0xBA) {
            if (pos + 14 > size_) break;
            // An MPEG-2 pack header has the bits 01 at the top of byte 4, so a smaller value such
            // as 0x21 means MPEG-1.
            if (d_[pos + 4] < 0x40) {
                refuse("Kein MPEG-1 f\xC3\xBCr QDRN/QUNA!");
                result_.pictures = 0;
                result_.audioFrames = 0;
                return result_;
            }
            // The low three bits of byte 13 count the stuffing bytes: 0xFB means 3, so the header
            // takes 17 bytes.
            pos += 14 + (d_[pos + 13] & 7);
            continue;
        }
        if (pos + 6 > size_) break;
        // Length of what follows the first six bytes, high byte first: 07 EC is 2028, and the next
        // packet starts 2034 bytes on.
        const std::size_t pesLen = static_cast<std::size_t>(d_[pos + 4]) << 8 | d_[pos + 5];
        if (code >= 0xBB && code <= 0xBF) {
            // System headers, private streams and padding are passed over by their length and
            // leave nothing in the output.
            pos += 6 + pesLen;
            continue;
        }
        // A packet cut off by the end of the file ends the clip.
        if ((code == 0xC0 || code == 0xE0) && pesLen <= kMaxPesPayload + 3 && pos + 6 + pesLen > size_) break;
        if (code == 0xC0) {
            if (!audioPacket(pos, pesLen)) return result_;
        } else if (code == 0xE0) {
            if (!videoPacket(pos, pesLen)) return result_;
        } else {
            char hex[16];
            std::snprintf(hex, sizeof hex, "%02X%02X%02X%02X", d_[pos], d_[pos + 1], d_[pos + 2], d_[pos + 3]);
            char buf[160];
            std::snprintf(buf, sizeof buf, "PS-File: %s: %s at Pos: 0x%x", "unknown PESHDR", hex, static_cast<unsigned>(pos));
            refuse(buf);
            return result_;
        }
        pos += 6 + pesLen;
        result_.position = std::min(pos, size_);
        afterPacket();
        if (hooks_.progress) hooks_.progress(pos);
    }
    // A skipped packet's length can point past the end of the file, so the position is capped.
    result_.position = std::min(pos, size_);

    // The end: what is left of the audio, a held odd video byte, 'x' and 's'.
    if (!audioRest_.empty()) {
        // The rest has no packet of its own, so it gets a header without a time stamp and with
        // five stuffing bytes. The length counts these and the three bytes before them: 100 bytes
        // left give 108.
        std::vector<std::uint8_t> rec = {0x00, 0x00, 0x01, 0xC0, 0, 0, 0x80, 0x00, 0x05, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        const std::size_t len = audioRest_.size() + 8;
        rec[4] = static_cast<std::uint8_t>(len >> 8);
        rec[5] = static_cast<std::uint8_t>(len & 0xFF);
        rec.insert(rec.end(), audioRest_.begin(), audioRest_.end());
        out_.record(RecordKinds::Audio, rec);
    }
    // Comes before the flush, so that whatever the cutter still hands to its callbacks reaches a
    // record.
    cutter_.finish();
    result_.pictures = cutter_.pictures();
    flushVideoRecord();
    if (oddByte_) {
        // No further byte can complete the pair, so the held one goes out with a 0 behind it.
        const std::uint8_t last[2] = {odd_, 0};
        out_.record(RecordKinds::Video, last, 2);
        oddByte_ = false;
    }
    out_.closeBlock(true);
    out_.sendEndBlock();
    return result_;
}

// Returns false only for a refused packet; true may also mean that the data is still waiting for
// the rest of its frame.
bool Converter::audioPacket(std::size_t pos, std::size_t pesLen) {
    if (pesLen < 3 || pesLen - 3 > kMaxPesPayload || pos + 6 + pesLen > size_) {
        refuse("PS Packet (Audio) too long: " + std::to_string(pesLen >= 3 ? pesLen - 3 : pesLen));
        return false;
    }
    const std::uint8_t* p = d_ + pos;
    const std::size_t hdrLen = p[8];
    // The header data must fit inside the packet, otherwise the payload length below would wrap.
    // With pesLen 2028 and hdrLen 5 the payload is 2034 - 14 = 2020 bytes.
    if (9 + hdrLen > 6 + pesLen) {
        refuse("PS Packet (Audio) too long: " + std::to_string(pesLen - 3));
        return false;
    }
    const std::uint8_t* payload = p + 9 + hdrLen;
    const std::size_t payloadLen = 6 + pesLen - 9 - hdrLen;
    // Determined once and then kept for the whole clip; while it is still 0, the next packet tries
    // again.
    if (result_.audioFrameLength == 0 && payloadLen >= 4) {
        // From the first frame header of the clip.
        result_.audioFrameLength = AudioFrameLength(payload);
        if (result_.audioFrameLength == 0) say(hexPos("No AudioFrameLen at Pos: 0x%x", pos));
    }
    audioRest_.insert(audioRest_.end(), payload, payload + payloadLen);
    // Whole frames go now, a frame cut by the packet's end waits for the next packet.
    std::uint32_t frames = 0;
    std::size_t bytes = 0;
    // With 576-byte frames, 2020 waiting bytes give 3 frames or 1728 bytes, and 292 stay. Without
    // a usable frame length all waiting bytes go out and count as one frame.
    if (result_.audioFrameLength > 4) {
        bytes = wholeAudioFrames(audioRest_.data(), audioRest_.size(), result_.audioFrameLength, frames);
    } else {
        frames = audioRest_.empty() ? 0 : 1;
        bytes = audioRest_.size();
    }
    if (frames == 0) return true;
    // The packet's header, its header data made even, then the whole frames.
    std::vector<std::uint8_t> rec(p, p + 9 + hdrLen);
    if (hdrLen % 2) {
        rec.push_back(0xFF);
        rec[8] = static_cast<std::uint8_t>(hdrLen + 1);
    }
    rec.insert(rec.end(), audioRest_.begin(), audioRest_.begin() + static_cast<std::ptrdiff_t>(bytes));
    // The source length no longer fits, as bytes were carried over or held back. A 15-byte header
    // with 1728 bytes of audio gives 1743 - 6 = 1737, written as 06 C9.
    const std::size_t len = rec.size() - 6;
    rec[4] = static_cast<std::uint8_t>(len >> 8);
    rec[5] = static_cast<std::uint8_t>(len & 0xFF);
    audioRest_.erase(audioRest_.begin(), audioRest_.begin() + static_cast<std::ptrdiff_t>(bytes));
    result_.audioFrames += frames;
    out_.record(RecordKinds::Audio, rec);
    return true;
}

bool Converter::videoPacket(std::size_t pos, std::size_t pesLen) {
    if (pesLen > kMaxPesPayload || pesLen < 4 || pos + 6 + pesLen > size_) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "V-PES: HDR Len (%u) at Pos: 0x%x", static_cast<unsigned>(pesLen), static_cast<unsigned>(pos));
        refuse(buf);
        return false;
    }
    const std::uint8_t* p = d_ + pos;
    const std::size_t hdrLen = p[8];
    if (9 + hdrLen > 6 + pesLen) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "V-PES: HDR Len (%u) at Pos: 0x%x", static_cast<unsigned>(pesLen), static_cast<unsigned>(pos));
        refuse(buf);
        return false;
    }
    // Handed over before the payload, so that the cutter has the time stamp when it meets the next
    // picture. A second one before a picture header is only reported, and the conversion goes on.
    if (p[7] & 0x80) {
        // A PTS: its header goes with the next cut.
        if (cutter_.setPts(std::vector<std::uint8_t>(p + 6, p + 9 + hdrLen))) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "V-PES: 2nd PTS before PicHDR; Pos: 0x%x Fr:%u", static_cast<unsigned>(pos),
                          cutter_.pictures());
            say(buf);
        }
    }
    // The cutter answers through the callbacks set in the constructor, which fill videoOut_;
    // afterPacket writes it out.
    cutter_.feed(p + 9 + hdrLen, 6 + pesLen - 9 - hdrLen);
    result_.pictures = cutter_.pictures();
    return true;
}

void Converter::flushVideoRecord() {
    if (videoOut_.empty()) return;
    std::vector<std::uint8_t> bytes;
    // The byte held back last time goes first, which keeps the video bytes in order across
    // packets.
    if (oddByte_) bytes.push_back(odd_);
    oddByte_ = false;
    bytes.insert(bytes.end(), videoOut_.begin(), videoOut_.end());
    videoOut_.clear();
    // Records carry an even number of bytes: of 2021 bytes 2020 go out now, and the last waits for
    // the next packet or the end of the clip.
    if (bytes.size() % 2) {
        oddByte_ = true;
        odd_ = bytes.back();
        bytes.pop_back();
    }
    // 12000 bytes become records of 5000, 5000 and 2000.
    for (std::size_t off = 0; off < bytes.size(); off += kMaxVideoRecord) {
        if (off > 0) say("PutVID Len !!");
        const std::size_t n = std::min(kMaxVideoRecord, bytes.size() - off);
        out_.record(RecordKinds::Video, bytes.data() + off, n);
    }
}

void Converter::afterPacket() {
    // Written first, so that the fill level tested next includes this packet's video.
    flushVideoRecord();
    if (out_.used() > kBlockFill) out_.closeBlock(false);
}

}  // namespace

PsConversion AnalysePs(const std::uint8_t* data, std::size_t size, std::size_t from, ClipBlockWriter& out,
                       const PsConverterHooks& hooks) {
    Converter c(data, size, out, hooks);
    return c.run(from);
}

// Expects from to be no larger than size, since the remaining length is an unsigned difference.
void convertVideoOnly(const std::uint8_t* data, std::size_t size, std::size_t from, std::uint32_t numberTag,
                      ClipBlockWriter& out, const std::function<bool()>& stop) {
    if (numberTag > 0) {
        // The number goes low byte first: 0x01020304 becomes 04 03 02 01.
        const std::uint8_t tag[4] = {static_cast<std::uint8_t>(numberTag), static_cast<std::uint8_t>(numberTag >> 8),
                                     static_cast<std::uint8_t>(numberTag >> 16), static_cast<std::uint8_t>(numberTag >> 24)};
        out.record(RecordKinds::ClipNumber, tag, 4);
    }
    std::size_t pos = from;
    for (;;) {
        // Room for the 'V' header now and the 's' record at the end.
        const std::size_t room = kClipBlock - out.used() - 2 * kRecordHeader;
        const std::size_t n = std::min(room, size - pos);
        std::vector<std::uint8_t> bytes(data + pos, data + pos + n);
        // An odd piece is filled up with a 0, which pos does not count as it is not from the
        // source.
        if (bytes.size() % 2) bytes.push_back(0);
        if (!bytes.empty()) out.record(RecordKinds::Video, bytes);
        pos += n;
        // The last block is closed with the clip's end instead of a block end; this also holds
        // when there was no data at all.
        if (pos >= size) {
            out.closeBlockWith(RecordKinds::ClipEnd);
            break;
        }
        // A block that could not be sent, or a requested stop, leaves without the end block; the
        // caller learns the reason from its own link state.
        if (!out.closeBlockWith(RecordKinds::BlockEnd) || (stop && stop())) return;
    }
    out.sendEndBlock();
}

}  // namespace kavro::devicelink
