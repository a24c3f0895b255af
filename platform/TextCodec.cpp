/*
 * Converts text between UTF-8 and single-byte code pages and folds case, with the code point as
 * the meeting place of both directions. Decoding goes byte by byte through codePointOf and
 * appendUtf8; encoding reads sequences with nextUtf8 and looks each code point up in reverse with
 * byteOf. The two encoders part ways at a character the page lacks: encodeFromUtf8 stops with an
 * error, encodeWithMarks writes a visible mark and goes on. Nothing is kept between calls, so they
 * need no order.
 */
#include "platform/TextCodec.h"
#include "platform/TextMarks.h"

#include "platform/TextCodecTables.h"

#include <cstdio>

namespace kavro::platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

const std::array<char16_t, 128>& highHalf(CodePage page)
{
    // Cp1252 leaves the switch for the shared return, so a value outside the enum gets a table as
    // well.
    switch (page) {
    case CodePage::Cp1250: return detail::kCp1250High;
    case CodePage::Cp1251: return detail::kCp1251High;
    case CodePage::Cp850: return detail::kCp850High;
    case CodePage::Cp437: return detail::kCp437High;
    case CodePage::Cp1252: break;
    }
    return detail::kCp1252High;
}

// Reads one UTF-8 sequence at text[pos]; advances pos. Returns false for a
// malformed sequence (overlong, surrogate, beyond U+10FFFF, cut short), after
// skipping its first byte.
bool nextUtf8(std::string_view text, size_t& pos, char32_t& cp)
{
    // The caller must ensure pos < text.size(). After a false return cp may hold a half-built
    // value and must not be used.
    const auto b0 = static_cast<unsigned char>(text[pos]);
    if (b0 < 0x80) {
        cp = b0;
        ++pos;
        return true;
    }
    int extra = 0;
    // The smallest code point that needs this length. It exposes overlong forms: C0 AF would give
    // 0x2F, which is below 0x80 and is refused.
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        // A continuation byte without a lead byte (0x80..0xBF), or 0xF8 and above, which starts no
        // sequence.
        ++pos;
        return false;
    }
    for (int i = 1; i <= extra; ++i) {
        if (pos + i >= text.size()) {
            ++pos;
            return false;
        }
        const auto b = static_cast<unsigned char>(text[pos + i]);
        if ((b & 0xC0) != 0x80) {
            // Only the lead byte is skipped, so the byte that broke the sequence is read again as
            // a start: C5 41 fails once and then yields 'A'.
            ++pos;
            return false;
        }
        // Each continuation byte adds six bits: C5 82 starts as 0x05 and becomes 0x05 << 6 | 0x02
        // = 0x142.
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return false;
    }
    pos += extra + 1;
    return true;
}

std::string hexCodePoint(char32_t cp)
{
    char buf[16];
    // At least four digits, more when needed; even eight digits with "U+" and the terminator fit
    // in the buffer.
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
    return buf;
}

}  // namespace

std::string_view codePageName(CodePage page)
{
    switch (page) {
    case CodePage::Cp1252: return "Windows-1252";
    case CodePage::Cp1250: return "Windows-1250";
    case CodePage::Cp1251: return "Windows-1251";
    case CodePage::Cp850: return "CP850";
    case CodePage::Cp437: return "CP437";
    }
    return "Windows-1252";
}

char32_t codePointOf(unsigned char byte, CodePage page)
{
    if (byte < 0x80)
        return byte;
    return highHalf(page)[byte - 0x80];
}

int byteOf(char32_t codePoint, CodePage page)
{
    if (codePoint < 0x80)
        return static_cast<int>(codePoint);
    // U+FFFD marks undefined bytes in the tables, so without this check it would be encoded as the
    // first such byte.
    if (codePoint == kReplacement)
        return -1;
    const auto& table = highHalf(page);
    for (size_t i = 0; i < table.size(); ++i) {
        // The entry is widened for the comparison, the code point is not cut down, so one above
        // 0xFFFF cannot match by its low bits.
        if (table[i] == codePoint)
            return static_cast<int>(0x80 + i);
    }
    return -1;
}

std::string decodeToUtf8(std::string_view bytes, CodePage page)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char c : bytes)
        appendUtf8(out, codePointOf(static_cast<unsigned char>(c), page));
    return out;
}

std::string encodeWithMarks(std::string_view utf8, CodePage page)
{
    std::string out;
    out.reserve(utf8.size());
    for (const char32_t cp : decodeUtf8(utf8)) {
        // A malformed byte arrives here as U+FFFD, which byteOf refuses, so it shows up as
        // "<U+FFFD>".
        const int b = byteOf(cp, page);
        if (b >= 0)
            out.push_back(static_cast<char>(b));
        else
            out += "<" + hexCodePoint(cp) + ">";
    }
    return out;
}

Result<std::string> encodeFromUtf8(std::string_view utf8, CodePage page)
{
    std::string out;
    out.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        // nextUtf8 moves pos, so the start is kept for the byte offset in one message and the
        // quoted character in the other.
        const size_t start = pos;
        char32_t cp = 0;
        if (!nextUtf8(utf8, pos, cp)) {
            return Error{kErrUnmappable, "The text holds a malformed UTF-8 sequence at byte "
                                             + std::to_string(start) + "."};
        }
        const int b = byteOf(cp, page);
        if (b < 0) {
            std::string shown;
            if (cp >= 0x20)
                shown = "'" + std::string(utf8.substr(start, pos - start)) + "' ";
            return Error{kErrUnmappable, "The character " + shown + "(" + hexCodePoint(cp)
                                             + ") cannot be written in "
                                             + std::string(codePageName(page)) + "."};
        }
        out.push_back(static_cast<char>(b));
    }
    return out;
}

std::u32string decodeUtf8(std::string_view utf8)
{
    std::u32string out;
    out.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t cp = 0;
        // A failed read still consumes one byte, so the loop ends; a cut-short E2 82 yields two
        // U+FFFD.
        out.push_back(nextUtf8(utf8, pos, cp) ? cp : kReplacement);
    }
    return out;
}

void appendUtf8(std::string& out, char32_t cp)
{
    // Surrogates and values past the Unicode range have no valid UTF-8 form; replacing them keeps
    // the appended bytes well-formed.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        // U+20AC, for example, is split 4+6+6 bits into E2 82 AC.
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string encodeUtf8(std::u32string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text)
        appendUtf8(out, cp);
    return out;
}

char32_t foldCase(char32_t c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 0x20 : c;
    // 0xD7 is the multiplication sign, which sits among the capitals but has no small form.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 0x20;  // Latin-1 capitals
    if (c >= 0x100 && c <= 0x17F) {  // Latin Extended-A: pairs of capital and small
        // Here capitals are even: 0x100 becomes 0x101. The ranges leave out 0x130, 0x131 and
        // 0x138, which have no such neighbour pair and stay as they are.
        if ((c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
            return (c % 2 == 0) ? c + 1 : c;
        // Here capitals are odd: 0x141 becomes 0x142.
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
            return (c % 2 == 1) ? c + 1 : c;
        // The small form of this capital lies in Latin-1, not beside it.
        if (c == 0x178)
            return 0xFF;
        return c;
    }
    // 0x3A2 is an unassigned gap in the row of capitals.
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2)
        return c + 0x20;  // Greek capitals
    if (c == 0x386)
        return 0x3AC;
    if (c >= 0x388 && c <= 0x38A)
        return c + 0x25;
    if (c == 0x38C)
        return 0x3CC;
    if (c == 0x38E || c == 0x38F)
        return c + 0x3F;
    if (c >= 0x410 && c <= 0x42F)
        return c + 0x20;  // Cyrillic capitals
    // This row lies before the main Cyrillic capitals and its small forms after the main small
    // ones, hence the wider step: 0x401 becomes 0x451.
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;
    if (c == 0x490)
        return 0x491;
    return c;
}

std::string foldCaseUtf8(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (char32_t cp : decodeUtf8(utf8))
        appendUtf8(out, foldCase(cp));
    return out;
}

bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a == b)
        return true;
    return foldCaseUtf8(a) == foldCaseUtf8(b);
}

}  // namespace kavro::platform
