/*
 * Packs files into one container and unpacks them again, streaming through fixed buffers so that
 * memory use does not grow with file size. Both directions build their result aside: writing fills
 * a ".neu" file that is then renamed over the container, reading fills a hidden folder inside the
 * target whose files move out once the last entry has passed. ContainerLeser carries one read
 * position across header fields and zlib streams, so its calls must follow the layout order. Once
 * partial output exists, failures return through a local abbrechen that removes it.
 */
#include "common/Archivcontainer.h"

#include <zlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <limits>
#include <optional>
#include <set>
#include <system_error>

#include "common/ImportFehler.h"
#include "platform/ErrorCodes.h"
#include "platform/TextCodec.h"

namespace kavro::common {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kPuffer = 64 * 1024;
// Longer names cannot stand in a folder of this system.
constexpr std::int32_t kLaengsterName = 255;

platform::Error Kaputt(const fs::path& container, const std::string& warum) {
  return platform::Error{platform::kErrFileIo, "\"" + container.string() + "\": " + warum};
}

// Reads the container front to back through one buffer, so that the bytes
// a zlib stream leaves unused stay for the next header; counts what was
// taken to know the bytes left.
class ContainerLeser {
 public:
  explicit ContainerLeser(const fs::path& datei) : ein_(datei, std::ios::binary), puffer_(kPuffer) {
    std::error_code ec;
    gesamt_ = fs::file_size(datei, ec);
    // Without a size rest() would mean nothing, so the stream is closed and offen() reports the
    // failure.
    if (ec) ein_.close();
  }

  bool offen() const { return ein_.is_open(); }
  // Counts the bytes consumed through nehmen, not the stream position, which may be a whole buffer
  // ahead. In a 100-byte container it gives 92 after two numbers, although all 100 bytes are
  // already buffered.
  std::uint64_t rest() const { return gesamt_ - genommen_; }

  // A field may straddle two buffer fills, so it is copied piece by piece. On false the data ended
  // early and part of the target may already be filled.
  bool lesen(unsigned char* ziel, std::size_t n) {
    while (n > 0) {
      if (anfang_ == ende_ && !fuellen()) return false;
      const std::size_t stueck = std::min(n, ende_ - anfang_);
      std::copy_n(puffer_.data() + anfang_, stueck, ziel);
      nehmen(stueck);
      ziel += stueck;
      n -= stueck;
    }
    return true;
  }

  std::optional<std::int32_t> zahl() {
    std::array<unsigned char, 4> b{};
    if (!lesen(b.data(), b.size())) return std::nullopt;
    // The bytes 2C 01 00 00 give 300, FF FF FF FF gives -1, which the callers refuse. The top byte
    // is cast before its shift because 24 places could push a bit into the sign of an int.
    const std::uint32_t u = b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24;
    return static_cast<std::int32_t>(u);
  }

  // Inflates one zlib stream into the file: exactly `groesse` bytes, and the
  // stream must end there.
  std::optional<std::string> entpacken(std::ofstream& aus, std::int64_t groesse) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return "zlib could not start";
    std::vector<unsigned char> ausPuffer(kPuffer);
    std::int64_t geschrieben = 0;
    std::optional<std::string> fehler;
    for (;;) {
      if (anfang_ == ende_ && !fuellen()) {
        fehler = "the data end inside the packed file";
        break;
      }
      z.next_in = puffer_.data() + anfang_;
      z.avail_in = static_cast<uInt>(ende_ - anfang_);
      z.next_out = ausPuffer.data();
      z.avail_out = static_cast<uInt>(ausPuffer.size());
      const int rc = inflate(&z, Z_NO_FLUSH);
      // avail_in is what inflate left over. With 1000 bytes offered and 120 left, 880 are taken,
      // and the 120 stay in the buffer as the start of the next header.
      nehmen((ende_ - anfang_) - z.avail_in);
      const std::size_t neu = ausPuffer.size() - z.avail_out;
      // Z_BUF_ERROR only says that this call could make no progress; the next round brings more
      // input or an emptied output buffer. Other codes end the unpacking.
      if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
        fehler = std::string("the packed data are damaged (") + (z.msg ? z.msg : "zlib") + ")";
        break;
      }
      // Tested before the write, so a stream that inflates far beyond its stated size never puts
      // more than that size on disk.
      if (geschrieben + static_cast<std::int64_t>(neu) > groesse) {
        fehler = "the packed file is longer than its size " + std::to_string(groesse);
        break;
      }
      aus.write(reinterpret_cast<const char*>(ausPuffer.data()), static_cast<std::streamsize>(neu));
      geschrieben += static_cast<std::int64_t>(neu);
      if (!aus) {
        fehler = "the file could not be written";
        break;
      }
      if (rc == Z_STREAM_END) {
        if (geschrieben != groesse)
          fehler = "the packed file holds " + std::to_string(geschrieben) + " of its " + std::to_string(groesse) +
                   " bytes";
        break;
      }
    }
    // Every way out of the loop is a break, so the zlib state is released here on success and on
    // error.
    inflateEnd(&z);
    return fehler;
  }

 private:
  // Overwrites the buffer, so it may be called only when anfang_ has reached ende_. The last,
  // short read sets the stream's fail state but its bytes still count through gcount; the call
  // after it returns false.
  bool fuellen() {
    if (!ein_) return false;
    ein_.read(reinterpret_cast<char*>(puffer_.data()), static_cast<std::streamsize>(puffer_.size()));
    anfang_ = 0;
    ende_ = static_cast<std::size_t>(ein_.gcount());
    return ende_ > 0;
  }
  void nehmen(std::size_t n) {
    anfang_ += n;
    genommen_ += n;
  }

  std::ifstream ein_;
  std::vector<unsigned char> puffer_;
  std::size_t anfang_ = 0;
  std::size_t ende_ = 0;
  std::uint64_t gesamt_ = 0;
  std::uint64_t genommen_ = 0;
};

// A folder of its own inside the target for the files until every entry
// checked out; hidden, so that nobody takes it for archive content.
std::optional<fs::path> ZwischenOrdnerAnlegen(const fs::path& ziel) {
  // create_directory gives false for a name that already exists, so the counter moves on to the
  // next one. The process id keeps two programs unpacking into the same target apart.
  for (int i = 0; i < 1000; ++i) {
    const fs::path kandidat = ziel / (".entpacken-" + std::to_string(::getpid()) + "-" + std::to_string(i));
    std::error_code ec;
    if (fs::create_directory(kandidat, ec)) return kandidat;
  }
  return std::nullopt;
}

// The counterpart of ContainerLeser::zahl: 300 is written as 2C 01 00 00, whatever the byte order
// of the machine.
void PutLe32(std::ofstream& aus, std::int32_t wert) {
  const auto u = static_cast<std::uint32_t>(wert);
  const std::array<char, 4> b = {static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF),
                                 static_cast<char>((u >> 16) & 0xFF), static_cast<char>((u >> 24) & 0xFF)};
  aus.write(b.data(), b.size());
}

// One file as a zlib stream of level 9; the bytes read must be its size.
std::optional<std::string> Einpacken(std::ofstream& aus, const fs::path& datei, std::int64_t groesse) {
  std::ifstream ein(datei, std::ios::binary);
  if (!ein) return "cannot be read";
  z_stream z{};
  if (deflateInit(&z, 9) != Z_OK) return "zlib could not start";
  std::vector<unsigned char> einPuffer(kPuffer);
  std::vector<unsigned char> ausPuffer(kPuffer);
  std::int64_t gelesen = 0;
  std::optional<std::string> fehler;
  int flush = Z_NO_FLUSH;
  // The end shows only when a read comes up short. A file of exactly 64 KiB therefore takes a
  // second round with 0 bytes and Z_FINISH, and an empty file still yields a complete stream.
  while (!fehler && flush != Z_FINISH) {
    ein.read(reinterpret_cast<char*>(einPuffer.data()), static_cast<std::streamsize>(einPuffer.size()));
    const auto n = static_cast<std::size_t>(ein.gcount());
    gelesen += static_cast<std::int64_t>(n);
    if (ein.bad()) {
      fehler = "cannot be read";
      break;
    }
    flush = ein.eof() ? Z_FINISH : Z_NO_FLUSH;
    z.next_in = einPuffer.data();
    z.avail_in = static_cast<uInt>(n);
    int rc = Z_OK;
    // A full output buffer can mean that deflate has more to give, so it is called again with the
    // same flush value until it leaves room.
    do {
      z.next_out = ausPuffer.data();
      z.avail_out = static_cast<uInt>(ausPuffer.size());
      rc = deflate(&z, flush);
      aus.write(reinterpret_cast<const char*>(ausPuffer.data()),
                static_cast<std::streamsize>(ausPuffer.size() - z.avail_out));
    } while (z.avail_out == 0 && rc != Z_STREAM_ERROR);
    if (rc == Z_STREAM_ERROR) fehler = "could not be packed";
  }
  deflateEnd(&z);
  // The size already stands in the container ahead of the data; a file that grew or shrank
  // meanwhile would make an entry that entpacken refuses.
  if (!fehler && gelesen != groesse) fehler = "changed while it was packed";
  return fehler;
}

}  // namespace

bool IstBlosserDateiname(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (const char c : name) {
    // Bytes of a multi-byte UTF-8 character are 128 or more and pass. As a signed char they would
    // be negative and fall under the test for control characters.
    const auto b = static_cast<unsigned char>(c);
    if (b < 32 || b == 127 || c == '/' || c == '\\' || c == ':') return false;
  }
  return true;
}

platform::Result<void> ContainerSchreiben(const fs::path& container, const std::vector<fs::path>& dateien,
                                          const std::function<void(const fs::path&)>& vorDatei) {
  if (dateien.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    return Kaputt(container, "too many files");
  // The new file lies beside the container, so the final rename stays within one folder and an
  // older container remains whole until then.
  const fs::path neu = container.string() + ".neu";
  std::ofstream aus(neu, std::ios::binary | std::ios::trunc);
  if (!aus) return Kaputt(container, "cannot be written");
  auto abbrechen = [&](platform::Error e) -> platform::Result<void> {
    aus.close();
    std::error_code ec;
    fs::remove(neu, ec);
    return e;
  };

  PutLe32(aus, static_cast<std::int32_t>(dateien.size()));
  for (const fs::path& datei : dateien) {
    if (vorDatei) vorDatei(datei);
    const std::string name = datei.filename().string();
    auto roh = platform::encodeFromUtf8(name, platform::CodePage::Cp1252);
    if (!roh || !IstBlosserDateiname(name) || roh->size() > static_cast<std::size_t>(kLaengsterName))
      return abbrechen(platform::Error{platform::kErrInvalidName, "\"" + name + "\" cannot be a container entry"});
    std::error_code ec;
    const std::uintmax_t groesse = fs::file_size(datei, ec);
    if (ec) return abbrechen(Kaputt(datei, ec.message()));
    if (groesse > static_cast<std::uintmax_t>(std::numeric_limits<std::int32_t>::max()))
      return abbrechen(Kaputt(datei, "files of 2 GiB and more cannot be packed"));
    // The length is that of the Windows-1252 bytes, not of the UTF-8 name: "ä" counts 1 here, not
    // 2.
    PutLe32(aus, static_cast<std::int32_t>(roh->size()));
    aus.write(roh->data(), static_cast<std::streamsize>(roh->size()));
    PutLe32(aus, static_cast<std::int32_t>(groesse));
    if (auto fehler = Einpacken(aus, datei, static_cast<std::int64_t>(groesse)))
      return abbrechen(Kaputt(datei, *fehler));
    if (!aus) return abbrechen(Kaputt(container, "cannot be written"));
  }
  // Closing flushes what is still buffered, so a full disk may show only now; the check has to
  // come before the rename.
  aus.close();
  if (!aus) return abbrechen(Kaputt(container, "cannot be written"));
  std::error_code ec;
  fs::rename(neu, container, ec);
  if (ec) return abbrechen(Kaputt(container, ec.message()));
  return {};
}

platform::Result<std::vector<std::string>> ContainerEntpacken(const fs::path& container, const fs::path& ziel) {
  ContainerLeser leser(container);
  if (!leser.offen()) return ImportNichtLesbar(container, platform::kErrNotFound);

  // The count is only checked for its sign here: a count larger than the
  // entries that follow shows as the first entry whose header is missing,
  // and a damaged header of an entry is reported as that entry's.
  const auto anzahl = leser.zahl();
  if (!anzahl) return ArchivBeschaedigt(container, 0, {}, "no file count");
  // A count of 0 is valid: the target folder is made and the returned list is empty.
  if (*anzahl < 0) return ArchivBeschaedigt(container, 0, {}, "file count " + std::to_string(*anzahl));

  std::error_code ec;
  // Remembered before the folder is created, so that aufraeumen removes the target only if this
  // call made it.
  const bool zielNeu = !fs::exists(ziel, ec);
  fs::create_directories(ziel, ec);
  if (ec) return ImportKeinSchreibzugriff(ziel, ec.message());
  const auto zwischen = ZwischenOrdnerAnlegen(ziel);
  if (!zwischen) return ImportKeinSchreibzugriff(ziel, "no folder for unpacking can be made");
  auto aufraeumen = [&]() {
    std::error_code egal;
    fs::remove_all(*zwischen, egal);
    if (zielNeu) fs::remove(ziel, egal);
  };
  auto abbrechen = [&](platform::Error e) -> platform::Result<std::vector<std::string>> {
    aufraeumen();
    return e;
  };

  std::vector<std::string> namen;
  for (std::int32_t i = 0; i < *anzahl; ++i) {
    const std::int32_t nr = i + 1;
    const auto laenge = leser.zahl();
    if (!laenge) return abbrechen(ArchivBeschaedigt(container, nr, {}, "the header is cut off"));
    // A length below 1, above the longest name or beyond the bytes left
    // (with the size field after the name) cannot be a name's.
    if (*laenge < 1 || *laenge > kLaengsterName || static_cast<std::uint64_t>(*laenge) + 4 > leser.rest())
      return abbrechen(ArchivBeschaedigt(container, nr, {}, "name length " + std::to_string(*laenge)));
    std::string roh(static_cast<std::size_t>(*laenge), '\0');
    if (!leser.lesen(reinterpret_cast<unsigned char*>(roh.data()), roh.size()))
      return abbrechen(ArchivBeschaedigt(container, nr, {}, "the name is cut off"));
    const std::string name = platform::decodeToUtf8(roh, platform::CodePage::Cp1252);
    if (!IstBlosserDateiname(name)) return abbrechen(ImportKeinDateiname(name, container));
    const auto groesse = leser.zahl();
    if (!groesse || *groesse < 0)
      return abbrechen(ArchivBeschaedigt(container, nr, name,
                                         groesse ? "size " + std::to_string(*groesse) : "the size is cut off"));

    // The name passed IstBlosserDateiname, so the path stays inside the hidden folder. A name that
    // occurs twice overwrites its earlier file: the later entry wins.
    std::ofstream aus(*zwischen / name, std::ios::binary | std::ios::trunc);
    if (!aus) return abbrechen(ImportKeinSchreibzugriff(*zwischen / name));
    if (auto fehler = leser.entpacken(aus, *groesse)) return abbrechen(ArchivBeschaedigt(container, nr, name, *fehler));
    aus.close();
    if (!aus) return abbrechen(ImportKeinSchreibzugriff(*zwischen / name));
    namen.push_back(name);
  }

  // Every entry checked out: only now the files go into the target. A
  // folder of an entry's name there would stop the move half way, so that
  // is checked first.
  const std::set<std::string> einmal(namen.begin(), namen.end());
  for (const std::string& name : einmal)
    if (fs::is_directory(ziel / name, ec))
      return abbrechen(ImportKeinSchreibzugriff(ziel / name, "a folder of that name is in the way"));
  // Goes through the distinct names: with "a.txt" listed twice, a second rename would find its
  // source gone and fail.
  for (const std::string& name : einmal) {
    fs::rename(*zwischen / name, ziel / name, ec);
    if (ec) return abbrechen(ImportKeinSchreibzugriff(ziel / name, ec.message()));
  }
  fs::remove_all(*zwischen, ec);
  // Keeps a repeated name as often as the container lists it.
  return namen;
}

}  // namespace kavro::common
