// The archive container: what the writer packs the reader gives back byte for
// byte; a container from outside that is damaged or names a file outside the
// target is refused whole and leaves the target as it was.
#include <gtest/gtest.h>
#include <zlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/Archivcontainer.h"
#include "common/texts/Sprache.h"
#include "platform/ErrorCodes.h"
#include "support/TestOrdnerPfad.h"

namespace kavro::common {
namespace {

namespace fs = std::filesystem;

// A file that can't be opened gives an empty string here, the same as an empty file, so a test
// that needs an empty file to exist must check that separately.
std::string Lesen(const fs::path& p) {
  std::ifstream ein(p, std::ios::binary);
  std::ostringstream alles;
  alles << ein.rdbuf();
  return alles.str();
}

// The temporary stream closes at the end of the statement, so the bytes are in the file before the
// next line reads it. The parent folder must already exist.
void Schreiben(const fs::path& p, const std::string& daten) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << daten;
}

// The files of a folder, hidden ones included.
std::vector<std::string> Inhalt(const fs::path& ordner) {
  std::vector<std::string> namen;
  for (const auto& e : fs::directory_iterator(ordner)) namen.push_back(e.path().filename().string());
  // directory_iterator promises no order, so the names are sorted to compare with fixed lists.
  // Sub-folders appear by name too, which lets a leftover working folder show up.
  std::sort(namen.begin(), namen.end());
  return namen;
}

// A container built field by field, for the ones the writer never makes.
struct Roh {
  std::string bytes;
  // Appends four bytes, lowest first: 300 becomes 2C 01 00 00. Going through uint32_t keeps the
  // shifts well defined for negative values, so -1 becomes FF FF FF FF.
  Roh& zahl(std::int32_t w) {
    const auto u = static_cast<std::uint32_t>(w);
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
    return *this;
  }
  // The length counts bytes and no terminator follows. The bytes go in as given, with no change of
  // encoding, so a name with a NUL inside keeps its full length.
  Roh& name(const std::string& n) {
    zahl(static_cast<std::int32_t>(n.size()));
    bytes += n;
    return *this;
  }
  static std::string gepackt(const std::string& daten) {
    // compressBound gives the worst case, so the buffer is large enough. compress2 takes laenge as
    // the capacity and sets it to the bytes written, and the resize below cuts the rest off. Empty
    // input still gives a complete zlib stream.
    uLongf laenge = compressBound(daten.size());
    std::string aus(laenge, '\0');
    compress2(reinterpret_cast<Bytef*>(aus.data()), &laenge, reinterpret_cast<const Bytef*>(daten.data()),
              daten.size(), 9);
    aus.resize(laenge);
    return aus;
  }
  // One entry: name, declared size, the packed data.
  Roh& eintrag(const std::string& n, std::int32_t groesse, const std::string& daten) {
    // The size field is taken from the caller, not from daten, so that the two can disagree: 7
    // with the six bytes of "Inhalt" makes an entry that promises one byte too many.
    name(n);
    zahl(groesse);
    bytes += gepackt(daten);
    return *this;
  }
};

// Gives each test an empty working folder with only "quelle" in it. The target folder is left to
// the tests, because some of them check that a target which did not exist is made, or is not left
// behind after a refusal.
class Archivcontainer : public ::testing::Test {
 protected:
  void SetUp() override {
    ordner = testsupport::TestOrdnerPfad("kavro_container_");
    // Clears what an aborted run may have left under the same path; a path that does not exist is
    // no error for remove_all.
    fs::remove_all(ordner);
    fs::create_directories(ordner / "quelle");
  }
  void TearDown() override { fs::remove_all(ordner); }

  fs::path ordner;
};

TEST_F(Archivcontainer, WhatTheWriterPacksComesBackByteForByte) {
  // The fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 zufall(7);
  std::string gross(300 * 1024, '\0');
  for (char& c : gross) c = static_cast<char>(zufall() & 0xFF);  // packs badly: many read buffers
  const std::vector<std::pair<std::string, std::string>> dateien = {
      {"0123.mpg", gross}, {"leer.txt", ""}, {"Grüße.ini", "[Geraet]\r\nNr=12\r\n"}, {"01.ELG", std::string(5000, 'x')}};
  std::vector<fs::path> pfade;
  for (const auto& [name, daten] : dateien) {
    Schreiben(ordner / "quelle" / name, daten);
    pfade.push_back(ordner / "quelle" / name);
  }
  const fs::path container = ordner / "export.zip";
  ASSERT_TRUE(ContainerSchreiben(container, pfade));
  // The writer must not leave its .neu file beside the finished container.
  EXPECT_FALSE(fs::exists(ordner / "export.zip.neu"));

  // The layout: count, then the first entry's name length, name and size.
  const std::string roh = Lesen(container);
  // The explicit length is needed because the literal contains NUL bytes, at the first of which a
  // plain C string would end.
  EXPECT_EQ(roh.substr(0, 4), std::string("\x04\0\0\0", 4));
  EXPECT_EQ(roh.substr(4, 4), std::string("\x08\0\0\0", 4));
  EXPECT_EQ(roh.substr(8, 8), "0123.mpg");
  // The size of gross is 300 * 1024 = 307200 = 0x0004B000, stored lowest byte first as 00 B0 04
  // 00. It sits at offset 16: 4 bytes of count, 4 of name length, 8 of name.
  EXPECT_EQ(roh.substr(16, 4), std::string("\0\xB0\x04\0", 4));
  // Names are Windows-1252 in the container.
  EXPECT_NE(roh.find("Gr\xFC\xDF" "e.ini"), std::string::npos);

  Schreiben(ordner / "ziel_vorher", "");
  const fs::path ziel = ordner / "ziel";
  fs::create_directories(ziel);
  Schreiben(ziel / "0123.mpg", "alt");  // replaced
  Schreiben(ziel / "bleibt.txt", "b");  // untouched
  auto namen = ContainerEntpacken(container, ziel);
  ASSERT_TRUE(namen) << namen.error().text;
  // The names come back in the order they were packed and in the encoding they were passed in, not
  // in that of the container.
  EXPECT_EQ(*namen, (std::vector<std::string>{"0123.mpg", "leer.txt", "Grüße.ini", "01.ELG"}));
  for (const auto& [name, daten] : dateien) EXPECT_EQ(Lesen(ziel / name), daten) << name;
  EXPECT_EQ(Lesen(ziel / "bleibt.txt"), "b");
  // Four unpacked files plus bleibt.txt. The count also proves that leer.txt exists, which
  // comparing its empty content above does not.
  EXPECT_EQ(Inhalt(ziel).size(), 5u);  // no folder of the unpacking is left

  // A folder that does not exist yet is made.
  ASSERT_TRUE(ContainerEntpacken(container, ordner / "neu" / "tief"));
  EXPECT_EQ(Lesen(ordner / "neu" / "tief" / "01.ELG"), dateien[3].second);
}

// Inflates one zlib stream from `ab`; the bytes it used (header to Adler-32)
// and what it gave.
std::pair<std::size_t, std::string> EinStrom(const std::string& bytes, std::size_t ab) {
  // The zeroed struct makes zlib use its own allocator; inflateInit reads those fields, so they
  // must be set before the call.
  z_stream z{};
  inflateInit(&z);
  std::string aus;
  char puffer[4096];
  // next_in is not a const pointer, but inflate does not write to its input. The input offered
  // runs to the end of the container, so inflate itself has to find where this stream stops.
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + ab));
  z.avail_in = static_cast<uInt>(bytes.size() - ab);
  int rc = Z_OK;
  // Each round appends only what inflate produced, 4096 less the room left over. 70001 bytes
  // therefore take at least 18 rounds. The loop ends with Z_STREAM_END once the checksum has been
  // verified, or with an error code that the check below reports.
  while (rc == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(puffer);
    z.avail_out = sizeof puffer;
    rc = inflate(&z, Z_NO_FLUSH);
    aus.append(puffer, sizeof puffer - z.avail_out);
  }
  EXPECT_EQ(rc, Z_STREAM_END);
  const std::size_t benutzt = bytes.size() - ab - z.avail_in;
  inflateEnd(&z);
  return {benutzt, aus};
}

// Reads from the highest byte down, so 00 B0 04 00 gives 0x0004B000 = 307200. The cast to unsigned
// char stops bytes from 0x80 up from being sign-extended into the higher bits. The caller must
// make sure that four bytes are there.
std::int32_t Le32(const std::string& b, std::size_t ab) {
  std::uint32_t u = 0;
  for (int i = 3; i >= 0; --i) u = u << 8 | static_cast<unsigned char>(b[ab + static_cast<std::size_t>(i)]);
  return static_cast<std::int32_t>(u);
}

// The layout walked field by field: each entry's stream is a level-9 zlib
// stream (78 DA) and the next header follows right after its Adler-32.
TEST_F(Archivcontainer, ThreeFilesLaidOutFieldByField) {
  const std::vector<std::pair<std::string, std::string>> dateien = {
      {"a.txt", "alpha alpha alpha"}, {"Müll.bin", std::string(70000, 'q') + "z"}, {"c", "c"}};
  std::vector<fs::path> pfade;
  for (const auto& [name, daten] : dateien) {
    Schreiben(ordner / "quelle" / name, daten);
    pfade.push_back(ordner / "quelle" / name);
  }
  ASSERT_TRUE(ContainerSchreiben(ordner / "drei.zip", pfade));
  const std::string roh = Lesen(ordner / "drei.zip");
  ASSERT_GE(roh.size(), 4u);
  EXPECT_EQ(Le32(roh, 0), 3);
  // The length field has to count the converted bytes: "Müll.bin" is 9 bytes in UTF-8 but 8 in
  // Windows-1252.
  const std::vector<std::string> namen1252 = {"a.txt", "M\xFCll.bin", "c"};
  // Starts behind the count. For the first entry the name length is at 4, "a.txt" at 8, the size
  // at 13 and the stream at 17.
  std::size_t pos = 4;
  for (std::size_t i = 0; i < dateien.size(); ++i) {
    ASSERT_LE(pos + 4, roh.size());
    const auto laenge = static_cast<std::size_t>(Le32(roh, pos));
    EXPECT_EQ(laenge, namen1252[i].size());
    EXPECT_EQ(roh.substr(pos + 4, laenge), namen1252[i]);
    pos += 4 + laenge;
    EXPECT_EQ(Le32(roh, pos), static_cast<std::int32_t>(dateien[i].second.size()));
    pos += 4;
    EXPECT_EQ(roh.substr(pos, 2), "\x78\xDA") << dateien[i].first;
    // The container stores no packed length, so inflating the stream is the way to learn where the
    // next entry begins.
    const auto [benutzt, daten] = EinStrom(roh, pos);
    EXPECT_EQ(daten, dateien[i].second) << dateien[i].first;
    pos += benutzt;
  }
  // Nothing may follow the last stream, neither padding nor a closing directory.
  EXPECT_EQ(pos, roh.size());
}

// A stream that stops short is refused with the entry's name in the text,
// and an entry of size 0 (which our writer never leaves out of a generic
// container) still reads back.
TEST_F(Archivcontainer, ShortStreamNamesTheEntryAndEmptyEntriesRead) {
  std::string kurz = Roh::gepackt(std::string(4000, 'k'));
  // The Adler-32 takes the last four bytes, so cutting six also removes the end of the compressed
  // data.
  kurz.resize(kurz.size() - 6);
  // The short stream has to come last, or the bytes of a following entry would be read as its
  // continuation. The sound entry before it shows that nothing of it reaches the target either.
  Schreiben(ordner / "kurz.zip", Roh().zahl(2).eintrag("leer.dat", 0, "").name("Kurz.mpg").zahl(4000).bytes + kurz);
  auto r = ContainerEntpacken(ordner / "kurz.zip", ordner / "ziel");
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().text.find("Kurz.mpg"), std::string::npos) << r.error().text;
  EXPECT_FALSE(fs::exists(ordner / "ziel"));

  // The empty entry comes first, so the reader must consume its stream, though it yields no data,
  // to find the header of b.txt.
  Schreiben(ordner / "leer.zip", Roh().zahl(2).eintrag("leer.dat", 0, "").eintrag("b.txt", 2, "bb").bytes);
  auto namen = ContainerEntpacken(ordner / "leer.zip", ordner / "ziel");
  ASSERT_TRUE(namen) << namen.error().text;
  EXPECT_EQ(*namen, (std::vector<std::string>{"leer.dat", "b.txt"}));
  EXPECT_EQ(Lesen(ordner / "ziel" / "b.txt"), "bb");
  // file_size throws for a missing file, so this also shows that the empty file was created.
  EXPECT_EQ(fs::file_size(ordner / "ziel" / "leer.dat"), 0u);
}

TEST_F(Archivcontainer, CountZeroWritesNothing) {
  const fs::path container = ordner / "leer.zip";
  ASSERT_TRUE(ContainerSchreiben(container, {}));
  // With no entries the container is just the count, four zero bytes.
  EXPECT_EQ(Lesen(container), std::string(4, '\0'));
  const fs::path ziel = ordner / "ziel";
  fs::create_directories(ziel);
  auto namen = ContainerEntpacken(container, ziel);
  ASSERT_TRUE(namen);
  EXPECT_TRUE(namen->empty());
  EXPECT_TRUE(Inhalt(ziel).empty());
}

TEST_F(Archivcontainer, WriterRefusesWhatTheFormatCannotHold) {
  Schreiben(ordner / "quelle" / "gut.mpg", "x");
  // These characters have no place in Windows-1252, so the name can't be stored.
  Schreiben(ordner / "quelle" / "名前.mpg", "x");
  const fs::path container = ordner / "export.zip";
  Schreiben(container, "alt");
  // The good file comes first, so the refusal must also hold when an earlier entry could be
  // packed.
  auto r = ContainerSchreiben(container, {ordner / "quelle" / "gut.mpg", ordner / "quelle" / "名前.mpg"});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().code, platform::kErrInvalidName);
  EXPECT_NE(r.error().text.find("名前.mpg"), std::string::npos);
  EXPECT_EQ(Lesen(container), "alt");  // the older container stays
  EXPECT_FALSE(fs::exists(ordner / "export.zip.neu"));

  r = ContainerSchreiben(container, {ordner / "quelle" / "fehlt.mpg"});
  ASSERT_FALSE(r);
  EXPECT_EQ(Lesen(container), "alt");
}

TEST_F(Archivcontainer, RefusedContainersLeaveTheTargetAsItWas) {
  const std::string gut = Roh::gepackt("Inhalt");
  std::string abgeschnitten = Roh::gepackt(std::string(1000, 'a'));
  // Half a stream: it starts validly and breaks off inside the data.
  abgeschnitten.resize(abgeschnitten.size() / 2);
  struct Fall {
    const char* was;
    std::string bytes;
    int code;
  };
  // Names that are not bare file names expect kErrInvalidName, damaged structure or data
  // kErrFileIo. "Inhalt" has six bytes, so the declared sizes 7 and 5 each miss by one. The first
  // case puts a valid ok.txt before the bad name; unpacking entry by entry straight into the
  // target would overwrite the file of that name already there.
  const std::vector<Fall> faelle = {
      {"climbs out with ..", Roh().zahl(2).eintrag("ok.txt", 6, "Inhalt").eintrag("..\\x", 6, "Inhalt").bytes,
       platform::kErrInvalidName},
      {"absolute path", Roh().zahl(1).eintrag("/etc/x", 6, "Inhalt").bytes, platform::kErrInvalidName},
      {"sub-folder", Roh().zahl(1).eintrag("a/b", 6, "Inhalt").bytes, platform::kErrInvalidName},
      {"the parent itself", Roh().zahl(1).eintrag("..", 6, "Inhalt").bytes, platform::kErrInvalidName},
      {"drive", Roh().zahl(1).eintrag("C:x", 6, "Inhalt").bytes, platform::kErrInvalidName},
      {"control character", Roh().zahl(1).eintrag("a\nb", 6, "Inhalt").bytes, platform::kErrInvalidName},
      {"NUL inside", Roh().zahl(1).eintrag(std::string("a\0b", 3), 6, "Inhalt").bytes, platform::kErrInvalidName},
      {"climbs out with ../", Roh().zahl(1).eintrag("../x", 6, "Inhalt").bytes, platform::kErrInvalidName},
      {"the folder itself", Roh().zahl(1).eintrag(".", 6, "Inhalt").bytes, platform::kErrInvalidName},
      {"back-slashed folder", Roh().zahl(1).eintrag("a\\b", 6, "Inhalt").bytes, platform::kErrInvalidName},
      {"truncated stream", Roh().zahl(2).eintrag("ok.txt", 6, "Inhalt").name("a.mpg").zahl(1000).bytes + abgeschnitten,
       platform::kErrFileIo},
      {"size larger than the data", Roh().zahl(1).eintrag("a.mpg", 7, "Inhalt").bytes, platform::kErrFileIo},
      {"size smaller than the data", Roh().zahl(1).eintrag("a.mpg", 5, "Inhalt").bytes, platform::kErrFileIo},
      {"negative size", Roh().zahl(1).eintrag("a.mpg", -1, "Inhalt").bytes, platform::kErrFileIo},
      {"data not zlib", Roh().zahl(1).name("a.mpg").zahl(6).bytes + std::string(20, '\x55'), platform::kErrFileIo},
      {"count beyond the bytes", Roh().zahl(1000).eintrag("ok.txt", 6, "Inhalt").bytes, platform::kErrFileIo},
      {"negative count", Roh().zahl(-1).bytes, platform::kErrFileIo},
      {"name length beyond the bytes", Roh().zahl(1).zahl(200).bytes + "abc" + gut, platform::kErrFileIo},
      {"negative name length", Roh().zahl(1).zahl(-5).bytes + gut, platform::kErrFileIo},
      {"name length above any name", Roh().zahl(1).zahl(300).bytes + std::string(400, 'a') + gut,
       platform::kErrFileIo},
      {"empty name", Roh().zahl(1).zahl(0).zahl(6).bytes + gut, platform::kErrFileIo},
      {"header cut off", Roh().zahl(2).eintrag("ok.txt", 6, "Inhalt").bytes + std::string(17, '\0'),
       platform::kErrFileIo},
      {"no count", std::string("\x01\x00", 2), platform::kErrFileIo},
  };
  const fs::path ziel = ordner / "ziel";
  fs::create_directories(ziel);
  Schreiben(ziel / "ok.txt", "vorher");
  for (const Fall& f : faelle) {
    const fs::path container = ordner / "kaputt.zip";
    Schreiben(container, f.bytes);
    auto r = ContainerEntpacken(container, ziel);
    ASSERT_FALSE(r) << f.was;
    EXPECT_EQ(r.error().code, f.code) << f.was << ": " << r.error().text;
    // Damage is reported as a damaged archive, whatever field shows it.
    if (f.code == platform::kErrFileIo) {
      // rfind with start position 0 can match only at the beginning, so this tests a prefix: the
      // damage text, then the quoted container path. What follows is left open.
      EXPECT_EQ(r.error().text.rfind(texts::GetTextSprache(8940) + " \"" + container.string() + "\"", 0), 0u)
          << f.was << ": " << r.error().text;
    }
    EXPECT_EQ(Inhalt(ziel), (std::vector<std::string>{"ok.txt"})) << f.was;
    EXPECT_EQ(Lesen(ziel / "ok.txt"), "vorher") << f.was;
  }
  // Followed literally from ziel, the name "../x" would land here.
  EXPECT_FALSE(fs::exists(ordner / "x"));

  // A refused container into a folder that did not exist leaves no folder.
  Schreiben(ordner / "kaputt.zip", faelle[0].bytes);
  // The first case is used again because its valid first entry could have led the reader to create
  // the folder before it met the bad name.
  EXPECT_FALSE(ContainerEntpacken(ordner / "kaputt.zip", ordner / "nie"));
  EXPECT_FALSE(fs::exists(ordner / "nie"));
  // A missing container.
  auto r = ContainerEntpacken(ordner / "fehlt.zip", ziel);
  ASSERT_FALSE(r);
  // A missing container has its own code and is not reported as damage.
  EXPECT_EQ(r.error().code, platform::kErrNotFound);
}

TEST_F(Archivcontainer, BareNames) {
  // Dots are refused only when they form the whole name "." or "..", so "a..b" and ".hidden" pass.
  // The non-ASCII bytes of "Grüße.ini" must not be taken for control characters.
  for (const char* gut : {"0123.mpg", "news", "a..b", ".hidden", "Grüße.ini"}) EXPECT_TRUE(IstBlosserDateiname(gut)) << gut;
  // The colon is refused because "C:" names a drive. 0x7F counts as a control character, although
  // it lies above the printable range.
  for (const char* schlecht : {"", ".", "..", "a/b", "a\\b", "C:", "a\tb", "a\x7f"})
    EXPECT_FALSE(IstBlosserDateiname(schlecht)) << schlecht;
}

}  // namespace
}  // namespace kavro::common
