// Filling a template teletext page with values from a text file: fields
// "#name___" in the page text take the values that the text file assigns
// with "#name=value" blocks; long values wrap into further rows of the same
// field; fields that no value filled are blanked.
#pragma once

#include "teletext/TafelSatz.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kavro::kavrolink {

using ProtokollFn = std::function<void(const std::string&)>;

// Blocks of a value file: a line beginning with "#" starts one, the
// following lines are joined to it with a blank (an empty line adds one blank).
std::vector<std::string> platzhalterBloecke(const std::string& inhalt);

// Replaces letters of a Windows-1252 value by the national positions of the
// teletext G0 set of the page language.
std::string nationalUmsetzen(const std::string& wert, int sprache);

// Fills the page text in place; protocol lines go to `protokoll`.
void platzhalterFuellen(teletext::TafelSatz& satz, const std::vector<std::string>& bloecke,
                        const ProtokollFn& protokoll);

// The job of "/PE:": value file argument + ".txt", template <base>.wrl,
// result <base>.wrz, where base is the value file's name up to its first
// point (in its own folder). False when a file is missing or unreadable.
bool platzhalterErsetzen(const std::string& argument, const ProtokollFn& protokoll);

}  // namespace kavro::kavrolink
