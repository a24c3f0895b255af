/*
 * Turns a password into hexadecimal text and back by adding or subtracting a repeating key, byte
 * by byte. Both directions walk the key through schluesselByte and naechstePosition, so a change
 * to either helper, or another key, makes texts already stored unreadable. ScramblerSchluessel
 * supplies the key from the settings; callers pass it on themselves.
 */
#include "common/PasswortScrambler.h"

#include "common/ZahlenTexte.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace kavro::common {
namespace {

// The key byte of a position: the key's characters, then its terminating zero.
unsigned schluesselByte(std::string_view schluessel, size_t p)
{
    return p < schluessel.size() ? static_cast<unsigned char>(schluessel[p]) : 0u;
}

// The cycle is one longer than the key, because position size() is used too before it returns to
// 0. An empty key stays at 0 and adds nothing.
size_t naechstePosition(std::string_view schluessel, size_t p)
{
    return p >= schluessel.size() ? 0 : p + 1;
}

}  // namespace

std::string ScramblerSchluessel(const platform::IniFile& einstellungen)
{
    std::string s = einstellungen.readString(kSchluesselSektion, kSchluesselName, kStandardSchluessel);
    // An entry that is present but empty also means the standard key.
    return s.empty() ? std::string(kStandardSchluessel) : s;
}

platform::Result<std::string> PasswortVerschluesseln(std::string_view passwort, std::string_view schluessel)
{
    // The key is added per stored byte, so the conversion comes first: a euro sign is one byte
    // here but three in UTF-8.
    auto bytes = platform::encodeFromUtf8(passwort, platform::CodePage::Cp1252);
    if (!bytes)
        return bytes.error();
    std::string roh;
    size_t p = 0;
    for (char c : bytes.value()) {
        unsigned s = static_cast<unsigned char>(c) + schluesselByte(schluessel, p);
        // Byte 200 with key byte 116 gives 316, stored as 61. The largest sum, 510, becomes 255,
        // so the result always fits a byte.
        if (s >= 256)
            s -= 255;
        roh.push_back(static_cast<char>(s));
        p = naechstePosition(schluessel, p);
    }
    return StringInHex(roh);
}

platform::Result<std::string> PasswortEntschluesseln(std::string_view verschluesselt, std::string_view schluessel)
{
    if (verschluesselt.size() % 2 != 0)
        return platform::Error{platform::kErrInvalidName, "The stored password has an odd number of digits."};
    std::string bytes;
    size_t p = 0;
    for (size_t i = 0; i < verschluesselt.size(); i += 2) {
        const std::int32_t v = HexInInt(verschluesselt.substr(i, 2));
        if (v < 0)
            return platform::Error{platform::kErrInvalidName, "The stored password holds a character that is no hexadecimal digit."};
        const unsigned k = schluesselByte(schluessel, p);
        // Undoes the wrap: 61 is below 116, so 61 + 255 - 116 gives 200 again.
        unsigned c = static_cast<unsigned>(v) < k ? static_cast<unsigned>(v) + 255 - k : static_cast<unsigned>(v) - k;
        // With key byte 0 nothing was added, so FF was stored as it is and needs no repair.
        if (c == 0 && k != 0)
            c = 0xFF;  // 0xFF + k wraps to k, as 0 + k would; only 0xFF occurs in a password
        bytes.push_back(static_cast<char>(c));
        p = naechstePosition(schluessel, p);
    }
    return platform::decodeToUtf8(bytes, platform::CodePage::Cp1252);
}

platform::Result<void> PasswortDateiSchuetzen(const std::filesystem::path& datei)
{
    if (::chmod(datei.c_str(), 0600) != 0)
        return platform::Error{platform::kErrFileIo,
                               "Cannot protect \"" + datei.string() + "\": " + std::strerror(errno)};
    return platform::success();
}

}  // namespace kavro::common
