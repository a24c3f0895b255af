#pragma once
// Tratec page files (".vts", one page each, read from a whole folder):
//   0 magazine (bits 0-2) | 1 tens digit (bits 4-7), units digit (bits 0-3)
//   2 rows follow when not 0 | 3..6 not used
// then row records of 41 bytes: 40 characters, then the row number in bits
// 0-4. Magazine 0 is 8. A record whose last byte is 24 or more ends the
// page; row 24 is not part of the stored page.
#include <filesystem>
#include <vector>

#include "teletext/editor/ImportLeser.h"

namespace kavro::teletext::editor {

inline constexpr std::size_t kTratecKopf = 7;
inline constexpr std::size_t kTratecZeile = 41;

// The page number of a header (magazine and two digits).
int TratecSeite(std::uint8_t magazin, std::uint8_t ziffern);

// Reads one Tratec page from an open file into the page.
bool TratecLesen(ImportDatei& datei, LeserZiel& z);

class TratecLeser : public ImportLeser {
 public:
  explicit TratecLeser(const std::filesystem::path& ordner);
  void ReadPage(LeserZiel& z) override;

 private:
  std::vector<std::filesystem::path> dateien_;
  std::size_t naechste_ = 0;
};

}  // namespace kavro::teletext::editor
