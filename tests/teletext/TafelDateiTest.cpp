/*
 * Runs TTafelDatei on real page files in a temporary folder and checks the bytes on disk, the
 * index in memory and the errors. A page file is a row of fixed-size records in any order; the
 * index beside it sorts them by page and subpage and also carries the lock against a second
 * writer. Tests write a file with writePages, open it, move or edit, and call Close, which saves
 * the changed page, writes the index and gives up the lock. Many checks read the files after Close
 * for that reason. Beeps and notes to the operator are collected in the fixture.
 */
#include "teletext/TafelDatei.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <random>

#include "platform/ErrorCodes.h"
#include "teletext/SeitenSperre.h"
#include "tests/teletext/SchreibGrenze.h"
#include "support/TestOrdnerPfad.h"

namespace kavro::teletext {
namespace {

namespace fs = std::filesystem;

struct Seite {
  std::uint16_t nr;
  std::uint8_t sub = 0;
  std::uint8_t flags = 0;
};

std::vector<std::uint8_t> readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Takes the record that stands first in the file, whatever its page number. The file must hold at
// least one whole record, since first<>() does not allow for a shorter span.
TafelSatz firstRecord(const fs::path& p) {
  const auto bytes = readAll(p);
  return ReadTafelSatz(std::span<const std::uint8_t>(bytes).first<kTafelSatzGroesse>());
}

class TafelDateiTest : public ::testing::Test {
 protected:
  // A folder left by a run that was cut short is removed first, so that old page files and indexes
  // play no part.
  void SetUp() override {
    saved_ = ztSettings();
    dir_ = testsupport::TestOrdnerPfad("kavro_tafeldatei_");
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "KavroPage");
  }
  void TearDown() override {
    ztSettings() = saved_;
    fs::remove_all(dir_);
  }

  // The version is not the editor's, so opening for writing has something to stamp and a test can
  // see that it did. The title follows the number: page 100 gets "P100".
  static TafelSatz record(const Seite& s) {
    TafelSatz r;
    r.Version = kVersionAndere;
    r.TafelNr = s.nr;
    r.UnterNr = s.sub;
    r.Flags = s.flags;
    r.Titel = MakeTitel("P" + std::to_string(s.nr));
    r.Text.fill(' ');
    return r;
  }

  // Records are written in the order given, not sorted, so a record's place in the file (from 0)
  // and its index entry (from 1) can differ.
  fs::path writePages(const std::string& name, const std::vector<Seite>& seiten) {
    const fs::path p = dir_ / "KavroPage" / name;
    // An index left by an earlier round under the same name could otherwise be taken for this
    // file's.
    fs::remove(IndexNameFor(p));
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    for (const Seite& s : seiten) {
      const auto bytes = WriteTafelSatz(record(s));
      out.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    return p;
  }

  // The callbacks are set before Open, so notes raised while opening are collected too. They hold
  // this, so the object must not outlive the fixture. A failed Open is reported as a test failure,
  // but the object is still returned.
  std::unique_ptr<TTafelDatei> open(const std::string& name, bool nurLesen = false) {
    auto d = std::make_unique<TTafelDatei>();
    d->SeitenOrdner = dir_ / "KavroPage";
    d->Beep = [this] { ++beeps_; };
    d->Hinweis = [this](const Error& e) { hinweise_.push_back(e); };
    auto r = d->Open(name, true, nurLesen);
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().text);
    return d;
  }

  // Index counts from 1 up to SatzAnzahl, so hidden pages and deleted entries are in the list too,
  // the latter as kTafelGeloescht.
  static std::vector<std::uint16_t> pages(const TTafelDatei& d) {
    std::vector<std::uint16_t> v;
    for (int i = 1; i <= d.SatzAnzahl; ++i) v.push_back(d.Index[i].TafelNr);
    return v;
  }

  fs::path dir_;
  ZtSettings saved_;
  int beeps_ = 0;
  std::vector<Error> hinweise_;
};

TEST_F(TafelDateiTest, IndexFileNames) {
  EXPECT_EQ(IndexNameFor("a/x.ZTW"), fs::path("a/x.IDW"));
  // The first two letters of the extension become ID and the third is kept with its case, so .ztw
  // gives .IDw.
  EXPECT_EQ(IndexNameFor("x.ztw"), fs::path("x.IDw"));
  EXPECT_EQ(IndexNameFor("NoName.ZT$"), fs::path("NoName.ID$"));
}

TEST_F(TafelDateiTest, NamesAreFoundWhateverTheirCase) {
  writePages("case.ztw", {{100}});
  { std::ofstream(dir_ / "KavroPage" / "case.idw"); }
  auto d = open("CASE.ZTW");
  EXPECT_EQ(d->SeitenPfad().filename(), "case.ztw");
  EXPECT_EQ(d->IndexPfad().filename(), "case.idw");
  d->Close();
  // The derived name would be case.IDw. The existing case.idw has to be found and filled instead,
  // with 35 bytes for its one entry.
  EXPECT_FALSE(fs::exists(dir_ / "KavroPage" / "case.IDw"));
  EXPECT_EQ(fs::file_size(dir_ / "KavroPage" / "case.idw"), 35u);
}

TEST_F(TafelDateiTest, OpenBuildsSortedIndexAndCloseWritesIt) {
  const fs::path p = writePages("T.ZTW", {{200}, {100}, {150, 2}, {150, 1}});
  auto d = open("T.ZTW");
  EXPECT_EQ(d->DateiTitel, "T");
  EXPECT_EQ(d->SatzAnzahl, 4);
  EXPECT_EQ(pages(*d), (std::vector<std::uint16_t>{100, 150, 150, 200}));
  EXPECT_EQ(d->Index[2].UnterNr, 1);
  EXPECT_EQ(d->AktEintrag, 1);
  EXPECT_EQ(d->Tafel.TafelNr, 100);  // the first page is loaded on open
  d->Close();
  EXPECT_FALSE(d->IsOpen());

  // Golden bytes of the first index entry: page 100, sub 0, record 1, flags 0, title "P100".
  const auto idx = readAll(dir_ / "KavroPage" / "T.IDW");
  ASSERT_EQ(idx.size(), 4u * 35u);
  // Two-byte numbers have the low byte first: 100, 0 is the page and 1, 0 the record. The length
  // byte 4 stands before the title, so the title's first letter is byte 7, which the next test
  // overwrites.
  const std::vector<std::uint8_t> first{100, 0, 0, 1, 0, 0, 4, 'P', '1', '0', '0'};
  EXPECT_TRUE(std::equal(first.begin(), first.end(), idx.begin()));
  // The index gets the time of its page file, and an index with an older time is rebuilt on the
  // next opening.
  EXPECT_EQ(fs::last_write_time(dir_ / "KavroPage" / "T.IDW"), fs::last_write_time(p));
  // Opening in the page folder brought record 0 to this build's version.
  EXPECT_EQ(firstRecord(p).Version, kVersionEditor);
}

TEST_F(TafelDateiTest, ValidIndexIsTakenStaleIndexIsRebuilt) {
  const fs::path p = writePages("T.ZTW", {{300}, {100}});
  open("T.ZTW")->Close();
  const fs::path idx = dir_ / "KavroPage" / "T.IDW";

  // A valid index is used as it stands: change a title inside it, keep the time.
  auto bytes = readAll(idx);
  // The record itself still says P100, so the title shows whether the index was read from its file
  // or rebuilt.
  bytes[7] = 'X';
  const auto zeit = fs::last_write_time(idx);
  { std::ofstream(idx, std::ios::binary | std::ios::trunc).write(reinterpret_cast<char*>(bytes.data()), bytes.size()); }
  fs::last_write_time(idx, zeit);
  {
    auto d = open("T.ZTW");
    EXPECT_EQ(TitelText(d->Index[1].Titel), "X100");
    d->Close();
  }

  // The same index with an older time is rebuilt from the records.
  bytes = readAll(idx);
  bytes[7] = 'X';
  { std::ofstream(idx, std::ios::binary | std::ios::trunc).write(reinterpret_cast<char*>(bytes.data()), bytes.size()); }
  fs::last_write_time(idx, fs::last_write_time(p) - std::chrono::hours(1));
  auto d = open("T.ZTW");
  EXPECT_EQ(TitelText(d->Index[1].Titel), "P100");
}

TEST_F(TafelDateiTest, BrokenIndexesAreRebuilt) {
  const fs::path p = writePages("T.ZTW", {{300}, {100}});
  const fs::path idx = dir_ / "KavroPage" / "T.IDW";
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  TafelIndexSatz past;
  past.TafelNr = 100;
  past.SatzNr = 7;  // beyond the two records
  TafelIndexSatz twice;
  twice.TafelNr = 300;
  const std::vector<TafelIndexSatz> pastEnd{past, twice};
  const std::vector<TafelIndexSatz> sameRecord{twice, twice};
  // 35 bytes hold one entry where two records need 70. The other two cases have the right size and
  // must be refused for their record numbers.
  const Case cases[] = {
      {"wrong size", std::vector<std::uint8_t>(35, 0)},
      {"record past the end", WriteTafelIndexBytes(pastEnd)},
      {"one record twice", WriteTafelIndexBytes(sameRecord)},
  };
  for (const Case& c : cases) {
    { std::ofstream(idx, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(c.bytes.data()), c.bytes.size()); }
    // With the time equal to the page file's, the index has to be refused for its content, not its
    // age.
    fs::last_write_time(idx, fs::last_write_time(p));
    auto d = open("T.ZTW");
    EXPECT_EQ(pages(*d), (std::vector<std::uint16_t>{100, 300})) << c.what;
    EXPECT_EQ(d->Index[1].SatzNr, 1) << c.what;
    d->Close();
  }
}

TEST_F(TafelDateiTest, SecondWriterIsRefusedWith109) {
  writePages("T.ZTW", {{100}});
  auto first = open("T.ZTW");

  // Another object of this process.
  TTafelDatei second;
  second.SeitenOrdner = dir_ / "KavroPage";
  auto r = second.Open("T.ZTW", true, false);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().code, 109);
  EXPECT_NE(r.error().text.find("File in use"), std::string::npos) << r.error().text;
  EXPECT_FALSE(second.IsOpen());

  // Another process.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  // The child reports through its exit code: 0 for opened, 42 for refused with 109, 1 for another
  // error. It leaves with _exit so that it does not return into GoogleTest and run TearDown, which
  // would remove the folder the parent still uses.
  if (pid == 0) {
    TTafelDatei other;
    other.SeitenOrdner = dir_ / "KavroPage";
    auto rr = other.Open("T.ZTW", true, false);
    ::_exit(rr.ok() ? 0 : (rr.error().code == 109 ? 42 : 1));
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 42);

  // A reader is never refused.
  TTafelDatei reader;
  reader.SeitenOrdner = dir_ / "KavroPage";
  EXPECT_TRUE(reader.Open("T.ZTW", true, true).ok());

  // A refused Open leaves the object usable: second gets the file as soon as first has let go.
  first->Close();
  EXPECT_TRUE(second.Open("T.ZTW", true, false).ok());
}

TEST_F(TafelDateiTest, BadFilesGiveClearErrors) {
  writePages("Leer.ZTW", {});
  // The limit must be set before Open, which holds the number of records against it: three records
  // with a limit of 2 give 110. An empty file and a missing one both give kFehlerOhneTextNr.
  ztSettings().MaxTafeln = 2;
  writePages("Voll.ZTW", {{100}, {101}, {102}});

  struct Case {
    const char* name;
    int code;
  } cases[] = {{"Leer.ZTW", kFehlerOhneTextNr}, {"Voll.ZTW", 110}, {"Fehlt.ZTW", kFehlerOhneTextNr}};
  for (const Case& c : cases) {
    TTafelDatei d;
    d.SeitenOrdner = dir_ / "KavroPage";
    auto r = d.Open(c.name, true, false);
    ASSERT_FALSE(r.ok()) << c.name;
    EXPECT_EQ(r.error().code, c.code) << c.name;
    if (c.code == 110) {
      EXPECT_NE(r.error().text.find("mehr als 2 Tafeln"), std::string::npos) << r.error().text;
    }
    EXPECT_FALSE(d.IsOpen()) << c.name;
  }
}

// Bytes after the last whole record (a write cut short, another program's)
// hold no page: the whole records open for reading and for writing, the
// operator is told of the rest, closing leaves the file as it was, and a new
// page is written over the rest.
TEST_F(TafelDateiTest, StrayBytesAfterTheLastWholePageAreNamedAndTheWholePagesOpen) {
  const fs::path p = dir_ / "KavroPage" / "Kurz.ZTW";
  {
    std::ofstream out(p, std::ios::binary);
    for (const std::uint16_t nr : {100, 200}) {
      TafelSatz r = record({nr});
      r.Version = kVersionEditor;  // nothing to stamp on opening
      const auto b = WriteTafelSatz(r);
      out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    out << std::string(500, 'x');
  }
  const auto vorher = readAll(p);
  // The file is opened for reading, then for writing, and must equal vorher after both rounds, so
  // neither may cut off or overwrite the rest.
  for (const bool nurLesen : {true, false}) {
    SCOPED_TRACE(nurLesen);
    hinweise_.clear();
    auto d = open("Kurz.ZTW", nurLesen);
    ASSERT_TRUE(d->IsOpen());
    EXPECT_EQ(d->SatzAnzahl, 2);
    EXPECT_EQ(pages(*d), (std::vector<std::uint16_t>{100, 200}));
    ASSERT_EQ(hinweise_.size(), 1u);
    EXPECT_NE(hinweise_[0].text.find("500 bytes after the last whole page"), std::string::npos) << hinweise_[0].text;
    EXPECT_TRUE(IstHinweis(hinweise_[0]));
    d->NextPage();
    d->Close();
    EXPECT_EQ(hinweise_.size(), 1u) << hinweise_.back().text;  // no "inconsistent" on closing
    EXPECT_EQ(readAll(p), vorher);
  }
  // A new page takes the place of the rest: the file is whole again.
  auto d = open("Kurz.ZTW");
  // AddPage stores the loaded page under the new number. With records of 1042 bytes it goes to
  // byte 2084, over the 500 stray bytes, and the file ends at 3126 with nothing left over.
  d->Tafel.TafelNr = 300;
  ASSERT_TRUE(d->AddPage().ok());
  d->Close();
  EXPECT_EQ(fs::file_size(p), 3 * kTafelSatzGroesse);
  auto wieder = open("Kurz.ZTW", true);
  EXPECT_EQ(pages(*wieder), (std::vector<std::uint16_t>{100, 200, 300}));
}

// A page file is written only where a page was changed: moves, a save and
// the close leave untouched pages as they were, also records whose cells do
// not encode back to their bytes (written by another program).
TEST_F(TafelDateiTest, OnlyAChangedPageIsWritten) {
  std::mt19937 zufall(165);
  std::vector<std::uint8_t> datei;
  for (std::uint16_t i = 0; i < 3; ++i) {
    TafelSatzBytes roh{};
    for (auto& b : roh) b = static_cast<std::uint8_t>(zufall());
    TafelSatz s = ReadTafelSatz(roh);
    s.Version = kVersionEditor;  // nothing to stamp on opening
    s.TafelNr = static_cast<std::uint16_t>(100 + i);
    s.UnterNr = 0;
    s.Flags = 0;
    // The fixture shows the fault: decoded and encoded again, the text differs.
    TafelSatz kopie = s;
    TafelZellen zellen{};
    DecodeTafel(kopie, zellen);
    // If encoding gave the same text back, a needless write would leave the same bytes and the
    // comparison after Close would prove nothing.
    ASSERT_NE(EncodeText(zellen), s.Text) << i;
    const auto b = WriteTafelSatz(s);
    datei.insert(datei.end(), b.begin(), b.end());
  }
  const fs::path p = dir_ / "KavroPage" / "Zufall.ZTW";
  {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(datei.data()), static_cast<std::streamsize>(datei.size()));
  }
  auto d = open("Zufall.ZTW");
  d->NextPage();
  d->NextPage();
  d->PrevPage();
  // Saving must not write here either, as the page is unchanged and encoding its cells would alter
  // the text.
  d->SavePage();
  d->GotoEntry(3);
  d->Close();
  EXPECT_EQ(readAll(p), datei);
  EXPECT_TRUE(hinweise_.empty());

  // A changed page is written, the others stay as they were.
  d = open("Zufall.ZTW");
  d->GotoEntry(2);
  // The edit is made in the decoded cells, not in Tafel.Text. NextPage has to notice it and write
  // the page before loading the next one.
  d->Zellen[0].Zeichen = 'Q';
  d->NextPage();
  d->Close();
  const auto nachher = readAll(p);
  ASSERT_EQ(nachher.size(), datei.size());
  // n counts records from 0. Pages 100 to 102 were written in order, so the edited entry 2 is
  // record 1.
  const auto satz = [](const std::vector<std::uint8_t>& b, int n) {
    return std::vector<std::uint8_t>(b.begin() + n * kTafelSatzGroesse, b.begin() + (n + 1) * kTafelSatzGroesse);
  };
  EXPECT_EQ(satz(nachher, 0), satz(datei, 0));
  EXPECT_NE(satz(nachher, 1), satz(datei, 1));
  EXPECT_EQ(satz(nachher, 2), satz(datei, 2));
  d = open("Zufall.ZTW", true);
  d->GotoEntry(2);
  EXPECT_EQ(d->Zellen[0].Zeichen, 'Q');
}

TEST_F(TafelDateiTest, MovesBeepAtTheEnds) {
  writePages("T.ZTW", {{100}, {101}, {1005}});
  auto d = open("T.ZTW");
  // The index has three entries, but moves stop at LetzterEintrag: from 101 NextPage beeps and
  // stays, as just the hidden page follows.
  EXPECT_EQ(d->LetzterEintrag, 2);  // hidden page 1005 not shown
  d->ReloadPage();
  d->PrevPage();
  EXPECT_EQ(beeps_, 1);
  EXPECT_EQ(d->Tafel.TafelNr, 100);
  d->NextPage();
  EXPECT_EQ(d->Tafel.TafelNr, 101);
  d->NextPage();
  EXPECT_EQ(beeps_, 2);
  EXPECT_EQ(d->Tafel.TafelNr, 101);
}

TEST_F(TafelDateiTest, LoadCorrectsMarginAndMissingFlofRow) {
  TafelSatz r = record({100});
  r.Rand = 17;
  // FlofTlg claims a FLOF row whose fourth byte is 0, and such a row is dropped on loading. The
  // margin of 17 is reset to 0 as well.
  r.FlofTlg = 2;
  r.FlofZeile[0] = 1;  // byte 3 stays 0
  const auto bytes = WriteTafelSatz(r);
  { std::ofstream(dir_ / "KavroPage" / "T.ZTW", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size()); }
  auto d = open("T.ZTW");
  d->ReloadPage();
  EXPECT_EQ(d->Tafel.Rand, 0);
  EXPECT_EQ(d->Tafel.FlofTlg, 0);
}

TEST_F(TafelDateiTest, DeleteRules) {
  // Pages 100.0, 999.0 and 999.5 are refused with error 9 when no flag is set. The movie flags
  // lift this for 100.0 and 999 with subpage 0x81, and 100.1 can be deleted without one. Page 1000
  // sorts behind each of them, so the page in question is entry 1.
  struct Case {
    Seite seite;
    bool deleted;
  } cases[] = {
      {{100, 0, 0}, false},
      {{999, 5, 0}, false},
      {{999, 0, 0}, false},
      {{100, 0, flag::FlashMovie}, true},
      {{999, 0x81, flag::MovieSeite}, true},
      {{100, 1, 0}, true},
      {{101, 0, 0}, true},
  };
  for (const Case& c : cases) {
    writePages("T.ZTW", {c.seite, {1000}});
    auto d = open("T.ZTW");
    auto r = d->DeletePage(1);
    EXPECT_EQ(r.ok(), c.deleted) << c.seite.nr << "." << int(c.seite.sub);
    if (c.deleted) {
      // TopEintrag is the last entry not deleted. The deleted one moves behind it but stays in the
      // index, because its record stays in the file.
      EXPECT_EQ(d->TopEintrag, 1);
      EXPECT_EQ(d->Index[2].TafelNr, kTafelGeloescht);
      EXPECT_EQ(d->Index[1].TafelNr, 1000);
    } else {
      EXPECT_EQ(r.error().code, 9);
      EXPECT_EQ(d->TopEintrag, 2);
    }
    d->Close();
  }
}

TEST_F(TafelDateiTest, DeletedRecordIsReusedAndStaysInFile) {
  const fs::path p = writePages("T.ZTW", {{100}, {200}, {300}});
  auto d = open("T.ZTW");
  ASSERT_TRUE(d->DeletePage(2).ok());
  EXPECT_EQ(pages(*d), (std::vector<std::uint16_t>{100, 300, kTafelGeloescht}));
  // Close has to come before the next open: the right side of the assignment runs while the old
  // object still lives, and its lock would refuse the new one.
  d->Close();
  EXPECT_EQ(fs::file_size(p), 3 * kTafelSatzGroesse);  // the record keeps its place

  d = open("T.ZTW");  // the deleted entry sorts to the end on rebuild too
  EXPECT_EQ(d->TopEintrag, 2);
  d->ClearPage();
  d->Tafel.TafelNr = 250;
  ASSERT_TRUE(d->AddPage().ok());
  EXPECT_EQ(d->SatzAnzahl, 3);
  EXPECT_EQ(pages(*d), (std::vector<std::uint16_t>{100, 250, 300}));
  EXPECT_EQ(d->Index[2].SatzNr, 1);  // record of the deleted page 200
  EXPECT_EQ(d->Tafel.TafelNr, 250);
  ASSERT_TRUE(d->AddPage().ok());  // no deleted record left: appended
  EXPECT_EQ(d->SatzAnzahl, 4);
  d->Close();
  EXPECT_EQ(fs::file_size(p), 4 * kTafelSatzGroesse);
}

TEST_F(TafelDateiTest, AddRefusedWhenFull) {
  ztSettings().MaxTafeln = 2;
  // A file with exactly MaxTafeln pages still opens. The next page is refused with 117, where Open
  // gives 110 for a file already over the limit.
  writePages("T.ZTW", {{100}, {200}});
  auto d = open("T.ZTW");
  auto r = d->AddPage();
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().code, 117);
  d->Close();
  EXPECT_EQ(fs::file_size(dir_ / "KavroPage" / "T.ZTW"), 2 * kTafelSatzGroesse);
}

TEST_F(TafelDateiTest, PageThatCannotBeWrittenLeavesTheFileWhole) {
  // The disk fills while a new page is appended: 500 of its 1042 bytes fit.
  const fs::path p = writePages("T.ZTW", {{100}, {200}, {999}});
  auto d = open("T.ZTW");
  d->GotoEntry(2);
  const std::uintmax_t groesse = fs::file_size(p);
  d->Tafel.TafelNr = 300;
  d->Tafel.DatumVon = 0x5A21;
  Result<void> r;
  {
    // The limit holds while grenze lives. Three records make 3126 bytes, so writing stops at 3626,
    // in the middle of the new record. After the block, files can be written normally again.
    test::SchreibGrenze grenze(groesse + 500);
    r = d->AddPage();
  }
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().text.find(std::strerror(EFBIG)), std::string::npos) << r.error().text;
  EXPECT_EQ(fs::file_size(p), groesse);  // the torn record is cut off
  EXPECT_EQ(d->SatzAnzahl, 3);
  EXPECT_EQ(d->TopEintrag, 3);
  EXPECT_EQ(pages(*d), (std::vector<std::uint16_t>{100, 200, 999}));  // no entry for the lost page
  EXPECT_EQ(d->AktEintrag, 2);
  EXPECT_EQ(d->Tafel.TafelNr, 200);  // the page shown before is shown again
  d->Close();
  EXPECT_TRUE(hinweise_.empty()) << hinweise_.front().text;

  // The file opens again with its pages, and a page added with room is kept.
  auto e = open("T.ZTW");
  ASSERT_TRUE(e->IsOpen());
  EXPECT_EQ(pages(*e), (std::vector<std::uint16_t>{100, 200, 999}));
  e->Tafel.TafelNr = 300;
  ASSERT_TRUE(e->AddPage().ok());
  e->Close();
  auto f = open("T.ZTW");
  EXPECT_EQ(pages(*f), (std::vector<std::uint16_t>{100, 200, 300, 999}));
}

TEST_F(TafelDateiTest, DeletingMoviePageDeletesItsExtensionRecords) {
  // Extension records carry the page number with 0x1000 added: 0x1000 | 300 = 4396. Deleting page
  // 300 takes both of its extensions along, while 4397 belongs to page 301 and stays, so two of
  // the five entries remain.
  writePages("T.ZTW", {{100},
                       {300, 0x81, flag::MovieSeite},
                       {0x1000 | 300, 0x82, flag::MovieSeite},
                       {0x1000 | 300, 0x83, flag::MovieSeite},
                       {0x1000 | 301, 0x81, flag::MovieSeite}});
  auto d = open("T.ZTW");
  ASSERT_TRUE(d->DeletePage(2).ok());
  EXPECT_EQ(d->TopEintrag, 2);
  EXPECT_EQ(pages(*d), (std::vector<std::uint16_t>{100, 0x1000 | 301, kTafelGeloescht, kTafelGeloescht,
                                                   kTafelGeloescht}));
}

TEST_F(TafelDateiTest, DeleteMarkedSkipsProtectedPages) {
  writePages("T.ZTW", {{100}, {101}, {102}, {103}});
  auto d = open("T.ZTW");
  // 0 stands for all pages, not for an entry, and the marks end with the last entry.
  d->Mark(0);
  EXPECT_TRUE(d->IsMarked(4));
  EXPECT_FALSE(d->IsMarked(5));
  d->Unmark(3);
  // Entry 3, page 102, was unmarked and stays; 101 and 103 go. The refusal of page 100 does not
  // stop the rest and ends up as one note with code 9.
  d->DeleteMarked();
  EXPECT_EQ(d->TopEintrag, 2);
  EXPECT_EQ(d->Index[1].TafelNr, 100);
  EXPECT_EQ(d->Index[2].TafelNr, 102);
  ASSERT_EQ(hinweise_.size(), 1u);
  EXPECT_EQ(hinweise_[0].code, 9);
}

TEST_F(TafelDateiTest, CheckNewPageAndRenumber) {
  writePages("T.ZTW", {{100}, {200, 1}, {200, 2}, {300}, {400, 0x81, flag::MovieSeite}});
  auto d = open("T.ZTW");
  // 112 is a number already taken, and also page 0. 113 refuses subpage 0 where numbered subpages
  // exist (200.1 and 200.2), and 114 the reverse, a subpage beside the single page 300.0. 111
  // refuses another subpage of the movie page 400. Page 200.3 fits in beside its group and is
  // allowed.
  struct Case {
    PageKey key;
    int code;  // 0 = allowed
  } cases[] = {
      {MakePageKey(150, 0), 0},   {MakePageKey(200, 3), 0},   {MakePageKey(200, 2), 112},
      {MakePageKey(200, 0), 113}, {MakePageKey(300, 0), 112}, {MakePageKey(300, 1), 114},
      {MakePageKey(400, 5), 111}, {MakePageKey(0, 0), 112},
  };
  for (const Case& c : cases) {
    auto r = d->CheckNewPage(c.key);
    EXPECT_EQ(r.ok() ? 0 : r.error().code, c.code) << PageNrToStr(c.key);
  }

  d->GotoEntry(4);  // page 300, alone in its group: a free slot
  // As a new page 300.1 was refused with 114. Here it is allowed, because the page itself gives up
  // 300.0 when it moves.
  EXPECT_TRUE(d->CheckRenumber(MakePageKey(300, 1)).ok());
  EXPECT_EQ(d->CheckRenumber(MakePageKey(100, 0)).error().code, 112);
  EXPECT_EQ(d->CheckRenumber(MakePageKey(200, 0)).error().code, 113);
  EXPECT_EQ(d->CheckRenumber(MakePageKey(400, 2)).error().code, 116);
  // Entry 5 is the movie page 400, which gives 116 even for the free number 500.
  d->GotoEntry(5);
  EXPECT_EQ(d->CheckRenumber(MakePageKey(500, 0)).error().code, 116);
}

TEST_F(TafelDateiTest, SetPageNrResortsAndFollows) {
  writePages("T.ZTW", {{100}, {200}, {300}});
  auto d = open("T.ZTW");
  d->GotoEntry(1);
  d->Zellen[0] = TafelZelle{'Z', 0x0700};
  // The edited cell has to be saved before the index is sorted again. Page 100 becomes 250 and
  // moves from entry 1 to entry 2, and AktEintrag must go with it.
  d->SetPageNr(MakePageKey(250, 0));
  EXPECT_EQ(pages(*d), (std::vector<std::uint16_t>{200, 250, 300}));
  EXPECT_EQ(d->AktEintrag, 2);
  EXPECT_EQ(d->Tafel.TafelNr, 250);
  EXPECT_EQ(d->Zellen[0].Zeichen, 'Z');  // saved before the move
  // The first value is true if the number is not in the index; the second is its entry, or 0 if
  // there is none.
  EXPECT_EQ(d->FindPage(250), (std::pair<bool, int>{false, 2}));
  EXPECT_EQ(d->FindPage(251), (std::pair<bool, int>{true, 0}));
}

TEST_F(TafelDateiTest, ScratchFileStartsFromTemplate) {
  writePages("T.ZTW", {{100}, {101}});
  // The template is moved out of the page folder. OpenScratch works on NoName.ZT$ in the page
  // folder, and the template must keep its two records.
  fs::rename(dir_ / "KavroPage" / "T.ZTW", dir_ / kLeerVorlage);
  TTafelDatei d;
  d.SeitenOrdner = dir_ / "KavroPage";
  ASSERT_TRUE(d.OpenScratch(dir_ / kLeerVorlage).ok());
  EXPECT_EQ(d.DateiName, "NoName.ZT$");
  EXPECT_EQ(d.DateiTitel, "NONAME");
  EXPECT_EQ(d.SatzAnzahl, 2);
  d.Close();
  EXPECT_TRUE(fs::exists(dir_ / "KavroPage" / "NoName.ID$"));
  EXPECT_EQ(fs::file_size(dir_ / kLeerVorlage), 2 * kTafelSatzGroesse);
}

TEST_F(TafelDateiTest, ALockForReplacingAFileLeavesItsIndexAsItShould) {
  writePages("T.ZTW", {{100}, {200}});
  const fs::path seiten = dir_ / "KavroPage" / "T.ZTW";
  const fs::path index = IndexNameFor(seiten);
  ASSERT_FALSE(fs::exists(index));

  // No index yet: one is made for the lock and goes with it.
  {
    auto s = SeitenSperre::Nehmen(seiten);
    ASSERT_TRUE(s.ok()) << s.error().text;
    EXPECT_TRUE(fs::exists(index));
    EXPECT_TRUE(SeitenSperre::Belegt(seiten));
    // weiter is destroyed before s and gives up the lock. The end of s, which no longer holds it,
    // must change nothing.
    SeitenSperre weiter = std::move(s.value());  // the lock moves with its object
    EXPECT_TRUE(SeitenSperre::Belegt(seiten));
    EXPECT_TRUE(weiter.IndexVerwerfen().ok());
  }
  EXPECT_FALSE(fs::exists(index));
  EXPECT_FALSE(SeitenSperre::Belegt(seiten));

  // An index written by the editor: held, refused to a second taker, and
  // emptied when its file was replaced.
  open("T.ZTW")->Close();
  ASSERT_GT(fs::file_size(index), 0u);
  {
    auto d = open("T.ZTW");
    EXPECT_TRUE(SeitenSperre::Belegt(seiten));
    auto s = SeitenSperre::Nehmen(seiten);
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().code, platform::kErrLocked);
  }
  {
    auto s = SeitenSperre::Nehmen(seiten);
    ASSERT_TRUE(s.ok()) << s.error().text;
    EXPECT_GT(fs::file_size(index), 0u);  // kept until told
    ASSERT_TRUE(s.value().IndexVerwerfen().ok());
  }
  // This index existed before the lock was taken, so it is emptied and not removed. With 0 bytes
  // it cannot fit two records, and the next Open rebuilds it.
  ASSERT_TRUE(fs::exists(index));
  EXPECT_EQ(fs::file_size(index), 0u);
  // The emptied index is rebuilt: the pages are all there.
  auto d = open("T.ZTW");
  EXPECT_EQ(pages(*d), (std::vector<std::uint16_t>{100, 200}));
}

TEST_F(TafelDateiTest, ImportSourceTakesOverTheEditorsFile) {
  writePages("T.ZTW", {{100}, {200}});
  auto editor = open("T.ZTW");
  // Opening for writing would give 109 while editor has the file. OpenImportSource is handed the
  // editor's object instead, and the result can just read. quelle is closed first, while editor is
  // still open.
  TTafelDatei quelle;
  quelle.SeitenOrdner = dir_ / "KavroPage";
  ASSERT_TRUE(quelle.OpenImportSource(*editor, "T.ZTW", true).ok());  // no second lock needed
  EXPECT_TRUE(quelle.NurLesen());
  EXPECT_EQ(quelle.SatzAnzahl, 2);
  quelle.GotoEntry(2);
  EXPECT_EQ(quelle.Tafel.TafelNr, 200);
  quelle.Close();
  editor->Close();
}

TEST_F(TafelDateiTest, SavedPageCarriesEditedCells) {
  const fs::path p = writePages("T.ZTW", {{100}});
  auto d = open("T.ZTW");
  d->ReloadPage();
  d->Zellen[0] = TafelZelle{1, 0x0100};
  d->Zellen[1] = TafelZelle{'H', 0x0100};
  // Character 194 (0xC2) with this attribute is not stored as its own value but encoded as 0x9B.
  // Close writes the edited cells without a SavePage before it.
  d->Zellen[2] = TafelZelle{194, 0x8100};
  d->Close();
  const TafelSatz r = firstRecord(p);
  EXPECT_EQ(r.Version, kVersionEditor);
  EXPECT_EQ(r.Text[0], 0x01);
  EXPECT_EQ(r.Text[1], 'H');
  EXPECT_EQ(r.Text[2], 0x9B);
  EXPECT_TRUE(hinweise_.empty());
}

}  // namespace
}  // namespace kavro::teletext
