#pragma once
// Path and command-line texts: the checks and splits the planning program
// makes on folder names before it touches the disk.
#include <filesystem>
#include <string>
#include <string_view>

namespace kavro::common {

// True when the path neither begins with the App folder nor is the Data
// folder (compared without case).
bool PfadAusserhalbProgramm(std::string_view pfad, const std::filesystem::path& app,
                            const std::filesystem::path& data);

// A path beginning with ".\" (or "./") becomes the program folder + the rest;
// any other stays as it is.
std::string RelativenPfadAufloesen(std::string_view pfad, const std::filesystem::path& programmOrdner);

// The characters after the last "\" or "/" (the whole text without one).
std::string LetzterPfadTeil(std::string_view pfad);

// Every character is one of blank # ( ) + - . / 0-9 : ; A-Z [ \ ] _ a-z { } ~,
// which is what the console converters accept.
bool PfadZeichenGueltig(std::string_view pfad);

// The program file of a command line: up to the next double quote when it
// starts with one (the rest without a closing quote), else up to the first
// blank (the whole line without one).
std::string ProgrammAusBefehlszeile(std::string_view befehlszeile);

}  // namespace kavro::common
