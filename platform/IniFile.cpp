/*
 * Keeps an INI text as a list of lines, each holding its raw bytes and line end beside the decoded
 * name and value, so an edit touches single lines and the others are written back byte for byte.
 * Readers go through current(), which parses again when the file's stamp has changed. Writers go
 * through update(), which tries the edit on an empty document, locks the file, edits a fresh parse
 * of what it holds and replaces the file as a whole. Sections and keys are compared by their
 * case-folded names.
 */
#include "platform/IniFile.h"

#include "platform/FileLock.h"
#include "platform/Files.h"

#include <cerrno>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <set>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace kavro::platform {
namespace {

// Stands for "no such section" in the line indexes below.
constexpr size_t npos = static_cast<size_t>(-1);
constexpr const char* kCrLf = "\r\n";
// How long a write waits for another writer of the same file.
constexpr auto kWriteLockWait = std::chrono::milliseconds(5000);

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string_view unquote(std::string_view s)
{
    // Takes off one matching pair: "\"a b\"" loses its quotes, while "\"a" and a single quote
    // character stay as they are.
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        return s.substr(1, s.size() - 2);
    return s;
}

bool hasLineBreak(std::string_view s)
{
    return s.find_first_of("\r\n") != std::string_view::npos;
}

Error invalid(const std::string& text)
{
    return Error{kErrInvalidName, text};
}

Result<std::string> readAll(int fd)
{
    std::string data;
    char buf[65536];
    off_t offset = 0;
    for (;;) {
        // pread counts its own offset, so the result does not depend on the descriptor's file
        // position, which stays where it was.
        const ssize_t n = ::pread(fd, buf, sizeof buf, offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Error{kErrFileIo, std::strerror(errno)};
        }
        if (n == 0)
            return data;
        data.append(buf, static_cast<size_t>(n));
        offset += n;
    }
}

}  // namespace

// ---------------------------------------------------------------- IniDocument

IniDocument IniDocument::parse(std::string_view bytes, CodePage page)
{
    IniDocument doc(page);
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t nl = bytes.find('\n', pos);
        // Stays empty for a last line without a line break, so bytes() does not add one. A '\r'
        // counts as part of the line end only directly before '\n'.
        std::string eol;
        std::string_view raw;
        if (nl == std::string_view::npos) {
            raw = bytes.substr(pos);
            pos = bytes.size();
        } else {
            raw = bytes.substr(pos, nl - pos);
            pos = nl + 1;
            eol = "\n";
            if (!raw.empty() && raw.back() == '\r') {
                raw.remove_suffix(1);
                eol = kCrLf;
            }
        }
        doc.m_lines.push_back(doc.parseLine(std::string(raw), std::move(eol)));
    }
    return doc;
}

IniDocument::Line IniDocument::parseLine(std::string raw, std::string eol) const
{
    Line line;
    line.raw = std::move(raw);
    line.eol = std::move(eol);
    const std::string text = decodeToUtf8(line.raw, m_page);
    const std::string_view t = trim(text);
    // Blank lines, comments and, further down, lines without '=' or without a key keep the default
    // kind. The lookups pass over them, but their raw bytes stay in the document.
    if (t.empty() || t.front() == ';')
        return line;
    if (t.front() == '[') {
        std::string_view name = t.substr(1);
        // Text after the ']' is ignored, and a header without one is still taken: "[Data" names
        // the section "Data".
        if (const size_t close = name.find(']'); close != std::string_view::npos)
            name = name.substr(0, close);
        line.kind = Kind::Section;
        line.name = std::string(trim(name));
        line.folded = foldCaseUtf8(line.name);
        return line;
    }
    // The first '=' divides the line, so "a=b=c" gives the key "a" and the value "b=c".
    const size_t eq = t.find('=');
    if (eq == std::string_view::npos)
        return line;
    const std::string_view key = trim(t.substr(0, eq));
    if (key.empty())
        return line;
    line.kind = Kind::Key;
    line.name = std::string(key);
    line.folded = foldCaseUtf8(key);
    // Trimmed before unquoting, so blanks inside quotes survive: Name = " x " gives the value " x
    // " with its blanks. A ';' after the value belongs to the value.
    line.value = std::string(unquote(trim(t.substr(eq + 1))));
    return line;
}

std::string IniDocument::bytes() const
{
    std::string out;
    for (const auto& line : m_lines) {
        out += line.raw;
        out += line.eol;
    }
    return out;
}

// The caller passes the name already folded. With several sections of one name the first is found,
// and find, keys and set work on that one alone.
size_t IniDocument::findSection(const std::string& folded) const
{
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].kind == Kind::Section && m_lines[i].folded == folded)
            return i;
    }
    return npos;
}

// The index one past the section's last line: the next header of whatever name, or the end of the
// document.
size_t IniDocument::sectionEnd(size_t header) const
{
    size_t i = header + 1;
    while (i < m_lines.size() && m_lines[i].kind != Kind::Section)
        ++i;
    return i;
}

const std::string* IniDocument::find(std::string_view section, std::string_view key) const
{
    const size_t h = findSection(foldCaseUtf8(trim(section)));
    if (h == npos)
        return nullptr;
    const std::string folded = foldCaseUtf8(trim(key));
    for (size_t i = h + 1, end = sectionEnd(h); i < end; ++i) {
        // Points into m_lines, so it holds only until the document is changed or replaced. Of a
        // repeated key the first line counts.
        if (m_lines[i].kind == Kind::Key && m_lines[i].folded == folded)
            return &m_lines[i].value;
    }
    return nullptr;
}

std::vector<std::string> IniDocument::names(Kind kind, size_t from, size_t to) const
{
    std::vector<std::string> out;
    std::set<std::string> seen;  // folded names: the first spelling is listed
    for (size_t i = from; i < to; ++i) {
        const Line& line = m_lines[i];
        if (line.kind == kind && seen.insert(line.folded).second)
            out.push_back(line.name);
    }
    return out;
}

std::vector<std::string> IniDocument::keys(std::string_view section) const
{
    const size_t h = findSection(foldCaseUtf8(trim(section)));
    if (h == npos)
        return {};
    return names(Kind::Key, h + 1, sectionEnd(h));
}

std::vector<std::string> IniDocument::sections() const
{
    return names(Kind::Section, 0, m_lines.size());
}

bool IniDocument::hasSection(std::string_view section) const
{
    return findSection(foldCaseUtf8(trim(section))) != npos;
}

Result<void> IniDocument::set(std::string_view sectionIn, std::string_view keyIn, std::string_view value)
{
    const std::string_view section = trim(sectionIn);
    const std::string_view key = trim(keyIn);
    // A ']' would end the name early when the file is read back, and a line break would split the
    // header into two lines.
    if (section.empty() || hasLineBreak(section) || section.find(']') != std::string_view::npos)
        return invalid("The section name \"" + std::string(sectionIn) + "\" cannot be written to a profile file.");
    // Such a key would not read back as itself: '=' would cut it short, a leading ';' would make
    // the line a comment and a leading '[' a section header.
    if (key.empty() || hasLineBreak(key) || key.find('=') != std::string_view::npos || key.front() == ';'
        || key.front() == '[')
        return invalid("The key name \"" + std::string(keyIn) + "\" cannot be written to a profile file.");
    if (hasLineBreak(value))
        return invalid("The value of \"" + std::string(key) + "\" holds a line break, which a profile file cannot hold.");

    // Name, key and value are all encoded before the first line is changed, so an unmappable
    // character leaves the document as it was.
    auto sectionBytes = encodeFromUtf8(section, m_page);
    if (!sectionBytes)
        return Error{sectionBytes.error().code, "Section \"" + std::string(section) + "\": " + sectionBytes.error().text};
    auto keyBytes = encodeFromUtf8(key, m_page);
    if (!keyBytes)
        return Error{keyBytes.error().code, "Key \"" + std::string(key) + "\": " + keyBytes.error().text};
    auto valueBytes = encodeFromUtf8(value, m_page);
    if (!valueBytes)
        return Error{valueBytes.error().code, "Value of \"" + std::string(key) + "\": " + valueBytes.error().text};

    const size_t h = findSection(foldCaseUtf8(section));
    if (h != npos) {
        const std::string folded = foldCaseUtf8(key);
        const size_t end = sectionEnd(h);
        // Starts at the header, so a section without keys gets its first one directly below it.
        // Otherwise the new key follows the last one, ahead of the blank lines and comments that
        // close the section.
        size_t lastKey = h;
        for (size_t i = h + 1; i < end; ++i) {
            Line& line = m_lines[i];
            if (line.kind != Kind::Key)
                continue;
            if (line.folded == folded) {
                // The key keeps its spelling in the file; only its line changes.
                const std::string_view raw = line.raw;
                // Taken from the raw bytes, which are in the file's code page already, so it is
                // not encoded again. Indentation and blanks around the '=' are lost when the line
                // is rebuilt.
                const std::string keyAsWritten(trim(raw.substr(0, raw.find('='))));
                m_lines[i] = parseLine(keyAsWritten + "=" + valueBytes.value(), line.eol);
                return success();
            }
            lastKey = i;
        }
        // The line may be the last of a file that ends without a line break; the new key would
        // otherwise run on in the same line.
        if (m_lines[lastKey].eol.empty())
            m_lines[lastKey].eol = kCrLf;
        m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(lastKey + 1),
                       parseLine(keyBytes.value() + "=" + valueBytes.value(), kCrLf));
        return success();
    }

    // A new section at the end, set apart by an empty line.
    if (!m_lines.empty()) {
        // The reference must not be used after the push_back below, which may move the lines.
        // Example: adding y=2 in section B to "[A]", "x=1" without a final break first ends the
        // line x=1, then appends an empty line, "[B]" and "y=2".
        Line& last = m_lines.back();
        if (last.eol.empty())
            last.eol = kCrLf;
        if (!trim(last.raw).empty())
            m_lines.push_back(parseLine("", kCrLf));
    }
    m_lines.push_back(parseLine("[" + sectionBytes.value() + "]", kCrLf));
    m_lines.push_back(parseLine(keyBytes.value() + "=" + valueBytes.value(), kCrLf));
    return success();
}

bool IniDocument::eraseSection(std::string_view section)
{
    const std::string folded = foldCaseUtf8(trim(section));
    bool removed = false;
    // Removes every section of that name, with the comments and blank lines up to the next header.
    // The search starts over each time because the erase shifts the indexes.
    for (size_t h = findSection(folded); h != npos; h = findSection(folded)) {
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(h),
                      m_lines.begin() + static_cast<std::ptrdiff_t>(sectionEnd(h)));
        removed = true;
    }
    return removed;
}

bool IniDocument::eraseKey(std::string_view section, std::string_view key)
{
    const size_t h = findSection(foldCaseUtf8(trim(section)));
    if (h == npos)
        return false;
    const std::string folded = foldCaseUtf8(trim(key));
    bool removed = false;
    // Repeated keys go too, but only in the first section of that name. The end is worked out anew
    // on each round, since an erase moves it; after one, i already stands on the next line.
    for (size_t i = h + 1; i < sectionEnd(h);) {
        if (m_lines[i].kind == Kind::Key && m_lines[i].folded == folded) {
            m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
        } else {
            ++i;
        }
    }
    return removed;
}

// ---------------------------------------------------------------- numbers

bool parseIniInteger(std::string_view text, int& out)
{
    // Takes decimal numbers, and hexadecimal ones after "$" or "0x", with a sign in front: "-$10"
    // is -16. `out` is written only on success.
    text = trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (!text.empty() && text.front() == '$') {
        base = 16;
        text.remove_prefix(1);
    } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // Reached empty by a blank text, but also by a lone "-", "$" or "0x".
    if (text.empty())
        return false;
    uint64_t v = 0;
    // Parsed without sign and in 64 bits: a second sign as in "--5" is refused, and values just
    // past 32 bits are still seen by the range checks below. Left-over characters, as in "12px",
    // refuse the whole text.
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v, base);
    if (ec != std::errc() || ptr != text.data() + text.size())
        return false;
    if (base == 16) {
        if (v > 0xFFFFFFFFull)
            return false;
        const auto bits = static_cast<uint32_t>(v);  // "$FFFFFFFF" is -1
        const int32_t signedValue = static_cast<int32_t>(bits);
        out = negative ? -signedValue : signedValue;
        return true;
    }
    // The negative side reaches one further: "-2147483648" is taken, "2147483648" is not.
    if (v > (negative ? 0x80000000ull : 0x7FFFFFFFull))
        return false;
    // Negated in 64 bits because 2147483648 itself does not fit into an int.
    out = negative ? static_cast<int>(-static_cast<int64_t>(v)) : static_cast<int>(v);
    return true;
}

// ---------------------------------------------------------------- IniFile

IniFile::IniFile(fs::path path, CodePage page) : m_path(std::move(path)), m_page(page), m_doc(page) {}

const IniDocument& IniFile::current() const
{
    struct stat st {};
    // Stays all zero when the file cannot be looked up, so a missing file is remembered as an
    // empty document too and noticed once it appears.
    uint64_t stamp[4] = {};
    if (::stat(m_path.c_str(), &st) == 0) {
        stamp[0] = static_cast<uint64_t>(st.st_ino);
        stamp[1] = static_cast<uint64_t>(st.st_size);
        stamp[2] = static_cast<uint64_t>(st.st_mtim.tv_sec) * 1000000000ull + st.st_mtim.tv_nsec;
        stamp[3] = static_cast<uint64_t>(st.st_ctim.tv_sec) * 1000000000ull + st.st_ctim.tv_nsec;
    }
    // Inode, size and both times must agree. A file replaced by a rename shows another inode, even
    // when its modification time was kept. The stamp was taken before the read, so a change in
    // between makes the next call read again.
    if (m_loaded && std::equal(stamp, stamp + 4, m_stamp))
        return m_doc;
    m_readError = Error{};
    auto bytes = readFile(m_path);
    if (bytes) {
        m_doc = IniDocument::parse(bytes.value(), m_page);
    } else {
        // Readers then get their defaults. A missing file is an ordinary state; other failures are
        // kept in m_readError.
        m_doc = IniDocument(m_page);
        if (bytes.error().code != kErrNotFound)
            m_readError = bytes.error();
    }
    std::copy(stamp, stamp + 4, m_stamp);
    m_loaded = true;
    return m_doc;
}

// `edit` returns whether it changed the document, or an error. It runs once on the scratch
// document and again on the real one, so it must not use up what it captures.
template <class Edit>
Result<void> IniFile::update(Edit edit)
{
    // Try the edit on an empty document first, so a bad name or an
    // unmappable character never touches (or creates) the file.
    IniDocument scratch(m_page);
    // Only an error counts here; an erase finds nothing in the empty document and reports false,
    // which is fine.
    if (auto trial = edit(scratch); !trial)
        return trial.error();

    for (int attempt = 0; attempt < 100; ++attempt) {
        // The lock makes a missing file; when the write then fails, that
        // empty file must not stand for the INI (a reader or an upload would
        // take it for a whole one).
        struct stat davor {};
        // Must be asked before tryLock, which creates the file and so hides that it was missing.
        const bool neu = ::stat(m_path.c_str(), &davor) != 0 && errno == ENOENT;
        auto lock = FileLock::tryLock(m_path, FileLock::Mode::Exclusive, kWriteLockWait);
        if (!lock)
            return lock.error();
        // The lock sits on the inode that was opened. Another writer may have renamed a new file
        // into place since, and an edit of the old one would be lost or undo that write. Going
        // round frees the old lock.
        if (!lock->holdsCurrentFile())
            continue;  // replaced while we waited: lock the new file
        // Read through the locked descriptor rather than by name, so these are the bytes the lock
        // protects.
        auto bytes = readAll(lock->fd());
        if (!bytes)
            return Error{kErrFileIo, "Cannot read \"" + m_path.string() + "\": " + bytes.error().text};
        IniDocument doc = IniDocument::parse(bytes.value(), m_page);
        auto changed = edit(doc);
        if (!changed)
            return changed.error();
        // Makes the next read parse the file again, whatever its stamp says and whether or not the
        // write succeeds.
        m_loaded = false;
        // Nothing changed, so the file is not rewritten and keeps its inode and times.
        if (!changed.value())
            return success();
        // The time of the file as it was before this write (a file the lock
        // just made has none worth keeping).
        struct stat vorher {};
        // Taken from the locked file now, because after the write the name leads to a new file
        // with a new time.
        const bool zeitHalten = m_keepTime && ::fstat(lock->fd(), &vorher) == 0 && !bytes.value().empty();
        auto written = writeFileAtomic(m_path, doc.bytes());
        if (!written && neu) {
            struct stat jetzt {};
            // Removed only while the file made by the lock is still empty.
            if (::fstat(lock->fd(), &jetzt) == 0 && jetzt.st_size == 0)
                ::unlink(m_path.c_str());
        }
        if (written && zeitHalten) {
            // The first entry is the access time, left alone by UTIME_OMIT; the second puts the
            // old modification time back. The write has already happened when this fails, so the
            // error does not mean that the old content is still there.
            const struct timespec zeiten[2] = {{0, UTIME_OMIT}, vorher.st_mtim};
            if (::utimensat(AT_FDCWD, m_path.c_str(), zeiten, 0) != 0)
                return Error{kErrFileIo, "Cannot keep the time of \"" + m_path.string() + "\": " + std::strerror(errno)};
        }
        return written;
    }
    return Error{kErrLocked, "\"" + m_path.string() + "\" keeps being replaced by another program."};
}

std::string IniFile::readString(std::string_view section, std::string_view key, std::string_view def) const
{
    const std::string* v = current().find(section, key);
    return v ? *v : std::string(def);
}

int IniFile::readInteger(std::string_view section, std::string_view key, int def) const
{
    const std::string* v = current().find(section, key);
    int out = def;
    // A value that is no number, such as "yes" or "12px", reads like a missing key.
    if (!v || !parseIniInteger(*v, out))
        return def;
    return out;
}

bool IniFile::readBool(std::string_view section, std::string_view key, bool def) const
{
    // Goes by number: "0" is false, another number is true, and a word such as "true" gives the
    // default.
    return readInteger(section, key, def ? 1 : 0) != 0;
}

std::vector<std::string> IniFile::readSection(std::string_view section) const
{
    return current().keys(section);
}

std::vector<std::string> IniFile::readSections() const
{
    return current().sections();
}

std::vector<std::string> IniFile::readSectionValues(std::string_view section) const
{
    const IniDocument& doc = current();
    std::vector<std::string> out;
    // find cannot return null here, since the key comes from the same section of the same
    // document. A repeated key is listed once, with its first value.
    for (const std::string& key : doc.keys(section))
        out.push_back(key + "=" + *doc.find(section, key));
    return out;
}

bool IniFile::sectionExists(std::string_view section) const
{
    return current().hasSection(section);
}

bool IniFile::valueExists(std::string_view section, std::string_view key) const
{
    return current().find(section, key) != nullptr;
}

Result<void> IniFile::writeStrings(const std::vector<Wert>& values)
{
    // One update for the whole list: a value that cannot be written leaves the file without any of
    // them, and readers do not see a state in between. When a key occurs twice in the list, the
    // later value stands.
    return update([&](IniDocument& doc) -> Result<bool> {
        for (const Wert& w : values) {
            auto r = doc.set(w.section, w.key, w.value);
            if (!r)
                return r.error();
        }
        return true;
    });
}

Result<void> IniFile::writeString(std::string_view section, std::string_view key, std::string_view value)
{
    return update([&](IniDocument& doc) -> Result<bool> {
        auto r = doc.set(section, key, value);
        if (!r)
            return r.error();
        return true;
    });
}

Result<void> IniFile::writeInteger(std::string_view section, std::string_view key, int value)
{
    return writeString(section, key, std::to_string(value));
}

Result<void> IniFile::writeBool(std::string_view section, std::string_view key, bool value)
{
    return writeString(section, key, value ? "1" : "0");
}

Result<void> IniFile::eraseSection(std::string_view section)
{
    std::error_code ec;
    // Without this check the lock in update() would create the missing file just to find nothing
    // to erase.
    if (!fs::exists(m_path, ec))
        return success();
    return update([&](IniDocument& doc) -> Result<bool> { return doc.eraseSection(section); });
}

Result<void> IniFile::deleteKey(std::string_view section, std::string_view key)
{
    std::error_code ec;
    if (!fs::exists(m_path, ec))
        return success();
    // When the key is not there, eraseKey gives false and update() leaves the file unwritten.
    return update([&](IniDocument& doc) -> Result<bool> { return doc.eraseKey(section, key); });
}

}  // namespace kavro::platform
