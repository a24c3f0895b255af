#pragma once
// ETT pages (".ttp", one page per file), the first 1387 bytes:
//   0 number of entries | 43 + 42 x i: entry i (at most 32):
//     0 type (14 = a text row) | 1 row number (bits 0-4) | 2..41 characters
#include "teletext/editor/ImportLeser.h"

namespace kavro::teletext::editor {

inline constexpr std::size_t kEttGroesse = 1387;
inline constexpr std::size_t kEttErster = 43;
inline constexpr std::size_t kEttEintrag = 42;

class EttLeser : public ImportLeser {
 public:
  explicit EttLeser(ImportDatei datei) : datei_(std::move(datei)) {}
  void ReadPage(LeserZiel& z) override;

 private:
  ImportDatei datei_;
};

}  // namespace kavro::teletext::editor
