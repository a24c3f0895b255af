// Device memory list files ("Geraetespeicher.txt" and its kin): the file is
// read line by line as the program reads it, then turned into list entries.
#include "FuzzSeeds.h"
#include "common/GeraeteSpeicherListe.h"

namespace kavro::fuzz {
std::vector<std::string> Seeds() {
    std::vector<std::string> seeds{Fixture("operations/Geraetespeicher.txt"),
                                   Fixture("planner/catalogue/datei_geraetespeicher.txt"),
                                   "    12/256: (     250 fr,    1,234MB:0000) Station logo\r\n"};
    return seeds;
}
}  // namespace kavro::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kavro::common;
    const auto path = kavro::fuzz::ScratchFile("Geraetespeicher.txt", data, size);
    auto zeilen = GeraetespeicherDateiLesen(path);
    if (!zeilen) return 0;
    for (const std::string& zeile : *zeilen) (void)GeraetespeicherZeileLesen(zeile);
    PDatenArray liste;
    (void)GerateSpeicherInArray(*zeilen, liste);
    return 0;
}
