#pragma once
// File helpers: names found without case, stored Windows paths turned into
// native ones, whole-file reads and crash-safe writes, DOS date/time words and
// the per-user folders of the suite.
#include "platform/ErrorCodes.h"
#include "platform/Result.h"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kavro::platform {

// The entry of `dir` whose name equals `name` without case (as Windows finds
// it); an exact match is preferred. Nothing when there is none.
std::optional<std::filesystem::path> findNoCase(const std::filesystem::path& dir,
                                                std::string_view name);

// Where a Windows drive or share lives on this machine: a prefix such as "C:"
// or "\\server\share" (matched without case) and the native folder standing
// for it.
struct PathMapping
{
    std::string windowsPrefix;
    std::filesystem::path nativeRoot;
};

// A path stored by a Windows installation (".\Data\Archiv\4711",
// "Data\Logo", "C:\Kavro\Data", "\\server\share\x") as a native path.
// Relative paths are taken relative to `base`; a drive or share path maps only
// through `mappings` and is refused (kErrBadPath) otherwise, as is an empty
// path or one rooted at the current drive ("\Data"). A native absolute path
// ("/srv/kavro") is kept.
Result<std::filesystem::path> nativePath(std::string_view stored, const std::filesystem::path& base,
                                         const std::vector<PathMapping>& mappings = {});

// The file a name stands for: the links of its last part followed (also a
// link to a file that is not there yet); any other name as it is.
std::filesystem::path followLinks(const std::filesystem::path& path);

// The whole file.
Result<std::string> readFile(const std::filesystem::path& path);

// Writes the file so that a crash leaves the old or the new content, never a
// part: a temporary file in the same folder, flushed to disk, renamed over
// the old one. A new file gets mode 0644 (less the umask); an existing file
// keeps its mode; a link stays a link and the file it names is replaced.
// The temporary file is "." + name + ".tmp-" + six characters, locked by its
// writer (an open-file-description lock) until it has its name.
Result<void> writeFileAtomic(const std::filesystem::path& path, std::string_view bytes);

// Removes the temporary files of writeFileAtomic in `dir` whose writer died
// before it finished: only those no live writer holds locked. The number
// removed.
int removeOrphanedTempFiles(const std::filesystem::path& dir);

// DOS date and time in one 32-bit word: date in the high half
// (year-1980 << 9 | month << 5 | day), time in the low half
// (hour << 11 | minute << 5 | second / 2).
struct DosDateTime
{
    int year = 1980;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};
// Years outside 1980..2107 are clamped to that range; seconds are kept to 2 s.
uint32_t packDosDateTime(const DosDateTime& dt);
DosDateTime unpackDosDateTime(uint32_t packed);
// Local time <-> DOS word.
uint32_t dosDateTimeFromTime(std::time_t t);
std::time_t timeFromDosDateTime(uint32_t packed);

// $XDG_CONFIG_HOME, else ~/.config: the user's application-data folder.
std::filesystem::path userConfigDir();
// $XDG_RUNTIME_DIR when usable, else a private folder (0700) under the
// temporary folder: home of lock files that die with the session.
std::filesystem::path runtimeDir();
// The temporary folder: $TMPDIR when it names a folder this user may enter
// and write into, else "/tmp". A TMPDIR that is missing or cannot be written
// (a read-only or foreign folder) is passed over alike, so the work still
// runs instead of failing on the first file.
std::filesystem::path tempFolder();

// The process's own work folder for the temporary files of conversions:
// made on first use with a fresh name (mode 0700) inside the user's private
// "kavro-work-<uid>" in the temporary folder, and removed with what it holds
// when the process ends. Two processes never share one, so programs of one
// user (also a program and the programs it starts) may use the same file
// names there; a child gets the paths it needs on its command line. A folder
// left by a process that died without its end (kill -9, a crash) is removed
// by the next process that makes its own. A new one is made when the
// temporary folder changes (TMPDIR) or the folder was removed. The programs
// this process runs and waits for (runProcess) get it as their temporary
// folder, so what they leave there (an ImageMagick pixel cache of a picture
// given up) goes with it.
std::filesystem::path privateWorkDir();

// Removes the process's work folders with what they hold, and the user's
// folder when that is left empty: for a program that ends by a signal,
// whose exit handlers do not run. Safe in a signal handler (system calls
// only, no allocation, no locks).
void removePrivateWorkDirsNow();

// A folder that only this user may enter: created (0700) when missing; false
// when it is a link, not a folder, or owned by someone else.
bool ensurePrivateDir(const std::filesystem::path& dir);

std::string hostName();
std::string userName();

}  // namespace kavro::platform
