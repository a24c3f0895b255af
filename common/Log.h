#pragma once
// The event log "Log.txt" in the data folder: one line per event,
//   <dd.mm.yyyy hh:nn:ss> <device number> Version: <a.b.c.d> PC_User <host>_<user> <text> CR LF
// appended by every program that works on the folder. Above 1 MiB the log
// moves to "Log~.txt" before the next line. The programs never read it.
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace kavro::common {

inline constexpr const char* kLogDatei = "Log.txt";
inline constexpr const char* kLogAltDatei = "Log~.txt";
inline constexpr std::uintmax_t kLogGrenze = 0x100000;  // a log of exactly this size stays

// What every line carries besides its text. The start-up sets it once.
struct LogKontext
{
    std::filesystem::path datenOrdner;   // no log while empty
    std::string version;                 // the program's file version, "?" when unknown
    std::string pcUser;                  // host name + "_" + user name
    std::function<int()> geraeteNummer;  // KundenNr of the current device; 0 when none
};

void LogKontextSetzen(LogKontext kontext);

// Appends one line; an empty text writes nothing. Never throws, never shows
// anything: when the line cannot be written it is lost.
void LogSchreiben(std::string_view text) noexcept;

// The line as written (with its CR LF).
std::string LogZeile(std::chrono::local_seconds zeit, int geraeteNummer, std::string_view version,
                     std::string_view pcUser, std::string_view text);

}  // namespace kavro::common
