/*
 * Replaces HTML character references in a text by the UTF-8 characters they stand for. The scan
 * hands the name between '&' and a near ';' to zeichenVon, which answers with a code point, or 0
 * for one it does not accept; the reference then stays as written. Output is not scanned again, so
 * "&amp;lt;" becomes "&lt;".
 */
#include "teletext/HtmlEntitaeten.h"

#include <array>
#include <charconv>
#include <utility>

#include "platform/TextCodec.h"

namespace kavro::teletext {
namespace {

// The named entities of ISO 8859-1, in code order from U+00A0.
constexpr std::array<std::string_view, 96> kLatin1Namen = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",   "ordf",
    "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",
    "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave",
    "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",
    "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",
    "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute",
    "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave",
    "iacute", "icirc",  "iuml",   "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",
    "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
};

constexpr std::array<std::pair<std::string_view, char32_t>, 5> kAsciiNamen = {{
    {"quot", U'"'}, {"amp", U'&'}, {"lt", U'<'}, {"gt", U'>'}, {"apos", U'\''},
}};

// The character of an entity's name (without "&" and ";"), or 0.
char32_t zeichenVon(std::string_view name) {
  // The size check makes the look at the first digit valid; a lone "#" falls through to the names
  // and finds none.
  if (name.size() > 1 && name[0] == '#') {
    std::string_view ziffern = name.substr(1);
    int basis = 10;
    if (ziffern[0] == 'x' || ziffern[0] == 'X') {
      ziffern.remove_prefix(1);
      basis = 16;
    }
    unsigned long wert = 0;
    const auto [ende, fehler] = std::from_chars(ziffern.data(), ziffern.data() + ziffern.size(), wert, basis);
    // The whole rest must be digits of the base: "#12a" stops early and is refused, as are "#x"
    // and a number too large for the type.
    if (fehler != std::errc() || ende != ziffern.data() + ziffern.size() || ziffern.empty()) return 0;
    if (wert == 0 || wert > 0x10FFFF || (wert >= 0xD800 && wert <= 0xDFFF)) return 0;
    // Numbers 128 to 159 are control codes in Unicode but are read as Windows-1252 bytes, as
    // browsers do: "&#128;" gives the euro sign U+20AC. A byte that page leaves undefined is
    // refused.
    if (wert >= 128 && wert <= 159) {
      const char32_t cp = platform::codePointOf(static_cast<unsigned char>(wert), platform::CodePage::Cp1252);
      return cp == U'\uFFFD' ? 0 : cp;
    }
    return static_cast<char32_t>(wert);
  }
  for (const auto& [n, z] : kAsciiNamen) {
    if (n == name) return z;
  }
  for (std::size_t i = 0; i < kLatin1Namen.size(); ++i) {
    // The position is the code: "Auml" at index 36 gives 0xA0 + 36 = 0xC4. Case matters, as "auml"
    // is another entry.
    if (kLatin1Namen[i] == name) return static_cast<char32_t>(0xA0 + i);
  }
  return 0;
}

}  // namespace

std::string HtmlEntitaetenDekodieren(std::string_view text) {
  // Longest name is "curren"/"Oslash" ..., numeric up to "#x10FFFF".
  constexpr std::size_t kMaxName = 8;
  std::string aus;
  aus.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '&') {
      const std::size_t semi = text.find(';', i + 1);
      // The limit keeps a plain '&' from pairing with a distant ';'. The search starts after the
      // '&', so the subtraction cannot wrap.
      if (semi != std::string_view::npos && semi - i - 1 <= kMaxName) {
        if (const char32_t z = zeichenVon(text.substr(i + 1, semi - i - 1))) {
          platform::appendUtf8(aus, z);
          i = semi + 1;
          continue;
        }
      }
    }
    // Copying single bytes keeps multi-byte characters whole, since '&' does not occur inside a
    // UTF-8 sequence.
    aus += text[i++];
  }
  return aus;
}

}  // namespace kavro::teletext
