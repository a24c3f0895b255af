// Profile files ("KavroDeck.ini", device INI files): any bytes parse, every
// query answers, and the document gives back exactly the bytes it read.
#include "FuzzSeeds.h"
#include "platform/IniFile.h"

#include <cstdlib>

namespace kavro::fuzz {
std::vector<std::string> Seeds() {
    auto seeds = Fixtures("", ".ini");
    seeds.push_back("[Section]\r\nKey=Value\r\n;comment\r\nQuoted=\"a b\" \r\n\r\n[Other]\nX='y'\n");
    return seeds;
}
}  // namespace kavro::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kavro::platform;
    const std::string_view bytes = kavro::fuzz::AsText(data, size);
    for (const CodePage page : {CodePage::Cp1252, CodePage::Cp850}) {
        IniDocument doc = IniDocument::parse(bytes, page);
        if (doc.bytes() != bytes) std::abort();  // unchanged lines come back as read
        for (const std::string& section : doc.sections()) {
            for (const std::string& key : doc.keys(section)) {
                if (!doc.find(section, key)) std::abort();  // a listed key is found
            }
        }
        (void)doc.set("Fuzz", "Key", "Value");
        (void)doc.eraseSection(doc.sections().empty() ? std::string("x") : doc.sections().front());
    }
    return 0;
}
