#include "devicelink/AudioClipDatei.h"

#include <algorithm>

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
    const std::size_t n = s[at];  // a length byte cannot point past its 256-byte field
    return std::string(reinterpret_cast<const char*>(s.data() + at + 1), n);
}

void setzeText(AudioClipBytes& s, std::size_t at, const std::string& t) {
    const std::size_t n = std::min(t.size(), kTextMax);
    s[at] = static_cast<std::uint8_t>(n);
    std::copy_n(t.begin(), n, s.begin() + static_cast<std::ptrdiff_t>(at + 1));
}

std::uint32_t le32(const AudioClipBytes& s, std::size_t at) {
    return static_cast<std::uint32_t>(s[at]) | static_cast<std::uint32_t>(s[at + 1]) << 8 |
           static_cast<std::uint32_t>(s[at + 2]) << 16 | static_cast<std::uint32_t>(s[at + 3]) << 24;
}

void setzeLe32(AudioClipBytes& s, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

AudioClipSatz leseAudioClipSatz(const AudioClipBytes& s) {
    AudioClipSatz r;
    r.titel = text(s, kTitel);
    r.pfad = text(s, kPfad);
    r.nummer = le32(s, kNummer);
    r.version = s[kVersion];
    r.wert = le32(s, kWert);
    r.flags = s[kFlags];
    return r;
}

AudioClipBytes schreibeAudioClipSatz(const AudioClipSatz& r) {
    AudioClipBytes s{};
    setzeText(s, kTitel, r.titel);
    setzeText(s, kPfad, r.pfad);
    setzeLe32(s, kNummer, r.nummer);
    s[kVersion] = r.version;
    setzeLe32(s, kWert, r.wert);
    s[kFlags] = r.flags;
    return s;
}

}  // namespace kavro::devicelink
