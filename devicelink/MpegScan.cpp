/*
 * Measures MPEG clips held in memory, without decoding them, by searching for start codes and
 * picking bit fields out of the headers behind them. A clip's length comes from one GopScanner
 * used in a fixed order: first time code, last time code, then the pictures after it. The scanner
 * carries the last GOP position from call to call, so that order matters. Separate helpers check
 * the sequence header and walk audio byte runs frame by frame.
 */
#include "devicelink/MpegScan.h"

#include <algorithm>
#include <cstdio>

namespace kavro::devicelink {

namespace {

constexpr std::size_t kScanBlock = 32768;
constexpr std::size_t kSeqHdrReach = 65536;

bool startCodeAt(const std::uint8_t* d, std::size_t size, std::size_t i, std::uint8_t code) {
    return i + 4 <= size && d[i] == 0 && d[i + 1] == 0 && d[i + 2] == 1 && d[i + 3] == code;
}

// MPEG-1 audio bit rates in kbit/s, layer I and layer II.
constexpr int kLayer1Rates[16] = {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0};
constexpr int kLayer2Rates[16] = {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0};
// Code 3 is reserved; its zero, like the zeros in the rate tables, makes AudioFrameLength return 0
// before it divides.
constexpr int kSampleRates[4] = {44100, 48000, 32000, 0};

}  // namespace

bool SeqHdrInfo::accepted() const {
    const bool w = width == 352 || width == 360 || width == 704 || width == 720;
    const bool h = height == 288 || height == 576;
    return found && w && h && rateCode == 3;
}

SeqHdrInfo SeqHdrPruefen(const std::uint8_t* d, std::size_t size) {
    // Reads 32 KiB blocks with 8 bytes of overlap until the read position
    // passes 64 KiB.
    SeqHdrInfo info;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = std::min(size, start + kScanBlock);
        for (std::size_t i = start; i + 4 <= end; ++i) {
            if (startCodeAt(d, size, i, 0xB3)) {
                const auto at = [&](std::size_t k) -> std::uint8_t { return i + 4 + k < size ? d[i + 4 + k] : 0; };
                info.found = true;
                // Width and height are 12 bits each and share the middle byte: 2D 02 40 gives 45 *
                // 16 + 0 = 720 and 2 * 256 + 64 = 576.
                info.width = at(0) * 16 + (at(1) >> 4);
                info.height = (at(1) & 0x0F) * 256 + at(2);
                info.rateCode = at(3) & 0x0F;
                return info;
            }
        }
        if (end >= size || start + kScanBlock > kSeqHdrReach) return info;
        // Stepping back keeps a start code that straddles two blocks from being missed. Blocks
        // start at 0, 32760 and 65520, so a long file is searched up to byte 98288.
        start = end - 8;
    }
}

std::optional<std::uint32_t> gopTimeCode(std::uint32_t v) {
    if ((v & 0x8101F) != 0x80000) return std::nullopt;
    const std::uint32_t hours = (v >> 26) & 0x1F;
    const std::uint32_t minutes = (v >> 20) & 0x3F;
    const std::uint32_t seconds = (v >> 13) & 0x3F;
    const std::uint32_t pictures = (v >> 7) & 0x3F;
    // At 25 frames a second, 01:00:10:05 becomes 90000 + 0 + 250 + 5 = 90255.
    return hours * 90000 + minutes * 1500 + seconds * 25 + pictures;
}

std::int64_t GopScanner::GopZeitcode(std::size_t from, std::int64_t limit) {
    std::int64_t last = -1;
    std::size_t blockStart = from;
    while (blockStart < size_) {
        const std::size_t blockEnd = std::min(size_, blockStart + kScanBlock);
        for (std::size_t i = blockStart; i < blockEnd; ++i) {
            // The code is matched against the whole clip, not the block, so one lying across a
            // block end is found without any overlap.
            if (!startCodeAt(data_, size_, i, 0xB8) || i + 8 > size_) continue;
            const std::uint32_t v = static_cast<std::uint32_t>(data_[i + 4]) << 24 | data_[i + 5] << 16 | data_[i + 6] << 8 | data_[i + 7];
            if (const auto tc = gopTimeCode(v)) {
                last = *tc;
                lastGop_ = i;
                if (limit == 0) {
                    stoppedAt_ = i + 8;
                    return last;
                }
            }
        }
        stoppedAt_ = blockEnd;
        if (limit > 0 && blockEnd > static_cast<std::uint64_t>(limit)) break;
        blockStart = blockEnd;
    }
    return last;
}

std::uint32_t GopScanner::BilderZaehlen() {
    std::uint32_t pictures = 0;
    // The tag is read only if no earlier GopZeitcode call found a GOP; the count then starts at
    // the clip's first byte.
    const bool readTag = !lastGop_;
    for (std::size_t i = lastGop_.value_or(0); i + 4 <= size_; ++i) {
        if (data_[i] != 0 || data_[i + 1] != 0 || data_[i + 2] != 1) continue;
        const std::uint8_t code = data_[i + 3];
        if (code == 0x00 && i + 5 < size_) {
            // The coding type follows the last two bits of the ten-bit temporal reference; values
            // other than I, P and B aren't counted.
            const int type = (data_[i + 5] >> 3) & 7;
            if (type >= 1 && type <= 3) ++pictures;
        } else if (code == 0xB2 && readTag && i + 4 < size_ && data_[i + 4] == 0x40) {
            std::uint32_t tag = 0;
            for (std::size_t k = i + 5; k < size_ && k < i + 11; ++k) {
                if (data_[k] == 0x40) {
                    numberTag_ = tag;
                    break;
                }
                if (data_[k] < '0' || data_[k] > '9') break;
                tag = tag * 10 + (data_[k] - '0');
            }
        }
    }
    return pictures;
}

std::string framesText(std::uint32_t frames) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%2u:%2u:%2u:%2u", frames / 90000, frames / 1500 % 60, frames / 25 % 60, frames % 25);
    return buf;
}

ClipLength measureClipLength(const std::uint8_t* data, std::size_t size, std::size_t tail,
                             const std::function<std::string(std::uint32_t)>& startLine,
                             const std::function<void(const std::string&)>& message) {
    GopScanner scan(data, size);
    ClipLength len;
    const std::int64_t start = scan.GopZeitcode(0, 0);
    len.start = start > 0 ? static_cast<std::uint32_t>(start) : 0;
    if (message) message(startLine(len.start));
    const std::size_t from = size > tail ? size - tail : scan.stoppedAt();
    const std::int64_t last = scan.GopZeitcode(from, -1);
    // With no later GOP the base stays the first one, and BilderZaehlen counts from there too,
    // since the scanner still holds its position. With no GOP at all the end is just the number of
    // pictures.
    const std::int64_t base = last >= 0 ? last : std::max<std::int64_t>(start, 0);
    len.end = static_cast<std::uint32_t>(base + scan.BilderZaehlen());
    len.numberTag = scan.numberTag();
    // A start of 250, a last GOP at 1000 and 12 pictures from it give end 1012 and 762 frames; an
    // end before the start gives 0 instead of wrapping.
    len.frames = len.end > len.start ? len.end - len.start : 0;
    if (message) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "Start/End/Len TC: %u / %u / %u Frames (%s)", len.start, len.end, len.frames,
                      framesText(len.frames).c_str());
        message(buf);
    }
    return len;
}

ClipLength PsTimeCode(const std::uint8_t* data, std::size_t size, const std::function<void(const std::string&)>& message) {
    return measureClipLength(
        data, size, kTimeCodeTail, [](std::uint32_t start) { return "Start TC: " + std::to_string(start / 25) + " Sec"; },
        message);
}

std::uint32_t AudioFrameLength(const std::uint8_t* h) {
    const int layerCode = (h[1] >> 1) & 3;
    // Layer code 0 is reserved and 1 is Layer III; the 4 and 3 returned aren't lengths, and
    // frameLengthAt rejects both through its test for more than 4.
    if (layerCode == 0) return 4;
    if (layerCode == 1) return 3;
    const int bitrate = layerCode == 3 ? kLayer1Rates[h[2] >> 4] : kLayer2Rates[h[2] >> 4];
    const int rate = kSampleRates[(h[2] >> 2) & 3];
    const int padding = (h[2] >> 1) & 1;
    if (bitrate == 0 || rate == 0) return 0;
    // Layer I counts in slots of 4 bytes: 12 x bit rate / rate whole slots,
    // and its padding is one slot.
    if (layerCode == 3) return static_cast<std::uint32_t>(4 * (12000 * bitrate / rate) + 4 * padding);
    // Layer II at 192 kbit/s and 44100 Hz gives 27648000 / 44100 = 626 bytes, or 627 with the
    // padding bit.
    return static_cast<std::uint32_t>(144000 * bitrate / rate + padding);
}

std::uint32_t frameLengthAt(const std::uint8_t* h, std::uint32_t clipLength) {
    if (h[0] != 0xFF || h[1] <= 0xEF) return clipLength;
    const std::uint32_t own = AudioFrameLength(h);
    return own > 4 ? own : clipLength;
}

std::size_t wholeAudioFrames(const std::uint8_t* d, std::size_t size, std::uint32_t clipLength, std::uint32_t& frames) {
    frames = 0;
    // Together with the test in frameLengthAt this makes each step at least 5 bytes, so the walk
    // can't stand still.
    if (clipLength <= 4) return 0;
    std::size_t at = 0;
    while (at + 4 <= size) {
        const std::size_t len = frameLengthAt(d + at, clipLength);
        if (at + len > size) break;
        at += len;
        ++frames;
    }
    // A frame whose header is cut by the end counts only once its bytes are here.
    return at;
}

std::size_t firstStartCode(const std::uint8_t* d, std::size_t size) {
    for (std::size_t i = 0; i + 3 <= size; ++i) {
        if (d[i] == 0 && d[i + 1] == 0 && d[i + 2] == 1) return i;
    }
    return size;
}

}  // namespace kavro::devicelink
