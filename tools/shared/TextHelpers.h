#pragma once
// Text helpers of the console tools: lower-casing, quoting, the program
// folder, and printing floating values the way the tools' reports do.
#include <string>
#include <string_view>

namespace kavro::tools {

// A-Z turned to a-z in place (every other byte unchanged); returns the result.
std::string ToLower(std::string& text);

// The text between double quotes when it holds a blank, in place; returns it.
std::string QuoteIfBlank(std::string& text);

// Cuts a program path to its folder, in place: everything after the last
// path separator ("/", or "\" of a Windows-style path) is removed and the
// separator stays, written as "/". A path without separator becomes empty.
// A program in a folder named "bin" belongs to the App folder above it
// (platform::appFolderOf): that folder is the result.
std::string ProgramFolder(std::string& path);

// A floating value in general notation with at most `digits` significant
// digits and no trailing zeros (16/9 with 6 digits gives 1.77778).
std::string FormatGeneral(double value, int digits = 6);

}  // namespace kavro::tools
