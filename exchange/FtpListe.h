#pragma once
// The detailed folder listing of an FTP server, as the LIST command sends it
// in the Unix form ("ls -l") or the DOS form (IIS).
//
//   Unix: -rw-r--r--   1 owner group   1500 Dec 14 19:30 a.JPG
//         drwxr-xr-x   2 owner group   4096 Jan  3  2025 sub dir
//         lrwxrwxrwx   1 owner group      5 Dec 14 19:30 link -> a.JPG
//         (the group may be missing; a date without a year lies within the
//         last year before "now")
//   DOS:  12-14-26  07:30PM       <DIR>          sub dir
//         12-14-2026  19:30                1500 a.JPG
//
// Listed times are taken as UTC (servers send them so by default). Each
// entry is a folder, a file or something else (links, devices); the panel
// shows folders and files only, so the others are not kept.
// Names are outside input: a name with control characters, "/" or "\", or
// the name "." or "..", would let the panel's path step outside the folder
// the server listed, so such entries are set apart with the line.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kavro::exchange {

enum class FtpArt { Ordner, Datei, Andere };

struct FtpEintrag {
  std::string Name;
  std::int64_t Groesse = 0;  // bytes
  std::chrono::sys_seconds Zeit{};
  FtpArt Art = FtpArt::Andere;
};

struct FtpListe {
  std::vector<FtpEintrag> Eintraege;  // in the server's order, unsafe names left out
  std::vector<std::string> Verworfen;  // names left out for their characters (as sent)
  std::vector<std::string> Unlesbar;   // lines no form could read ("total 12" is skipped silently)
};

// Reads a LIST reply (lines ended by LF or CR LF; Unix and DOS lines may
// mix). `jetzt` decides the year of Unix dates given without one.
FtpListe FtpListeLesen(std::string_view text, std::chrono::sys_seconds jetzt);

// A name the panel may show and use in a path: not empty, not "." or "..",
// no control character, no "/" or "\".
bool FtpNameSicher(std::string_view name);

}  // namespace kavro::exchange
