#include "tools/mux/StillGeometry.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace kavro::mux {

namespace {

// Products and quotients are formed in extended precision and then
// truncated toward zero; the result wraps into 16 bits like the fields.
uint16_t TruncU16(long double v)
{
    if (!std::isfinite(v))
        return 0;
    const long double lim = static_cast<long double>(std::numeric_limits<int64_t>::max());
    if (v > lim)
        v = lim;
    if (v < -lim)
        v = -lim;
    return static_cast<uint16_t>(static_cast<int64_t>(std::trunc(v)));
}

uint16_t MakeEven(uint16_t v)
{
    return (v & 1u) ? static_cast<uint16_t>(v + 1u) : v;
}

}  // namespace

MuxStatus BuildStillFilter(const TsAnalysis& a, MuxSettings& s, std::string& filter)
{
    const long double sampleAspect = s.sample_aspect;
    if (s.border != 0) {
        if (sampleAspect == 0)
            return ReportFailure(s, 0x0601, "");
        s.inner_width = TruncU16(s.width - (2.0L * s.border) / sampleAspect);
        s.inner_height = static_cast<uint16_t>(s.height - 2u * s.border);
    } else {
        s.inner_width = s.width;
        s.inner_height = s.height;
    }
    // The ratios are compared in double, the precision the probe's ratios
    // have, so a picture of the frame's own shape counts as equal.
    const double outDar = s.sample_aspect * s.inner_width / s.inner_height;

    uint16_t scaleWidth = s.inner_width;
    uint16_t scaleHeight = s.inner_height;
    uint16_t padBaseWidth = s.inner_width;
    std::string cropText;

    const long double inputSar = a.input_sar;
    if (outDar >= a.input_dar) {  // pillarbox, equal ratios included
        if (a.input_height == 0 || sampleAspect == 0)
            return ReportFailure(s, 0x0601, "");
        const int32_t q = static_cast<int32_t>(a.input_width) * s.inner_height / a.input_height;
        const uint16_t v = MakeEven(TruncU16(inputSar * q / sampleAspect));
        scaleWidth = v;
        padBaseWidth = v;
    } else if (!s.crop) {  // letterbox (also when the ratios do not compare)
        if (a.input_width == 0 || inputSar == 0)
            return ReportFailure(s, 0x0601, "");
        const int32_t q = static_cast<int32_t>(a.input_height) * s.inner_width / a.input_width;
        scaleHeight = MakeEven(TruncU16(q / inputSar * sampleAspect));
    } else {  // crop the sides away
        if (a.input_height == 0 || sampleAspect == 0)
            return ReportFailure(s, 0x0601, "");
        cropText = ",crop=" + std::to_string(s.inner_width) + ":" + std::to_string(s.inner_height);
        const int32_t q = static_cast<int32_t>(a.input_width) * s.inner_height / a.input_height;
        scaleWidth = TruncU16(inputSar * q / sampleAspect);  // not made even
    }

    filter.clear();
    // Very large pictures are first shrunk in steps of 1/32, which the
    // lanczos scaler handles far better than one giant step.
    if (scaleWidth < (a.input_width >> 5)) {
        const uint32_t limit = static_cast<uint32_t>(scaleWidth) * 32u;
        uint32_t w = a.input_width;
        uint32_t h = a.input_height;
        while (w > limit) {
            w >>= 5;
            h >>= 5;
            filter += "scale=" + std::to_string(w) + ":" + std::to_string(h) + ":flags=lanczos" + ", ";
        }
    }
    filter += "scale=" + std::to_string(scaleWidth) + ":" + std::to_string(scaleHeight) + ":flags=lanczos";
    filter += cropText;

    const uint16_t x = static_cast<uint16_t>((static_cast<int32_t>(s.width) - padBaseWidth) / 2);
    const uint16_t y = static_cast<uint16_t>((static_cast<int32_t>(s.height) - scaleHeight) / 2);
    if (x != 0 || y != 0) {
        char colour[16];
        std::snprintf(colour, sizeof colour, "%06x", s.border_colour);
        filter += ", pad=" + std::to_string(s.width) + ":" + std::to_string(s.height) + ":" +
                  std::to_string(x) + ":" + std::to_string(y) + ":" + colour;
    }
    return {};
}

std::string StillConversionLine(const TsAnalysis& a, const MuxSettings& s)
{
    const double d = s.inner_width * s.sample_aspect / s.inner_height;
    const double inputDar = a.input_dar;
    std::string text;
    if (d > inputDar)
        text = "pillarboxing";
    else if (d < inputDar)
        text = s.crop ? "crop" : "letterboxing";
    if (s.border != 0) {
        if (!text.empty())
            text += "; ";
        text += std::to_string(s.border) + "px border";
    }
    if (!text.empty())
        text = " (" + text + ")";
    return "\nconvert to still" + text + ":";
}

void LogStillConversion(const TsAnalysis& a, const MuxSettings& s)
{
    AppendLog(s, StillConversionLine(a, s));
}

}  // namespace kavro::mux
