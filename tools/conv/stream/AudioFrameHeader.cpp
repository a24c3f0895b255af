#include "tools/conv/stream/AudioFrameHeader.h"

#include "tools/shared/BitVector.h"

namespace kavro::conv::stream {

using kavro::tools::BitVector;

AudioFrameHeader ReadAudioFrameHeader(std::string_view bytes)
{
    BitVector v = BitVector::FromBytes(bytes.substr(0, 4));
    AudioFrameHeader h;
    const auto take = [&v](unsigned bits) { return static_cast<std::uint16_t>(v.TakeBits(bits)); };
    h.syncword = take(12);
    h.id = take(1);
    h.layer = take(2);
    h.protection_bit = take(1);
    h.bitrate_index = take(4);
    h.sampling_frequency = take(2);
    h.padding_bit = take(1);
    h.private_bit = take(1);
    h.mode = take(2);
    h.mode_extension = take(2);
    h.copyright = take(1);
    h.original = take(1);
    h.emphasis = take(2);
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
    return static_cast<std::uint32_t>(rate) * 144u / static_cast<std::uint32_t>(fs) + header.padding_bit;
}

}  // namespace kavro::conv::stream
