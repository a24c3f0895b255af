// Stream tags: the 16-bit tag at the end of a clip, read and written in place
// as "KavroConv -tag" does it for a program stream or a transport stream (a
// program-stream trailer found at the end of a transport stream is turned
// into a tag packet first). The input's first byte chooses the container and
// whether a tag is written; the rest is the clip file.
#include "FuzzSeeds.h"
#include "tools/conv/Console.h"
#include "tools/conv/ErrorReport.h"
#include "tools/conv/TagAction.h"
#include "tools/conv/TagTrailer.h"

#include <sstream>

namespace kavro::fuzz {
std::vector<std::string> Seeds() {
    using namespace kavro::conv;
    const std::string body(3 * 188, '\x47');
    return {
        std::string(1, '\0') + body + PsTagBytes(0x1234),
        std::string(1, '\1') + body + TsTagPacket(0xBEEF),
        std::string(1, '\1') + body + PsTagBytes(7),  // a program-stream trailer on a transport stream
        std::string(1, '\2') + body,
        std::string(1, '\3') + PsTagBytes(1).substr(3),
    };
}
}  // namespace kavro::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kavro::conv;
    if (size < 1) return 0;
    std::ostringstream out;
    std::ostringstream err;
    ConsoleRedirect quiet(out, err);
    const auto path = kavro::fuzz::ScratchFile("clip.bin", data + 1, size - 1);
    InputInfo input;
    input.path = path.string();
    input.container = (data[0] & 1) ? "mpegts" : "mpeg";
    Settings s;
    s.writeTag = (data[0] & 2) != 0;
    s.tagValue = static_cast<std::uint16_t>(data[0] << 8 | 0x5A);
    try {
        TagAction(input, s);
    } catch (const RunStopped&) {
    }
    return 0;
}
