/*
 * Converts texts between stored, sortable and split forms, working on UTF-8 bytes. The three
 * replacing functions run a table of pairs through ersetzen, one full pass per pair, so each pass
 * sees the result of the one before and the table order can matter. The number lists are cut by
 * TextInArray, which knows no quoting, and parsed by TextInZahl; TextTeilen has its own scanner
 * for quoted parts.
 */
#include "common/Textfunktionen.h"

#include <utility>

#include "common/Zeitfunktionen.h"

namespace kavro::common {
namespace {

// Scans from left to right and does not look at inserted text again. alt must not be empty,
// because find would then match at start forever.
std::string ersetzen(std::string text, std::string_view alt, std::string_view neu) {
  std::string aus;
  std::size_t start = 0;
  for (std::size_t pos = text.find(alt); pos != std::string::npos; pos = text.find(alt, start)) {
    aus.append(text, start, pos - start);
    aus.append(neu);
    start = pos + alt.size();
  }
  aus.append(text, start, std::string::npos);
  return aus;
}

using Paar = std::pair<std::string_view, std::string_view>;

// "&" has to come first: "ä" becomes "&auml;", and a later "&" pass would turn that into
// "&amp;auml;".
constexpr Paar kHtmlKodieren[] = {
    {"&", "&amp;"},     {"ä", "&auml;"}, {"Ä", "&Auml;"},  {"ö", "&ouml;"}, {"Ö", "&Ouml;"},  {"ü", "&uuml;"},
    {"Ü", "&Uuml;"},    {"<", "&lt;"},   {">", "&gt;"},    {"ß", "&szlig;"}, {"\"", "&quot;"},
};

// Because "&amp;" comes after "&lt;", a stored "&amp;lt;" yields the text "&lt;" and not "<".
constexpr Paar kHtmlDekodieren[] = {
    {"&auml;", "ä"}, {"&Auml;", "Ä"}, {"&ouml;", "ö"},  {"&Ouml;", "Ö"},  {"&uuml;", "ü"}, {"&Uuml;", "Ü"},
    {"&lt;", "<"},   {"&gt;", ">"},   {"&szlig;", "ß"}, {"&quot;", "\""}, {"&amp;", "&"},  {"&#146;", "´"},
    {"&#130;", ","}, {"&#167;", "§"}, {"&#176;", "°"},
};

constexpr Paar kUmlaute[] = {
    {"Ä", "AE"}, {"Ö", "OE"}, {"Ü", "UE"}, {"ä", "ae"}, {"ö", "oe"}, {"ü", "ue"}, {"ß", "ss"},
};

}  // namespace

std::string TextInHtml(std::string_view text) {
  std::string aus(text);
  for (const auto& [alt, neu] : kHtmlKodieren) aus = ersetzen(std::move(aus), alt, neu);
  return aus;
}

std::string HtmlInText(std::string_view text) {
  std::string aus(text);
  for (const auto& [alt, neu] : kHtmlDekodieren) aus = ersetzen(std::move(aus), alt, neu);
  return aus;
}

bool GleichOhneGross(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    // Only ASCII letters are folded; the bytes of umlauts are compared as they are, so "Ä" and "ä"
    // differ.
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string UmlauteErsetzen(std::string_view text) {
  std::string aus(text);
  for (const auto& [alt, neu] : kUmlaute) aus = ersetzen(std::move(aus), alt, neu);
  return aus;
}

// With a comma as delimiter, a,"b ""c""" d gives the parts a, b "c" and d, while a,,b gives an
// empty middle part. A quote that is not closed takes the rest of the text.
std::vector<std::string> TextTeilen(char trenner, std::string_view text) {
  std::vector<std::string> teile;
  std::size_t i = 0;
  // The test c > 0 keeps the bytes of UTF-8 umlauts from counting as blanks, as they are negative
  // where char is signed.
  auto istTrenner = [&](char c) { return c == trenner || c == ' ' || (c > 0 && c < ' '); };
  while (i < text.size()) {
    while (i < text.size() && text[i] != trenner && istTrenner(text[i])) ++i;
    if (i >= text.size()) break;
    std::string teil;
    if (text[i] == '"') {
      ++i;
      while (i < text.size()) {
        if (text[i] == '"') {
          if (i + 1 < text.size() && text[i + 1] == '"') {
            teil += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        teil += text[i++];
      }
      while (i < text.size() && !istTrenner(text[i])) teil += text[i++];
    } else {
      while (i < text.size() && !istTrenner(text[i])) teil += text[i++];
    }
    teile.push_back(std::move(teil));
    while (i < text.size() && text[i] != trenner && istTrenner(text[i])) ++i;
    if (i < text.size() && text[i] == trenner) {
      ++i;
      // A delimiter at the very end still leaves an empty last part.
      if (i >= text.size()) teile.emplace_back();
    }
  }
  return teile;
}

std::vector<std::string> TextInArray(std::string_view trenner, std::string_view text, int anzahl) {
  std::vector<std::string> teile;
  if (text.empty() || anzahl < 0) return teile;
  if (trenner.empty()) return {std::string(text)};
  std::size_t start = 0;
  while (start < text.size()) {
    // Tested before the search, so the last part takes the rest uncut: "a;b;c" with ";" and anzahl
    // 2 gives "a" and "b;c".
    if (anzahl > 0 && static_cast<int>(teile.size()) == anzahl - 1) {
      teile.emplace_back(text.substr(start));
      return teile;
    }
    const std::size_t pos = text.find(trenner, start);
    if (pos == std::string_view::npos) {
      teile.emplace_back(text.substr(start));
      return teile;
    }
    teile.emplace_back(text.substr(start, pos - start));
    start = pos + trenner.size();
  }
  return teile;
}

// One bad part fails the whole list, whereas TextInIntArrayFest keeps what it has read up to
// there.
platform::Result<std::vector<std::int32_t>> TextInIntArray(std::string_view trenner, std::string_view text) {
  std::vector<std::int32_t> werte;
  for (const std::string& teil : TextInArray(trenner, text)) {
    auto wert = TextInZahl(teil);
    if (!wert) return wert.error();
    werte.push_back(wert.value());
  }
  return werte;
}

// hoch is the highest index, not the count, so feld needs room for hoch + 1 values.
void TextInIntArrayFest(std::string_view trenner, std::string_view text, std::int32_t* feld, int hoch) {
  const std::vector<std::string> teile = TextInArray(trenner, text);
  for (int i = 0; i <= hoch; ++i) {
    if (static_cast<std::size_t>(i) >= teile.size()) return;
    const auto wert = TextInZahl(teile[static_cast<std::size_t>(i)]);
    if (!wert) return;
    feld[i] = wert.value();
  }
}

namespace {
template <class T>
std::string zahlenVerbinden(std::string_view trenner, const std::vector<T>& werte) {
  std::string aus;
  for (std::size_t i = 0; i < werte.size(); ++i) {
    if (i) aus += trenner;
    aus += std::to_string(werte[i]);
  }
  return aus;
}
}  // namespace

std::string IntArrayInText(std::string_view trenner, const std::vector<std::int32_t>& werte) {
  return zahlenVerbinden(trenner, werte);
}

std::string KardinalArrayInText(std::string_view trenner, const std::vector<std::uint32_t>& werte) {
  return zahlenVerbinden(trenner, werte);
}

// The weights add up to 256, so the sum is 256 times a brightness from 0 to 255, and 32768 stands
// for brightness 128. Pure red gives 61 * 255 = 15555 and white text, pure green 174 * 255 = 44370
// and black text.
std::uint32_t SchriftFarbeFuerHintergrund(std::uint32_t farbe) {
  const std::uint32_t rot = farbe & 0xFF;
  const std::uint32_t gruen = (farbe >> 8) & 0xFF;
  const std::uint32_t blau = (farbe >> 16) & 0xFF;
  return 61 * rot + 174 * gruen + 21 * blau < 32768 ? 0xFFFFFFu : 0u;
}

}  // namespace kavro::common
