// The parts of KavroSync without a device: the command line, the line
// writers, the run folders and the marker files of a running reconciliation.
#include "SyncTestHilfen.h"

#include "apps/KavroSync/ClipSenden.h"
#include "apps/KavroSync/SchreibFehler.h"
#include "apps/KavroSync/SyncOrdner.h"
#include "apps/KavroSync/SyncParameter.h"
#include "apps/KavroSync/SyncZeilen.h"
#include "common/AbgleichMarke.h"
#include "common/DateiSperre.h"
#include "common/Records.h"
#include "platform/FileLock.h"

#include <gtest/gtest.h>

#include <optional>

namespace kavro::kavrosync {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using test::lies;
using test::TempDir;

// Puts a fixed program path in front of the elements, so that a case lists only what follows the
// program name.
SyncParameter p(std::vector<std::string> args) { return SyncParameter("/x/App/bin/KavroSync", std::move(args)); }

TEST(SyncParameterTest, NamesWithoutCaseLastWinsValuesLiteral) {
  // Two spellings of one name with different values: a lookup that minds case, or one that stops
  // at the first match, would not give 13 below.
  const SyncParameter a = p({"master=12", "Archiv=\"C:\\a b\"", "MASTER=13", "Name=Clip  mit  Blanks", "Masterabgleichen=1"});
  EXPECT_EQ(a.GetParameter("Master="), "13");
  EXPECT_EQ(a.GetParameterInt("Master="), 13);
  // Quotes inside an element are part of the value.
  EXPECT_EQ(a.GetParameter("Archiv="), "\"C:\\a b\"");
  // Each vector element is one whole argument, so the double blanks in it must come back
  // uncollapsed.
  EXPECT_EQ(a.GetParameter("Name="), "Clip  mit  Blanks");
  // A name that was not given reads as empty text and as the number 0. By the number alone it
  // cannot be told from "Slave=0".
  EXPECT_EQ(a.GetParameter("Slave="), "");
  EXPECT_EQ(a.GetParameterInt("Slave="), 0);
  // "Masterabgleichen=1" does not begin with "Master=".
  EXPECT_TRUE(a.Schalter("MasterAbgleichen="));
}

TEST(SyncParameterTest, SwitchesAreOnOnlyWithOne) {
  struct Fall {
    const char* wert;
    bool an;
  };
  // The value must be exactly "1". "11" would slip through a check of the first character only,
  // and " 1" through a number conversion that skips leading blanks.
  for (const Fall& f : {Fall{"SendClip=1", true}, Fall{"sendclip=1", true}, Fall{"SENDCLIP=1", true},
                        Fall{"SendClip=0", false}, Fall{"SendClip=yes", false}, Fall{"SendClip=", false},
                        Fall{"SendClip=11", false}, Fall{"SendClip= 1", false}}) {
    EXPECT_EQ(p({f.wert}).Schalter("SendClip="), f.an) << f.wert;
  }
}

TEST(SyncParameterTest, RunSettingsAndTheirDefaults) {
  struct Fall {
    std::vector<std::string> args;
    std::int32_t master, slave, indexMaster, indexSlave;
  };
  // The two kinds of number fall back differently: master and slave to 0, the indexes to -1. An
  // index of 0 ends as -1 too, just like "abc" or a missing one, while -2 comes through unchanged.
  for (const Fall& f : {Fall{{}, 0, 0, -1, -1}, Fall{{"Master=4711", "Slave=7", "IndexMaster=3", "IndexSlave=2"}, 4711, 7, 3, 2},
                        Fall{{"Master=x", "Slave=", "IndexMaster=0", "IndexSlave=abc"}, 0, 0, -1, -1},
                        Fall{{"IndexMaster=-2"}, 0, 0, -2, -1}}) {
    const LaufEinstellungen e = LaufEinstellungenLesen(p(f.args));
    EXPECT_EQ(e.iMaster, f.master);
    EXPECT_EQ(e.iSlave, f.slave);
    EXPECT_EQ(e.IndexMaster, f.indexMaster);
    EXPECT_EQ(e.IndexSlave, f.indexSlave);
  }
  const LaufEinstellungen e = LaufEinstellungenLesen(
      p({"Protokoll=1", "Fenster=1", "Schliessen=1", "Slaveabgleichen=1", "Masterabgleichpruefen=1", "Meldungen=0",
         "AllesAbgleichen=1", "GeraetespeicherAusArchiv=1", "VerbindungErzwingen=1", "PlaySCRDat1=a b.dat",
         "ProtokollPfad=/p q", "Archiv=.\\Archiv"}));
  // The switches are checked in one expression, so a failure says that one of them is off but not
  // which.
  EXPECT_TRUE(e.bProtokoll && e.bFenster && e.bSchliessen && e.bSlaveAbgleichen && e.bMasterAbgleichPruefen);
  EXPECT_TRUE(e.bAllesAbgleichen && e.bGeraetespeicherAusArchiv && e.bVerbindungErzwingen);
  // bMeldungen is off by its "0", the other two because they were not given.
  // "Masterabgleichpruefen=1" above shares its beginning with their names and must not turn them
  // on.
  EXPECT_FALSE(e.bMeldungen || e.bMasterAbgleichen || e.bMasterAbgleichAnzahlAnzeigen);
  EXPECT_EQ(e.PlaySCRDat1, "a b.dat");
  EXPECT_EQ(e.ProtokollPfad, "/p q");
  EXPECT_EQ(e.Archiv, ".\\Archiv");
}

TEST(SyncParameterTest, ClipSendParameters) {
  struct Fall {
    std::vector<std::string> args;
    std::int32_t index, clip, sub;
  };
  // Unlike the run settings, an index of 0 is kept here. SubNr falls back to 0, the other two to
  // -1, and negative numbers pass. 99999999999 is past the largest 32-bit value (2147483647) and
  // gives the default, not a truncated number.
  for (const Fall& f : {Fall{{}, -1, -1, 0}, Fall{{"IndexIni=0", "ClipNr=17", "SubNr=8193"}, 0, 17, 8193},
                        Fall{{"IndexIni=abc", "ClipNr=abc", "SubNr=abc"}, -1, -1, 0},
                        Fall{{"IndexIni=", "ClipNr=-3", "SubNr=-1"}, -1, -3, -1},
                        Fall{{"ClipNr=99999999999"}, -1, -1, 0}}) {
    const ClipSendeParameter c = ClipSendeParameterLesen(p(f.args));
    EXPECT_EQ(c.IndexIni, f.index);
    EXPECT_EQ(c.ClipNr, f.clip);
    EXPECT_EQ(c.SubNr, f.sub);
  }
}

TEST(ClipNameTest, CutByCharactersAt35) {
  // 35 characters is the longest name left alone. With 36 the first 34 stay and "~" takes the last
  // place, so a cut name is again 35 long.
  const std::string n35(35, 'a');
  EXPECT_EQ(ClipName(n35), n35);
  EXPECT_EQ(ClipName(n35 + "b"), std::string(34, 'a') + "~");
  EXPECT_EQ(ClipName(""), "");
  // Umlauts count as one character each.
  std::string umlaute;
  // Each umlaut is two bytes in UTF-8, so this name has 70 bytes but 35 characters. A limit
  // counted in bytes would cut it, perhaps in the middle of a character.
  for (int i = 0; i < 35; ++i) umlaute += "\xC3\xA4";
  EXPECT_EQ(ClipName(umlaute), umlaute);
  std::string erwartet;
  for (int i = 0; i < 34; ++i) erwartet += "\xC3\xA4";
  EXPECT_EQ(ClipName(umlaute + "x"), erwartet + "~");
}

TEST(ClipNameTest, FailureTextCarriesTheCodeInDecimalAndHex) {
  EXPECT_EQ(SendeFehlerText("/a b/c.ts", "Error: 5", 255),
            "Fehler beim Senden von \"/a b/c.ts\" Error: 5 ErrorCode=255 (0xFF)");
  // An empty message keeps the blanks on both sides of it, hence the two before "ErrorCode". The
  // hex form is upper case and filled up to two digits: 10 gives 0x0A.
  EXPECT_EQ(SendeFehlerText("x", "", 10), "Fehler beim Senden von \"x\"  ErrorCode=10 (0x0A)");
}

class SyncZeilenTest : public ::testing::Test {
 protected:
  // The state is shared by the whole process and its customer number goes into each line.
  // Resetting it before and after keeps a number set by one test out of the others.
  void SetUp() override { common::Zustand().reset(); }
  void TearDown() override { common::Zustand().reset(); }
  // The clock is passed in and stands still, which lets the tests compare whole lines with their
  // time stamp. The time is given as local time, so the machine's time zone does not matter.
  SyncZeilen zeilen{"1.0.9.7", [] { return local_days{2026y / 12 / 14} + 5h + 6min + 7s; }};
  TempDir tmp;
};

TEST_F(SyncZeilenTest, LineFormatAndAppending) {
  // The customer number is looked up at each write, not when the writer is made: the same writer
  // puts 4711 in the first line and 0 in the second.
  common::Zustand().oKavro.KundenNr = 4711;
  const fs::path datei = tmp / "Ergebnis.txt";
  // A text of several lines is one entry: the stamp stands only before its first line, and one CR
  // LF closes it.
  zeilen.ZeileInDateiSchreiben("ClipSend:OK\r\nSize=10\r\nFrames=25", datei);
  common::Zustand().oKavro.KundenNr = 0;
  zeilen.ZeileInDateiSchreiben("zweite", datei);
  EXPECT_EQ(lies(datei),
            "14.12.2026 05:06:07 4711 Version: 1.0.9.7 ClipSend:OK\r\nSize=10\r\nFrames=25\r\n"
            "14.12.2026 05:06:07 0 Version: 1.0.9.7 zweite\r\n");
}

TEST_F(SyncZeilenTest, Windows1252AndCharactersItLacks) {
  const fs::path datei = tmp / "p.txt";
  // Input is UTF-8, output one byte per character: C3 B6 becomes F6 and the euro sign 80. The last
  // two characters have no place in Windows-1252 and appear as their code points. The literal is
  // split before "e" because e is a hex digit and would otherwise be read as part of the escape.
  zeilen.ZeileInDateiSchreiben("Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC \xC5\x82 \xE2\x9C\x93", datei);
  EXPECT_EQ(lies(datei), "14.12.2026 05:06:07 0 Version: 1.0.9.7 Gr\xF6\xDF" "e \x80 <U+0142> <U+2713>\r\n");
}

// A text with a bare line break (as device messages carry them) still ends
// every physical line of the file with CR LF.
TEST_F(SyncZeilenTest, EveryLineBreakIsCrLf) {
  // A lone CR, a lone LF and a CR LF pair each count as one break. "\r\n\n" is therefore two
  // breaks, not three, and a text already in CR LF comes back unchanged.
  const std::vector<std::pair<std::string, std::string>> faelle = {
      {"Fehler:Error: 1046\n(GetIdx0)", "Fehler:Error: 1046\r\n(GetIdx0)"},
      {"a\r\nb", "a\r\nb"},
      {"a\rb", "a\r\nb"},
      {"a\n\nb", "a\r\n\r\nb"},
      {"a\r\n\nb\n", "a\r\n\r\nb\r\n"},
      {"ohne", "ohne"},
  };
  for (const auto& [ein, aus] : faelle) EXPECT_EQ(CrLfZeilen(ein), aus) << ein;
  const fs::path datei = tmp / "p.txt";
  zeilen.ZeileInDateiSchreiben("Verbindung:\nError", datei);
  EXPECT_EQ(lies(datei), "14.12.2026 05:06:07 0 Version: 1.0.9.7 Verbindung:\r\nError\r\n");
}

TEST_F(SyncZeilenTest, AFileThatCannotBeWrittenLosesTheLineQuietly) {
  // The folder above the file does not exist. The call must neither throw nor create it.
  zeilen.ZeileInDateiSchreiben("x", tmp / "fehlt" / "p.txt");
  EXPECT_FALSE(fs::exists(tmp / "fehlt"));
}

TEST_F(SyncZeilenTest, ProtocolFilesFollowTheNumbersAndTheSwitch) {
  struct Fall {
    std::int32_t master, slave;
    bool protokoll;
    bool masterDatei, slaveDatei;
  };
  // A number of 0 means there is no file for that side; with the switch off neither file is
  // written, whatever the numbers.
  for (const Fall& f : {Fall{4711, 0, true, true, false}, Fall{0, 7, true, false, true}, Fall{4711, 7, true, true, true},
                        Fall{4711, 7, false, false, false}, Fall{0, 0, true, false, false}}) {
    // A new folder for each case, since the checks ask whether files exist and would find those of
    // the case before.
    TempDir ordner;
    std::vector<std::string> memo;
    // The callback refers to this round's memo, so it is set anew before the round writes its
    // first line.
    zeilen.MemoSetzen([&](const std::string& z) { memo.push_back(z); });
    zeilen.Einstellen(ordner.path(), f.master, f.slave, f.protokoll);
    zeilen.TextSchreibenCaption("Lauf");
    zeilen.TextSchreibenProtokoll("nur Protokoll");
    // The caption text reaches both the memo and the files, the protocol text the files alone: one
    // memo line here, but two lines in the master file below.
    EXPECT_EQ(memo, std::vector<std::string>{"Lauf"});
    EXPECT_EQ(fs::exists(ordner / "MasterAbgleich4711.txt"), f.masterDatei);
    EXPECT_EQ(fs::exists(ordner / ("SlaveAbgleich" + std::to_string(f.slave) + ".txt")), f.slaveDatei);
    if (f.masterDatei) {
      EXPECT_EQ(test::zeilen(lies(ordner / "MasterAbgleich4711.txt")).size(), 2u);
    }
    // The duration line of a slave run goes to the files whatever the switch says.
    zeilen.ProtokollSchreiben("Dauer");
    // In the case 4711/7 with the switch off this call is what creates the slave file. With slave
    // 0 there is still none.
    EXPECT_EQ(fs::exists(ordner / ("SlaveAbgleich" + std::to_string(f.slave) + ".txt")), f.slave != 0);
  }
}

TEST(SyncOrdnerTest, InstallationFolderIsTheParentOfApp) {
  // Both spellings must give the path with its closing slash: fs::path compares element by
  // element, and "/opt/kavro" is not equal to "/opt/kavro/".
  EXPECT_EQ(InstallationsOrdner("/opt/kavro/App"), fs::path("/opt/kavro/"));
  EXPECT_EQ(InstallationsOrdner("/opt/kavro/App/"), fs::path("/opt/kavro/"));
  EXPECT_EQ(LaufordnerName(local_days{2026y / 3 / 4} + 5h + 6min + 7s), "20260304 050607");
}

TEST(SyncOrdnerTest, OnlyRunFoldersOlderThanAWeekGo) {
  TempDir tmp;
  const year_month_day heute{2026y / 12 / 14};
  struct Fall {
    std::string name;
    bool bleibt;
  };
  // Only the day in the name counts against heute, not the time after it: with 14 December as
  // today, 7 December is the oldest that stays. The first eight characters must be digits that
  // form a real date, otherwise the folder is left alone.
  const std::vector<Fall> faelle = {
      {"20261206 235959", false},  // eight days back
      {"20261207 000000", true},   // seven days back
      {"20261214 101010", true},   // today
      {"20250101", false},         // the name is only the date
      {"20261130x", false},        // anything may follow the date
      {"2026120", true},           // seven digits
      {"abcdefgh", true},          // no digits
      {"20261332 000000", true},   // no date
      {"Log.txt", true},
  };
  for (const Fall& f : faelle) {
    // Each folder gets a file, so deleting it has to work on folders that are not empty.
    test::schreibe(tmp / f.name / "inhalt.txt", "x");
  }
  // Plain files are judged by the same date rule and are removed too, as the check below expects.
  test::schreibe(tmp / "20200101.txt", "eine Datei");
  // A link to a folder outside goes as a link; its target stays.
  TempDir draussen;
  test::schreibe(draussen / "bleibt.txt", "x");
  fs::create_directory_symlink(draussen.path(), tmp / "20200102 link");

  AlteLaufordnerLoeschen(tmp.path(), heute);
  for (const Fall& f : faelle) EXPECT_EQ(fs::exists(tmp / f.name), f.bleibt) << f.name;
  EXPECT_FALSE(fs::exists(tmp / "20200101.txt"));
  // symlink_status looks at the link itself. A plain exists follows it and would also report false
  // for a link that stayed but lost its target.
  EXPECT_FALSE(fs::exists(fs::symlink_status(tmp / "20200102 link")));
  EXPECT_TRUE(fs::exists(draussen / "bleibt.txt"));
}

// A folder the run cannot write is named with the reason; one that is not
// there by the folder above it that refuses it (a file here; a read-only
// folder in the whole-program tests), else as missing.
TEST(SyncOrdnerTest, AFolderThatCannotBeWrittenSaysWhy) {
  TempDir tmp;
  test::schreibe(tmp / "datei.txt", "x");
  fs::create_directories(tmp / "da");
  // No value means the folder can be written. The missing folder gives the bare reason, while a
  // file in the way is named in front of it.
  const struct {
    fs::path ordner;
    std::optional<std::string> grund;
  } faelle[] = {
      {tmp / "da", std::nullopt},
      {tmp / "fehlt" / "tiefer", "No such file or directory"},
      {tmp / "datei.txt" / "lauf", (tmp / "datei.txt").string() + ": Not a directory"},
  };
  for (const auto& f : faelle) EXPECT_EQ(OrdnerNichtBeschreibbar(f.ordner), f.grund) << f.ordner;
}

class AbgleichMarkeTest : public ::testing::Test {
 protected:
  // The held locks belong to the process, not to the fixture. Lifting them here also covers a test
  // that an ASSERT ended before it let go of its marker.
  void TearDown() override { common::DateiSperrenAlleAufheben(); }
  TempDir tmp;
};

TEST_F(AbgleichMarkeTest, MissingOrLeftBehindIsFreeAndGone) {
  const fs::path marke = tmp / "Masterabgleich4711";
  // Frei is the answer in both cases: no file at all, and a file that nobody locks. It is the
  // lock, not the file's existence, that marks a running reconciliation.
  EXPECT_EQ(common::AbgleichMarkeFreimachen(marke), common::MarkeZustand::Frei);
  test::schreibe(marke, "");  // left behind by a run that crashed
  EXPECT_EQ(common::AbgleichMarkeFreimachen(marke), common::MarkeZustand::Frei);
  EXPECT_FALSE(fs::exists(marke));
}

TEST_F(AbgleichMarkeTest, HeldByAnotherHolderStays) {
  const fs::path marke = tmp / "Slaveabgleich7";
  test::schreibe(marke, "");
  // An open-file lock of its own: to the marker check it is another holder.
  auto fremd = platform::FileLock::tryLock(marke, platform::FileLock::Mode::Exclusive);
  ASSERT_TRUE(fremd);
  EXPECT_EQ(common::AbgleichMarkeFreimachen(marke), common::MarkeZustand::Gesperrt);
  EXPECT_FALSE(common::AbgleichMarkeHalten(marke));
  // Letting go of a marker that was never obtained must not delete the holder's file.
  common::AbgleichMarkeLoesen(marke);
  EXPECT_TRUE(fs::exists(marke));
  // Once the lock is gone the file that remains is just a leftover, and the next check clears it.
  fremd->release();
  EXPECT_EQ(common::AbgleichMarkeFreimachen(marke), common::MarkeZustand::Frei);
}

TEST_F(AbgleichMarkeTest, HeldHereUntilLetGo) {
  const fs::path marke = tmp / "Masterabgleich1";
  ASSERT_TRUE(common::AbgleichMarkeHalten(marke));
  EXPECT_TRUE(fs::exists(marke));
  // The process's own hold counts as locked as well: asking to clear the marker does not take it
  // away from the run that holds it.
  EXPECT_EQ(common::AbgleichMarkeFreimachen(marke), common::MarkeZustand::Gesperrt);
  EXPECT_FALSE(platform::FileLock::tryLock(marke, platform::FileLock::Mode::Exclusive));
  // Letting go removes the file and ends the lock, so nothing is left for a later check to clear.
  common::AbgleichMarkeLoesen(marke);
  EXPECT_FALSE(fs::exists(marke));
  EXPECT_FALSE(common::DateiGesperrt(marke));
}

}  // namespace
}  // namespace kavro::kavrosync
