/*
 * Turns a play list from text lines into fixed-size records, and records back into entries.
 * AudioListeSchreiben runs the way to the device form in one go: read the text, split it into
 * entries, lay out the records, write the file. A record with number 0 and art 0 ends the list, so
 * the writer closes with one and the reader stops at it.
 */
#include "devicelink/AudioPlayListe.h"

#include "devicelink/WireBytes.h"
#include "platform/Files.h"

#include <algorithm>
#include <charconv>

namespace kavro::devicelink {

namespace {

constexpr std::size_t kNummer = 0;
constexpr std::size_t kArt = 4;
constexpr std::size_t kName = 5;

// Takes only digits that fill the whole text and fit 16 bits; "12x", an empty text and "70000" all
// give 0.
std::uint16_t nummerAus(const std::string& text) {
    unsigned wert = 0;
    const auto [ende, fehler] = std::from_chars(text.data(), text.data() + text.size(), wert);
    if (fehler != std::errc() || ende != text.data() + text.size() || wert > 0xFFFF) return 0;
    return static_cast<std::uint16_t>(wert);
}

}  // namespace

std::vector<AudioPlayEintrag> leseAudioPlayText(const std::string& text) {
    std::vector<AudioPlayEintrag> out;
    std::size_t anfang = 0;
    while (anfang < text.size()) {
        std::size_t ende = text.find('\n', anfang);
        if (ende == std::string::npos) ende = text.size();
        std::string zeile = text.substr(anfang, ende - anfang);
        anfang = ende + 1;
        if (!zeile.empty() && zeile.back() == '\r') zeile.pop_back();
        if (zeile.empty()) continue;
        AudioPlayEintrag e;
        e.art = static_cast<std::uint8_t>(zeile[0]);
        // Searching from 2 leaves at least one character for the number: "A12;Jingle" gives art
        // 'A', number 12 and name "Jingle". Without a semicolon only the art is set.
        const auto semikolon = zeile.find(';', 2);
        if (semikolon != std::string::npos) {
            e.nummer = nummerAus(zeile.substr(1, semikolon - 1));
            e.name = zeile.substr(semikolon + 1, kAudioPlayNameMax);
        }
        out.push_back(std::move(e));
    }
    return out;
}

std::vector<std::uint8_t> schreibeAudioPlaySaetze(const std::vector<AudioPlayEintrag>& eintraege) {
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> satz(kAudioPlaySatz, 0);
    for (const AudioPlayEintrag& e : eintraege) {
        // One buffer serves all records; uncleared, a short name would be followed by the rest of
        // a longer one before it.
        std::fill(satz.begin(), satz.end(), 0);
        // Low byte first: 300 is stored as 0x2C 0x01.
        satz[kNummer] = static_cast<std::uint8_t>(e.nummer & 0xFF);
        satz[kNummer + 1] = static_cast<std::uint8_t>(e.nummer >> 8);
        satz[kArt] = e.art;
        const std::size_t n = std::min(e.name.size(), kAudioPlayNameMax);
        satz[kName] = static_cast<std::uint8_t>(n);
        std::copy_n(e.name.begin(), n, satz.begin() + kName + 1);  // the zero byte behind it is there
        out.insert(out.end(), satz.begin(), satz.end());
    }
    // The end mark keeps what the last record left in its other bytes.
    satz[kNummer] = satz[kNummer + 1] = 0;
    satz[kArt] = 0;
    out.insert(out.end(), satz.begin(), satz.end());
    return out;
}

std::vector<AudioPlayEintrag> leseAudioPlaySaetze(const std::vector<std::uint8_t>& bytes) {
    std::vector<AudioPlayEintrag> out;
    // A tail shorter than a whole record is ignored.
    for (std::size_t at = 0; at + kAudioPlaySatz <= bytes.size(); at += kAudioPlaySatz) {
        AudioPlayEintrag e;
        e.nummer = le16At(bytes, at + kNummer);
        e.art = bytes[at + kArt];
        if (e.nummer == 0 && e.art == 0) break;
        const std::size_t n = std::min<std::size_t>(bytes[at + kName], kAudioPlayNameMax);
        e.name.assign(reinterpret_cast<const char*>(bytes.data() + at + kName + 1), n);
        out.push_back(std::move(e));
    }
    return out;
}

bool AudioListeSchreiben(const std::filesystem::path& textDatei, const std::filesystem::path& satzDatei) {
    const auto text = platform::readFile(textDatei);
    if (!text) return false;
    // An empty text still gives a file, holding just the end mark.
    const std::vector<std::uint8_t> saetze = schreibeAudioPlaySaetze(leseAudioPlayText(*text));
    return static_cast<bool>(platform::writeFileAtomic(
        satzDatei, std::string_view(reinterpret_cast<const char*>(saetze.data()), saetze.size())));
}

}  // namespace kavro::devicelink
