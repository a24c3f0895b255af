/*
 * Holds the fixed description of the NIT grid's columns and checks one typed cell against a
 * column's check text. proofnit reads the kind of check from that text: pieces around '-' make it
 * a range, else pieces around ',' make it a list, else the value passes. The value is compared as
 * a number, and a refusal comes back as a message in the current language.
 */
#include "planner/settings/NitSpalten.h"

#include <algorithm>
#include <vector>

#include "common/Zeitfunktionen.h"
#include "common/texts/Sprache.h"

namespace kavro::planner::settings {
namespace {

constexpr int kTextNichtNumerisch = 1904;
constexpr int kTextAusserhalbBereich = 1897;
constexpr int kTextAusserhalbListe = 1915;

// Yields at least one piece, even for an empty text, so callers tell by the count whether the
// separator occurred: "1-65535" split at '-' gives 2, "16,32" gives 1.
std::vector<std::string_view> teilen(std::string_view text, char trenner) {
  std::vector<std::string_view> teile;
  std::size_t anfang = 0;
  while (true) {
    const std::size_t ende = text.find(trenner, anfang);
    teile.push_back(text.substr(anfang, ende == std::string_view::npos ? std::string_view::npos : ende - anfang));
    if (ende == std::string_view::npos) break;
    anfang = ende + 1;
  }
  return teile;
}

// A bound of the check text; a text that is no number bounds nothing.
std::int64_t grenze(std::string_view text, std::int64_t sonst) {
  const auto zahl = common::TextInZahl(text);
  return zahl ? *zahl : sonst;
}

}  // namespace

// The position here is the column index used for table cells and the child order of "nit.xml", so
// moving an entry moves both.
const std::array<TNitSpalte, kNitSpalten>& NitSpalten() {
  static constexpr std::array<TNitSpalte, kNitSpalten> spalten = {{
      {"use", 1884, true, "", 0},
      {"", 1033, false, "", 20},
      {"channel", 1885, false, "", 0},
      {"tsid", 1886, true, "1-65535", -1},
      {"nwid", 1887, true, "1-65535", -1},
      {"ausgfr", 1888, true, "20000-1004000", -1},
      {"qam", 1889, true, "16,32,64,128,256", -1},
      {"symbolrate", 1890, true, "100-7200", -1},
      {"fec_outer", 1891, false, "", -1},
      {"fec_inner", 1892, false, "", -1},
      {"quelle", 1893, false, "", 0},
      {"desc", 1894, false, "", 0},
  }};
  return spalten;
}

std::string proofnit(std::string_view wert, std::string_view pruefung) {
  const auto zahl = common::TextInZahl(wert);
  const std::vector<std::string_view> bereich = teilen(pruefung, '-');
  if (bereich.size() >= 2) {
    if (!zahl) return texts::GetTextSprache(kTextNichtNumerisch);
    // Both ends belong to the range: with "1-65535" the value 65535 passes and 65536 is refused.
    // As '-' is the separator, a bound cannot carry a minus sign.
    if (*zahl < grenze(bereich[0], INT64_MIN) || *zahl > grenze(bereich[1], INT64_MAX)) {
      return texts::GetTextSprache(kTextAusserhalbBereich);
    }
    return {};
  }
  const std::vector<std::string_view> liste = teilen(pruefung, ',');
  if (liste.size() > 1) {
    if (!zahl) return texts::GetTextSprache(kTextNichtNumerisch) + std::string(pruefung);
    const bool gefunden = std::any_of(liste.begin(), liste.end(), [&](std::string_view eintrag) {
      const auto erlaubt = common::TextInZahl(eintrag);
      return erlaubt && *erlaubt == *zahl;
    });
    // The message ends with the check text itself; NitTabelle::Pruefen looks for that ending so as
    // not to add it twice.
    if (!gefunden) return texts::GetTextSprache(kTextAusserhalbListe) + " " + std::string(pruefung);
  }
  return {};
}

}  // namespace kavro::planner::settings
