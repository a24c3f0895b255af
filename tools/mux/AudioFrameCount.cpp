/*
 * Counts the audio frames of one elementary stream whose bytes arrive in pieces of arbitrary size.
 * Take gathers a header in `header`, across calls if need be, has ReadAudioFrameHeader decode it
 * and then passes over the rest of the frame through `skip`. AudioHeaderSize decides how many
 * bytes a header needs and thereby which parser reads it. The stream type has to be set before the
 * first Take, since the type 0 counts nothing. Ticks may be asked at any point and covers the
 * frames whose headers have been read.
 */
#include "tools/mux/AudioFrameCount.h"

#include <algorithm>

namespace kavro::mux {

namespace {

// The cast matters where char is signed: 0xFF would otherwise compare as -1. There is no bounds
// check, so the parsers rely on the size test in ReadAudioFrameHeader.
uint8_t At(std::string_view b, size_t i)
{
    return static_cast<uint8_t>(b[i]);
}

std::optional<AudioFrame> MpegAudioFrame(std::string_view b)
{
    // Eleven sync bits are tested, not twelve, because MPEG-2.5 clears the twelfth.
    if (At(b, 0) != 0xFF || (At(b, 1) & 0xE0) != 0xE0)
        return std::nullopt;
    const unsigned version = (At(b, 1) >> 3) & 3;  // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    const unsigned layer = (At(b, 1) >> 1) & 3;    // 3 Layer I, 2 Layer II, 1 Layer III
    const unsigned bitrateIndex = At(b, 2) >> 4;
    const unsigned rateIndex = (At(b, 2) >> 2) & 3;
    const unsigned padding = (At(b, 2) >> 1) & 1;
    // Free-format frames (index 0) carry no length.
    if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return std::nullopt;
    static constexpr uint16_t kKbps[5][15] = {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // MPEG-1 Layer I
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // MPEG-1 Layer II
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // MPEG-1 Layer III
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // MPEG-2 Layer I
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},          // MPEG-2 Layers II, III
    };
    static constexpr uint32_t kRates[3] = {44100, 48000, 32000};
    const bool mpeg1 = version == 3;
    // Picks the row of kKbps: MPEG-1 Layer II gives 3 - 2 = 1, MPEG-2 Layer III gives 4.
    const unsigned table = mpeg1 ? 3 - layer : (layer == 3 ? 3 : 4);
    const uint32_t bitrate = kKbps[table][bitrateIndex] * 1000u;
    // MPEG-2 halves the MPEG-1 rate and MPEG-2.5 quarters it: 44100, 22050, 11025.
    const uint32_t rate = kRates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    AudioFrame f;
    f.sampling_rate = rate;
    if (layer == 3) {
        f.samples = 384;
        f.length = (12 * bitrate / rate + padding) * 4;
    } else if (layer == 2 || mpeg1) {
        f.samples = 1152;
        // 128 kbit/s at 44100 Hz gives 417 bytes, or 418 with padding.
        f.length = 144 * bitrate / rate + padding;
    } else {
        f.samples = 576;
        f.length = 72 * bitrate / rate + padding;
    }
    return f;
}

std::optional<AudioFrame> Ac3Frame(std::string_view b)
{
    if (At(b, 0) != 0x0B || At(b, 1) != 0x77)
        return std::nullopt;
    // AC-3 and E-AC-3 both keep bsid in this place, so it can be read before the layout of the
    // other fields is known.
    const unsigned bsid = At(b, 5) >> 3;
    const unsigned fscod = At(b, 4) >> 6;
    AudioFrame f;
    if (bsid <= 10) {
        static constexpr uint16_t kKbps[19] = {32,  40,  48,  56,  64,  80,  96,  112, 128, 160,
                                               192, 224, 256, 320, 384, 448, 512, 576, 640};
        const unsigned frmsizecod = At(b, 4) & 0x3F;
        // Two codes share each of the 19 bitrates, so 37 is the last code that stays inside kKbps.
        if (fscod == 3 || frmsizecod >= 38)
            return std::nullopt;
        const uint32_t kbps = kKbps[frmsizecod >> 1];
        // The length is in 16-bit words. Only 44100 Hz does not divide evenly, and there the odd
        // code of a pair adds one word: 192 kbit/s gives 417 words for code 20 and 418 for code
        // 21.
        const uint32_t words = fscod == 0 ? 2 * kbps : fscod == 2 ? 3 * kbps : kbps * 96000 / 44100 + (frmsizecod & 1);
        static constexpr uint32_t kRates[3] = {48000, 44100, 32000};
        f.sampling_rate = kRates[fscod];
        f.samples = 1536;
        f.length = 2 * words;
        return f;
    }
    if (bsid > 16)
        return std::nullopt;
    // E-AC-3
    const uint32_t frmsiz = ((At(b, 2) & 0x07u) << 8) | At(b, 3);
    static constexpr uint32_t kBlocks[4] = {1, 2, 3, 6};
    // With fscod 3 the two bits that otherwise give the block count select a halved rate, and the
    // frame has six blocks.
    if (fscod == 3) {
        static constexpr uint32_t kHalfRates[3] = {24000, 22050, 16000};
        const unsigned fscod2 = (At(b, 4) >> 4) & 3;
        if (fscod2 == 3)
            return std::nullopt;
        f.sampling_rate = kHalfRates[fscod2];
        f.samples = 256 * 6;
    } else {
        static constexpr uint32_t kRates[3] = {48000, 44100, 32000};
        f.sampling_rate = kRates[fscod];
        f.samples = 256 * kBlocks[(At(b, 4) >> 4) & 3];
    }
    // frmsiz is the number of 16-bit words less one: 767 means 1536 bytes.
    f.length = 2 * (frmsiz + 1);
    return f;
}

std::optional<AudioFrame> AdtsFrame(std::string_view b)
{
    // The mask leaves out the MPEG version bit and the CRC bit but demands layer bits of zero,
    // which keeps MPEG audio headers out.
    if (At(b, 0) != 0xFF || (At(b, 1) & 0xF6) != 0xF0)
        return std::nullopt;
    static constexpr uint32_t kRates[13] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                            22050, 16000, 12000, 11025, 8000,  7350};
    const unsigned rateIndex = (At(b, 2) >> 2) & 0x0F;
    // The 13 bits lie across three bytes as 2, 8 and 3 bits: 0, 0x2E and 0x60 give 368 + 3 = 371
    // bytes.
    const uint32_t length = ((At(b, 3) & 0x03u) << 11) | (static_cast<uint32_t>(At(b, 4)) << 3) | (At(b, 5) >> 5);
    if (rateIndex >= 13 || length < 7)
        return std::nullopt;
    AudioFrame f;
    f.sampling_rate = kRates[rateIndex];
    f.samples = 1024 * ((At(b, 6) & 0x03u) + 1);
    f.length = length;
    return f;
}

}  // namespace

// Each parser reads up to the last byte counted here. The sizes must also stay different from one
// another, because ReadAudioFrameHeader chooses the parser by size.
size_t AudioHeaderSize(uint16_t streamType)
{
    switch (streamType) {
    case 0x03:
    case 0x04:
        return 4;
    case 0x06:
    case 0x81:
        return 6;
    case 0x0F:
        return 7;
    default:
        return 0;
    }
}

std::optional<AudioFrame> ReadAudioFrameHeader(uint16_t streamType, std::string_view bytes)
{
    const size_t size = AudioHeaderSize(streamType);
    if (size == 0 || bytes.size() < size)
        return std::nullopt;
    std::optional<AudioFrame> f;
    if (size == 4)
        f = MpegAudioFrame(bytes);
    else if (size == 6)
        f = Ac3Frame(bytes);
    else
        f = AdtsFrame(bytes);
    // A frame shorter than its own header is no frame.
    if (f && f->length < size)
        return std::nullopt;
    return f;
}

void AudioFrameCounter::Take(std::string_view es)
{
    const size_t need = AudioHeaderSize(stream_type);
    if (need == 0)
        return;
    size_t i = 0;
    while (i < es.size()) {
        // A frame may end in a later piece, so what is left of `skip` carries over to the next
        // call.
        if (skip > 0) {
            const size_t n = static_cast<size_t>(std::min<uint64_t>(skip, es.size() - i));
            skip -= n;
            i += n;
            continue;
        }
        const size_t n = std::min(need - header.size(), es.size() - i);
        header.append(es.substr(i, n));
        i += n;
        // The piece ended inside a header; the bytes kept in `header` are completed by the next
        // call.
        if (header.size() < need)
            return;
        const auto frame = ReadAudioFrameHeader(stream_type, header);
        if (!frame) {
            // Not a frame start: look for one a byte further on.
            header.erase(0, 1);
            // The other bytes stay in `header`, so a sync that begins among them is still found;
            // the next pass adds just one byte.
            continue;
        }
        ++frames;
        if (sampling_rate == 0)
            sampling_rate = frame->sampling_rate;
        samples += frame->samples;
        // Cannot wrap below zero: ReadAudioFrameHeader refuses a length smaller than the header.
        skip = frame->length - need;
        header.clear();
    }
}

uint64_t AudioFrameCounter::Ticks() const
{
    // Multiplying first keeps the precision: 1152 samples at 48000 Hz are 2160 ticks. The rate is
    // 0 until a frame has been found, which would otherwise divide by zero.
    return sampling_rate == 0 ? 0 : samples * 90000u / sampling_rate;
}

}  // namespace kavro::mux
