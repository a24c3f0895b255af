/*
 * Sorts the list in place by swapping each Name for a comparison key, with the trimmed name parked
 * in NameSortierung, and putting it back after the sort. Afterwards both fields hold the trimmed
 * name.
 */
#include "common/DatenArraySortierung.h"

#include <cctype>

#include "common/ShellSortierung.h"
#include "common/Textfunktionen.h"

namespace kavro::common {
namespace {

std::string getrimmt(const std::string& text) {
  std::size_t a = 0, b = text.size();
  while (a < b && static_cast<unsigned char>(text[a]) <= ' ') ++a;
  while (b > a && static_cast<unsigned char>(text[b - 1]) <= ' ') --b;
  return text.substr(a, b - a);
}

std::string sortierName(const std::string& name) {
  std::string s = UmlauteErsetzen(name);
  // Umlauts are already spelled out here, since toupper works on single bytes.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

void DatenArraySortieren(PDatenArray& liste, std::string_view schluessel, bool absteigend) {
  for (DatenArray& e : liste) {
    e.NameSortierung = getrimmt(e.Name);
    e.Name = sortierName(e.NameSortierung);
  }
  auto vergleich = [&](const DatenArray& a, const DatenArray& b) -> int {
    auto drei = [](const auto& x, const auto& y) { return x < y ? -1 : (y < x ? 1 : 0); };
    if (schluessel == "Name") return drei(a.Name, b.Name);
    if (schluessel == "BildNr") return drei(a.BildNr, b.BildNr);
    if (schluessel == "Zeit") return drei(a.Zeit, b.Zeit);
    if (schluessel == "B") return drei(a.B, b.B);
    if (schluessel == "P") return drei(a.P, b.P);
    if (schluessel == "V") return drei(a.V, b.V);
    // An unknown key makes all items equal.
    return 0;
  };
  ShellSortieren(liste, [&](const DatenArray& a, const DatenArray& b) {
    const int c = vergleich(a, b);
    // Equal items give false in both directions; for BildNr 3 against 5, c is -1, so the result is
    // true only when descending.
    return absteigend ? c < 0 : c > 0;
  });
  for (DatenArray& e : liste) e.Name = e.NameSortierung;
}

}  // namespace kavro::common
