/*
 * Doubles the inner single quotes of an INI value for writing and undoes that after reading.
 */
#include "common/IniZitat.h"

namespace kavro::common {

std::string IniZitatSchreiben(std::string_view text) {
  std::string s;
  s.reserve(text.size() + 2);
  s += '\'';
  for (const char c : text) {
    s += c;
    if (c == '\'') s += '\'';
  }
  s += '\'';
  return s;
}

std::string IniZitatLesen(std::string_view gelesen) {
  std::string s;
  s.reserve(gelesen.size());
  for (std::size_t i = 0; i < gelesen.size(); ++i) {
    s += gelesen[i];
    // Skips only the second quote of a pair: four in a row give two, a lone one stays.
    if (gelesen[i] == '\'' && i + 1 < gelesen.size() && gelesen[i + 1] == '\'') ++i;
  }
  return s;
}

}  // namespace kavro::common
