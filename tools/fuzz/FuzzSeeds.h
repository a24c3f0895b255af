// What every fuzz target shares: its seed inputs, made by the program's own
// writers (or taken from the test fixtures), and a scratch folder for readers
// that take a file rather than bytes.
//
// Each target defines `Seeds()` and `LLVMFuzzerTestOneInput`. Started with
// KAVRO_FUZZ_SEEDS=<folder> in the environment, a target writes its seeds into
// that folder and ends; `./kavro fuzz` does that once to start each corpus.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kavro::fuzz {

// The target's seed inputs.
std::vector<std::string> Seeds();

// A file's bytes (empty when it cannot be read).
std::string FileBytes(const std::filesystem::path& path);

// The fixture file under tests/data as bytes (empty when it is missing).
std::string Fixture(const std::string& relativePath);

// Every fixture file under a folder of tests/data whose name ends in `suffix`.
std::vector<std::string> Fixtures(const std::string& relativeFolder, std::string_view suffix);

// A folder of this process for the files a reader takes; made on first use,
// removed at exit.
const std::filesystem::path& ScratchFolder();

// Writes the bytes into the scratch folder under `name` and returns its path.
std::filesystem::path ScratchFile(const std::string& name, const std::uint8_t* data, std::size_t size);

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace kavro::fuzz
