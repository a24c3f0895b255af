// Page records for the mixing and load-file tests: small records built field
// by field and page files made of them.
#pragma once

#include "teletext/TafelSatz.h"
#include "teletext/ZtDef.h"

#include <filesystem>
#include <fstream>
#include <vector>

namespace kavro::kavrolink::test {

// The jobs set process-wide page settings; a test puts them back.
class ZtSettingsSichern {
public:
    ZtSettingsSichern() : alt_(teletext::ztSettings()) {}
    ~ZtSettingsSichern() { teletext::ztSettings() = alt_; }

private:
    teletext::ZtSettings alt_;
};

// A page record: every row empty (row-end mark first), no FLOF data.
inline teletext::TafelSatz seite(std::uint16_t nr, std::uint8_t unter = 0, std::uint8_t flags = 0,
                                 std::uint16_t von = 0, std::uint16_t bis = 0xFFFF) {
    teletext::TafelSatz s;
    s.Version = teletext::kVersionAndere;
    s.TafelNr = nr;
    s.UnterNr = unter;
    s.Flags = flags;
    s.DatumVon = von;
    s.DatumBis = bis;
    for (std::size_t r = 0; r < 23; ++r) s.Text[r * 40] = 0x1B;
    return s;
}

inline void schreibeSeitenDatei(const std::filesystem::path& p, const std::vector<teletext::TafelSatz>& saetze) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    for (const auto& s : saetze) {
        const auto b = teletext::WriteTafelSatz(s);
        out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
}

inline std::vector<teletext::TafelSatz> leseSeitenDatei(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::vector<teletext::TafelSatz> saetze;
    teletext::TafelSatzBytes b{};
    while (in.read(reinterpret_cast<char*>(b.data()), static_cast<std::streamsize>(b.size()))) {
        saetze.push_back(teletext::ReadTafelSatz(b));
    }
    return saetze;
}

}  // namespace kavro::kavrolink::test
