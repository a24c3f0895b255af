#pragma once
// The columns of the network information table grid on the NIT page and the
// check of one typed cell against its column's check text.
#include <array>
#include <string>
#include <string_view>

namespace kavro::planner::settings {

// What row 0 of a NIT grid column carries: the field of the device's table,
// the caption's text number, whether the cell may be edited and the check
// text ("1-65535" a range, "16,32,64" a list, empty: anything).
struct TNitSpalte {
  std::string_view Feld;  // empty: the column has no object (its caption stands alone)
  int Caption = 0;
  bool Editierbar = false;
  std::string_view Pruefung;
  int Breite = -1;  // pixels; 0 hidden, -1 the grid's default
};

inline constexpr int kNitSpalten = 12;

const std::array<TNitSpalte, kNitSpalten>& NitSpalten();

// The check of one cell: empty when the value passes, else the message.
std::string proofnit(std::string_view wert, std::string_view pruefung);

}  // namespace kavro::planner::settings
