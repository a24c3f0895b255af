#pragma once
// OPERA files (".vtt"): records of 1128 bytes:
//   0 page number (2; 0xFF in byte 0 = record not used) | 2 sub-page
//   28 + 40 x r: the 40 characters of page row r (1..23)
// Only whole records are taken.
#include "teletext/editor/ImportComo.h"

namespace kavro::teletext::editor {

inline constexpr std::size_t kOperaSatz = 1128;

class OperaLeser : public ImportLeser {
 public:
  explicit OperaLeser(ImportDatei datei) : datei_(std::move(datei)) {}
  void ReadPage(LeserZiel& z) override;
  void FinishImport(TTafelDatei& datei) override { EinzelneUntertafelnAufNull(datei); }

 private:
  ImportDatei datei_;
};

}  // namespace kavro::teletext::editor
