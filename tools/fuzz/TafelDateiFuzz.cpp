// Teletext page files and their indexes: a page file (".ZTW") with its index
// (".IDW") opened read only and walked page by page, the index layouts read
// from bytes, and the same bytes taken as an old page file to convert. The
// input's first two bytes (low first) split it into page file | index.
#include "FuzzSeeds.h"
#include "teletext/MischIndex.h"
#include "teletext/TafelDatei.h"
#include "teletext/TafelIndex.h"
#include "teletext/ZtAltFormat.h"
#include "teletext/ZtKonv.h"

#include <algorithm>

namespace {

using namespace kavro::teletext;

std::string asString(const auto& bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

std::string withSplit(const std::string& page, const std::string& index) {
    const std::size_t split = page.size();
    return std::string{static_cast<char>(split & 0xFF), static_cast<char>(split >> 8 & 0xFF)} + page + index;
}

}  // namespace

namespace kavro::fuzz {
std::vector<std::string> Seeds() {
    TafelSatz satz{};
    TafelZellen zellen{};
    LeereTafel(satz, zellen);
    const std::string record0 = asString(WriteTafelSatz(satz));
    satz = ReadTafelSatz(WriteTafelSatz(satz));
    const std::string page = record0 + asString(WriteTafelSatz(satz)) + asString(WriteTafelSatz(satz));
    const std::vector<TafelIndexSatz> entries{IndexEntryFromRecord(satz, 1), IndexEntryFromRecord(satz, 2)};
    const std::string index = asString(WriteTafelIndexBytes(entries));
    AltSatz alt{};
    const std::string zty = asString(WriteZtySatz(alt)) + asString(WriteZtySatz(alt));
    return {withSplit(page, index), withSplit(page, ""), withSplit(zty, ""), withSplit(record0, index)};
}
}  // namespace kavro::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t split = std::min<std::size_t>(static_cast<std::size_t>(data[0] | data[1] << 8), size - 2);
    const std::uint8_t* page = data + 2;
    const std::uint8_t* index = page + split;
    const std::size_t indexSize = size - 2 - split;

    (void)ReadTafelIndexBytes(std::span(index, indexSize));
    (void)ReadMischIndexBytes(std::span(index, indexSize));

    const auto folder = kavro::fuzz::ScratchFolder();
    const auto ztw = kavro::fuzz::ScratchFile("FUZZ.ZTW", page, split);
    kavro::fuzz::ScratchFile("FUZZ.IDW", index, indexSize);
    {
        TTafelDatei datei;
        if (datei.Open(ztw, false, true)) {
            for (int n = 1; n <= std::min(datei.SatzAnzahl, 64); ++n) {
                datei.GotoEntry(n);
                datei.DecodePage();
            }
            datei.Close();
        }
    }
    // The same bytes as an older page file to convert.
    const auto alt = kavro::fuzz::ScratchFile("ALT.ZTW", page, split);
    (void)UpdateFileVersion(alt, folder / "NEU.ZTW");
    std::error_code ec;
    std::filesystem::remove(folder / "NEU.ZTW", ec);
    std::filesystem::remove(IndexNameFor(folder / "NEU.ZTW"), ec);
    return 0;
}
