#pragma once
// COMO export files (".exp"): a 214-byte file header, then records of 1052
// bytes:
//   0 0xFF = record not used | 2 + 42 x r: the 40 characters of page row r
//   (1..23) | 23 page number (2, its hexadecimal digits read as decimal)
//   25 sub-page - 1
// Only whole records are taken.
#include "teletext/editor/ImportLeser.h"

namespace kavro::teletext::editor {

inline constexpr std::size_t kComoKopf = 214;
inline constexpr std::size_t kComoSatz = 1052;

class ComoLeser : public ImportLeser {
 public:
  explicit ComoLeser(ImportDatei datei);
  void ReadPage(LeserZiel& z) override;
  void FinishImport(TTafelDatei& datei) override;

 private:
  ImportDatei datei_;
};

// After a COMO or OPERA import: a page that came only as sub-page 1 becomes
// sub-page 0; entry 1 is made current.
void EinzelneUntertafelnAufNull(TTafelDatei& datei);

}  // namespace kavro::teletext::editor
