#pragma once
// The question shown when another PC holds the device: force the connection
// (46), connect read-only (45) or cancel (2). It goes through the program's
// box presenter; while boxes are switched off it answers 0 without showing
// anything (an unattended run then forces the connection).
#include <functional>
#include <string>
#include <string_view>

namespace kavro::exchange {

// Button sets of the question.
inline constexpr int kTastenErzwingenSchreibschutzAbbrechen = 3;
inline constexpr int kTastenErzwingenAbbrechen = 2;

// dialogTyp: the icon flags of the message boxes (texts::kMbIconError ...);
// tastenSatz: 3 or 2, any other set answers 0 without a box.
int SchreibschutzBox(std::string_view text, std::string_view caption, unsigned dialogTyp, int tastenSatz);

// The width in pixels up to which the box's text lines grow.
inline constexpr int kSchreibschutzZeilenBreite = 320;

// Gathers the words (split at blanks) of each line into lines: when a line
// measured with `messen` reaches `breite`, the line so far is closed and the
// word starts the next one. Line breaks of the text stay.
std::string WorteUmbrechen(std::string_view text, int breite, const std::function<int(std::string_view)>& messen);

}  // namespace kavro::exchange
