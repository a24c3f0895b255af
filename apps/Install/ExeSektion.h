#pragma once
// Named sections appended behind the installer's program image.
//
// Layout of one section, byte for byte:
//   "SO!#" NAME 0xB6 data "EO!#" NAME
// NAME is the section name in upper case (ASCII a-z only); the data are any
// bytes. The cabinet section "KAVROSETUP" is the last thing in the file.
// The reader takes the first start marker and the first end marker after
// the start of the image, so data that hold the end marker end early.
#include "platform/Result.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace kavro::install {

// The section name as it stands in the markers.
std::string SektionsName(std::string_view name);

// One section in its file form (the writer; GetSection reads it back).
std::string SektionSchreiben(std::string_view name, std::string_view daten);

// The data of the named section in an image; empty when the start marker is
// missing, or the end marker is missing or lies before the start.
std::string GetSection(std::string_view image, std::string_view name);

// Cuts a section out of a program file and writes it to ziel. Answers false
// (and writes nothing) when the file has no such section or it is empty. A
// write that fails (a full temporary folder) leaves no file; its system error
// number goes to schreibFehler when given.
platform::Result<bool> ExtractSection(const std::filesystem::path& programm, std::string_view name,
                                      const std::filesystem::path& ziel, int* schreibFehler = nullptr);

// The running program's own file.
std::filesystem::path EigeneProgrammDatei();

}  // namespace kavro::install
