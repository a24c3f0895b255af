/*
 * Turns failures to write into reasons an operator can read, in English or German. The checks
 * return nothing on success and otherwise the system's error message, which the text builders put
 * behind the path. Folder and copy are tested by really writing, under work names that are removed
 * again, so a full disk shows as well as a missing permission. ArchivKopieFehlt runs GanzKopieren
 * as a mere probe to learn why a file did not arrive.
 */
#include "apps/KavroSync/SchreibFehler.h"

#include "common/Tabellen.h"
#include "common/texts/Sprache.h"
#include "platform/Files.h"

#include <cerrno>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace kavro::kavrosync {

namespace fs = std::filesystem;

namespace {

bool Englisch() { return texts::SprachOffset() == texts::kOffsetEnglisch; }

// Why a folder that is not there could not be made: the nearest folder above
// it that exists refuses new entries (read-only, no permission), named with
// the reason; else that it is missing.
std::string FehltWeil(const fs::path& ordner) {
  std::error_code ec;
  // Climbs from the parent: for /a/b/c with only /a present, /a/b is skipped and /a is judged. A
  // relative path ends with the empty parent, an absolute one at the root, which is its own
  // parent.
  for (fs::path oben = ordner.lexically_normal().parent_path(); !oben.empty(); oben = oben.parent_path()) {
    if (!fs::exists(oben, ec)) {
      if (oben == oben.parent_path()) break;
      continue;
    }
    if (!fs::is_directory(oben, ec)) return oben.string() + ": " + std::error_code(ENOTDIR, std::system_category()).message();
    // A new entry needs both write and search permission on the folder.
    if (::access(oben.c_str(), W_OK | X_OK) != 0) {
      return oben.string() + ": " + std::error_code(errno, std::system_category()).message();
    }
    break;
  }
  return std::error_code(ENOENT, std::system_category()).message();
}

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
  if (!fs::is_directory(ordner, ec)) {
    const bool fehlt = !ec || ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory;
    return fehlt ? FehltWeil(ordner) : ec.message();
  }
  // As much as a few protocol lines and a small list: a full disk refuses
  // it as it refuses them.
  std::string vorlage = (ordner / ".schreibprobe-XXXXXX").string();
  // mkostemp replaces the X's inside vorlage itself, so the unlink below hits the file really
  // made.
  const int fd = ::mkostemp(vorlage.data(), O_CLOEXEC);
  if (fd < 0) return std::error_code(errno, std::system_category()).message();
  const std::string inhalt(4096, ' ');
  int fehler = 0;
  std::size_t geschrieben = 0;
  while (geschrieben < inhalt.size() && fehler == 0) {
    // A write may take only part of the block; the rest follows in the next turn, and an
    // interrupted call is repeated.
    const ssize_t n = ::write(fd, inhalt.data() + geschrieben, inhalt.size() - geschrieben);
    if (n < 0 && errno != EINTR) fehler = errno;
    if (n > 0) geschrieben += static_cast<std::size_t>(n);
  }
  // Some file systems report a lack of space only when the data is forced out. An earlier write
  // error keeps its own reason.
  if (fehler == 0 && ::fsync(fd) != 0) fehler = errno;
  ::close(fd);
  ::unlink(vorlage.c_str());
  if (fehler != 0) return std::error_code(fehler, std::system_category()).message();
  return std::nullopt;
}

// Ziel is replaced only by a complete copy; with nurProbe it is never touched.
std::optional<std::string> GanzKopieren(const fs::path& quelle, const fs::path& ziel, bool nurProbe) {
  std::error_code ec;
  // The work file lies beside ziel because a rename cannot cross file systems; the process number
  // keeps parallel runs apart.
  const fs::path arbeit = ziel.parent_path() / ("." + ziel.filename().string() + ".neu-" + std::to_string(::getpid()));
  auto weg = [&] {
    // Its own error code, so that cleaning up does not overwrite the reason in ec.
    std::error_code egal;
    fs::remove(arbeit, egal);
  };
  if (!fs::copy_file(quelle, arbeit, fs::copy_options::overwrite_existing, ec)) {
    weg();
    return ec.message();
  }
  const auto geschrieben = fs::file_size(arbeit, ec);
  if (ec || geschrieben != fs::file_size(quelle, ec) || ec) {
    weg();
    // A size that differs without any reported error is given as a full disk.
    return ec ? ec.message() : std::error_code(ENOSPC, std::system_category()).message();
  }
  if (nurProbe) {
    weg();
    return std::nullopt;
  }
  fs::rename(arbeit, ziel, ec);
  if (ec) {
    weg();
    return ec.message();
  }
  return std::nullopt;
}

std::optional<SchreibFehlerAngabe> ArchivKopieFehlt(const fs::path& archivDaten, const fs::path& laufDaten) {
  std::vector<std::string> namen = {"PlaySCR.dat", "PlaySCR_2.dat", "PlaySCR_3.dat", "PlaySCR_4.dat"};
  for (const common::Tabelle t : common::AlleTabellen) namen.emplace_back(common::Schema(t).datei);
  for (const std::string& name : namen) {
    const fs::path quelle = platform::findNoCase(archivDaten, name).value_or(archivDaten / name);
    std::error_code ec;
    if (!fs::is_regular_file(quelle, ec)) continue;
    const fs::path ziel = laufDaten / name;
    const auto groesse = fs::file_size(ziel, ec);
    // Equal sizes count as arrived; a missing target sets ec and goes on to the probe.
    if (!ec && groesse == fs::file_size(quelle, ec) && !ec) continue;
    // Tried once more under a work name, which goes again: the reason the
    // load could not give, and a copy the load changed stays as it is.
    if (auto grund = GanzKopieren(quelle, ziel, true)) return SchreibFehlerAngabe{ziel, *grund};
  }
  return std::nullopt;
}

}  // namespace kavro::kavrosync
