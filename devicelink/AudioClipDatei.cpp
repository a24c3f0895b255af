/*
 * Converts clip records between their fixed byte layout and the struct. Both directions use the
 * same offsets, so a changed offset moves reading and writing together. Texts pass through as raw
 * code-page bytes without any decoding.
 */
#include "devicelink/AudioClipDatei.h"

#include <algorithm>

#include "teletext/LeBytes.h"

namespace kavro::devicelink {

namespace {

constexpr std::size_t kTitel = 0;
constexpr std::size_t kPfad = 256;
constexpr std::size_t kNummer = 512;
constexpr std::size_t kVersion = 516;
constexpr std::size_t kWert = 521;
constexpr std::size_t kFlags = 526;
constexpr std::size_t kTextMax = 255;

std::string text(const AudioClipBytes& s, std::size_t at) {
    // The path at 256 with length 255 takes bytes 257 to 511 and ends right before the number at
    // 512.
    const std::size_t n = s[at];  // a length byte cannot point past its 256-byte field
    return std::string(reinterpret_cast<const char*>(s.data() + at + 1), n);
}

void setzeText(AudioClipBytes& s, std::size_t at, const std::string& t) {
    // Cut before the length is stored: 256 would wrap to 0 in the length byte, and the copy would
    // run into the next field.
    const std::size_t n = std::min(t.size(), kTextMax);
    s[at] = static_cast<std::uint8_t>(n);
    std::copy_n(t.begin(), n, s.begin() + static_cast<std::ptrdiff_t>(at + 1));
}

}  // namespace

AudioClipSatz leseAudioClipSatz(const AudioClipBytes& s) {
    AudioClipSatz r;
    r.titel = text(s, kTitel);
    r.pfad = text(s, kPfad);
    r.nummer = teletext::le::get32(s, kNummer);
    r.version = s[kVersion];
    r.wert = teletext::le::get32(s, kWert);
    r.flags = s[kFlags];
    return r;
}

AudioClipBytes schreibeAudioClipSatz(const AudioClipSatz& r) {
    AudioClipBytes s{};
    setzeText(s, kTitel, r.titel);
    setzeText(s, kPfad, r.pfad);
    teletext::le::put32(s, kNummer, r.nummer);
    s[kVersion] = r.version;
    teletext::le::put32(s, kWert, r.wert);
    s[kFlags] = r.flags;
    return s;
}

}  // namespace kavro::devicelink
