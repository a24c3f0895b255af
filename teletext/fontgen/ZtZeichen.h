#pragma once
// What each code of the teletext font faces shows, as Unicode characters:
// the G0 set (German option) at 0x20-0x7F of the text faces, the 13
// national characters of each national option at 128 + 13 * e + (g - 1),
// the Cyrillic letters of the Cyrillic faces at 0xC0-0xFF. Mosaics and the
// marks at 26..31 are drawn by rule (ZtMosaik.h).
#include <array>
#include <cstdint>

namespace kavro::teletext::fontgen {

enum class Gesicht { West, East, Kyr, Graf };

// The character a text-face code shows; 0 when the code stays blank.
char32_t TextZeichen(Gesicht g, int code);

// The Cyrillic letter of teletext code 0x26 or 0x40..0x7E of the Cyrillic set.
char32_t KyrillZeichen(int code);

}  // namespace kavro::teletext::fontgen
