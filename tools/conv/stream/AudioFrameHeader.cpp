/*
 * Unpacks a 32-bit MPEG audio frame header and works out the frame's length from it.
 * ReadAudioFrameHeader only splits the bits and checks nothing, not even the syncword;
 * AudioFrameLength then looks up both rates and treats an index outside the tables as no length.
 */
#include "tools/conv/stream/AudioFrameHeader.h"

namespace kavro::conv::stream {

AudioFrameHeader ReadAudioFrameHeader(std::string_view bytes)
{
    // Read for every frame of the stream: the fields straight from one word.
    const std::uint32_t v = (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[0])) << 24) |
                            (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[1])) << 16) |
                            (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[2])) << 8) |
                            static_cast<unsigned char>(bytes[3]);
    // Takes bits bits starting at position shift, counted from the low end. For a word starting FF
    // FD, field(17, 2) gives 2.
    const auto field = [v](unsigned shift, unsigned bits) {
        return static_cast<std::uint16_t>((v >> shift) & ((1u << bits) - 1));
    };
    AudioFrameHeader h;
    h.syncword = field(20, 12);
    h.id = field(19, 1);
    h.layer = field(17, 2);
    h.protection_bit = field(16, 1);
    h.bitrate_index = field(12, 4);
    h.sampling_frequency = field(10, 2);
    h.padding_bit = field(9, 1);
    h.private_bit = field(8, 1);
    h.mode = field(6, 2);
    h.mode_extension = field(4, 2);
    h.copyright = field(3, 1);
    h.original = field(2, 1);
    h.emphasis = field(0, 2);
    return h;
}

std::int32_t LayerTwoBitRate(std::uint16_t bitrateIndex)
{
    static const std::int32_t kRates[15] = {0,      32000,  48000,  56000,  64000,  80000,  96000, 112000,
                                            128000, 160000, 192000, 224000, 256000, 320000, 384000};
    return bitrateIndex < 15 ? kRates[bitrateIndex] : -1;
}

std::int32_t SamplingRate(std::uint16_t samplingFrequency)
{
    static const std::int32_t kRates[3] = {44100, 48000, 32000};
    return samplingFrequency < 3 ? kRates[samplingFrequency] : -1;
}

std::uint32_t AudioFrameLength(const AudioFrameHeader& header)
{
    const std::int32_t rate = LayerTwoBitRate(header.bitrate_index);
    const std::int32_t fs = SamplingRate(header.sampling_frequency);
    if (rate < 0 || fs <= 0) return 0;
    // Integer division drops the fraction: 192000 bit/s at 44100 Hz gives 626, or 627 with
    // padding. The largest product, 384000 x 144, fits in 32 bits.
    return static_cast<std::uint32_t>(rate) * 144u / static_cast<std::uint32_t>(fs) + header.padding_bit;
}

}  // namespace kavro::conv::stream
