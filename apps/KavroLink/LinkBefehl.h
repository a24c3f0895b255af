// Recognition of KavroLink's command lines: a line is known by its first
// characters, upper-cased; the arguments keep their case.
#pragma once

#include <string>
#include <string_view>

namespace kavro::kavrolink {

enum class Befehl {
    P0, P1, Warten, Delay, Platzhalter, Link, AudioAbgleich, LadeDatei, MischenParam, Mischen, MischIndex,
    // from here on a logged-in link is needed
    Erase, Senden, Holen, UpdateDaten, ReloadEpg, ReloadPlayer, ReloadBox, ReloadX, RP, ResetCoder, Format,
    HoleDir, HoleFormatIndex, HoleFreiplatz, HoleSeite, HoleSeiteGross, HoleAlleSeiten, SendeSeite,
    SendeSeiteGross, LoescheSeite, SendeClip, LoescheClip, PlayerCmd, Uhrzeit,
    Unbekannt,
};

// Lines longer than this are cut.
constexpr std::size_t kMaxZeile = 255;

// The line as the interpreter takes it (cut to 255 characters).
std::string befehlsZeile(std::string_view line);

// The command of a line; the first matching key in dispatch order wins.
Befehl erkenneBefehl(std::string_view line);

// True for the commands that need a current, logged-in link (and any
// unknown line, which is refused only once a link is there).
bool brauchtLink(Befehl b);

// The key shown in messages: the line's first three characters, upper-cased.
std::string befehlsSchluessel(std::string_view line);

}  // namespace kavro::kavrolink
