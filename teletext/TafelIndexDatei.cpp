/*
 * Decides whether an index file on disk can be used, rebuilds its entries from the page records
 * when it cannot, and writes them back. Validity rests on the size, an exact match of modification
 * times and the record numbers, so the check and the writer depend on each other: the writer's
 * final stamp is what the check compares. The page file must be completely written before the
 * index is, since a later change to its time makes the index stale.
 */
#include "teletext/TafelIndexDatei.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include "teletext/ZtTexte.h"

namespace fs = std::filesystem;

namespace kavro::teletext {

namespace {

platform::Error literal(std::string text) { return platform::Error{kFehlerOhneTextNr, std::move(text)}; }

}  // namespace

std::optional<std::vector<TafelIndexSatz>> GueltigerIndex(const fs::path& indexDatei, const fs::path& seitenDatei,
                                                          int satzAnzahl) {
  std::error_code ec;
  const auto seitenZeit = fs::last_write_time(seitenDatei, ec);
  if (ec) return std::nullopt;
  const auto indexZeit = fs::last_write_time(indexDatei, ec);
  if (ec || indexZeit != seitenZeit) return std::nullopt;
  // Widened before multiplying, so the product is not computed in int; 3 records need exactly 105
  // bytes.
  const std::uintmax_t groesse = static_cast<std::uintmax_t>(satzAnzahl) * kTafelIndexGroesse;
  if (fs::file_size(indexDatei, ec) != groesse || ec) return std::nullopt;

  std::ifstream in(indexDatei, std::ios::binary);
  std::vector<std::uint8_t> bytes(groesse);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Also catches a failed open, which leaves a count of 0, unless no bytes were expected.
  if (in.gcount() != static_cast<std::streamsize>(bytes.size())) return std::nullopt;
  auto eintraege = ReadTafelIndexBytes(bytes);
  if (!eintraege) return std::nullopt;
  // Every entry must name a record of the file, each record once.
  std::vector<bool> gesehen(static_cast<std::size_t>(satzAnzahl), false);
  for (const TafelIndexSatz& e : *eintraege) {
    // The range test comes first because it guards the lookup in gesehen. With the entry count
    // already equal to satzAnzahl, no repeats means no record is left out either.
    if (e.SatzNr >= satzAnzahl || gesehen[e.SatzNr]) return std::nullopt;
    gesehen[e.SatzNr] = true;
  }
  return eintraege;
}

platform::Result<std::vector<TafelIndexSatz>> IndexAusSeitenDatei(const fs::path& seitenDatei, int satzAnzahl) {
  std::ifstream in(seitenDatei, std::ios::binary);
  if (!in) return literal("ZTW-RD-Error: " + seitenDatei.string());
  std::vector<TafelIndexSatz> eintraege(static_cast<std::size_t>(satzAnzahl));
  for (int n = 0; n < satzAnzahl; ++n) {
    TafelSatzBytes bytes{};
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (in.gcount() != static_cast<std::streamsize>(bytes.size())) {
      return literal("ZTW-RD-Error: record " + std::to_string(n) + ": " + seitenDatei.string());
    }
    // Records are read in sequence, so n is the record number. After the sort below, only SatzNr
    // still links an entry to its record.
    eintraege[static_cast<std::size_t>(n)] = IndexEntryFromRecord(ReadTafelSatz(bytes), static_cast<std::uint16_t>(n));
  }
  SortIndexEntries(eintraege);
  return eintraege;
}

platform::Result<void> IndexDateiSchreiben(const fs::path& indexDatei, const fs::path& seitenDatei,
                                           std::span<const TafelIndexSatz> eintraege) {
  // Written over the old entries and then cut to length, never emptied first:
  // the file keeps its lock, and a write that fails half way (a full disk)
  // leaves an index whose size or stamp no longer fits, which the next
  // opening rebuilds from the page records.
  const auto bytes = WriteTafelIndexBytes(eintraege);
  auto fehler = [&](int err) {
    return literal("IDW-WR-Error(" + std::to_string(err) + "): " + std::strerror(err) + ": " + indexDatei.string());
  };
  const int fd = ::open(indexDatei.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return fehler(errno);
  std::size_t fertig = 0;
  int err = 0;
  while (fertig < bytes.size()) {
    // pwrite may take only part of the data, so each pass resumes at offset fertig.
    const ssize_t n = ::pwrite(fd, bytes.data() + fertig, bytes.size() - fertig, static_cast<off_t>(fertig));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A return of 0 sets no errno, so EIO stands in and the loop cannot spin forever.
      err = n < 0 ? errno : EIO;
      break;
    }
    fertig += static_cast<std::size_t>(n);
  }
  // Drops leftover entries of a longer index: going from 5 entries to 4 cuts 175 bytes to 140.
  if (err == 0 && ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) err = errno;
  // The descriptor is closed on failure too, but an earlier error is kept over one from close.
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) return fehler(err);
  std::error_code ec;
  const auto zeit = fs::last_write_time(seitenDatei, ec);
  // Must come after the last write, because writing changes the index file's own time.
  if (!ec) fs::last_write_time(indexDatei, zeit, ec);
  if (ec) return literal("IDW-WR-Error(" + std::to_string(ec.value()) + "): " + ec.message());
  return {};
}

}  // namespace kavro::teletext
