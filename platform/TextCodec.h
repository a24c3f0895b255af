#pragma once
// Conversion between UTF-8 (the programs' inner text) and the single-byte code
// pages of files and wire fields: Windows-1252 (default), 1250 (Eastern),
// 1251 (Cyrillic) and the DOS pages 850/437. One byte is one character; bytes
// 0x00..0x7F are ASCII in every page.
#include "platform/ErrorCodes.h"
#include "platform/Result.h"

#include <string>
#include <string_view>

namespace kavro::platform {

enum class CodePage { Cp1252, Cp1250, Cp1251, Cp850, Cp437 };

// The name of a code page for messages ("Windows-1252", "CP850", ...).
std::string_view codePageName(CodePage page);

// Bytes of a code page -> UTF-8. Never fails: a byte the page leaves undefined
// becomes U+FFFD.
std::string decodeToUtf8(std::string_view bytes, CodePage page);

// UTF-8 -> bytes of a code page. A character the page cannot hold (or a
// malformed UTF-8 sequence) is an error naming it, e.g.
// "The character 'ł' (U+0142) cannot be written in Windows-1252." -- never a
// silent '?'.
Result<std::string> encodeFromUtf8(std::string_view utf8, CodePage page);

// The code point of one byte of a page (U+FFFD when undefined).
char32_t codePointOf(unsigned char byte, CodePage page);

// The byte of a code point in a page, or -1 when the page cannot hold it.
int byteOf(char32_t codePoint, CodePage page);

// UTF-8 helpers. decodeUtf8 turns malformed sequences into U+FFFD.
std::u32string decodeUtf8(std::string_view utf8);
void appendUtf8(std::string& out, char32_t codePoint);
std::string encodeUtf8(std::u32string_view text);

// Simple case folding (to lower case) of the letters the Windows code pages
// hold: ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic. Used where
// Windows compares names without case (profile-file sections and keys, file
// names from a device).
char32_t foldCase(char32_t codePoint);
std::string foldCaseUtf8(std::string_view utf8);
bool equalsNoCase(std::string_view utf8a, std::string_view utf8b);

}  // namespace kavro::platform
