#pragma once
// Page import from another page file: every marked source page with a
// target is copied into the editor's file, either as a new page under its
// target number or over an existing page, which keeps its own number.
#include <optional>
#include <vector>

#include "teletext/TafelDatei.h"
#include "teletext/editor/AuswahlLogik.h"

namespace kavro::teletext::editor {

struct ImportErgebnis {
  int Neu = 0;             // pages added
  int Ueberschrieben = 0;  // pages overwritten
  bool Voll = false;       // stopped: the editor's file is full
  std::optional<platform::Error> Fehler;  // stopped: a page could not be written
};

// Source entries in index order; marked entries without a target are
// skipped. Added pages go behind the last entry; the index is sorted once at
// the end. The editor's change callback is off while pages are copied.
ImportErgebnis SeitenImportieren(TTafelDatei& quelle, TTafelDatei& ziel, const std::vector<ImportZiel>& ziele);

}  // namespace kavro::teletext::editor
