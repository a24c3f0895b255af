/*
 * Produces the encoded frame of a still picture, either at the smallest quantiser or at one chosen
 * to meet a byte budget. EncodeStillFrame asks ChooseQuantiser when a bit rate is set, which in
 * turn measures trial frames through TestEncode. All encodes share one frame file, so the file
 * holds the latest encode, and frameReady tells whether a last encode is still needed. An encoder
 * error ends the work at once and is passed up in status.
 */
#include "tools/conv/stream/StillEncoding.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

namespace kavro::conv::stream {

namespace {

struct Point {
    double quantiser;
    double size;
};

// The quantiser at which the line through two test encodes in
// log10(size) -> log10(quantiser) reaches the target size. When the line is
// not defined (equal sizes, or a size that could not be read) the pair's
// larger quantiser is taken: it keeps the frame within the budget.
double interpolate(Point a, Point b, double target)
{
    // Equal sizes would make the slope divide by zero, and a size of 0 or -1 has no logarithm.
    if (a.size <= 0 || b.size <= 0 || a.size == b.size) return std::max(a.quantiser, b.quantiser);
    const double sa = std::log10(a.size), sb = std::log10(b.size);
    const double qa = std::log10(a.quantiser), qb = std::log10(b.quantiser);
    const double ms = (sa + sb) / 2, mq = (qa + qb) / 2;
    // A least-squares fit through two points is the exact line. With 40000 bytes at 14 and 160000
    // at 2, a target of 80000 lies midway in the logarithms and gives sqrt(14 * 2), about 5.29.
    const double slope = ((qa - mq) * (sa - ms) + (qb - mq) * (sb - ms)) /
                         ((sa - ms) * (sa - ms) + (sb - ms) * (sb - ms));
    const double intercept = mq - slope * ms;
    return std::pow(10.0, intercept) * std::pow(target, slope);
}

std::string general(double value)
{
    std::ostringstream s;
    s.precision(6);
    s << value;
    return s.str();
}

}  // namespace

TestEncodeResult TestEncode(const StillEncodeRequest& request, double quantiser, const FrameEncoder& encode,
                            const StreamContext& context)
{
    TestEncodeResult result;
    result.status = encode(quantiser);
    if (result.status) return result;
    std::ifstream file(request.frame_path, std::ios::binary | std::ios::ate);
    if (!file) {
        context.Warn(kErrTestVideoOpen, request.frame_path);
        return result;
    }
    result.size = static_cast<double>(file.tellg());
    return result;
}

QuantiserChoice ChooseQuantiser(const StillEncodeRequest& request, const FrameEncoder& encode,
                                const StreamContext& context)
{
    QuantiserChoice choice;
    const auto fail = [&](StreamStatus status) {
        choice.status = std::move(status);
        return choice;
    };
    // Ticks become seconds and bits become bytes: 1000000 bit/s over 45000 ticks allows 62500
    // bytes.
    const double target = request.bitrate * (static_cast<double>(request.still_transfer_time) / 90000.0) * 0.125;

    const TestEncodeResult s31 = TestEncode(request, kLargestQuantiser, encode, context);
    choice.quantiser_scale = kLargestQuantiser;
    if (s31.status) return fail(s31.status);
    if (s31.size > target) return fail(StreamError{kErrBitrateTooLow, {}});

    const TestEncodeResult sMin = TestEncode(request, request.min_quantiser_scale, encode, context);
    choice.quantiser_scale = request.min_quantiser_scale;
    if (sMin.status) return fail(sMin.status);
    // The encode at the smallest quantiser was the last to write the frame file, so the file can
    // be kept as it is. Past this point the encode at 14 overwrites it, and frameReady has to stay
    // false.
    if (sMin.size <= target) {
        choice.frameReady = true;
        return choice;
    }

    const TestEncodeResult s14 = TestEncode(request, kMiddleQuantiser, encode, context);
    choice.quantiser_scale = kMiddleQuantiser;
    if (s14.status) return fail(s14.status);

    // Pick the pair of test encodes whose sizes enclose the target. If the frame at 14 is below
    // the budget, there is room for a finer quantiser between 14 and the minimum; otherwise the
    // answer lies between 14 and 31.
    const double q = s14.size < target
                         ? interpolate({kMiddleQuantiser, s14.size}, {request.min_quantiser_scale, sMin.size}, target)
                         : interpolate({kLargestQuantiser, s31.size}, {kMiddleQuantiser, s14.size}, target);
    // A minimum of 0 has no finite logarithm and can make the result NaN. In that case 31 is used,
    // whose size has already passed the budget test.
    choice.quantiser_scale = std::isfinite(q) ? std::max(q, request.min_quantiser_scale) : kLargestQuantiser;
    return choice;
}

EncodeResult EncodeStillFrame(const StillEncodeRequest& request, const FrameEncoder& encode,
                              const StreamContext& context)
{
    std::ostream* out = context.verbose ? context.out : nullptr;
    if (out) *out << "start encoding the MPEG-II I frame" << std::flush;

    EncodeResult result;
    bool frameReady = false;
    if (request.bitrate == 0) {
        result.quantiser_scale = request.min_quantiser_scale;
    } else {
        const QuantiserChoice choice = ChooseQuantiser(request, encode, context);
        if (choice.status) {
            result.status = choice.status;
            return result;
        }
        result.quantiser_scale = choice.quantiser_scale;
        frameReady = choice.frameReady;
    }
    if (out) *out << "quantiser_scale = " << general(result.quantiser_scale) << '\n';
    if (!frameReady) {
        result.status = encode(result.quantiser_scale);
        if (result.status) return result;
    }
    if (out) *out << " --> finished\n";
    return result;
}

}  // namespace kavro::conv::stream
