/*
 * Finds the Unicode character that the font generator draws for a code of a text face. TextZeichen
 * decides by code range and turns to optionSatz for the national variants or to KyrillZeichen for
 * Cyrillic; a result of 0 means that the cell stays blank.
 */
#include "teletext/fontgen/ZtZeichen.h"

#include "teletext/ZtDef.h"

namespace kavro::teletext::fontgen {

namespace {

using Satz = std::array<char32_t, 13>;  // positions 0x23 0x24 0x40 0x5B-0x60 0x7B-0x7E

// The order within each set is fixed: entry i belongs to NationalePositionen[i], so entry 3 is
// what appears at 0x5B.
constexpr Satz kEnglisch{U'£', U'$', U'@', U'←', U'½', U'→', U'↑', U'#', U'–', U'¼', U'‖', U'¾', U'÷'};
constexpr Satz kDeutsch{U'#', U'$', U'§', U'Ä', U'Ö', U'Ü', U'^', U'_', U'°', U'ä', U'ö', U'ü', U'ß'};
constexpr Satz kSchwedisch{U'#', U'¤', U'É', U'Ä', U'Ö', U'Å', U'Ü', U'_', U'é', U'ä', U'ö', U'å', U'ü'};
constexpr Satz kItalienisch{U'£', U'$', U'é', U'°', U'ç', U'→', U'↑', U'#', U'ù', U'à', U'ò', U'è', U'ì'};
constexpr Satz kFranzoesisch{U'é', U'ï', U'à', U'ë', U'ê', U'ù', U'î', U'#', U'è', U'â', U'ô', U'û', U'ç'};
constexpr Satz kSpanisch{U'ç', U'$', U'¡', U'á', U'é', U'í', U'ó', U'ú', U'¿', U'ü', U'ñ', U'è', U'à'};
constexpr Satz kTuerkisch{U'₺', U'ğ', U'İ', U'Ş', U'Ö', U'Ç', U'Ü', U'Ğ', U'ı', U'ş', U'ö', U'ç', U'ü'};
constexpr Satz kPolnisch{U'#', U'ń', U'ą', U'Ƶ', U'Ś', U'Ł', U'ć', U'ó', U'ę', U'ż', U'ś', U'ł', U'ź'};
constexpr Satz kSerbisch{U'#', U'Ë', U'Č', U'Ć', U'Ž', U'Đ', U'Š', U'ë', U'č', U'ć', U'ž', U'đ', U'š'};
constexpr Satz kTschechisch{U'#', U'ů', U'č', U'ť', U'ž', U'ý', U'í', U'ř', U'é', U'á', U'ě', U'ú', U'š'};
constexpr Satz kRumaenisch{U'#', U'¤', U'Ţ', U'Â', U'Ş', U'Ă', U'Î', U'ı', U'ţ', U'â', U'ş', U'ă', U'î'};
constexpr Satz kEstnisch{U'#', U'õ', U'Š', U'Ä', U'Ö', U'Ž', U'Ü', U'Õ', U'š', U'ä', U'ö', U'ž', U'ü'};
constexpr Satz kLettisch{U'#', U'$', U'Š', U'ė', U'ę', U'Ž', U'č', U'ū', U'š', U'ą', U'ų', U'ž', U'į'};

// The national options 0..7 of each character set.
const Satz& optionSatz(Gesicht g, int e) {
  static const std::array<const Satz*, 8> west{&kEnglisch,    &kDeutsch,  &kSchwedisch, &kItalienisch,
                                                &kFranzoesisch, &kSpanisch, &kTuerkisch,  &kEnglisch};
  static const std::array<const Satz*, 8> east{&kPolnisch,     &kDeutsch, &kSchwedisch,  &kItalienisch,
                                                &kFranzoesisch, &kSerbisch, &kTschechisch, &kRumaenisch};
  static const std::array<const Satz*, 8> kyr{&kEnglisch, &kDeutsch,  &kEstnisch, &kLettisch,
                                               &kEnglisch, &kEnglisch, &kEnglisch, &kEnglisch};
  // Gesichter other than East and Kyr use the western table.
  const auto& table = g == Gesicht::East ? east : g == Gesicht::Kyr ? kyr : west;
  return *table[static_cast<std::size_t>(e & 7)];
}

}  // namespace

char32_t KyrillZeichen(int code) {
  // The teletext code of each Windows-1251 letter, read backwards:
  // Windows-1251 0xC0..0xFF are U+0410..U+044F.
  for (std::size_t i = 0; i < KyrillTabelle.size(); ++i) {
    // The index is the distance from U+0410, so a match at index 1 gives U+0411. The first match
    // wins.
    if (KyrillTabelle[i] == code) return static_cast<char32_t>(0x0410 + i);
  }
  return 0;
}

char32_t TextZeichen(Gesicht g, int code) {
  if (code >= 0x20 && code <= 0x7F) {
    if (code == 0x7F) return U'■';
    for (std::size_t i = 0; i < 13; ++i) {
      // In the base range the national positions show the German set, e.g. 0x5B becomes Ä.
      if (NationalePositionen[i] == code) return kDeutsch[i];
    }
    return static_cast<char32_t>(code);
  }
  // Must be tested before the option sets, whose range 128 to 231 overlaps it. 0xFF stands in for
  // code 0x26, which the plain subtraction could not reach.
  if (g == Gesicht::Kyr && code >= 0xC0) return KyrillZeichen(code == 0xFF ? 0x26 : code - 0x80);
  if (code >= 128 && code < 128 + 13 * 8) {
    // Eight sets of 13 follow each other from 128: code 145 is set 1, entry 4, which is Ö in the
    // western table.
    const int e = (code - 128) / 13;
    const int pos = (code - 128) % 13;
    return optionSatz(g, e)[static_cast<std::size_t>(pos)];
  }
  return 0;
}

}  // namespace kavro::teletext::fontgen
