/*
 * Turns names and paths written by a Windows installation into local ones, and reads, replaces and
 * cleans up files. Failing reads and writes come back as Result errors, with errno saved before a
 * clean-up call can change it. writeFileAtomic and removeOrphanedTempFiles meet on the same
 * temporary files through a shared name mark and a lock: both lock first and then check that the
 * name still leads to the locked inode. The per-user folders come from the environment first and
 * end in a private temporary folder when nothing better is found.
 */
#include "platform/Files.h"

#include "platform/TextCodec.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace kavro::platform {
namespace {

std::string sysError(int err)
{
    return std::strerror(err);
}

Error ioError(const std::string& what, const fs::path& path, int err)
{
    return Error{kErrFileIo, what + " \"" + path.string() + "\": " + sysError(err)};
}

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    return equalsNoCase(text.substr(0, prefix.size()), prefix);
}

std::string toSlashes(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        if (c == '\\')
            c = '/';
    }
    return out;
}

// Appends a relative, '/'-separated path to a folder, dropping "." parts.
fs::path appendRelative(fs::path base, std::string_view rel)
{
    size_t pos = 0;
    // With "/Data/./Logo" the parts are "", "Data", "." and "Logo", so the base gains "Data/Logo".
    // A part holds no '/', so it cannot be absolute and replace the base, as operator/= would let
    // an absolute path do. ".." parts are kept for the caller to normalise.
    while (pos <= rel.size()) {
        size_t end = rel.find('/', pos);
        if (end == std::string_view::npos)
            end = rel.size();
        const std::string_view part = rel.substr(pos, end - pos);
        if (!part.empty() && part != ".")
            base /= std::string(part);
        pos = end + 1;
    }
    return base;
}

// "<temp>/<stem>-<uid>", or a fresh unique folder when that name is taken by
// someone else.
fs::path privateTempDir(const std::string& stem)
{
    const fs::path tmp = tempFolder();
    const fs::path dir = tmp / (stem + "-" + std::to_string(::geteuid()));
    if (ensurePrivateDir(dir))
        return dir;
    // mkdtemp writes the chosen characters over the X's, so it needs a writable string of its own.
    std::string templ = (tmp / (stem + "-XXXXXX")).string();
    if (::mkdtemp(templ.data()) != nullptr)
        return templ;
    // With both ways failed the fixed name is returned all the same; the caller learns of it when
    // it uses the folder.
    return dir;
}

}  // namespace

bool ensurePrivateDir(const fs::path& dir)
{
    // An existing entry is not an error yet: the checks below decide whether it will do, whoever
    // made it.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    // lstat looks at a link itself, so a link is refused even when it points to a folder of this
    // user.
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    // Tightens a folder that was there with wider rights, and restores owner bits that the umask
    // took from a new one.
    if ((st.st_mode & 0777) != 0700 && ::chmod(dir.c_str(), 0700) != 0)
        return false;
    return true;
}

std::optional<fs::path> findNoCase(const fs::path& dir, std::string_view name)
{
    std::error_code ec;
    const fs::path exact = dir / std::string(name);
    // symlink_status does not follow the entry, so a link whose target is missing still counts as
    // found.
    if (fs::exists(fs::symlink_status(exact, ec)))
        return exact;
    const std::string wanted = foldCaseUtf8(name);
    // The order of a directory listing is unspecified: when two entries differ only in case and
    // neither matches exactly, either may be returned. A folder that cannot be listed gives
    // nothing, like one without a match.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (foldCaseUtf8(entry) == wanted)
            return it->path();
    }
    return std::nullopt;
}

Result<fs::path> nativePath(std::string_view stored, const fs::path& base,
                            const std::vector<PathMapping>& mappings)
{
    const std::string shown(stored);
    if (stored.empty())
        return Error{kErrBadPath, "The path is empty."};
    if (stored.front() == '/' && stored.find('\\') == std::string_view::npos)
        return fs::path(shown).lexically_normal();  // already native

    const bool unc = stored.size() >= 2 && (stored[0] == '\\' || stored[0] == '/')
                     && (stored[1] == '\\' || stored[1] == '/');
    const bool drive = stored.size() >= 2 && stored[1] == ':'
                       && ((stored[0] >= 'A' && stored[0] <= 'Z') || (stored[0] >= 'a' && stored[0] <= 'z'));
    if (unc || drive) {
        const std::string slashed = toSlashes(stored);
        // The first mapping that fits wins, so a longer prefix has to stand before a shorter one
        // that covers it.
        for (const auto& m : mappings) {
            std::string prefix = toSlashes(m.windowsPrefix);
            while (!prefix.empty() && prefix.back() == '/')
                prefix.pop_back();
            if (prefix.empty() || !startsWithNoCase(slashed, prefix))
                continue;
            // Example: the mapping "C:\" to "/srv/k" and the path "c:\Data\Logo". The prefix
            // becomes "C:/" and then "C:", the rest is "/Data/Logo", and the result is
            // "/srv/k/Data/Logo".
            const std::string_view rest = std::string_view(slashed).substr(prefix.size());
            if (!rest.empty() && rest.front() != '/')
                continue;  // "C:" must not match "C:x", "\\srv\a" not "\\srv\ab"
            return appendRelative(m.nativeRoot, rest).lexically_normal();
        }
        return Error{kErrBadPath, "The path \"" + shown + "\" names a Windows "
                                      + std::string(unc ? "network share" : "drive")
                                      + " that has no folder on this computer."};
    }
    if (stored.front() == '\\')
        return Error{kErrBadPath, "The path \"" + shown
                                      + "\" is rooted at a Windows drive that is not named."};
    // Normalising works on the text alone: "..\x" under "/srv/k/a" gives "/srv/k/x", without
    // looking at links on the disk.
    return appendRelative(base, toSlashes(stored)).lexically_normal();
}

fs::path followLinks(const fs::path& path)
{
    fs::path p = path;
    // As many hops as the system follows itself; a loop ends there.
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code ec;
        if (!fs::is_symlink(p, ec))
            break;
        const fs::path ziel = fs::read_symlink(p, ec);
        if (ec)
            break;
        // A relative target counts from the folder that holds the link, not from the working
        // directory: "/etc/a" pointing to "b" leads to "/etc/b".
        p = ziel.is_absolute() ? ziel : (p.has_parent_path() ? p.parent_path() : fs::path(".")) / ziel;
    }
    return p;
}

Result<std::string> readFile(const fs::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return Error{kErrNotFound, "The file \"" + path.string() + "\" does not exist."};
        return ioError("Cannot open", path, errno);
    }
    std::string data;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Saved first because close may set errno itself.
            const int err = errno;
            ::close(fd);
            return ioError("Cannot read", path, err);
        }
        if (n == 0)
            break;
        data.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return data;
}

namespace {

// The writer of a temporary file holds a lock on it from its making until it
// has been renamed into place: a clean-up that can take the lock knows the
// writer is gone (the lock dies with its process, also on kill -9).
bool tempSperren(int fd)
{
    // The zeroed l_start and l_len cover the whole file. F_OFD_SETLK does not wait, so a lock held
    // elsewhere gives false at once.
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// Whether the name still names the open file (a clean-up may have removed it).
bool nenntDatei(const char* pfad, int fd)
{
    struct stat offen {}, benannt {};
    return ::fstat(fd, &offen) == 0 && ::lstat(pfad, &benannt) == 0 && offen.st_dev == benannt.st_dev
           && offen.st_ino == benannt.st_ino;
}

constexpr std::string_view kTempZeichen = ".tmp-";

}  // namespace

Result<void> writeFileAtomic(const fs::path& linkOrPath, std::string_view bytes)
{
    // A link keeps pointing where it did: the file it names is replaced.
    const fs::path path = followLinks(linkOrPath);
    const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const std::string muster = (dir / ("." + path.filename().string() + std::string(kTempZeichen) + "XXXXXX")).string();
    std::string templ;
    int fd = -1;
    // A clean-up that found the file before it was locked removes it: a new one is made.
    for (int versuch = 0; versuch < 3 && fd < 0; ++versuch) {
        // Each try needs the pattern afresh, since mkostemp has replaced the X's of the last one.
        templ = muster;
        fd = ::mkostemp(templ.data(), O_CLOEXEC);
        if (fd < 0)
            return ioError("Cannot create a temporary file for", path, errno);
        // Lock first, then compare: a clean-up may have locked and removed the file between its
        // making and this lock. Checked the other way round, it could still vanish after the
        // check.
        if (!tempSperren(fd) || !nenntDatei(templ.c_str(), fd)) {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0)
        return ioError("Cannot lock a temporary file for", path, EAGAIN);
    // Holds the lock past the close below until the file has its name.
    const int halter = ::dup(fd);
    // dup gives a second descriptor of the same open file description, so the lock lives until
    // both are closed. A separate open would not share it.
    if (halter < 0) {
        const int err = errno;
        ::close(fd);
        ::unlink(templ.c_str());
        return ioError("Cannot create a temporary file for", path, err);
    }

    // mkostemp makes the file with 0600, so the final mode has to be worked out and set before the
    // rename.
    mode_t mode = 0644;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        // umask gives the old mask only in exchange for a new one, so it is put back at once. A
        // mask of 027 turns 0644 into 0640.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }
    // For failures while fd is still open. After the close further down the clean-up is written
    // out by hand, because closing fd again could hit a descriptor opened by another thread in the
    // meantime.
    auto fail = [&](const char* what) -> Result<void> {
        const int err = errno;
        ::close(fd);
        ::unlink(templ.c_str());
        ::close(halter);
        return ioError(what, path, err);
    };
    size_t done = 0;
    // write may take fewer bytes than asked for, so the loop goes on from where it stopped.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail("Cannot write");
        }
        done += static_cast<size_t>(n);
    }
    if (::fchmod(fd, mode) != 0)
        return fail("Cannot set the mode of");
    // The content must be on the disk before the rename; otherwise a power loss could leave the
    // final name on an empty or partial file.
    if (::fsync(fd) != 0)
        return fail("Cannot flush");
    // Closed before the rename because some file systems report a write error only here, while the
    // old file is still in place.
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(templ.c_str());
        ::close(halter);
        return ioError("Cannot write", path, err);
    }
    if (::rename(templ.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(templ.c_str());
        ::close(halter);
        return ioError("Cannot replace", path, err);
    }
    ::close(halter);
    // The folder is not flushed: after a power loss the rename may be lost,
    // which leaves the old file whole, and flushing it doubled the cost of
    // every INI write.
    return success();
}

int removeOrphanedTempFiles(const fs::path& dir)
{
    int entfernt = 0;
    std::error_code ec;
    for (const auto& eintrag : fs::directory_iterator(dir, ec)) {
        const std::string name = eintrag.path().filename().string();
        if (name.size() < 2 || name[0] != '.' || name.find(kTempZeichen) == std::string::npos)
            continue;
        std::error_code typFehler;
        if (!eintrag.is_regular_file(typFehler) || eintrag.is_symlink(typFehler))
            continue;
        // O_RDWR because a write lock needs a writable descriptor. O_NOFOLLOW and O_NONBLOCK cover
        // an entry exchanged since the type check: a link is refused, and a pipe does not block.
        const int fd = ::open(eintrag.path().c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        // Removed while locked, and only the file that was locked.
        if (tempSperren(fd) && nenntDatei(eintrag.path().c_str(), fd) && ::unlink(eintrag.path().c_str()) == 0)
            ++entfernt;
        ::close(fd);
    }
    return entfernt;
}

uint32_t packDosDateTime(const DosDateTime& dt)
{
    auto clamp = [](int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); };
    // Example: 2024-05-17 13:45:31 has year 44, so the date is 44<<9 | 5<<5 | 17 = 0x58B1, the
    // time is 13<<11 | 45<<5 | 15 = 0x6DAF, and the word is 0x58B16DAF. It unpacks with second 30.
    const uint32_t year = static_cast<uint32_t>(clamp(dt.year, 1980, 2107) - 1980);
    const uint32_t date = (year << 9) | (static_cast<uint32_t>(clamp(dt.month, 1, 12)) << 5)
                          | static_cast<uint32_t>(clamp(dt.day, 1, 31));
    const uint32_t time = (static_cast<uint32_t>(clamp(dt.hour, 0, 23)) << 11)
                          | (static_cast<uint32_t>(clamp(dt.minute, 0, 59)) << 5)
                          | static_cast<uint32_t>(clamp(dt.second, 0, 59) / 2);
    return (date << 16) | time;
}

DosDateTime unpackDosDateTime(uint32_t packed)
{
    const uint32_t date = packed >> 16;
    const uint32_t time = packed & 0xFFFF;
    DosDateTime dt;
    // Fields are taken as they stand, without a range check: a word of 0 gives month 0 and day 0,
    // which packDosDateTime would have raised to 1.
    dt.year = static_cast<int>(date >> 9) + 1980;
    dt.month = static_cast<int>((date >> 5) & 0x0F);
    dt.day = static_cast<int>(date & 0x1F);
    dt.hour = static_cast<int>(time >> 11);
    dt.minute = static_cast<int>((time >> 5) & 0x3F);
    dt.second = static_cast<int>(time & 0x1F) * 2;
    return dt;
}

uint32_t dosDateTimeFromTime(std::time_t t)
{
    struct tm tmv {};
    ::localtime_r(&t, &tmv);
    // struct tm counts years from 1900 and months from 0.
    return packDosDateTime({tmv.tm_year + 1900, tmv.tm_mon + 1, tmv.tm_mday, tmv.tm_hour, tmv.tm_min,
                            tmv.tm_sec});
}

std::time_t timeFromDosDateTime(uint32_t packed)
{
    const DosDateTime dt = unpackDosDateTime(packed);
    struct tm tmv {};
    tmv.tm_year = dt.year - 1900;
    tmv.tm_mon = dt.month - 1;
    tmv.tm_mday = dt.day;
    tmv.tm_hour = dt.hour;
    tmv.tm_min = dt.minute;
    tmv.tm_sec = dt.second;
    // -1 lets mktime find out whether summer time applied; 0 would shift summer dates by an hour.
    // mktime also carries fields out of range over, so a word of 0 becomes 30 November 1979.
    tmv.tm_isdst = -1;
    return ::mktime(&tmv);
}

fs::path userConfigDir()
{
    // A relative value is passed over, since it would change its meaning with the working
    // directory.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        return xdg;
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".config";
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
        return fs::path(pw->pw_dir) / ".config";
    return privateTempDir("kavro-config");
}

fs::path runtimeDir()
{
    if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && *xdg == '/') {
        struct stat st {};
        // The folder must belong to the effective user and be writable; a value inherited from
        // another user's session falls through to the private folder.
        if (::stat(xdg, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()
            && ::access(xdg, W_OK) == 0)
            return xdg;
    }
    return privateTempDir("kavro-runtime");
}

std::string hostName()
{
    char buf[256] = {};
    // A name that is cut off may come without its end mark; the zeroed buffer and the byte held
    // back supply it.
    if (::gethostname(buf, sizeof buf - 1) != 0)
        return "localhost";
    return buf;
}

std::string userName()
{
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name)
        return pw->pw_name;
    if (const char* user = std::getenv("USER"); user && *user)
        return user;
    return std::to_string(::getuid());
}

}  // namespace kavro::platform
