#pragma once
// Row filters of the tables, built from typed conditions (column, comparison,
// value) joined by and/or. A filter is never text pasted together, so a name
// with an apostrophe or "&" selects exactly the rows that hold it. Column names
// compare without case. An empty filter matches every row; a comparison with
// an empty cell is false.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "common/Datenpaket.h"

namespace kavro::common {

class Filter {
 public:
  enum class Vergleich { Gleich, Ungleich, Kleiner, KleinerGleich, Groesser, GroesserGleich };

  Filter() = default;
  static Filter bedingung(std::string spalte, Vergleich vergleich, Wert wert);
  static Filter gleich(std::string spalte, Wert wert) { return bedingung(std::move(spalte), Vergleich::Gleich, std::move(wert)); }
  static Filter gleich(std::string spalte, std::int32_t wert) { return gleich(std::move(spalte), Wert{wert}); }
  static Filter gleich(std::string spalte, const char* text) { return gleich(std::move(spalte), Wert{std::string(text)}); }
  static Filter gleich(std::string spalte, std::string text) { return gleich(std::move(spalte), Wert{std::move(text)}); }

  // An empty side leaves the other; both empty stay empty.
  Filter und(const Filter& andere) const;
  Filter oder(const Filter& andere) const;

  bool leer() const { return !wurzel_; }
  // zelle(spalte) gives the cell of the row, or nullptr for an unknown column.
  bool passt(const std::function<const Wert*(std::string_view)>& zelle) const;
  // Readable form for log lines, e.g. "(DatenID = 5) AND (Name = 'x')".
  std::string text() const;

 private:
  struct Knoten;
  explicit Filter(std::shared_ptr<const Knoten> wurzel) : wurzel_(std::move(wurzel)) {}
  std::shared_ptr<const Knoten> wurzel_;
};

inline Filter operator&&(const Filter& a, const Filter& b) { return a.und(b); }
inline Filter operator||(const Filter& a, const Filter& b) { return a.oder(b); }

// Orders two cells: empty first, integers by value, Booleans false first,
// texts byte by byte (or without case).
int WerteVergleichen(const Wert& a, const Wert& b, bool ohneGrossKlein = false);
// The text form of a cell ("" for empty, "TRUE"/"FALSE" for Booleans).
std::string WertText(const Wert& wert);

}  // namespace kavro::common
