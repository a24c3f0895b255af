#pragma once
// Questions to the console converter KavroConv about a file: its tag, its
// frame count, or whether it is a stream the device plays.
//   KavroConv <file> -tag|-frames|-check -l <log>
// run in the App folder; the answer is on standard output (its last number
// for the tag and the frame count), a failure's reason on standard error.
#include <cstdint>
#include <filesystem>
#include <string>

namespace kavro::common {

enum KonverterArt { KonverterTag = 0, KonverterFrames = 1, KonverterCheck = 2, KonverterCheck2 = 3 };

// The converter's log: "KavroConvLog_<host>_<user>.log" in the private work folder.
std::filesystem::path KonverterLogDatei();

// Runs the query; the exit code (1023 when KavroConv is missing). On 0 the
// output text is given and the error text is empty; otherwise the output is
// empty and the error text has its line breaks replaced by blanks. For a
// check (kind 2) a failure counts as 0 when the output does not mention
// "mpeg2".
int KonverterAbfragen(const std::filesystem::path& appOrdner, const std::filesystem::path& datei, int art,
                      std::string& ausgabe, std::string& fehler);

// The output text of a query (empty on failure) and its last number.
std::string KonverterTextHolen(const std::filesystem::path& appOrdner, const std::filesystem::path& datei, int art);
std::int64_t KonverterZahlHolen(const std::filesystem::path& appOrdner, const std::filesystem::path& datei, int art);

}  // namespace kavro::common
