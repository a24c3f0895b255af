#pragma once
// Retrieved page data (".ztx"): binary page blocks whose header row holds
//   0 page number (2, its hexadecimal digits read as decimal) | 2 sub-page
//   3 national option | 4 character set
// Pages 190..199 are skipped. A number with a digit A..F is read as 0, a
// number no page file holds: the import run skips it (ImportNummern).
#include "teletext/editor/ImportBinaer.h"

namespace kavro::teletext::editor {

// The page language of a header: the first language whose national option
// in the editor's font set is the header's, when the header names one
// (character set up to 2, option up to 7); else 0.
int AbrufSprache(int zeichensatz, std::uint8_t option, std::uint8_t satz);

class AbrufLeser : public ImportLeser {
 public:
  AbrufLeser(ImportDatei datei, int zeichensatz) : datei_(std::move(datei)), zeichensatz_(zeichensatz) {}
  void ReadPage(LeserZiel& z) override;
  void FinishImport(TTafelDatei& datei) override { datei.GotoEntry(1); }

 private:
  ImportDatei datei_;
  int zeichensatz_ = 0;
};

}  // namespace kavro::teletext::editor
