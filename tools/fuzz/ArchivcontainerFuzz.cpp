// Archive containers: unpacked into a folder, or refused whole.
#include "FuzzSeeds.h"
#include "common/Archivcontainer.h"

#include <fstream>
#include <iterator>

namespace kavro::fuzz {
std::vector<std::string> Seeds() {
    const auto folder = ScratchFolder() / "seed";
    std::filesystem::create_directories(folder);
    std::vector<std::filesystem::path> files;
    const std::pair<const char*, std::string> contents[] = {
        {"Geraetespeicher.txt", Fixture("operations/Geraetespeicher.txt")},
        {"KavroDeck.ini", Fixture("planner/settings/KavroDeck_MasterSlave.ini")},
        {"leer.dat", ""}};
    for (const auto& [name, bytes] : contents) {
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before ContainerSchreiben is given the paths.
        std::ofstream(folder / name, std::ios::binary) << bytes;
        files.push_back(folder / name);
    }
    const auto container = ScratchFolder() / "seed.arc";
    // Without a container there is nothing to read back, so the seed list stays empty.
    if (!kavro::common::ContainerSchreiben(container, files)) return {};
    std::ifstream in(container, std::ios::binary);
    return {{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}};
}
}  // namespace kavro::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto container = kavro::fuzz::ScratchFile("fuzz.arc", data, size);
    const auto target = kavro::fuzz::ScratchFolder() / "unpacked";
    (void)kavro::common::ContainerEntpacken(container, target);
    std::error_code ec;
    // Clears the target so that files unpacked from one input can't affect the next; with ec, a
    // failed removal doesn't throw.
    std::filesystem::remove_all(target, ec);
    return 0;
}
