// Shared pieces of the KavroLink tests: a temporary folder and file helpers.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kavro::kavrolink::test {

class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "kavrolink-XXXXXX").string();
        if (::mkdtemp(tmpl.data())) path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Moves into a folder for the jobs that work on the current folder, and back.
class OrdnerWechsel {
public:
    explicit OrdnerWechsel(const std::filesystem::path& p) : alt_(std::filesystem::current_path()) {
        std::filesystem::current_path(p);
    }
    ~OrdnerWechsel() { std::filesystem::current_path(alt_); }
    OrdnerWechsel(const OrdnerWechsel&) = delete;
    OrdnerWechsel& operator=(const OrdnerWechsel&) = delete;

private:
    std::filesystem::path alt_;
};

inline void schreibe(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

inline std::string lies(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

}  // namespace kavro::kavrolink::test
