/*
 * Builds, finds and cuts out the named data sections that travel behind a program image.
 * SektionSchreiben and GetSection must agree on the markers, so both pass the name through
 * SektionsName. ExtractSection loads the whole program file into memory, lets GetSection cut the
 * data out and hands them to DateiSchreiben, which leaves no partial file behind.
 */
#include "apps/Install/ExeSektion.h"

#include "platform/ErrorCodes.h"
#include "platform/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <system_error>

namespace kavro::install {

namespace {
constexpr char kTrenner = '\xB6';
}

std::string SektionsName(std::string_view name)
{
    // Only ASCII letters change and no locale is asked, so the markers come out the same on every
    // system.
    std::string s(name);
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::string SektionSchreiben(std::string_view name, std::string_view daten)
{
    std::string n = SektionsName(name);
    std::string s = "SO!#" + n;
    s += kTrenner;
    s.append(daten);
    s += "EO!#" + n;
    return s;
}

std::string GetSection(std::string_view image, std::string_view name)
{
    std::string n = SektionsName(name);
    // For "abc" holding "xy" the section is SO!#ABC, the separator byte, xy, EO!#ABC: the start
    // marker is 8 bytes long and the cut returns the 2 bytes after it.
    std::string start = "SO!#" + n + kTrenner;
    std::string ende = "EO!#" + n;
    size_t a = image.find(start);
    if (a == std::string_view::npos)
        return {};
    size_t datenAnfang = a + start.size();
    size_t e = image.find(ende);
    // An end marker before the data would make the length below wrap around, as size_t has no
    // negative values.
    if (e == std::string_view::npos || e < datenAnfang)
        return {};
    return std::string(image.substr(datenAnfang, e - datenAnfang));
}

namespace {

// Writes the whole file, or none: the system's error number, 0 on success.
int DateiSchreiben(const std::filesystem::path& ziel, std::string_view daten)
{
    // A newly created file is readable and writable by its owner only.
    const int fd = ::open(ziel.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    int fehler = 0;
    std::size_t fertig = 0;
    while (fertig < daten.size()) {
        const ssize_t n = ::write(fd, daten.data() + fertig, daten.size() - fertig);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that takes nothing sets no errno; EIO stands in, so that the loop ends with
            // an error.
            fehler = n < 0 ? errno : EIO;
            break;
        }
        fertig += static_cast<std::size_t>(n);
    }
    // Some file systems report a full disk only here.
    if (::close(fd) != 0 && fehler == 0)
        fehler = errno;
    if (fehler != 0)
        ::unlink(ziel.c_str());
    return fehler;
}

}  // namespace

platform::Result<bool> ExtractSection(const std::filesystem::path& programm, std::string_view name,
                                      const std::filesystem::path& ziel, int* schreibFehler)
{
    auto image = platform::readFile(programm);
    if (!image)
        return image.error();
    std::string daten = GetSection(image.value(), name);
    if (daten.empty())
        return false;
    if (const int fehler = DateiSchreiben(ziel, daten); fehler != 0) {
        // Set only on this path: a caller that reads it must initialise it.
        if (schreibFehler)
            *schreibFehler = fehler;
        return platform::Error{platform::kErrFileIo,
                               "Cannot write \"" + ziel.string() + "\": " + std::strerror(fehler)};
    }
    return true;
}

std::filesystem::path EigeneProgrammDatei()
{
    // On failure the answer is an empty path, not an exception.
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : p;
}

}  // namespace kavro::install
