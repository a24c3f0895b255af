#pragma once
// MPEG-1 audio frame header (ISO/IEC 11172-3), 32 bits:
//   syncword(12)=FFF ID(1) layer(2) protection_bit(1) bitrate_index(4)
//   sampling_frequency(2) padding_bit(1) private_bit(1) mode(2)
//   mode_extension(2) copyright(1) original/copy(1) emphasis(2)
// with the Layer II bit-rate and sampling-frequency tables that the analyser
// and its report share. A frame is bit rate x 144 / sampling rate +
// padding_bit bytes, whatever the layer.
#include <cstdint>
#include <string_view>

namespace kavro::conv::stream {

struct AudioFrameHeader {
    std::uint16_t syncword = 0;
    std::uint16_t id = 0;
    std::uint16_t layer = 0;
    std::uint16_t protection_bit = 0;
    std::uint16_t bitrate_index = 0;
    std::uint16_t sampling_frequency = 0;
    std::uint16_t padding_bit = 0;
    std::uint16_t private_bit = 0;
    std::uint16_t mode = 0;
    std::uint16_t mode_extension = 0;
    std::uint16_t copyright = 0;
    std::uint16_t original = 0;
    std::uint16_t emphasis = 0;
};

// The header in the first four bytes (which the caller guarantees).
AudioFrameHeader ReadAudioFrameHeader(std::string_view bytes);

// Layer II bit rate in bit/s by bitrate_index 0..14; -1 outside the table.
std::int32_t LayerTwoBitRate(std::uint16_t bitrateIndex);
// Sampling rate in Hz by sampling_frequency 0..2; -1 outside the table.
std::int32_t SamplingRate(std::uint16_t samplingFrequency);

// Frame length in bytes; 0 when the header has no length (bitrate_index 0
// without padding, or a field outside its table).
std::uint32_t AudioFrameLength(const AudioFrameHeader& header);

}  // namespace kavro::conv::stream
