/*
 * Loads seed inputs from disk, owns the scratch folder of the process, and can dump what the
 * linked target's Seeds() returns before fuzzing starts. ScratchFile() builds its paths on
 * ScratchFolder(), whose first call creates the folder. Read errors aren't reported: a missing
 * file gives empty bytes, a missing fixture folder an empty list.
 */
#include "FuzzSeeds.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace kavro::fuzz {

namespace {

struct Scratch {
    std::filesystem::path folder;
    Scratch() {
        // Every input goes through files here: a memory file system runs the
        // targets about ten times faster than a disk does.
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::string pattern = (base / "kavro-fuzz-XXXXXX").string();
        // mkdtemp fills in the X's in place, so the pattern must be writable; on failure the
        // folder stays empty and the destructor removes nothing.
        if (::mkdtemp(pattern.data())) folder = pattern;
    }
    ~Scratch() {
        std::error_code ec;
        if (!folder.empty()) std::filesystem::remove_all(folder, ec);
    }
};

}  // namespace

std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Fixture(const std::string& relativePath) {
    return FileBytes(std::filesystem::path(KAVRO_TEST_DATA) / relativePath);
}

std::vector<std::string> Fixtures(const std::string& relativeFolder, std::string_view suffix) {
    std::vector<std::string> out;
    std::error_code ec;
    const auto folder = std::filesystem::path(KAVRO_TEST_DATA) / relativeFolder;
    // A missing folder sets ec and the loop never starts; an error while walking ends it but keeps
    // what was collected.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The size test comes first so the subtraction can't wrap: "a.ini" with ".ini" compares
        // from 5 - 4 = 1.
        if (it->is_regular_file() && name.size() >= suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
            out.push_back(FileBytes(it->path()));
        }
    }
    return out;
}

const std::filesystem::path& ScratchFolder() {
    static Scratch scratch;
    return scratch.folder;
}

std::filesystem::path ScratchFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
    const auto path = ScratchFolder() / name;
    // Reusing a name replaces the earlier input; the stream closes on return, before the caller
    // opens the path.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

}  // namespace kavro::fuzz

// Writes the seeds when asked to and ends; otherwise fuzzing goes on.
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    const char* folder = std::getenv("KAVRO_FUZZ_SEEDS");
    if (!folder || !*folder) return 0;
    std::filesystem::create_directories(folder);
    int n = 0;
    for (const std::string& seed : kavro::fuzz::Seeds()) {
        std::ofstream out(std::filesystem::path(folder) / ("seed-" + std::to_string(++n)), std::ios::binary);
        out.write(seed.data(), static_cast<std::streamsize>(seed.size()));
    }
    std::printf("%d seeds written to %s\n", n, folder);
    // Exiting here keeps the fuzzing loop from starting, and still destroys the static scratch
    // folder if Seeds() made one.
    std::exit(0);
}
