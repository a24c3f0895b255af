#pragma once
// The recording stand-in for the suite's console programs (KavroConv,
// KavroMux, KavroSync, ffmpeg ...). A test links or copies the program
// `kavro_toolstub` under the name the code starts, and puts a control folder
// beside it: "<name>.stub". Every run of the stand-in
//   1. appends its working folder and arguments to "<name>.stub/record.txt",
//   2. takes its script: "run<n>.txt" for its n-th run (from 1), else
//      "default.txt", else an empty script (exit 0, no output),
//   3. waits the script's delay, writes the script's files, prints its
//      standard output and error and ends with its exit code.
// An exit code above 255 ends with the low byte (255 when that is 0) and
// "ExitCode=<code>" as the last line of standard error, as the suite's own
// programs do.
//
// Script lines (one entry a line, fields separated by a tab; "\n", "\t" and
// "\\" in texts are a line break, a tab and a backslash):
//   stdout  <text>             appended to standard output
//   stderr  <text>             appended to standard error
//   delay_ms <n>               waited before anything is written
//   exit    <n>                exit code (default 0)
//   write   <target> <source>  copies the file <source> (empty: an empty file)
//           to <target>: an absolute path, or "arg:<name>": the argument after
//           an argument equal to <name> ("arg:-o"), or the rest of the first
//           argument that starts with <name> ("arg:TimeStamp=").
//
// Record file: per run a line "run<TAB><n>", a line "cwd<TAB><folder>", a line
// "arg<TAB><argument>" per argument, escaped as above.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace kavro::toolstub {

struct Datei
{
    std::string ziel;                // absolute path or "arg:<name>"
    std::filesystem::path quelle;    // empty: an empty file
};

struct Skript
{
    std::string standardAusgabe;
    std::string fehlerAusgabe;
    std::chrono::milliseconds verzoegerung{0};
    int exitCode = 0;
    std::vector<Datei> dateien;
};

struct Aufruf
{
    int lauf = 0;
    std::filesystem::path ordner;
    std::vector<std::string> argumente;
};

// The control folder of a stand-in program: "<program>.stub".
std::filesystem::path SteuerOrdner(const std::filesystem::path& programm);

// Puts the stand-in at `programm` (a symbolic link to `stubProgramm`) with an
// empty control folder; an older one is replaced.
bool Einrichten(const std::filesystem::path& programm, const std::filesystem::path& stubProgramm);

// Writes the script for run n (n = 0: for every run without its own script).
bool SkriptSchreiben(const std::filesystem::path& programm, const Skript& skript, int lauf = 0);

// The runs recorded so far.
std::vector<Aufruf> AufrufeLesen(const std::filesystem::path& programm);

// The text form of the script and the reading of it (used by the stand-in).
std::string SkriptText(const Skript& skript);
Skript SkriptAusText(const std::string& text);

std::string Maskieren(const std::string& text);
std::string Demaskieren(const std::string& text);

}  // namespace kavro::toolstub
