// The installer's appended cabinet: the section "KavroSetup" cut out of the
// installer file and unpacked into the installation folder, as the install
// step does; the readme sections are cut out the same way, and the cabinet's
// file table is read as the build step reads it. The input is the installer
// file (program bytes, sections).
#include "FuzzSeeds.h"
#include "apps/Install/CabDatei.h"
#include "apps/Install/CabLeser.h"
#include "apps/Install/ExeSektion.h"
#include "platform/Process.h"

#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// A cabinet of two small files made by gcab (compressed or stored).
std::string cabinet(bool compressed) {
    const fs::path folder = kavro::fuzz::ScratchFolder() / "seedfiles";
    fs::create_directories(folder / "Sub");
    std::ofstream(folder / "Readme.txt") << "Kavro\r\n";
    std::ofstream(folder / "Sub" / "Data.bin") << std::string(300, 'x') << "end";
    const auto gcab = kavro::platform::findProgram("gcab", {});
    if (!gcab) return {};
    const fs::path cab = kavro::fuzz::ScratchFolder() / "seed.cab";
    std::vector<std::string> args{"-c"};
    if (compressed) args.push_back("-z");
    args.insert(args.end(), {cab.string(), "Readme.txt", "Sub/Data.bin"});
    kavro::platform::RunOptions o;
    o.workDir = folder;
    const auto r = kavro::platform::runProcess(*gcab, args, o);
    if (!r || r.value().exitCode != 0) return {};
    std::ifstream in(cab, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

namespace kavro::fuzz {
std::vector<std::string> Seeds() {
    using namespace kavro::install;
    const std::string program = "\x7F" "ELF program bytes";
    const std::string readme = SektionSchreiben("LiesME", "Bitte lesen") + SektionSchreiben("ReadME", "Read me");
    std::vector<std::string> seeds;
    for (const bool compressed : {true, false}) {
        const std::string cab = cabinet(compressed);
        if (!cab.empty()) seeds.push_back(program + readme + SektionSchreiben("KavroSetup", cab));
    }
    seeds.push_back(program + SektionSchreiben("KavroSetup", "MSCF"));
    return seeds;
}
}  // namespace kavro::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kavro::install;
    const fs::path folder = kavro::fuzz::ScratchFolder();
    const fs::path installer = kavro::fuzz::ScratchFile("Install", data, size);
    const fs::path target = folder / "installed";
    std::error_code ec;
    fs::remove_all(target, ec);
    for (const char* readme : {"LiesME", "ReadME"}) (void)ExtractSection(installer, readme, folder / "readme.txt");
    const fs::path cab = folder / "KavroSetup.cab";
    fs::remove(cab, ec);
    const auto cut = ExtractSection(installer, "KavroSetup", cab);
    if (!cut || !cut.value()) return 0;
    (void)CabEintraegeLesen(GetSection(kavro::fuzz::AsText(data, size), "KavroSetup"));
    TSTCabReader reader;
    (void)reader.ExtractFiles(cab, target);
    return 0;
}
