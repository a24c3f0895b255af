// The protocol file "LkProt.txt": one line per entry, the date and time,
// ": " and the text (at most 255 characters), appended and closed per line so
// that the caller can read it after the run. Written in Windows-1252.
#pragma once

#include <filesystem>
#include <string>

namespace kavro::kavrolink {

class Protokoll {
public:
    explicit Protokoll(std::filesystem::path datei = "LkProt.txt") : datei_(std::move(datei)) {}

    void setAn(bool an) { an_ = an; }
    bool an() const { return an_; }
    const std::filesystem::path& datei() const { return datei_; }

    // Nothing while the protocol is off; write errors are not reported.
    void schreibe(const std::string& text) const;

private:
    std::filesystem::path datei_;
    bool an_ = false;
};

// "dd.mm.yyyy hh:nn:ss: " + text for the current local time.
std::string protokollZeile(const std::string& text);

}  // namespace kavro::kavrolink
