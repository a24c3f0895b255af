#pragma once
// The lock that keeps two writers off one page file: its index file, held
// exclusively while an editor has the file open (an open-file-description
// lock, so it is refused to every other holder, in this process or another,
// and dies with its process). A command that replaces a whole page file (save
// as, save to, a new or imported scratch file) holds the same lock while it
// writes: no editor opens the file half written, and none that holds it
// finds another file under its name.
#include <filesystem>

#include "platform/FileLock.h"
#include "platform/Result.h"

namespace kavro::teletext {

// The index file of a page file as the page-file object opens it: the name
// IndexNameFor gives, or the same name in another case when only that exists
// (names from Windows installations). For a link, the index of the file it
// names, so a page file is held under one lock whatever name reaches it.
std::filesystem::path IndexDateiVon(const std::filesystem::path& seitenDatei);

// Removes the empty index files of the page folder that no editor holds: an
// index made only for a lock by an editor killed before it removed it (a
// killed "save to"), or one emptied for rebuilding by a killed editor. An
// empty index is never valid, so nothing is lost. The number removed.
int LeereIndexeEntfernen(const std::filesystem::path& seitenOrdner);

class SeitenSperre {
 public:
  // Takes the lock of the page file's index. kErrLocked while another holds
  // the page file; another error when the index cannot be opened. An index
  // file made only for the lock is removed again when the lock goes.
  static platform::Result<SeitenSperre> Nehmen(const std::filesystem::path& seitenDatei);
  // True while another editor holds the page file open (nothing is created).
  static bool Belegt(const std::filesystem::path& seitenDatei);

  SeitenSperre() = default;
  SeitenSperre(SeitenSperre&& other) noexcept;
  SeitenSperre& operator=(SeitenSperre&& other) noexcept;
  SeitenSperre(const SeitenSperre&) = delete;
  SeitenSperre& operator=(const SeitenSperre&) = delete;
  ~SeitenSperre();

  const std::filesystem::path& IndexPfad() const { return lock_.path(); }
  // The page file was replaced: its index describes the old pages. It is
  // emptied in the locked file, so the next opening builds it anew.
  platform::Result<void> IndexVerwerfen();
  // The index file now holds what stays (a copied index): it is not removed.
  void IndexBehalten() { entfernen_ = false; }
  // The lock for the page-file object that opens the file; the index stays.
  platform::FileLock Uebergeben() &&;

 private:
  void Freigeben();
  platform::FileLock lock_;
  bool entfernen_ = false;
};

}  // namespace kavro::teletext
