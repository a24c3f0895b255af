#include "tools/shared/Crc32Mpeg2.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kavro::tools::Crc32Mpeg2;

namespace {

std::string hexBytes(const std::string& hex)
{
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

}  // namespace

// Sections taken from a transport stream that ffmpeg wrote: each ends in its CRC.
TEST(Crc32Mpeg2, MatchesTheCrcOfRealSections)
{
    struct Case { const char* name; std::string section; std::uint32_t crc; };
    const std::vector<Case> cases = {
        {"PAT", hexBytes("00b00d0001c100000001f000" "2ab104b2"), 0x2AB104B2},
        {"SDT", hexBytes("42f0250001c10000ff01ff0001fc80144812010646466d70656709536572766963653031" "777c43ca"),
         0x777C43CA},
    };
    for (const auto& c : cases) {
        const std::string body = c.section.substr(0, c.section.size() - 4);
        EXPECT_EQ(Crc32Mpeg2(body), c.crc) << c.name;
        EXPECT_EQ(Crc32Mpeg2(c.section), 0u) << c.name;  // section with its own CRC gives 0
    }
}

TEST(Crc32Mpeg2, CheckValue)
{
    // The catalogue check value of CRC-32/MPEG-2.
    EXPECT_EQ(Crc32Mpeg2("123456789"), 0x0376E6E7u);
    EXPECT_EQ(Crc32Mpeg2(std::string(1, '\0')), 0x4E08BFB4u);
}
