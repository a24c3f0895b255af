#pragma once
// Binary page blocks: 960 bytes, 24 rows of 40 characters, the first row a
// header that is not placed. The block is shared by the binary page file,
// the retrieved page data, EP1 pages and NewsMax files; a binary page file
// is nothing but one block after another.
#include <array>
#include <cstdint>
#include <filesystem>

#include "teletext/editor/ImportLeser.h"

namespace kavro::teletext::editor {

inline constexpr std::size_t kBlockGroesse = 960;
inline constexpr std::size_t kBlockKopf = 40;

struct BinaerBlock {
  std::array<std::uint8_t, kBlockGroesse> bytes{};
  std::size_t gelesen = 0;
  // A page came when more than the header row came.
  bool IstSeite() const { return gelesen > kBlockKopf; }
};

// Reads one block (at most 960 bytes).
BinaerBlock LiesBlock(ImportDatei& datei);

// Rows 1..23 of a block into cells 0..919: the characters with bit 7
// cleared; where the block was short, row ends.
void BlockInZellen(const BinaerBlock& block, TafelZellen& zellen);

// Mode 2: one block after another until the file ends.
class BinaerLeser : public ImportLeser {
 public:
  explicit BinaerLeser(ImportDatei datei) : datei_(std::move(datei)) {}
  void ReadPage(LeserZiel& z) override;

 private:
  ImportDatei datei_;
};

}  // namespace kavro::teletext::editor
