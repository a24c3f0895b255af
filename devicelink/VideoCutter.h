// Cuts MPEG-2 video into one PES packet per picture: at every sequence
// header (00 00 01 B3) and at every picture start (00 00 01 00) except the
// first one after a sequence header, so that a sequence header, its GOP and
// its first picture share one packet. Start codes that straddle two source
// packets are found: up to three trailing bytes wait for the next payload.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace kavro::devicelink {

class VideoCutter {
public:
    // `cut` is told the PES header data for the new packet (the pending PTS
    // header, or 80 00 05 FF FF FF FF FF); `bytes` gets the video bytes.
    VideoCutter(std::function<void(const std::vector<std::uint8_t>& header)> cut,
                std::function<void(const std::uint8_t* data, std::size_t n)> bytes)
        : cut_(std::move(cut)), bytes_(std::move(bytes)) {}

    // The header data (flags, length, data) of a source packet with a PTS;
    // true when an earlier one was still pending.
    bool setPts(std::vector<std::uint8_t> header);
    void feed(const std::uint8_t* data, std::size_t n);
    void finish();
    std::uint32_t pictures() const { return pictures_; }

private:
    void run(const std::vector<std::uint8_t>& es, std::size_t end);

    std::function<void(const std::vector<std::uint8_t>&)> cut_;
    std::function<void(const std::uint8_t*, std::size_t)> bytes_;
    std::optional<std::vector<std::uint8_t>> pendingPts_;
    std::vector<std::uint8_t> held_;
    bool afterSeqHdr_ = false;
    std::uint32_t pictures_ = 0;
};

}  // namespace kavro::devicelink
