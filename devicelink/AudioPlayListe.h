// The play-list record file that devices with the user letter '@' take
// instead of the archive's text play list "AudPlay.dat". The text has one
// entry per line: a kind character, the number, ";", the name. Each becomes
// a record of 64 bytes (numbers low byte first, everything not listed 0):
//    0 number (16-bit)     4 kind character
//    5 name: length byte, up to 48 bytes, then a zero byte
// A line without ";" after its second character gives a record with the
// kind only. The file ends with a record whose number and kind are 0 and
// whose other bytes repeat the last record.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kavro::devicelink {

constexpr std::size_t kAudioPlaySatz = 64;
constexpr std::size_t kAudioPlayNameMax = 48;

struct AudioPlayEintrag {
    std::uint8_t art = 0;
    std::uint16_t nummer = 0;  // 0 when the text was not a number
    std::string name;          // code-page bytes, at most 48
};

// The entries of the text (lines end with LF or CR LF; empty lines carry no
// entry and are passed over).
std::vector<AudioPlayEintrag> leseAudioPlayText(const std::string& text);
// The records of the entries with the end record.
std::vector<std::uint8_t> schreibeAudioPlaySaetze(const std::vector<AudioPlayEintrag>& eintraege);
// The entries of a record file, up to its end record.
std::vector<AudioPlayEintrag> leseAudioPlaySaetze(const std::vector<std::uint8_t>& bytes);

// Writes the record file from the text file; false when the text file cannot
// be read or the record file not written.
bool AudioListeSchreiben(const std::filesystem::path& textDatei, const std::filesystem::path& satzDatei);

}  // namespace kavro::devicelink
