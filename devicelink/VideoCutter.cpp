/*
 * Splits a video stream that arrives in arbitrary pieces and hands it on through two callbacks:
 * cut_ opens a packet and bytes_ fills it. feed joins the held tail with the new data and run
 * scans the result, while held_, afterSeqHdr_ and pendingPts_ carry the state from call to call. A
 * PTS header must be set before the feed whose cut should take it, and finish must come last, or
 * the held bytes never go out.
 */
#include "devicelink/VideoCutter.h"

namespace kavro::devicelink {

namespace {
const std::vector<std::uint8_t> kNoPtsHeader = {0x80, 0x00, 0x05, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
}

bool VideoCutter::setPts(std::vector<std::uint8_t> header) {
    const bool second = pendingPts_.has_value();
    pendingPts_ = std::move(header);
    return second;
}

void VideoCutter::feed(const std::uint8_t* data, std::size_t n) {
    std::vector<std::uint8_t> es = held_;
    es.insert(es.end(), data, data + n);
    held_.clear();
    // Keep back a tail that may be the beginning of a start code.
    std::size_t keep = 0;
    // Longest prefix first: a tail 00 00 01 holds back 3 bytes, while 00 00 00 fails that test and
    // holds back 2.
    for (std::size_t k = std::min<std::size_t>(3, es.size()); k > 0; --k) {
        const std::uint8_t* t = es.data() + es.size() - k;
        const bool prefix = (k == 1 && t[0] == 0) || (k == 2 && t[0] == 0 && t[1] == 0) ||
                            (k == 3 && t[0] == 0 && t[1] == 0 && t[2] == 1);
        if (prefix) {
            keep = k;
            break;
        }
    }
    const std::size_t end = es.size() - keep;
    held_.assign(es.begin() + static_cast<std::ptrdiff_t>(end), es.end());
    run(es, end);
}

void VideoCutter::finish() {
    const std::vector<std::uint8_t> es = held_;
    held_.clear();
    run(es, es.size());
}

void VideoCutter::run(const std::vector<std::uint8_t>& es, std::size_t end) {
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < end; ++i) {
        if (i + 4 > es.size() || es[i] != 0 || es[i + 1] != 0 || es[i + 2] != 1) continue;
        const std::uint8_t code = es[i + 3];
        bool cutHere = false;
        if (code == 0xB3) {
            cutHere = true;
            afterSeqHdr_ = true;
        } else if (code == 0x00) {
            cutHere = !afterSeqHdr_;
            afterSeqHdr_ = false;
        }
        if (!cutHere) continue;
        // The old packet's bytes must go out before cut_ opens the next one.
        if (i > runStart) bytes_(es.data() + runStart, i - runStart);
        runStart = i;
        cut_(pendingPts_ ? *pendingPts_ : kNoPtsHeader);
        pendingPts_.reset();
        ++pictures_;
    }
    if (end > runStart) bytes_(es.data() + runStart, end - runStart);
}

}  // namespace kavro::devicelink
