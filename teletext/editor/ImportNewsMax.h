#pragma once
// NewsMax files (".nmd", read from a whole folder), named "<page>_..."
// (page 100..899): a 60-byte header beginning with "ND", then one page per
// 1000 bytes of the file's size: a binary page block and 40 bytes not used.
// A file of one page gives sub-page 0, else the pages count from 1; a file
// cannot give more than 99 sub-pages.
#include <filesystem>
#include <optional>
#include <vector>

#include "teletext/editor/ImportBinaer.h"

namespace kavro::teletext::editor {

inline constexpr std::size_t kNewsMaxKopf = 60;
inline constexpr std::size_t kNewsMaxSeite = 1000;

// The page number of a file name; empty when it gives none in 100..899.
std::optional<int> NewsMaxSeite(const std::string& dateiName);

class NewsMaxLeser : public ImportLeser {
 public:
  explicit NewsMaxLeser(const std::filesystem::path& ordner);
  void ReadPage(LeserZiel& z) override;

 private:
  // Opens the next file that is a NewsMax file; false when none is left.
  bool NaechsteDatei();

  std::vector<std::filesystem::path> dateien_;
  std::size_t naechste_ = 0;
  std::optional<ImportDatei> datei_;
  std::string name_;
  int seite_ = 0;
  int rest_ = 0;
  int unter_ = 0;
};

}  // namespace kavro::teletext::editor
