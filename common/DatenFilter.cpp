/*
 * Builds row conditions as a tree, tests rows against it and writes it out as text. bedingung
 * makes a leaf, und and oder join two trees under a new node without copying them, and passt and
 * text walk down from wurzel_. passt fetches cells through a callback and compares them with
 * WerteVergleichen. A filter without a tree accepts every row.
 */
#include "common/DatenFilter.h"

#include <charconv>
#include <optional>
#include <strings.h>

namespace kavro::common {

// A Bedingung uses spalte, vergleich and wert, the other two kinds only links and rechts. Children
// are shared and const, so one subtree can serve several filters.
struct Filter::Knoten {
  enum class Art { Bedingung, Und, Oder } art = Art::Bedingung;
  std::string spalte;
  Vergleich vergleich = Vergleich::Gleich;
  Wert wert;
  std::shared_ptr<const Knoten> links, rechts;
};

namespace {

std::optional<std::int32_t> alsZahl(const Wert& w) {
  if (const auto* z = std::get_if<std::int32_t>(&w)) return *z;
  if (const auto* s = std::get_if<std::string>(&w)) {
    std::int32_t wert = 0;
    const auto [ende, e] = std::from_chars(s->data(), s->data() + s->size(), wert);
    // The whole text must be a number in 32-bit range: "12" gives 12, while "12a", " 12" and
    // "99999999999" give nothing.
    if (!s->empty() && e == std::errc{} && ende == s->data() + s->size()) return wert;
  }
  if (const auto* b = std::get_if<bool>(&w)) return *b ? 1 : 0;
  return std::nullopt;
}

std::string_view vergleichText(Filter::Vergleich v) {
  switch (v) {
    case Filter::Vergleich::Gleich: return " = ";
    case Filter::Vergleich::Ungleich: return " <> ";
    case Filter::Vergleich::Kleiner: return " < ";
    case Filter::Vergleich::KleinerGleich: return " <= ";
    case Filter::Vergleich::Groesser: return " > ";
    case Filter::Vergleich::GroesserGleich: return " >= ";
  }
  return " ? ";
}

}  // namespace

std::string WertText(const Wert& wert) {
  if (const auto* z = std::get_if<std::int32_t>(&wert)) return std::to_string(*z);
  if (const auto* b = std::get_if<bool>(&wert)) return *b ? "TRUE" : "FALSE";
  if (const auto* s = std::get_if<std::string>(&wert)) return *s;
  return {};
}

int WerteVergleichen(const Wert& a, const Wert& b, bool ohneGrossKlein) {
  const bool aLeer = std::holds_alternative<std::monostate>(a);
  const bool bLeer = std::holds_alternative<std::monostate>(b);
  // An empty value sorts before every other, and two empty ones are equal.
  if (aLeer || bLeer) return aLeer == bLeer ? 0 : (aLeer ? -1 : 1);
  const bool aText = std::holds_alternative<std::string>(a);
  const bool bText = std::holds_alternative<std::string>(b);
  // Two texts compare as texts, so "10" comes before "9"; the number 10 against the text "9"
  // compares as numbers and comes after. If either side is no number, both fall back to text.
  if (!aText || !bText) {
    const auto x = alsZahl(a);
    const auto y = alsZahl(b);
    if (x && y) return *x < *y ? -1 : (*x > *y ? 1 : 0);
  }
  const std::string x = WertText(a);
  const std::string y = WertText(b);
  const int c = ohneGrossKlein ? strcasecmp(x.c_str(), y.c_str()) : x.compare(y);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

Filter Filter::bedingung(std::string spalte, Vergleich vergleich, Wert wert) {
  auto k = std::make_shared<Knoten>();
  k->spalte = std::move(spalte);
  k->vergleich = vergleich;
  k->wert = std::move(wert);
  return Filter(std::move(k));
}

Filter Filter::und(const Filter& andere) const {
  if (leer()) return andere;
  if (andere.leer()) return *this;
  auto k = std::make_shared<Knoten>();
  k->art = Knoten::Art::Und;
  k->links = wurzel_;
  k->rechts = andere.wurzel_;
  return Filter(std::move(k));
}

Filter Filter::oder(const Filter& andere) const {
  // An empty side is dropped, not treated as always true: empty OR x gives x.
  if (leer()) return andere;
  if (andere.leer()) return *this;
  auto k = std::make_shared<Knoten>();
  k->art = Knoten::Art::Oder;
  k->links = wurzel_;
  k->rechts = andere.wurzel_;
  return Filter(std::move(k));
}

bool Filter::passt(const std::function<const Wert*(std::string_view)>& zelle) const {
  if (!wurzel_) return true;
  // A std::function, since the lambda has to call itself by name.
  const std::function<bool(const Knoten&)> pruefen = [&](const Knoten& k) -> bool {
    switch (k.art) {
      case Knoten::Art::Und: return pruefen(*k.links) && pruefen(*k.rechts);
      case Knoten::Art::Oder: return pruefen(*k.links) || pruefen(*k.rechts);
      case Knoten::Art::Bedingung: break;
    }
    const Wert* w = zelle(k.spalte);
    // An empty cell, an absent column (null pointer) or an empty comparison value fails every
    // comparison, Ungleich included.
    if (!w || std::holds_alternative<std::monostate>(*w) || std::holds_alternative<std::monostate>(k.wert)) {
      return false;
    }
    const int c = WerteVergleichen(*w, k.wert);
    switch (k.vergleich) {
      case Vergleich::Gleich: return c == 0;
      case Vergleich::Ungleich: return c != 0;
      case Vergleich::Kleiner: return c < 0;
      case Vergleich::KleinerGleich: return c <= 0;
      case Vergleich::Groesser: return c > 0;
      case Vergleich::GroesserGleich: return c >= 0;
    }
    return false;
  };
  return pruefen(*wurzel_);
}

std::string Filter::text() const {
  if (!wurzel_) return {};
  const std::function<std::string(const Knoten&)> schreiben = [&](const Knoten& k) -> std::string {
    switch (k.art) {
      // Each side is bracketed, so the nesting of the tree survives, as in (A = 1) AND (B <> 'x').
      case Knoten::Art::Und: return "(" + schreiben(*k.links) + ") AND (" + schreiben(*k.rechts) + ")";
      case Knoten::Art::Oder: return "(" + schreiben(*k.links) + ") OR (" + schreiben(*k.rechts) + ")";
      case Knoten::Art::Bedingung: break;
    }
    std::string wert = WertText(k.wert);
    if (std::holds_alternative<std::string>(k.wert)) wert = "'" + wert + "'";
    return k.spalte + std::string(vergleichText(k.vergleich)) + wert;
  };
  return schreiben(*wurzel_);
}

}  // namespace kavro::common
