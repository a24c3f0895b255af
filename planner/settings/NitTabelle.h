#pragma once
// The network information table of the NIT page as a plain table: one row
// per transport channel, one text cell per grid column (NitSpalten()), the
// two modes (editable when no modulator address was given at the last
// refresh, fetched otherwise), and its two file forms: "nit.xml" (root
// "nit", one "kanal" per row, one child per column in column order) and the
// device's CSV (device number, "C", tsid, nwid, ausgfr, qam, symbolrate;
// only rows in use whose five values pass their checks; CR LF).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "planner/settings/NitSpalten.h"

namespace pugi {
class xml_node;
}

namespace kavro::planner::settings {

using NitZeile = std::array<std::string, kNitSpalten>;

class NitTabelle {
 public:
  NitTabelle();

  // Data rows (never fewer than one).
  int Zeilen() const { return static_cast<int>(m_zeilen.size()); }
  const std::string& Zelle(int zeile, int spalte) const;
  bool Editierbar() const { return m_editierbar; }
  // The column's cell may be typed into: editable mode and an editable column.
  bool ZelleEditierbar(int spalte) const;
  // Sets a typed cell (refused outside editable mode or column); the check
  // message of proofnit, empty when the value passes.
  std::string ZelleSetzen(int zeile, int spalte, const std::string& text);
  // Toggles the row's "use" cell between "1" and "0" (editable mode only).
  bool NutzungUmschalten(int zeile);
  bool InNutzung(int zeile) const;
  // New row at the end (editable mode only); its index, -1 when refused.
  int ZeileNeu();
  // Deletes a data row; an emptied table gets one empty row back.
  bool ZeileLoeschen(int zeile);

  // Empties the table to one empty row and sets the mode.
  void Leeren(bool editierbar);
  // Fills the rows from the "kanal" elements of a document, collected depth
  // first in document order (a taken element is searched on for nested ones);
  // children that name no column are ignored.
  void AusDokument(const pugi::xml_node& dokument, bool editierbar);

  // Why the table must not go to the device, empty when it may: in editable
  // mode a row in use needs five valid values, and no row may keep a typed
  // value its column refuses (an empty cell of a row not in use is a draft).
  // The first offending cell is named with its row, its column and the
  // check's message ("Eingabe liegt außerhalb des gültigen Bereichs: ...").
  // A table fetched from the modulator is the modulator's and never refused.
  std::string Pruefen() const;

  // The file forms.
  std::string AlsXml() const;
  std::string AlsCsv(std::int32_t geraeteNr) const;

 private:
  std::vector<NitZeile> m_zeilen;
  bool m_editierbar = true;
};

// Index of the column named `feld` ("use", "tsid" ...); -1 when none.
int NitSpalteVon(std::string_view feld);

}  // namespace kavro::planner::settings
