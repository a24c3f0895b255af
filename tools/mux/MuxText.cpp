/*
 * Converts numbers to text and back, quotes paths and commands, and strips the escape bytes from
 * NAL-unit data. No function keeps state between calls. The parsers report no errors: they return
 * what they could read, 0 if that was nothing, so a caller that must reject bad input has to check
 * it itself.
 */
#include "tools/mux/MuxText.h"

#include <cstdio>
#include <sstream>

namespace kavro::mux {

std::string FormatDuration(uint32_t ms)
{
    char buf[32];
    // 3723004 ms gives 01:02:03.004. The largest 32-bit value is 1193 hours, which still fits the
    // buffer.
    std::snprintf(buf, sizeof buf, "%02u:%02u:%02u.%03u", ms / 3600000u, ms / 60000u % 60u,
                  ms / 1000u % 60u, ms % 1000u);
    return buf;
}

uint32_t ParseNumber(const std::string& text)
{
    uint32_t value = 0;
    bool hex = false;
    const uint16_t n = static_cast<uint16_t>(text.size());
    for (uint16_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (i == 1 && c == 'x') {
            hex = true;
            continue;
        }
        // A suffix counts only as the last character: 192k gives 192000, while 8M5 stops at the M
        // and gives 8.
        if (i == n - 1 && c == 'k') {
            value *= 1000u;
            continue;
        }
        if (i == n - 1 && c == 'M') {
            value *= 1000000u;
            continue;
        }
        if (c >= '0' && c <= '9')
            value = value * (hex ? 16u : 10u) + static_cast<uint32_t>(c - '0');
        else if (hex && c >= 'A' && c <= 'F')
            value = value * 16u + static_cast<uint32_t>(c - 'A' + 10);
        else if (hex && c >= 'a' && c <= 'f')
            value = value * 16u + static_cast<uint32_t>(c - 'a' + 10);
        else
            break;
    }
    return value;
}

double ParseRatio(const std::string& text)
{
    const auto digitsOf = [](const std::string& part) {
        double v = 0.0;
        for (char c : part)
            if (c >= '0' && c <= '9')
                v = v * 10.0 + (c - '0');
        return v;
    };
    // Without a separator the whole text is the numerator and the denominator stays 1: 25 gives
    // 25, 16:9 gives 1.77778.
    const auto sep = text.find_first_of(":/");
    const double num = digitsOf(text.substr(0, sep));
    double den = 1.0;
    if (sep != std::string::npos && sep + 1 < text.size())
        den = digitsOf(text.substr(sep + 1));
    if (den == 0.0)
        den = 1.0;
    return num / den;
}

void RemoveEmulationPrevention(std::string& bytes)
{
    std::string out;
    out.reserve(bytes.size());
    size_t zeros = 0;
    for (unsigned char b : bytes) {
        // The count restarts after a removed 03, so in 00 00 03 03 only the first 03 goes and the
        // second is kept as data.
        if (zeros >= 2 && b == 0x03) {
            zeros = 0;  // search on from the byte after the removed 03
            continue;
        }
        zeros = b == 0 ? zeros + 1 : 0;
        out.push_back(static_cast<char>(b));
    }
    bytes.swap(out);
}

std::string QuotePath(const std::string& path)
{
    std::string quoted = path;
    return kavro::tools::QuoteIfBlank(quoted);
}

void QuoteCommand(std::string& command, const std::string& path)
{
    // Only the program path is tested; blanks elsewhere in the command do not cause wrapping.
    if (path.find(' ') != std::string::npos)
        command = "\"" + command + "\"";
}

std::string FormatGeneral(double value)
{
    return kavro::tools::FormatGeneral(value, 6);
}

std::string FormatFps(double value)
{
    std::ostringstream s;
    // Counts significant digits, not decimals: 30000/1001 prints as 29.97 and 24000/1001 as
    // 23.976.
    s.precision(5);
    s << value;
    return s.str();
}

}  // namespace kavro::mux
