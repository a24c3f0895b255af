#pragma once
// The one rule of every command that writes a whole file under a name the
// operator chose or the program derives (the exports, a print to a file,
// "save to", "save as", reorganise, the conversion of an old file): a page
// file or an index that another editor holds open is not written (text 103),
// also when the chosen name differs from the held file's only in case. While
// such a file is written its lock is held, so no editor opens it half written
// and none that opened it meanwhile finds other bytes under its name.
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/Result.h"
#include "teletext/SeitenSperre.h"

namespace kavro::teletext {

// The file a chosen name means: the name itself, or, when that does not
// exist, a file of that name in another case (names from Windows
// installations); a link stands for the file it names, which is judged and
// replaced while the link stays a link.
std::filesystem::path ZielDatei(const std::filesystem::path& gewaehlt);

// True while another editor holds the file open, as page file (its index is
// locked) or as index (the file itself is locked); the name is taken as
// ZielDatei takes it. Nothing is created.
bool ZielBelegt(const std::filesystem::path& gewaehlt);

class SchreibZiel {
 public:
  // The target of a write: 103 with its name while another editor holds it;
  // another error when its lock cannot be had.
  static platform::Result<SchreibZiel> Nehmen(const std::filesystem::path& gewaehlt);

  SchreibZiel(SchreibZiel&&) noexcept = default;
  SchreibZiel& operator=(SchreibZiel&&) noexcept = default;

  // The file that is written (see ZielDatei).
  const std::filesystem::path& Pfad() const { return pfad_; }
  // Replaces the file with these bytes, only by a whole copy (a failed write
  // leaves it as it was). An index left from the file's old pages is
  // emptied, so the next opening builds it from the new bytes.
  platform::Result<void> Schreiben(std::string_view bytes);
  // The same with the bytes of another file.
  platform::Result<void> Kopieren(const std::filesystem::path& quelle);
  // The file was replaced by other means (a rename): its old index goes as above.
  platform::Result<void> Ersetzt();
  // The lock, for a caller that goes on to hold the file (save as keeps the
  // index it copies); empty when the target needs none.
  std::optional<SeitenSperre>& Sperre() { return sperre_; }

 private:
  SchreibZiel() = default;
  std::filesystem::path pfad_;
  std::optional<SeitenSperre> sperre_;
};

}  // namespace kavro::teletext
