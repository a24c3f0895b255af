#pragma once
// Windows profile files ("KavroDeck.ini", device INI files).
//
// Layout: lines ending in CR LF (LF alone is read too); "[Section]" starts a
// section; "key=value" lines follow; lines starting with ";" are comments;
// blanks around names and values are trimmed and one pair of surrounding
// quotes ("..." or '...') is stripped from a value on read. Names match
// without case. The first of duplicate sections or keys wins. Text is in a
// single-byte code page on disk (Windows-1252 unless told) and UTF-8 at this
// interface.
//
// Edits replace the one line they change and keep every other line's bytes;
// a new key goes after the last key of its section, a new section at the end.
#include "platform/ErrorCodes.h"
#include "platform/Result.h"
#include "platform/TextCodec.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kavro::platform {

// The content of one profile file in memory: parse, query, edit, serialise.
class IniDocument
{
public:
    explicit IniDocument(CodePage page = CodePage::Cp1252) : m_page(page) {}
    // Any bytes parse (binary or cut-off files give what lines they hold).
    static IniDocument parse(std::string_view bytes, CodePage page = CodePage::Cp1252);
    // The bytes of the file, unchanged lines exactly as parsed.
    std::string bytes() const;

    // Nothing when the section or key is missing.
    const std::string* find(std::string_view section, std::string_view key) const;
    std::vector<std::string> keys(std::string_view section) const;
    std::vector<std::string> sections() const;
    bool hasSection(std::string_view section) const;

    // kErrUnmappable when a text cannot be written in the code page,
    // kErrInvalidName when a name or value cannot stand in a profile file (a
    // line break in it, "=" or a leading ";" in a key, "]" in a section name,
    // an empty name). Nothing changes on an error.
    Result<void> set(std::string_view section, std::string_view key, std::string_view value);
    // True when something was removed.
    bool eraseSection(std::string_view section);
    bool eraseKey(std::string_view section, std::string_view key);

private:
    enum class Kind { Other, Section, Key };
    struct Line
    {
        std::string raw;   // bytes as in the file, without the line end
        std::string eol;   // "\r\n", "\n", "\r" or "" (last line without one)
        Kind kind = Kind::Other;
        std::string folded;  // section or key name, case-folded UTF-8
        std::string name;    // section or key name as written, UTF-8
        std::string value;   // key value, trimmed and unquoted, UTF-8
    };
    Line parseLine(std::string raw, std::string eol) const;
    // Index of the first header of the section, or npos.
    size_t findSection(const std::string& folded) const;
    // One past the last line of the section starting at `header`.
    size_t sectionEnd(size_t header) const;
    // The distinct names of the lines of a kind in [from, to).
    std::vector<std::string> names(Kind kind, size_t from, size_t to) const;

    CodePage m_page;
    std::vector<Line> m_lines;
};

// A profile file on disk. Every read sees the file as it is now (it is read
// again when it changed); every write re-reads it under an exclusive lock,
// changes the one line and replaces the file (temporary file + rename), so
// two programs writing different keys never lose each other's keys.
// Not for use from several threads at once.
class IniFile
{
public:
    explicit IniFile(std::filesystem::path path, CodePage page = CodePage::Cp1252);

    const std::filesystem::path& path() const { return m_path; }

    // Writes through this object leave the file's last-write time as it was
    // (a file whose time means something to its readers: the device list's
    // time is the installation stamp). A file made by the write gets the
    // time of its making.
    void keepModificationTime(bool keep) { m_keepTime = keep; }

    std::string readString(std::string_view section, std::string_view key, std::string_view def = {}) const;
    // Decimal, "$FF" or "0x1F" (32 bits; 8 hex digits wrap to negative); the
    // default when missing or not a number.
    int readInteger(std::string_view section, std::string_view key, int def = 0) const;
    // readInteger(section, key, def) != 0.
    bool readBool(std::string_view section, std::string_view key, bool def = false) const;
    // The keys of a section.
    std::vector<std::string> readSection(std::string_view section) const;
    std::vector<std::string> readSections() const;
    // "key=value" for each key of a section.
    std::vector<std::string> readSectionValues(std::string_view section) const;
    bool sectionExists(std::string_view section) const;
    bool valueExists(std::string_view section, std::string_view key) const;

    Result<void> writeString(std::string_view section, std::string_view key, std::string_view value);
    // Several keys, of one section or several, in one write of the file.
    struct Wert {
        std::string section;
        std::string key;
        std::string value;
    };
    Result<void> writeStrings(const std::vector<Wert>& values);
    Result<void> writeInteger(std::string_view section, std::string_view key, int value);
    Result<void> writeBool(std::string_view section, std::string_view key, bool value);
    Result<void> eraseSection(std::string_view section);
    Result<void> deleteKey(std::string_view section, std::string_view key);

    // The last error of a read (a file that exists but cannot be read); reads
    // themselves give the default then, like the Windows profile functions.
    const Error& lastReadError() const { return m_readError; }

private:
    const IniDocument& current() const;
    // Re-reads the file under the lock, applies `edit`, writes it back.
    template <class Edit>
    Result<void> update(Edit edit);

    std::filesystem::path m_path;
    CodePage m_page;
    // What was read last, and how the file looked then.
    mutable IniDocument m_doc;
    mutable bool m_loaded = false;
    mutable uint64_t m_stamp[4] = {};
    mutable Error m_readError;
    bool m_keepTime = false;
};

// "$FF", "0x1F", "-12" -> value; false when not a 32-bit number.
bool parseIniInteger(std::string_view text, int& out);

}  // namespace kavro::platform
