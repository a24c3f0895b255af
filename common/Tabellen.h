#pragma once
// The eight tables of a plan, in the order the data form creates them, with
// their files and columns (in the order a newly created file lists them), and
// the columns each table's access class accepts in a file it is given.
#include <array>
#include <string_view>
#include <vector>

#include "common/Datenpaket.h"

namespace kavro::common {

enum class Tabelle { Thumbs, Verzeichnis, Daten, Block, DatenBlock, Blockzeit, DatenVerzeichnis, ThumbsBig };

inline constexpr std::array<Tabelle, 8> AlleTabellen = {
    Tabelle::Thumbs,     Tabelle::Verzeichnis, Tabelle::Daten,            Tabelle::Block,
    Tabelle::DatenBlock, Tabelle::Blockzeit,   Tabelle::DatenVerzeichnis, Tabelle::ThumbsBig};

struct TabellenSchema {
  Tabelle tabelle;
  std::string_view dataSetName;  // "dSetDaten" ...
  std::string_view datei;        // "Daten.xml" ...
  std::vector<FeldDef> spalten;
  // Columns a loaded file may have; with genau, each exactly once and all of them.
  std::vector<std::string_view> erlaubteSpalten;
  bool genau = false;
  // Texts of this column are cut to this length (0 = the file width).
  std::string_view gekappteSpalte;
  int kappung = 0;
};

const TabellenSchema& Schema(Tabelle tabelle);
// The schema whose file name matches (without case); nullptr for none.
const TabellenSchema* SchemaZuDatei(std::string_view dateiname);

// True when the columns fit the table's accepted columns.
bool SpaltenPassen(const TabellenSchema& schema, const std::vector<FeldDef>& spalten);

}  // namespace kavro::common
