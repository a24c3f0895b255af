/*
 * Reads and writes the PAM pictures of the logo action. ReadPam loads the whole file, checks and
 * measures the text header and returns the bytes behind it; WritePam puts a fresh header before
 * samples cut down to 8 bits.
 */
#include "tools/conv/PamFile.h"

#include <fstream>

#include "tools/conv/ErrorReport.h"
#include "tools/shared/NumberHelpers.h"

namespace kavro::conv {

namespace {

// The number after a keyword and one separator, up to the next line feed.
std::uint16_t HeaderNumber(const std::string& header, const std::string& keyword)
{
    // Skipping exactly one character accepts "WIDTH 640" and "WIDTH" with 640 on the next line
    // alike. A missing keyword gives 0.
    const auto at = header.find(keyword);
    if (at == std::string::npos)
        return 0;
    const std::size_t start = at + keyword.size() + 1;
    if (start > header.size())
        return 0;
    const auto end = header.find('\n', start);
    return static_cast<std::uint16_t>(tools::TruncateToCount(tools::StringToDouble(header.substr(start, end - start))));
}

}  // namespace

std::string ReadPam(InputInfo& description, const Settings& settings)
{
    std::ifstream in(description.path, std::ios::binary);
    if (!in)
        ReportError(settings, kErrPamOpen);
    std::string bytes;
    std::string piece(1 << 20, '\0');
    // The last read usually comes up short and fails, yet gcount still holds its bytes; without
    // that test the end of the file would be lost.
    while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0)
        bytes.append(piece.data(), static_cast<std::size_t>(in.gcount()));

    const auto end = bytes.find("ENDHDR");
    if (!bytes.starts_with("P7") || end == std::string::npos)
        ReportError(settings, kErrPamHeader);
    // Cutting here keeps the keyword searches out of the binary samples.
    const std::string header = bytes.substr(0, end);
    const auto depth = header.find("DEPTH");
    if (depth == std::string::npos || depth + 6 >= header.size() || header[depth + 6] != '4')
        ReportError(settings, kErrPamHeader);
    description.width = HeaderNumber(header, "WIDTH");
    description.height = HeaderNumber(header, "HEIGHT");
    // Only the first line feed counts, as samples may contain that byte too.
    const auto samples = bytes.find('\n', end);
    return samples == std::string::npos ? std::string() : bytes.substr(samples + 1);
}

std::string PamHeader(std::uint16_t width, std::uint16_t height)
{
    return "P7\nWIDTH\n" + std::to_string(width) + "\nHEIGHT\n" + std::to_string(height) +
           "\nDEPTH\n4\nMAXVAL\n255\nTUPLTYPE\nRGB_ALPHA\nENDHDR\n";
}

void WritePam(const InputInfo& description, const std::string& samples16)
{
    std::string bytes = PamHeader(description.width, description.height);
    bytes.reserve(bytes.size() + samples16.size() / 2);
    // Big-endian order puts the high byte first, so 0x80FF is written as 0x80. An odd last byte is
    // dropped.
    for (std::size_t i = 0; i + 1 < samples16.size(); i += 2)
        bytes += samples16[i];
    std::ofstream out(description.path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace kavro::conv
