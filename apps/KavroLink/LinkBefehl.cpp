/*
 * Cuts a command line to its length limit and finds its command by searching a fixed key table
 * from top to bottom. LinkLauf passes each line through befehlsZeile first and hands the result to
 * erkenneBefehl. The functions keep no state; what they answer rests on the table and on the order
 * of the Befehl values.
 */
#include "apps/KavroLink/LinkBefehl.h"

#include <array>
#include <cctype>
#include <utility>

namespace kavro::kavrolink {

namespace {

// A line shorter than `n` gives a shorter string, which then equals no longer key. The cast keeps
// bytes above 0x7F from reaching toupper as negative values.
std::string upper(std::string_view s, std::size_t n) {
    std::string out(s.substr(0, n));
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Keys in dispatch order. "/W" and "/@" match only the exact line, "/F" any
// line that begins with it; every other key matches the line's first
// characters.
enum class Art { Anfang, Genau };
struct Schluessel {
    const char* text;
    Art art;
    Befehl befehl;
};
// The keys must be written in upper case, since only the line is upper-cased before the
// comparison.
constexpr std::array kSchluessel{
    Schluessel{"/P0", Art::Anfang, Befehl::P0},          Schluessel{"/P1", Art::Anfang, Befehl::P1},
    Schluessel{"/W", Art::Genau, Befehl::Warten},        Schluessel{"/D:", Art::Anfang, Befehl::Delay},
    Schluessel{"/PE:", Art::Anfang, Befehl::Platzhalter}, Schluessel{"/L:", Art::Anfang, Befehl::Link},
    Schluessel{"/AA", Art::Anfang, Befehl::AudioAbgleich}, Schluessel{"/CV:", Art::Anfang, Befehl::LadeDatei},
    Schluessel{"/CL:", Art::Anfang, Befehl::MischenParam}, Schluessel{"/CM:", Art::Anfang, Befehl::Mischen},
    Schluessel{"/KI:", Art::Anfang, Befehl::MischIndex},  Schluessel{"/E:", Art::Anfang, Befehl::Erase},
    Schluessel{"/A:", Art::Anfang, Befehl::Senden},       Schluessel{"/R:", Art::Anfang, Befehl::Holen},
    Schluessel{"/LD", Art::Anfang, Befehl::UpdateDaten},  Schluessel{"/LE", Art::Anfang, Befehl::ReloadEpg},
    Schluessel{"/LS", Art::Anfang, Befehl::ReloadPlayer}, Schluessel{"/LB", Art::Anfang, Befehl::ReloadBox},
    Schluessel{"/LX", Art::Anfang, Befehl::ReloadX},      Schluessel{"/RP", Art::Anfang, Befehl::RP},
    Schluessel{"/RS", Art::Anfang, Befehl::ResetCoder},   Schluessel{"/F", Art::Anfang, Befehl::Format},
    Schluessel{"/GD:", Art::Anfang, Befehl::HoleDir},     Schluessel{"/GF:", Art::Anfang, Befehl::HoleFormatIndex},
    Schluessel{"/GX:", Art::Anfang, Befehl::HoleFreiplatz}, Schluessel{"/GP:", Art::Anfang, Befehl::HoleSeite},
    Schluessel{"/GW:", Art::Anfang, Befehl::HoleSeiteGross}, Schluessel{"/GA:", Art::Anfang, Befehl::HoleAlleSeiten},
    Schluessel{"/SP:", Art::Anfang, Befehl::SendeSeite},  Schluessel{"/SW:", Art::Anfang, Befehl::SendeSeiteGross},
    Schluessel{"/DP:", Art::Anfang, Befehl::LoescheSeite}, Schluessel{"/SF:", Art::Anfang, Befehl::SendeClip},
    Schluessel{"/DF:", Art::Anfang, Befehl::LoescheClip}, Schluessel{"/SC:", Art::Anfang, Befehl::PlayerCmd},
    Schluessel{"/@", Art::Genau, Befehl::Uhrzeit},
};

}  // namespace

std::string befehlsZeile(std::string_view line) {
    // Characters, not bytes: a name beyond ASCII is never cut inside a letter.
    std::size_t zeichen = 0;
    // Counts the bytes that begin a UTF-8 character and cuts where the 256th begins: 255 two-byte
    // letters stay whole at 510 bytes.
    for (std::size_t i = 0; i < line.size(); ++i) {
        if ((static_cast<unsigned char>(line[i]) & 0xC0) == 0x80) continue;  // inside a letter
        if (zeichen++ == kMaxZeile) return std::string(line.substr(0, i));
    }
    return std::string(line);
}

Befehl erkenneBefehl(std::string_view line) {
    line = line.substr(0, kMaxZeile);
    for (const auto& s : kSchluessel) {
        const std::string_view key(s.text);
        // An exact key also compares the length, so "/w" is the wait but "/W " with a trailing
        // blank is unknown.
        if (s.art == Art::Genau) {
            if (line.size() == key.size() && upper(line, key.size()) == key) return s.befehl;
        } else if (upper(line, key.size()) == key) {
            return s.befehl;
        }
    }
    return Befehl::Unbekannt;
}

// Compares positions in the enum: a new command that works without a link must stand before Erase
// there.
bool brauchtLink(Befehl b) { return static_cast<int>(b) >= static_cast<int>(Befehl::Erase); }

// Drops the colon of a four-character key: "/gd:5" gives "/GD".
std::string befehlsSchluessel(std::string_view line) { return upper(line, 3); }

}  // namespace kavro::kavrolink
