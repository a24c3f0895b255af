#include "tools/conv/stream/CarouselInput.h"

#include "tools/shared/NumberHelpers.h"
#include "tools/shared/TextHelpers.h"

#include "platform/FileLock.h"
#include "platform/Files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

namespace kavro::conv::stream {

namespace fs = std::filesystem;

namespace {

const char* const kWebExtensions[] = {"html", "css", "js",  "xml",  "jpg",   "png",
                                      "gif",  "eot", "woff", "woff2", "ttf", "svg"};

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The value of name="..." in the tag; empty when the attribute is missing.
std::string attribute(const std::string& tag, const std::string& name)
{
    const std::string marker = name + "=\"";
    const std::size_t at = tag.find(marker);
    if (at == std::string::npos) return {};
    const std::size_t from = at + marker.size();
    const std::size_t end = tag.find('"', from);
    return tag.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

std::uint16_t number16(const std::string& text)
{
    return static_cast<std::uint16_t>(kavro::tools::TruncateToCount(kavro::tools::StringToDouble(text)));
}

std::string lower(std::string text)
{
    return kavro::tools::ToLower(text);
}

}  // namespace

WebExtension HasWebExtension(const std::string& name)
{
    WebExtension result;
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return result;
    result.extension = lower(name.substr(dot + 1));
    result.accepted = std::find(std::begin(kWebExtensions), std::end(kWebExtensions), result.extension) !=
                      std::end(kWebExtensions);
    return result;
}

FolderScan ScanWebFolder(const std::string& folder)
{
    FolderScan scan;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        scan.status = StreamError{kErrDirectoryOpen, folder};
        return scan;
    }
    for (const fs::directory_entry& entry : it) {
        const std::string name = entry.path().filename().string();
        if (HasWebExtension(name).accepted) scan.names.push_back(name);
    }
    std::sort(scan.names.begin(), scan.names.end(), [](const std::string& a, const std::string& b) {
        const std::string la = lower(a), lb = lower(b);
        return la != lb ? la < lb : a < b;
    });
    return scan;
}

std::vector<StreamEventDescription> ParseEventDescription(const std::string& text)
{
    std::vector<StreamEventDescription> result;
    StreamEventDescription current;
    int state = 0;
    for (std::size_t at = text.find('<'); at != std::string::npos;) {
        const std::size_t close = text.find('>', at);
        const std::string tag = text.substr(at, close == std::string::npos ? std::string::npos : close - at + 1);
        std::size_t nameEnd = 1;
        while (nameEnd < tag.size() && !isBlank(tag[nameEnd]) && tag[nameEnd] != '>') ++nameEnd;
        const std::string name = tag.substr(1, nameEnd - 1);

        if (state == 0 && name == "?xml") {
            state = 1;
        } else if (state == 1 && name == "dsmcc") {
            state = 2;
        } else if (state == 1 && name == "/dsmcc") {
            state = 0;
        } else if (state == 2 && name == "dsmcc_object") {
            current = StreamEventDescription{};
            current.component_tag = number16(attribute(tag, "component_tag"));
            state = 3;
        } else if (state == 2 && name == "/dsmcc") {
            state = 1;
        } else if (state == 3 && name == "stream_event") {
            current.events.push_back({number16(attribute(tag, "stream_event_id")), attribute(tag, "stream_event_name")});
        } else if (state == 3 && name == "/dsmcc_object") {
            result.push_back(current);
            state = 1;
        }
        if (close == std::string::npos) break;
        at = text.find('<', close + 1);
    }
    return result;
}

CountedVersion CountVersion(const std::string& stateText, const std::string& key, std::uint16_t atLeast)
{
    CountedVersion counted;
    bool matched = false;
    std::size_t from = 0;
    while (from < stateText.size()) {
        std::size_t end = stateText.find('\n', from);
        if (end == std::string::npos) end = stateText.size();
        const std::string line = stateText.substr(from, end - from);
        from = end + 1;
        // The number is all after the last comma: a folder's name may hold
        // commas of its own, and its line must still be found again.
        const std::size_t comma = line.rfind(',');
        if (comma != std::string::npos && line.compare(0, comma, key) == 0) {
            const std::uint64_t last =
                kavro::tools::TruncateToCount(kavro::tools::StringToDouble(line.substr(comma + 1)));
            counted.version = std::max(static_cast<std::uint16_t>((last + 1) % 65536), atLeast);
            matched = true;
            counted.text += key + ',' + std::to_string(counted.version) + '\n';
        } else {
            counted.text += line + '\n';
        }
    }
    if (!matched) {
        counted.version = atLeast;
        counted.text += key + ',' + std::to_string(atLeast) + '\n';
    }
    return counted;
}

int LastVersion(const std::string& stateText, const std::string& key)
{
    int last = -1;
    std::size_t from = 0;
    while (from < stateText.size()) {
        std::size_t end = stateText.find('\n', from);
        if (end == std::string::npos) end = stateText.size();
        const std::string line = stateText.substr(from, end - from);
        from = end + 1;
        const std::size_t comma = line.rfind(',');
        if (comma != std::string::npos && line.compare(0, comma, key) == 0)
            last = static_cast<int>(
                kavro::tools::TruncateToCount(kavro::tools::StringToDouble(line.substr(comma + 1))) % 65536);
    }
    return last;
}

namespace {

// How long a run waits for the runs before it to finish counting.
constexpr auto kStateLockWait = std::chrono::seconds(30);

StreamError stateFileError(const std::string& detail)
{
    return StreamError{kErrStateFile, detail};
}

// Whether a new state file can be made in the file's folder (tried with a
// file that goes at once) and the file, when there, opened for its lock: not
// so in a read-only folder. Asking for permission alone would not tell: root
// is granted it also where the file system makes no file.
bool folderTakesStateFile(const fs::path& file)
{
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    std::string probe = (folder / ("." + file.filename().string() + ".probe-XXXXXX")).string();
    const int made = ::mkostemp(probe.data(), O_CLOEXEC);
    if (made < 0) return false;
    ::close(made);
    ::unlink(probe.c_str());
    const int existing = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
    if (existing >= 0) ::close(existing);
    return existing >= 0 || errno == ENOENT;
}

// The whole file behind the descriptor.
bool readAll(int fd, std::string& text)
{
    char buffer[65536];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        text.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
}

// The lock on the state file as it is now: a run that waited for the lock
// may find the file replaced by the run before it, and then locks the new one.
kavro::platform::Result<kavro::platform::FileLock> lockCurrent(const fs::path& file)
{
    using kavro::platform::FileLock;
    const auto until = std::chrono::steady_clock::now() + kStateLockWait;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        auto lock = FileLock::tryLock(file, FileLock::Mode::Exclusive, std::max(left, std::chrono::milliseconds(0)));
        if (!lock || lock->holdsCurrentFile()) return lock;
    }
}

// Every run writes the new state file under a temporary name of its own
// while it holds the lock: one found by the holder of the lock was left by a
// run that was killed, and goes.
void removeLeftTemporaries(const fs::path& file)
{
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const std::string prefix = "." + file.filename().string() + ".tmp-";
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code gone;
        if (name.size() == prefix.size() + 6 && name.starts_with(prefix) && it->is_regular_file(gone))
            fs::remove(it->path(), gone);
    }
}

// Brings the other file's line of the folder up to `version` when it is
// behind; with a short wait for its lock, and silently not at all when the
// file cannot be locked or written (its count is only a second copy).
void keepInStep(const fs::path& other, const std::string& key, std::uint16_t version)
{
    using kavro::platform::FileLock;
    std::error_code ec;
    if (!fs::exists(other, ec)) return;
    auto lock = FileLock::tryLock(other, FileLock::Mode::Exclusive, std::chrono::seconds(2));
    if (!lock || !lock->holdsCurrentFile()) return;
    std::string text;
    if (!readAll(lock->fd(), text) || LastVersion(text, key) >= static_cast<int>(version)) return;
    // Behind: its next count (last + 1) is at most `version`, which it takes.
    (void)kavro::platform::writeFileAtomic(other, CountVersion(text, key, version).text);
}

StateUpdate countIn(const fs::path& file, const std::string& key, const fs::path& other)
{
    StateUpdate update;
    update.file = file;
    auto lock = lockCurrent(file);
    if (!lock) {
        update.status = stateFileError(lock.error().text);
        return update;
    }
    removeLeftTemporaries(file);
    std::string text;
    if (!readAll(lock->fd(), text)) {
        update.status = stateFileError("Cannot read \"" + file.string() + "\": " + std::strerror(errno));
        return update;
    }
    const bool fresh = text.empty();
    const std::string otherText = other.empty() ? std::string() : kavro::platform::readFile(other).valueOr("");
    if (fresh) text = otherText;
    // The other file may be ahead: a run counted there while this one was
    // not writable, or the other way round.
    const int otherLast = LastVersion(otherText, key);
    const std::uint16_t atLeast = otherLast < 0 ? 0 : static_cast<std::uint16_t>((otherLast + 1) % 65536);
    const CountedVersion counted = CountVersion(text, key, atLeast);
    if (auto written = kavro::platform::writeFileAtomic(file, counted.text); !written) {
        // An empty file is what the lock made of a missing one: it holds no count.
        if (fresh) ::unlink(file.c_str());
        update.status = stateFileError(written.error().text);
        return update;
    }
    update.version = counted.version;
    if (!other.empty()) keepInStep(other, key, counted.version);
    return update;
}

}  // namespace

StateUpdate UpdateStateFile(const fs::path& stateFile, const std::string& key, const fs::path& fallback)
{
    // One line per folder: a name with a line end would never be found again
    // (every run version 0) and its second half would count as another folder.
    if (key.find_first_of("\r\n") != std::string::npos) {
        StateUpdate refused;
        refused.file = stateFile;
        refused.status = stateFileError("the folder's name holds a line end: '" + key + "'");
        return refused;
    }
    if (fallback.empty()) return countIn(stateFile, key, {});
    if (folderTakesStateFile(stateFile)) return countIn(stateFile, key, fallback);
    std::error_code ec;
    fs::create_directories(fallback.parent_path(), ec);
    return countIn(fallback, key, stateFile);
}

CarouselParams MakeCarouselParams(std::uint16_t version, std::uint32_t carouselId, std::uint8_t componentTag)
{
    CarouselParams p;
    p.version = version;
    const std::uint32_t versionBits = (static_cast<std::uint32_t>(version) & 0x3F) << 16;
    p.dsi_transaction_id = 0x80000000u | versionBits | (version & 1u);
    p.dii_transaction_id = 0x80000002u | versionBits | (version & 1u);
    p.carousel_id = carouselId;
    p.component_tag = componentTag;
    p.gateway_module_id = static_cast<std::uint16_t>(componentTag << 8);
    p.gateway_object_key = static_cast<std::uint32_t>(componentTag) << 24;
    p.next_file_number = 1;
    return p;
}

}  // namespace kavro::conv::stream
