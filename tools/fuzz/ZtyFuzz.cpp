// ".zty" files (and the older page files taken the same way) imported into
// the page editor: converted into the scratch page file "NoName.ZT$", which
// is then opened and walked page by page as the editor shows it. The input
// is the ".zty" file.
#include "FuzzSeeds.h"
#include "teletext/TafelDatei.h"
#include "teletext/ZtAltFormat.h"
#include "teletext/editor/DateiImport.h"

#include <algorithm>

namespace {

namespace fs = std::filesystem;
using namespace kavro::teletext;

std::string record(std::uint16_t nr, std::uint8_t sub, std::uint8_t fill) {
    AltSatz s;
    s.version = kVersionZty;
    s.tafelNr = nr;
    s.unterNr = sub;
    for (auto& z : s.zellen) z.zeichen = fill;
    s.titel.fill('T');
    const auto b = WriteZtySatz(s);
    return {reinterpret_cast<const char*>(b.data()), b.size()};
}

}  // namespace

namespace kavro::fuzz {
std::vector<std::string> Seeds() {
    return {
        record(100, 0, 'A') + record(101, 0, 'B'),
        record(200, 0, 'x') + record(200, 1, 'y') + record(200, 2, 'z'),  // a page with sub-pages
        record(150, 0, ' ').substr(0, 600),
    };
}
}  // namespace kavro::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kavro::teletext::editor;
    const fs::path pages = kavro::fuzz::ScratchFolder() / "KavroPage";
    const fs::path zty = kavro::fuzz::ScratchFile("IMPORT.zty", data, size);
    std::error_code ec;
    fs::remove(pages / kScratchName, ec);
    const auto art = DateiImportPruefen(zty, pages);
    if (!art || !InsScratch(zty, art.value(), pages)) return 0;
    TTafelDatei datei;
    if (datei.Open(pages / kScratchName, false, true)) {
        for (int n = 1; n <= std::min(datei.SatzAnzahl, 64); ++n) {
            datei.GotoEntry(n);
            datei.DecodePage();
        }
        datei.Close();
    }
    return 0;
}
