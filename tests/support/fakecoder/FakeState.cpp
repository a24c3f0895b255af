/*
 * Carries the formats of a fake device from one run to the next in a plain text file. Reading puts
 * each format line into the memory and fetches its bytes from the memory folder; writing lists the
 * formats together with a record of what happened, which reading skips. The bytes themselves are
 * not written here, so a format whose data file is absent comes back empty.
 */
#include "FakeState.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace kavro::fakecoder {

namespace fs = std::filesystem;

namespace {

// Refuses signs, blanks and an empty word, so a missing field fails too. Nineteen digits still fit
// 64 bits, so std::stoull cannot throw.
bool number(const std::string& text, unsigned long long max, unsigned long long& value) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 19) return false;
    value = std::stoull(text);
    return value <= max;
}

}  // namespace

bool readStateFile(FakeCoder& fake, const fs::path& file, std::string* error) {
    std::error_code ec;
    if (!fs::exists(file, ec)) return true;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read " + file.string();
        return false;
    }
    std::string line;
    int lineNr = 0;
    while (std::getline(in, line)) {
        ++lineNr;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind != "format") continue;  // reload and clock lines are only written
        std::string type, nr, word, frames;
        words >> type >> nr >> word >> frames;
        unsigned long long t = 0, n = 0, w = 0, fr = 0;
        if (!number(type, 0xFF, t) || !number(nr, 0xFFFFFFFF, n) || !number(word, 0xFFFF, w) ||
            !number(frames, 0xFFFFFFFF, fr)) {
            if (error) *error = file.string() + ":" + std::to_string(lineNr) + ": " + line;
            // Formats of earlier lines are already in the memory and stay there.
            return false;
        }
        std::string name;
        // Takes the rest of the line, so a name may hold spaces: "format 1 1234 5 250 My clip"
        // gives type 1, number 1234, word 5, 250 frames and the name "My clip".
        std::getline(words >> std::ws, name);
        FakeFormat f;
        f.type = static_cast<std::uint8_t>(t);
        f.number = static_cast<std::uint32_t>(n);
        f.sub = static_cast<std::uint16_t>(w);
        f.frames = static_cast<std::uint32_t>(fr);
        f.name = name;
        std::ifstream data(fake.memoryDir() / "formats" / std::to_string(t) / std::to_string(n), std::ios::binary);
        if (data) f.data.assign(std::istreambuf_iterator<char>(data), std::istreambuf_iterator<char>());
        fake.putFormat(f);
    }
    return true;
}

bool writeStateFile(const FakeCoder& fake, const fs::path& file) {
    std::ostringstream out;
    for (const FakeFormat& f : fake.formats()) {
        // Without int() the one-byte type would be written as a character instead of its number.
        out << "format " << int(f.type) << ' ' << f.number << ' ' << f.sub << ' ' << f.frames << ' ' << f.name << '\n';
    }
    for (const auto& [code, value] : fake.reloads()) out << "reload " << int(code) << ' ' << value << '\n';
    out << "clock " << fake.clockText() << '\n';
    out << "clocksets " << fake.clockSets() << '\n';
    out << "updates " << fake.dataUpdates() << '\n';
    // Named files in the order they were stored, fetched, erased or renamed.
    for (const FileEvent& e : fake.fileEvents()) {
        switch (e.kind) {
            case FileEvent::Kind::Sent: out << "file sent " << e.name << '\n'; break;
            case FileEvent::Kind::Fetched: out << "file fetched " << e.name << '\n'; break;
            case FileEvent::Kind::Erased: out << "file erased " << e.name << '\n'; break;
            case FileEvent::Kind::Renamed: out << "file renamed " << e.name << " -> " << e.newName << '\n'; break;
        }
    }
    const fs::path tmp = file.string() + ".tmp";
    {
        // The inner block closes the stream before the rename; a write seen to fail returns with
        // the old file untouched.
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f << out.str();
        if (!f) return false;
    }
    std::error_code ec;
    fs::rename(tmp, file, ec);
    return !ec;
}

}  // namespace kavro::fakecoder
