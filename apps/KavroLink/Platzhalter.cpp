/*
 * Fills the named fields of a teletext page template with values from a text file and writes the
 * result as a new page record. platzhalterErsetzen runs the whole job: it derives the file names,
 * splits the value file into blocks, decodes the template, has the fields filled and encodes the
 * record again. The filling works row by row directly on the page text, first placing the values
 * and then blanking the fields left over. Problems are reported through the protocol callback.
 */
#include "apps/KavroLink/Platzhalter.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <iostream>
#include <sstream>

namespace kavro::kavrolink {

namespace {

constexpr int kSpalten = 40;
constexpr int kZeilen = 23;

// G0 national positions and the Windows-1252 letters that go there.
constexpr std::array<std::uint8_t, 13> kPositionen{0x23, 0x24, 0x40, 0x5B, 0x5C, 0x5D, 0x5E,
                                                   0x5F, 0x60, 0x7B, 0x7C, 0x7D, 0x7E};
// Each language table pairs with kPositionen by index: the fourth entry here, 0xC4, becomes the
// fourth position, 0x5B. The order of the entries must therefore not change.
constexpr std::array<std::uint8_t, 13> kDeutsch{'#', '$', 0xA7, 0xC4, 0xD6, 0xDC, '^', '_', 0xB0, 0xE4, 0xF6, 0xFC, 0xDF};
constexpr std::array<std::uint8_t, 13> kFranzoesisch{0xE9, 0xEF, 0xE0, 0xEB, 0xEA, 0xF9, 0xEE,
                                                     '#',  0xE8, 0xE2, 0xF4, 0xFB, 0xE7};
constexpr std::array<std::uint8_t, 13> kEnglisch{0xA3, '$', '@', 0xAB, 0xBD, 0xBB, 0xAC, '#', 0xAD, 0xBC, 0xA6, 0xBE, 0xF7};

// Rows count from 1, because the text buffer starts with row 1 and has no header row.
std::string zeile(const teletext::TafelSatz& s, int r) {
    const auto* p = s.Text.data() + (r - 1) * kSpalten;
    return std::string(reinterpret_cast<const char*>(p), kSpalten);
}

// Stops at column 40, since the rows follow each other without a gap and a longer text would run
// into the next one. It does not pad; callers bring the text to field width.
void schreibeFeld(teletext::TafelSatz& s, int r, std::size_t spalte, const std::string& text) {
    auto* p = s.Text.data() + (r - 1) * kSpalten + spalte;
    for (std::size_t i = 0; i < text.size() && spalte + i < kSpalten; ++i) p[i] = static_cast<std::uint8_t>(text[i]);
}

// Width of the field "#name_" at `pos`: up to the last directly following underscore, not beyond column 40.
std::size_t feldBreite(const std::string& z, std::size_t pos, std::size_t kopf) {
    // `kopf` already includes the first underscore: for "#ab___" it is 4 and the width becomes 6.
    std::size_t ende = pos + kopf;
    while (ende < z.size() && z[ende] == '_') ++ende;
    return ende - pos;
}

}  // namespace

// The lines "#a=x", "y", an empty line and "#b=1" give the blocks "#a=x y " and "#b=1". A
// continuation line cannot begin with "#", as that starts a new block.
std::vector<std::string> platzhalterBloecke(const std::string& inhalt) {
    std::vector<std::string> bloecke;
    std::istringstream in(inhalt);
    std::string z;
    while (std::getline(in, z)) {
        // The value file is read in binary mode, so the carriage return of a Windows line end is
        // still there.
        if (!z.empty() && z.back() == '\r') z.pop_back();
        if (!z.empty() && z[0] == '#') {
            bloecke.push_back(z);
        } else if (bloecke.empty()) {
            bloecke.push_back(z);  // text before the first block: skipped later
        } else if (z.empty()) {
            bloecke.back() += ' ';
        } else {
            bloecke.back() += ' ' + z;
        }
    }
    return bloecke;
}

// Language 0 uses the German table, 2 the French one and all others the English one. Each byte is
// looked up once and replaced by one byte, so the length stays the same and can be compared with
// field widths.
std::string nationalUmsetzen(const std::string& wert, int sprache) {
    const auto& buchstaben = sprache == 0 ? kDeutsch : sprache == 2 ? kFranzoesisch : kEnglisch;
    std::string out = wert;
    for (char& c : out) {
        const auto b = static_cast<std::uint8_t>(c);
        const auto it = std::find(buchstaben.begin(), buchstaben.end(), b);
        if (it != buchstaben.end()) c = static_cast<char>(kPositionen[static_cast<std::size_t>(it - buchstaben.begin())]);
    }
    return out;
}

// Works in two passes: the first places each block's value from the top row down, the second
// blanks fields still unfilled. The order matters, because the second pass would wipe fields that
// a value could still take.
void platzhalterFuellen(teletext::TafelSatz& satz, const std::vector<std::string>& bloecke,
                        const ProtokollFn& protokoll) {
    for (const auto& block : bloecke) {
        if (block.empty() || block[0] != '#') continue;
        const auto gleich = block.find('=');
        if (gleich == std::string::npos) {
            protokoll("Falscher Platzhalter: \"" + block + "\"");
            continue;
        }
        // The added underscore ends the name, so "#ab" does not hit a field "#abc_".
        const std::string suche = block.substr(0, gleich) + "_";
        std::string wert = nationalUmsetzen(block.substr(gleich + 1), satz.Sprache);
        for (int r = 1; r <= kZeilen; ++r) {
            const std::string z = zeile(satz, r);
            const auto pos = z.find(suche);
            if (pos == std::string::npos) continue;
            const std::size_t w = feldBreite(z, pos, suche.size());
            // The rest fits: it is padded to the full width so that no underscore remains. Further
            // fields of this name stay open for a later block of the same name, or are blanked at
            // the end.
            if (wert.size() <= w) {
                schreibeFeld(satz, r, pos, wert + std::string(w - wert.size(), ' '));
                wert.clear();
                break;
            }
            std::string teil;
            // The search includes index w, so a word that exactly fills the field stays whole:
            // with width 5, "abcde fg" splits into "abcde" and "fg", and "abc defgh" into "abc"
            // and "defgh". The blank at the break is dropped.
            const auto blank = wert.rfind(' ', w);
            if (blank != std::string::npos) {
                teil = wert.substr(0, blank);
                wert = wert.substr(blank + 1);
            } else {
                // Without a usable blank the text is cut hard at the field width.
                teil = wert.substr(0, w);
                wert = wert.substr(w);
                protokoll("Text länger als Platzhalter, Text wird umgebrochen!");
            }
            schreibeFeld(satz, r, pos, teil + std::string(w - teil.size(), ' '));
        }
    }
    // Fields that no value filled are blanked; other "#" and "_" text stays.
    for (int r = 1; r <= kZeilen; ++r) {
        // `arbeit` is a scratch copy in which handled stretches are blanked. Each round removes at
        // least one "#" or "_" from it, which ends the loop; the page itself changes only through
        // schreibeFeld.
        std::string arbeit = zeile(satz, r);
        for (;;) {
            const auto p = arbeit.find('#');
            const auto u = arbeit.find('_');
            if (p == std::string::npos || u == std::string::npos) break;
            if (p < u) {
                // Only letters and digits may stand between "#" and "_". An empty name passes as
                // well, so "#_" is blanked.
                const bool name = std::all_of(arbeit.begin() + static_cast<long>(p) + 1, arbeit.begin() + static_cast<long>(u),
                                              [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
                if (name) {
                    std::size_t ende = u;
                    while (ende < arbeit.size() && arbeit[ende] == '_') ++ende;
                    schreibeFeld(satz, r, p, std::string(ende - p, ' '));
                }
                std::fill(arbeit.begin() + static_cast<long>(p), arbeit.begin() + static_cast<long>(u) + 1, ' ');
            } else {
                // An underscore before the first "#" belongs to no field; it is cleared in the
                // copy only, so that the next round looks behind it.
                std::fill(arbeit.begin() + static_cast<long>(u), arbeit.begin() + static_cast<long>(p), ' ');
            }
        }
    }
}

bool platzhalterErsetzen(const std::string& argument, const ProtokollFn& protokoll) {
    const std::filesystem::path werte = argument + ".txt";
    const std::string name = werte.filename().string();
    // Cutting at the first point matters for names with several: argument "w/page.a" reads
    // "w/page.a.txt", but template and result are "w/page.wrl" and "w/page.wrz".
    const std::filesystem::path basis = werte.parent_path() / name.substr(0, name.find('.'));
    const std::filesystem::path vorlage = basis.string() + ".wrl";
    const std::filesystem::path ergebnis = basis.string() + ".wrz";
    // Both inputs are checked before anything is written, so a missing file leaves an existing
    // result untouched.
    for (const auto& datei : {werte, vorlage}) {
        if (!std::filesystem::exists(datei)) {
            protokoll("Datei: " + datei.string() + " nicht gefunden");
            return false;
        }
        std::cout << datei.string() << " found !" << std::endl;
    }
    std::ifstream werteIn(werte, std::ios::binary);
    std::ostringstream inhalt;
    inhalt << werteIn.rdbuf();
    teletext::TafelSatzBytes bytes{};
    std::ifstream in(vorlage, std::ios::binary);
    // A template shorter than one record is refused; bytes beyond the record size are not read.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        protokoll("Datei lese Fehler");
        return false;
    }
    auto satz = teletext::ReadTafelSatz(bytes);
    platzhalterFuellen(satz, platzhalterBloecke(inhalt.str()), protokoll);
    const auto neu = teletext::WriteTafelSatz(satz);
    std::ofstream out(ergebnis, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(neu.data()), static_cast<std::streamsize>(neu.size()));
    if (!out) {
        protokoll("Datei schreib Fehler");
        return false;
    }
    std::cout << "OK" << std::endl;
    return true;
}

}  // namespace kavro::kavrolink
