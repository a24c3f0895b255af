#include "apps/KavroSync/SchreibFehler.h"

#include "common/texts/Sprache.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace kavro::kavrosync {

namespace fs = std::filesystem;

namespace {

bool Englisch() { return texts::SprachOffset() == texts::kOffsetEnglisch; }

}  // namespace

std::string SchreibFehlerText(const fs::path& datei, const std::string& grund) {
  return datei.string() + (Englisch() ? " could not be written: " : " konnte nicht geschrieben werden: ") + grund;
}

std::string LaufordnerFehlerText(const fs::path& ordner, const std::string& grund) {
  return (Englisch() ? "The run folder " : "Der Laufordner ") + ordner.string() +
         (Englisch() ? " cannot be written: " : " kann nicht beschrieben werden: ") + grund;
}

std::optional<std::string> OrdnerNichtBeschreibbar(const fs::path& ordner) {
  std::error_code ec;
  if (!fs::is_directory(ordner, ec)) return ec ? ec.message() : std::error_code(ENOENT, std::system_category()).message();
  // As much as a few protocol lines and a small list: a full disk refuses
  // it as it refuses them.
  std::string vorlage = (ordner / ".schreibprobe-XXXXXX").string();
  const int fd = ::mkostemp(vorlage.data(), O_CLOEXEC);
  if (fd < 0) return std::error_code(errno, std::system_category()).message();
  const std::string inhalt(4096, ' ');
  int fehler = 0;
  std::size_t geschrieben = 0;
  while (geschrieben < inhalt.size() && fehler == 0) {
    const ssize_t n = ::write(fd, inhalt.data() + geschrieben, inhalt.size() - geschrieben);
    if (n < 0 && errno != EINTR) fehler = errno;
    if (n > 0) geschrieben += static_cast<std::size_t>(n);
  }
  if (fehler == 0 && ::fsync(fd) != 0) fehler = errno;
  ::close(fd);
  ::unlink(vorlage.c_str());
  if (fehler != 0) return std::error_code(fehler, std::system_category()).message();
  return std::nullopt;
}

}  // namespace kavro::kavrosync
