/*
 * Reads numbers, hex digits and durations out of texts and checks or replaces characters in them.
 * The decimal readers all rest on ganzeZahl, so a sign, a blank or an overflow in the digits
 * handed to it counts as no number. Failure shows as an empty optional, 0 or -1 depending on the
 * function, which a caller has to know. The functions keep no state between calls.
 */
#include "common/ZahlenTexte.h"

#include "common/Zeitfunktionen.h"

#include <charconv>
#include <cstdio>

namespace kavro::common {
namespace {

bool istZiffer(char c)
{
    return c >= '0' && c <= '9';
}

int hexWert(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// from_chars would accept a leading minus, so the first character must be a digit. Comparing ptr
// with the end rejects "12a", and ec reports values beyond 64 bits.
std::optional<std::int64_t> ganzeZahl(std::string_view ziffern)
{
    if (ziffern.empty() || !istZiffer(ziffern.front()))
        return std::nullopt;
    std::int64_t v = 0;
    const auto [ptr, ec] = std::from_chars(ziffern.data(), ziffern.data() + ziffern.size(), v);
    if (ec != std::errc() || ptr != ziffern.data() + ziffern.size())
        return std::nullopt;
    return v;
}

char kleinBuchstabe(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

}  // namespace

// Joins the digit runs, each padded to at least two digits: "2.10.3" becomes "021003" and then
// 21003. Results can be compared only between texts with equally many runs, since "2.1" gives 201
// but "2.0.1" gives 20001. A text without digits or a value above INT32_MAX gives 0.
std::int32_t VersionInZahl(std::string_view text)
{
    std::string verbunden;
    for (size_t i = 0; i < text.size();) {
        if (!istZiffer(text[i])) {
            ++i;
            continue;
        }
        size_t ende = i;
        while (ende < text.size() && istZiffer(text[ende]))
            ++ende;
        const auto lauf = ganzeZahl(text.substr(i, ende - i));
        if (!lauf)
            return 0;
        char teil[32];
        std::snprintf(teil, sizeof teil, "%.2lld", static_cast<long long>(*lauf));
        verbunden += teil;
        i = ende;
    }
    const auto zahl = ganzeZahl(verbunden);
    if (!zahl || *zahl > INT32_MAX)
        return 0;
    return static_cast<std::int32_t>(*zahl);
}

std::string DatumZeitStempel(std::chrono::local_seconds zeit)
{
    return FormatDateTime("yyyymmdd hhnnss", zeit);
}

// Takes the last run of digits wherever it stands: "Film12.mpg" gives 12, but "Film12.mp4" gives
// 4.
std::int64_t ZahlAmEnde(std::string_view text)
{
    size_t ende = text.size();
    while (ende > 0 && !istZiffer(text[ende - 1]))
        --ende;
    size_t anfang = ende;
    while (anfang > 0 && istZiffer(text[anfang - 1]))
        --anfang;
    return ganzeZahl(text.substr(anfang, ende - anfang)).value_or(0);
}

std::optional<double> TextInGleitzahl(std::string_view text)
{
    const size_t punkt = text.find('.');
    const auto a = ganzeZahl(text.substr(0, punkt));
    if (!a)
        return std::nullopt;
    if (punkt == std::string_view::npos)
        return static_cast<double>(*a);
    const std::string_view nachkomma = text.substr(punkt + 1);
    if (nachkomma.empty())
        return static_cast<double>(*a);
    const auto b = ganzeZahl(nachkomma);
    if (!b || nachkomma.size() > 18)
        return std::nullopt;
    // The divisor follows the number of digits, not their value, so "1.05" is 1 + 5 / 100.
    double teiler = 1;
    for (size_t i = 0; i < nachkomma.size(); ++i)
        teiler *= 10;
    return static_cast<double>(*a) + static_cast<double>(*b) / teiler;
}

// Reads the number directly behind the first occurrence of key and cuts it after three decimals
// without rounding: key "t=" in "t=12.3456" gives 12.345. A blank right after the key gives -1,
// which no number read here can equal because signs are not accepted.
double ZahlNachText(std::string_view text, std::string_view key)
{
    const size_t pos = text.find(key);
    if (key.empty() || pos == std::string_view::npos)
        return -1;
    std::string zahl;
    bool punkt = false;
    int nachPunkt = 0;
    for (size_t i = pos + key.size(); i < text.size(); ++i) {
        const char c = text[i];
        if (!istZiffer(c) && c != '.')
            break;
        if (punkt && ++nachPunkt > 3)
            break;
        punkt = punkt || c == '.';
        zahl.push_back(c);
    }
    return TextInGleitzahl(zahl).value_or(-1);
}

std::optional<std::int64_t> DauerInAudioFrames(std::string_view dauer)
{
    // hh:mm:ss.mmm
    if (dauer.size() < 12 || dauer[2] != ':' || dauer[5] != ':' || dauer[8] != '.')
        return std::nullopt;
    const auto h = ganzeZahl(dauer.substr(0, 2));
    const auto m = ganzeZahl(dauer.substr(3, 2));
    const auto s = ganzeZahl(dauer.substr(6, 2));
    const auto ms = ganzeZahl(dauer.substr(9, 3));
    if (!h || !m || !s || !ms)
        return std::nullopt;
    // "00:01:00.000" is 60000 ms and gives 2500; a remainder is dropped. Characters after the
    // twelfth are ignored, and minutes above 59 are simply added in.
    const std::int64_t millisekunden = ((*h * 60 + *m) * 60 + *s) * 1000 + *ms;
    return millisekunden / 24;
}

// Eight digits fill all 32 bits, so large values come back negative: "FFFFFFFE" gives -2.
std::int32_t HexInInt(std::string_view text)
{
    if (text.empty() || text.size() > 8)
        return -1;
    std::uint32_t v = 0;
    for (char c : text) {
        const int d = hexWert(c);
        if (d < 0)
            return -1;
        v = v * 16 + static_cast<std::uint32_t>(d);
    }
    return static_cast<std::int32_t>(v);
}

std::string StringInHex(std::string_view bytes)
{
    static const char ziffern[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        // Without the cast a byte above 0x7F could be negative and index in front of the table.
        const auto b = static_cast<unsigned char>(c);
        out.push_back(ziffern[b >> 4]);
        out.push_back(ziffern[b & 0x0F]);
    }
    return out;
}

// Unlike in HexInInt the result stays positive, and a character that is no hex digit counts as 0:
// "1G" gives 16.
std::int64_t HexZiffernInZahl(std::string_view text)
{
    if (text.size() > 8)
        return 0;
    std::int64_t v = 0;
    for (char c : text) {
        const int d = hexWert(c);
        v = v * 16 + (d < 0 ? 0 : d);
    }
    return v;
}

bool NurNamensZeichen(std::string_view text)
{
    if (text.empty())
        return false;
    for (char c : text) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || istZiffer(c) || c == '-' || c == '.'
                        || c == '_';
        if (!ok)
            return false;
    }
    return true;
}

std::string TextZeichenErsetzen(std::string_view text, platform::CodePage seite)
{
    const char32_t zeilenZeichen = platform::codePointOf(0x8A, seite);
    const char32_t anfuehrungsZeichen = platform::codePointOf(0x9F, seite);
    std::string out;
    out.reserve(text.size());
    for (char32_t c : platform::decodeUtf8(text)) {
        // This has to be tested before the range below 32, which would turn the line break into a
        // blank.
        if (c == U'\n') {
            c = zeilenZeichen;
        } else if (c == U'"') {
            c = anfuehrungsZeichen;
        } else if (c < 32 || (c >= 0x80 && c <= 0x9F)) {
            c = U' ';
        } else {
            const int b = platform::byteOf(c, seite);
            // Characters that the page stores in 0x80 to 0x9F become blanks, so that range is left
            // to the two replacements above.
            if (b >= 0x80 && b <= 0x9F)
                c = U' ';
        }
        platform::appendUtf8(out, c);
    }
    return out;
}

// Returns 0 when the formula fits, 1 when it is itself too long and 2 when the joined names exceed
// 40 characters. "a+b" is measured as "a.ztwb.ztw", 10 characters; a single part may have 36.
int MischformelPruefen(std::string_view formel)
{
    if (formel.size() >= 256)
        return 1;
    std::string verbunden;
    size_t pos = 0;
    for (;;) {
        const size_t plus = formel.find('+', pos);
        verbunden += formel.substr(pos, plus == std::string_view::npos ? std::string_view::npos : plus - pos);
        verbunden += ".ztw";
        if (verbunden.size() > 40)
            return 2;
        if (plus == std::string_view::npos)
            return 0;
        pos = plus + 1;
    }
}

bool IstGrafikEndung(std::string_view endung)
{
    std::string klein;
    for (char c : endung)
        klein.push_back(kleinBuchstabe(c));
    // Only the argument is lowered, so an entry of GrafikEndungen must be lower case to match.
    for (std::string_view e : GrafikEndungen) {
        if (klein == e)
            return true;
    }
    return false;
}

}  // namespace kavro::common
