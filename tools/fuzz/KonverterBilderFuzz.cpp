// The converter's picture inputs: PAM files (the samples of a logo) and logo
// files (".elg") read for their header or edited. A stopping error ends the
// step as it ends the program's run.
#include "FuzzSeeds.h"
#include "tools/conv/ErrorReport.h"
#include "tools/conv/InputInfo.h"
#include "tools/conv/LogoFile.h"
#include "tools/conv/PamFile.h"

namespace kavro::fuzz {
std::vector<std::string> Seeds() {
    using namespace kavro::conv;
    const std::string rgba(4 * 4 * 2, '\x80');
    LogoHeader header;
    header.magic = kLogoMagic;
    header.width = 4;
    header.height = 2;
    const auto* px = reinterpret_cast<const std::uint8_t*>(rgba.data());
    const std::string logo = EncodeLogoHeader(header) + EncodeLogoWords(RgbaToLogoWords({px, rgba.size()}, 8));
    return {PamHeader(4, 2) + rgba, logo, PamHeader(0, 0)};
}
}  // namespace kavro::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kavro::conv;
    const auto path = kavro::fuzz::ScratchFile("input.bin", data, size);
    Settings s;
    s.outputFile = (kavro::fuzz::ScratchFolder() / "out.elg").string();
    try {
        InputInfo info;
        info.path = path.string();
        const std::string samples = ReadPam(info, s);
        s.width = info.width;
        s.height = info.height;
        WriteLogoFile(samples, s);
    } catch (const RunStopped&) {
    }
    try {
        InputInfo info;
        info.path = path.string();
        Settings h = s;
        ReadLogoHeader(info, h);
        EditLogoFile(path.string(), s);
    } catch (const RunStopped&) {
    }
    return 0;
}
