#pragma once
// Starting the suite's other programs and outside tools: run and wait with
// both output streams captured (`ProzessAusfuehren`), start without waiting
// (`ProzessStarten`, polled with `ProzessLaeuft`), or open a file or program
// as the desktop would (`ShellStarten`). Programs always get an argument
// vector; the command text is for logs only.
#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kavro::common {

// Exit code of a run whose program file does not exist ("Ausführbare Datei
// nicht vorhanden").
inline constexpr int kExitProgrammFehlt = 1023;

// The process id of the last child the runner started, recorded only when a
// caller set it to -1 before the run (the conversion thread does; the
// transfer window reads it while the conversion runs).
extern std::atomic<int> KonvertierProzessId;

// Runs the program in the working folder (the temporary folder when empty)
// and waits for its end; a relative program name is looked for in the working
// folder first. True when the child was started; then `exitCode` is its full
// exit code and the texts hold everything it wrote. When the program file
// does not exist the result is false with exit code 1023; when it exists but
// cannot be started `exitCode` keeps the caller's value. Each run has its own
// working folder; the program's own current folder never changes, so runs on
// several threads do not disturb each other. `abbruch`, when given, ends
// the program (with what it started) as soon as it is set; the run then
// counts as started with the exit code of the killed program.
bool ProzessAusfuehren(const std::filesystem::path& programm, const std::vector<std::string>& argumente,
                       const std::filesystem::path& arbeitsOrdner, int& exitCode, std::string& fehlerText,
                       std::string& ausgabeText, const std::atomic<bool>* abbruch = nullptr);

// Starts the program without waiting (working folder as above); true and
// its process id when started, else false and id 0. The program ends with
// this one (it is sent SIGTERM when this one ends, also when killed); call it
// from the main thread. `eigenesProgramm`: one of the suite's programs, which
// takes a request to end in whenever it comes, also one sent at its start
// (platform::RunOptions::takesOverEndRequests); never for an outside tool.
bool ProzessStarten(const std::filesystem::path& programm, const std::vector<std::string>& parameter,
                    const std::filesystem::path& arbeitsOrdner, int& prozessId, bool eigenesProgramm = false);

// True while the process runs; a negative id is never found. A finished
// child of this program is reaped here, so none is left behind.
bool ProzessLaeuft(int prozessId);

// Opens a file: a program file is started with the parameters in the folder;
// any other file is handed to the desktop's opener ("xdg-open"), which
// ignores the parameters. What is opened so is the user's and stays when this
// program ends. The started process's id, or nothing.
std::optional<int> ShellStarten(const std::filesystem::path& datei, const std::vector<std::string>& parameter,
                                const std::filesystem::path& ordner);

// The temporary folder (platform::tempFolder).
std::filesystem::path TempOrdnerHolen();

// The program and its arguments as one line for a log, arguments that hold
// blanks (or are empty) in double quotes.
std::string BefehlszeileText(const std::filesystem::path& programm, const std::vector<std::string>& argumente);

}  // namespace kavro::common
