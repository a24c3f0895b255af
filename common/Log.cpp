#include "common/Log.h"

#include "common/Records.h"
#include "common/Zeitfunktionen.h"
#include "platform/FileLock.h"
#include "platform/TextMarks.h"

#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace kavro::common {
namespace {

std::mutex& logMutex()
{
    static std::mutex m;
    return m;
}

LogKontext& kontext()
{
    static LogKontext k;
    return k;
}

// Moves a log beyond the limit to "Log~.txt". Under the log's lock, so of
// two programs that find it too large only one moves it.
void rotieren(const fs::path& ordner)
{
    const fs::path log = ordner / kLogDatei;
    struct stat st {};
    if (::stat(log.c_str(), &st) != 0 || static_cast<std::uintmax_t>(st.st_size) <= kLogGrenze)
        return;
    auto lock = platform::FileLock::tryLock(log, platform::FileLock::Mode::Exclusive, std::chrono::seconds(1));
    if (!lock || !lock->holdsCurrentFile())
        return;
    if (::fstat(lock->fd(), &st) != 0 || static_cast<std::uintmax_t>(st.st_size) <= kLogGrenze)
        return;
    const fs::path alt = ordner / kLogAltDatei;
    ::unlink(alt.c_str());
    ::rename(log.c_str(), alt.c_str());
}

// An event is one line of the log: the line breaks of a text of several
// lines (a message of a box shown as a log line) become one blank each, and
// breaks at its end go, so every line of the file begins with its date.
std::string EineZeile(std::string_view text)
{
    std::string zeile;
    zeile.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != '\r' && text[i] != '\n') {
            zeile += text[i++];
            continue;
        }
        // CR LF, a bare CR or LF and a run of them (an empty line) are one break.
        while (i < text.size() && (text[i] == '\r' || text[i] == '\n'))
            ++i;
        if (i < text.size() && !zeile.empty() && zeile.back() != ' ')
            zeile += ' ';
    }
    return zeile;
}

}  // namespace

void LogKontextSetzen(LogKontext k)
{
    std::lock_guard<std::mutex> guard(logMutex());
    kontext() = std::move(k);
}

std::string LogZeile(std::chrono::local_seconds zeit, int geraeteNummer, std::string_view version,
                     std::string_view pcUser, std::string_view text)
{
    std::string zeile = FormatDateTime("dd.mm.yyyy hh:nn:ss", zeit);
    zeile += ' ';
    zeile += std::to_string(geraeteNummer);
    zeile += " Version: ";
    zeile += version;
    zeile += " PC_User ";
    zeile += pcUser;
    zeile += ' ';
    zeile += EineZeile(text);
    zeile += "\r\n";
    // The log is a Windows-1252 text file as the other lists of the data
    // folder; a character the page lacks stays visible as "<U+XXXX>".
    return platform::encodeWithMarks(zeile, platform::CodePage::Cp1252);
}

void LogSchreiben(std::string_view text) noexcept
{
    if (text.empty())
        return;
    try {
        std::lock_guard<std::mutex> guard(logMutex());
        const LogKontext& k = kontext();
        if (k.datenOrdner.empty())
            return;
        int nummer = 0;
        if (k.geraeteNummer)
            nummer = k.geraeteNummer();
        const std::string zeile = LogZeile(PcZeitJetzt(), nummer, k.version.empty() ? "?" : k.version, k.pcUser, text);
        rotieren(k.datenOrdner);
        const fs::path log = k.datenOrdner / kLogDatei;
        const int fd = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
            return;
        // One write of the whole line: appends of other programs never land inside it.
        const ssize_t n = ::write(fd, zeile.data(), zeile.size());
        (void)n;
        ::close(fd);
    } catch (...) {
        // The event is lost; the log never disturbs its caller.
    }
}

}  // namespace kavro::common
