#pragma once
// EP1 pages (".ep1", one page per file): 6 bytes not used, then one binary
// page block. A folder of them is named page by page: "<page>_<sub>.ep1"
// (page 100..899, sub-page 0..99).
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "teletext/editor/ImportBinaer.h"

namespace kavro::teletext::editor {

inline constexpr std::size_t kEp1Vorspann = 6;

// Decimal digits only (at most five); empty otherwise.
std::optional<int> Ziffern(const std::string& text);

// Page and sub-page from a file name; empty when it does not name both.
std::optional<PageKey> Ep1Name(const std::string& dateiName);

// One EP1 page from an open file into the cells; false when no page came.
bool Ep1Lesen(ImportDatei& datei, TafelZellen& zellen);

// Mode 9: the one page of the chosen file.
class Ep1Leser : public ImportLeser {
 public:
  explicit Ep1Leser(ImportDatei datei) : datei_(std::move(datei)) {}
  void ReadPage(LeserZiel& z) override;

 private:
  ImportDatei datei_;
};

// Mode 10: every EP1 file of a folder whose name gives its page.
class Ep1OrdnerLeser : public ImportLeser {
 public:
  explicit Ep1OrdnerLeser(const std::filesystem::path& ordner);
  void ReadPage(LeserZiel& z) override;

 private:
  std::vector<std::filesystem::path> dateien_;
  std::size_t naechste_ = 0;
};

}  // namespace kavro::teletext::editor
