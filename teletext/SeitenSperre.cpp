#include "teletext/SeitenSperre.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/ErrorCodes.h"
#include "platform/Files.h"
#include "teletext/TafelDatei.h"

namespace fs = std::filesystem;

namespace kavro::teletext {

fs::path IndexDateiVon(const fs::path& seitenDatei) {
  // A link's file is held by the index of the file it names.
  fs::path index = IndexNameFor(platform::followLinks(seitenDatei));
  std::error_code ec;
  if (!fs::exists(index, ec)) {
    const fs::path ordner = index.has_parent_path() ? index.parent_path() : fs::path(".");
    if (auto gefunden = platform::findNoCase(ordner, index.filename().string())) index = *gefunden;
  }
  return index;
}

platform::Result<SeitenSperre> SeitenSperre::Nehmen(const fs::path& seitenDatei) {
  const fs::path index = IndexDateiVon(seitenDatei);
  // Twice at most: a lock taken on an index that its holder removed meanwhile
  // (it made that index only for its own lock) guards nothing.
  for (int versuch = 0; versuch < 2; ++versuch) {
    std::error_code ec;
    const bool vorher = fs::exists(index, ec);
    auto lock = platform::FileLock::tryLock(index, platform::FileLock::Mode::Exclusive);
    if (!lock) return lock.error();
    if (!lock.value().holdsCurrentFile()) continue;
    SeitenSperre s;
    s.lock_ = std::move(lock.value());
    s.entfernen_ = !vorher;
    return s;
  }
  return platform::Error{platform::kErrLocked, "\"" + index.string() + "\" is locked by another program."};
}

int LeereIndexeEntfernen(const fs::path& seitenOrdner) {
  int entfernt = 0;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(seitenOrdner, ec)) {
    std::string ext = e.path().extension().string();
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (ext.size() != 4 || ext.rfind(".ID", 0) != 0) continue;
    std::error_code fehler;
    if (!e.is_regular_file(fehler) || e.file_size(fehler) != 0 || fehler) continue;
    // Looked at again under its lock: a holder may be using it right now.
    auto lock = platform::FileLock::tryLock(e.path(), platform::FileLock::Mode::Exclusive);
    if (!lock || !lock.value().holdsCurrentFile()) continue;
    struct stat st {};
    if (::fstat(lock.value().fd(), &st) != 0 || st.st_size != 0) continue;
    // Removed while locked, so no editor takes the file that goes.
    if (fs::remove(e.path(), fehler)) ++entfernt;
  }
  return entfernt;
}

bool SeitenSperre::Belegt(const fs::path& seitenDatei) {
  const fs::path index = IndexDateiVon(seitenDatei);
  const int fd = ::open(index.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;  // no index: nobody holds the file
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 0;
  const bool belegt = ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
  ::close(fd);
  return belegt;
}

SeitenSperre::SeitenSperre(SeitenSperre&& other) noexcept
    : lock_(std::move(other.lock_)), entfernen_(other.entfernen_) {
  other.entfernen_ = false;
}

SeitenSperre& SeitenSperre::operator=(SeitenSperre&& other) noexcept {
  if (this != &other) {
    Freigeben();
    lock_ = std::move(other.lock_);
    entfernen_ = other.entfernen_;
    other.entfernen_ = false;
  }
  return *this;
}

SeitenSperre::~SeitenSperre() { Freigeben(); }

void SeitenSperre::Freigeben() {
  // Removed while still locked, so no editor takes the file that goes.
  if (lock_.held() && entfernen_ && lock_.holdsCurrentFile()) {
    std::error_code ec;
    fs::remove(lock_.path(), ec);
  }
  entfernen_ = false;
  lock_.release();
}

platform::Result<void> SeitenSperre::IndexVerwerfen() {
  if (!lock_.held()) return platform::Error{platform::kErrFileIo, "IDW-Error: no lock held"};
  if (entfernen_) return {};  // made for the lock: it goes with it
  if (::ftruncate(lock_.fd(), 0) != 0) {
    const int err = errno;
    return platform::Error{platform::kErrFileIo,
                           "IDW-Error(" + std::to_string(err) + "): " + std::strerror(err) + ": " + lock_.path().string()};
  }
  return {};
}

platform::FileLock SeitenSperre::Uebergeben() && {
  entfernen_ = false;
  return std::move(lock_);
}

}  // namespace kavro::teletext
