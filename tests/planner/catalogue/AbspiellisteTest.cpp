// Today's play list over small fixture scripts and a lookup of fixed tables:
// the block rows of a day (columns 2 to 9 of each row), opening rows into
// items, the start simulation, the item playing now and the file errors.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/texts/Sprache.h"
#include "AbspielFixture.h"
#include "planner/catalogue/Abspielliste.h"

namespace kavro::planner::catalogue::test {
namespace {

// Columns 2..9 of every row, "|" between.
std::vector<std::string> Dump(const Abspielliste& l) {
  std::vector<std::string> r;
  for (const AbspielZeile& z : l.Zeilen) {
    std::string s;
    for (int c = 2; c <= 9; ++c) s += (c == 2 ? "" : "|") + z.Zellen[static_cast<std::size_t>(c)];
    r.push_back(s);
  }
  return r;
}

const std::vector<std::string> kTag = {
    ";PlaySCR",
    "#AUTO /U1",
    "900-10",
    "#PLAY",
    "!2-22:00:00:00 /ID:5",
    "1001,1002",
    "1003",
    "!3-06:00:00:00 /ID:6",
    "1004",
    "!4-05:00:00:00 /ID:9",
    "1001",
    "!3-07:00:00:00 /ID:7 /S",
    "1005",
    "!3-09:00:00:00 /ID:8 /U2",
    "1001",
    "#END",
};

TEST(Abspielliste, ADayOfBlocksBetweenTheCarriedBlockAndTheLastAutoRow) {
  Tabellen t;
  Abspielliste l;
  AbspiellisteLaden_1(l, kTag, 3, t.Nachschlag());
  ASSERT_TRUE(l.Bereit);
  EXPECT_EQ(Dump(l), (std::vector<std::string>{
                         // carried from Tuesday 22:00 with three hours: one hour today
                         "Nacht||5|Mi|00:00:00:00|01:00:00:00|01:00:00:00|",
                         "Autostart||-1|Mi|01:00:00:00|05:00:00:00|06:00:00:00|",
                         // two hours of list, cut where the next block starts
                         "Morgen||6|Mi|06:00:00:00|01:00:00:00|07:00:00:00|",
                         "Kurz| \"S\"|7|Mi|07:00:00:00|00:10:00:00|07:10:00:00|",
                         "Autostart||-1|Mi|07:10:00:00|01:50:00:00|09:00:00:00|",
                         // an entry the tables lost
                         "Gelöschter Block||8|Mi|09:00:00:00|01:00:00:00|10:00:00:00|",
                         "Autostart||-1|Mi|10:00:00:00|14:00:00:00|24:00:00:00|",
                     }));
  EXPECT_EQ(l.Zeilen[0].Farbe, 0x00FF00);
  EXPECT_EQ(l.Zeilen[1].Farbe, 0x0000FF);  // the auto rows take Autostart_1's colour
  EXPECT_EQ(l.Zeilen[3].SchriftFarbe, 0xFFFFFF);
  EXPECT_TRUE(l.Zeilen[3].Zufall);
  EXPECT_EQ(l.Zeilen[5].Farbe, 0xFFFFFF);
  EXPECT_EQ(l.Zeilen[5].SchriftFarbe, 0x0000FF);
  EXPECT_TRUE(l.Zeilen[5].Audio);
  EXPECT_EQ(l.Zeilen[5].AudioNr, 2);
  EXPECT_EQ(l.Zeilen[1].AudioNr, 1);
  EXPECT_EQ(l.Zeilen[2].Zellen[10], "1004");
  EXPECT_EQ(l.Zeilen[0].Zellen[10], "1001,1002,1003");
  EXPECT_EQ(l.AutoText, "900-10");
  ASSERT_EQ(l.AutoListe.size(), 1u);
  EXPECT_EQ(l.AutoListe[0].Dauer, 250);
}

TEST(Abspielliste, EdgeCasesOfTheDay) {
  struct Fall {
    const char* was;
    std::vector<std::string> skript;
    std::int32_t tag;
    std::vector<std::string> erwartet;
  };
  const std::vector<Fall> faelle = {
      {"a day without start lines and no auto lines: the standard picture to midnight",
       {";", "#PLAY", "#END"},
       1,
       {"Autostart||-1|Mo|00:00:00:00|24:00:00:00|24:00:00:00|"}},
      {"a repeating block carried from last week runs the whole day",
       {";", "#PLAY", "!4-23:00:00:00 /R /ID:5", "1005", "#END"},
       1,
       {"Nacht||5|Mo|00:00:00:00|24:00:00:00|24:00:00:00|"}},
      {"the second block starts before the first one's list ends: no auto row between",
       {";", "#PLAY", "!1-08:00:00:00 /ID:6", "1004", "!1-09:00:00:00 /ID:7", "1005", "#END"},
       1,
       {"Autostart||-1|Mo|00:00:00:00|08:00:00:00|08:00:00:00|",
        "Morgen||6|Mo|08:00:00:00|01:00:00:00|09:00:00:00|",
        "Kurz||7|Mo|09:00:00:00|00:10:00:00|09:10:00:00|",
        "Autostart||-1|Mo|09:10:00:00|14:50:00:00|24:00:00:00|"}},
      {"a block with channel A runs until the next block",
       {";", "#PLAY", "!1-08:00:00:00 /ID:6", "1005,A", "!1-10:00:00:00 /ID:7", "1005", "#END"},
       1,
       {"Autostart||-1|Mo|00:00:00:00|08:00:00:00|08:00:00:00|",
        "Morgen||6|Mo|08:00:00:00|02:00:00:00|10:00:00:00|",
        "Kurz||7|Mo|10:00:00:00|00:10:00:00|10:10:00:00|",
        "Autostart||-1|Mo|10:10:00:00|13:50:00:00|24:00:00:00|"}},
      // It also runs over from the same day a week ago, up to its own start.
      {"the day's last block repeating ends at midnight; the autostart block of player 2 names it",
       {";", "#PLAY", "!0-20:00:00:00 /ID:9 /R", "1005", "#END"},
       7,
       {"Autostart_2||9|So|00:00:00:00|20:00:00:00|20:00:00:00|",
        "Autostart_2||9|So|20:00:00:00|04:00:00:00|24:00:00:00|"}},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    Tabellen t;
    Abspielliste l;
    AbspiellisteLaden_1(l, f.skript, f.tag, t.Nachschlag());
    EXPECT_EQ(Dump(l), f.erwartet);
  }
}

TEST(Abspielliste, FromScriptVersion8000510EntriesAreFoundByScriptID) {
  Tabellen t;
  t.version = 8000510;
  t.scriptIDs[41] = 60;
  Abspielliste l;
  AbspiellisteLaden_1(l, {";", "#PLAY", "!1-08:00:00:00 /ID:41 /R", "1005", "!1-09:00:00:00 /ID:5", "1005"}, 1,
                      t.Nachschlag());
  ASSERT_EQ(l.Zeilen.size(), 4u);
  EXPECT_EQ(l.Zeilen[1].Name, "Morgen");
  EXPECT_EQ(l.Zeilen[1].Zellen[8], "09:00:00:00");
  EXPECT_EQ(l.Zeilen[2].Name, "Gelöschter Block");  // ID 5 is no ScriptID
}

TEST(Abspielliste, OpeningRowsIntoItems) {
  Tabellen t;
  Abspielliste l;
  AbspiellisteLaden_1(l, kTag, 3, t.Nachschlag());
  // "Morgen": two hours of list in one hour of slot.
  ASSERT_TRUE(BlockZeileUmschalten(l, 2, t.Nachschlag()));
  ASSERT_EQ(l.Zeilen.size(), 8u);
  EXPECT_TRUE(l.Zeilen[2].Minus);
  EXPECT_EQ(Dump(l)[3], "Vier||1004|Mi|06:00:00:00|02:00:00:00|08:00:00:00|Clip wird abgebrochen");
  EXPECT_FALSE(l.Zeilen[3].block);
  // Closing takes the items away again.
  ASSERT_TRUE(BlockZeileUmschalten(l, 2, t.Nachschlag()));
  EXPECT_EQ(l.Zeilen.size(), 7u);
  EXPECT_TRUE(l.Zeilen[2].Plus);
  // An item row is no block row.
  ASSERT_TRUE(BlockZeileUmschalten(l, 2, t.Nachschlag()));
  EXPECT_FALSE(BlockZeileUmschalten(l, 3, t.Nachschlag()));
}

TEST(Abspielliste, ARepeatingBlockFillsRoundAfterRoundUpToItsEnd) {
  Tabellen t;
  Abspielliste l;
  AbspiellisteLaden_1(l, {";", "#PLAY", "!1-07:00:00:00 /ID:7 /R", "1005,L1", "!1-07:25:00:00 /ID:6", "1005"}, 1,
                      t.Nachschlag());
  ASSERT_TRUE(BlockZeileUmschalten(l, 1, t.Nachschlag()));
  const auto d = Dump(l);
  ASSERT_EQ(d.size(), 7u);
  EXPECT_EQ(d[2], "Fuenf||1005|Mo|07:00:00:00|00:10:00:00|07:10:00:00|");
  EXPECT_EQ(d[3], "Fuenf||1005|Mo|07:10:00:00|00:10:00:00|07:20:00:00|");
  EXPECT_EQ(d[4], "Fuenf||1005|Mo|07:20:00:00|00:10:00:00|07:30:00:00|Clip wird abgebrochen");
  EXPECT_TRUE(l.Zeilen[5].block);
}

TEST(Abspielliste, ListsThatAddNoTimeOpenAndEnd) {
  Tabellen t;
  Abspielliste l;
  // A repeating block of logo switches only, and a block after clip end
  // behind it: neither the opening nor the start simulation may run for ever.
  AbspiellisteLaden_1(l, {";", "#AUTO", "L1", "#PLAY", "!1-07:00:00:00 /ID:7 /R", "L1,L2", "!1-08:00:00:00 /ID:6 /C",
                          "1005"},
                      1, t.Nachschlag());
  ASSERT_TRUE(l.Bereit);
  ASSERT_TRUE(BlockZeileUmschalten(l, 1, t.Nachschlag()));
  EXPECT_EQ(l.Zeilen.size(), 4u);  // nothing to show, and it ended
  ASSERT_TRUE(BlockZeileUmschalten(l, 2, t.Nachschlag()));
  EXPECT_EQ(l.Zeilen[2].Beginn, 8 * kStunde);  // the scheduled start is kept
  EXPECT_EQ(Dump(l)[3], "Fuenf||1005|Mo|08:00:00:00|00:10:00:00|08:10:00:00|");
}

TEST(Abspielliste, StartAfterClipOrBlockEndIsSimulated) {
  Tabellen t;
  struct Fall {
    const char* schalter;
    const char* beginn;
  };
  // The block at 08:00 plays 1010 (40 s) round after round; the block due at
  // 08:01 waits for the running clip (08:01:20) or, with /B, for the block
  // (it repeats, so it never ends: 08:01:20 is the end of the round that
  // passes the start).
  const Fall faelle[] = {{"/C", "08:01:20:00"}, {"/B", "08:01:20:00"}};
  for (const Fall& f : faelle) {
    Abspielliste l;
    AbspiellisteLaden_1(l,
                        {";", "#PLAY", "!1-08:00:00:00 /R /ID:6", "1010",
                         std::string("!1-08:01:00:00 /ID:7 ") + f.schalter, "1005"},
                        1, t.Nachschlag());
    ASSERT_TRUE(BlockZeileUmschalten(l, 2, t.Nachschlag()));
    EXPECT_EQ(l.Zeilen[2].Zellen[6], f.beginn) << f.schalter;
    EXPECT_EQ(l.Zeilen[3].Zellen[6], f.beginn) << f.schalter;
  }
}

TEST(Abspielliste, TheItemPlayingNowIsMarked) {
  Tabellen t;
  Abspielliste l;
  AbspiellisteLaden_1(l, {";", "#PLAY", "!0-07:00:00:00 /ID:7 /R", "1005", "!0-07:25:00:00 /ID:6", "1005"}, 7,
                      t.Nachschlag());
  ASSERT_TRUE(BlockZeileUmschalten(l, 1, t.Nachschlag()));
  // Sunday chosen, Sunday today, 07:12.
  EXPECT_EQ(AktuellMarkieren(l, 7 * kStunde + 12 * kMinute, 0), 3);
  EXPECT_TRUE(l.Zeilen[3].Aktuell);
  EXPECT_FALSE(l.Zeilen[2].Aktuell);
  EXPECT_EQ(AktuellMarkieren(l, 7 * kStunde + 2 * kMinute, 0), 2);
  EXPECT_FALSE(l.Zeilen[3].Aktuell);
  // Nothing plays at 06:00 on that day's rows.
  EXPECT_EQ(AktuellMarkieren(l, 6 * kStunde, 0), -1);
}

TEST(Abspielliste, FileNamesAndErrors) {
  EXPECT_EQ(AbspielSkriptName(0), "PlaySCR.dat");
  EXPECT_EQ(AbspielSkriptName(1), "PlaySCR_2.dat");
  EXPECT_EQ(AbspielSkriptName(9999), "PlaySCR_10000.dat");
  EXPECT_EQ(AbspielSkriptName(10000), "PlaySCR.dat");
  EXPECT_EQ(AbspielSkriptName(20065280), "PlaySCR.dat");

  texts::SprachOffsetSetzen(0);
  const auto ordner = std::filesystem::temp_directory_path() / ("kavro_abspiel_" + std::to_string(::getpid()));
  std::filesystem::create_directories(ordner);
  AbspielFehler f;
  EXPECT_FALSE(AbspielSkriptLesen(ordner / "PlayScr.dat", f));
  EXPECT_EQ(f.Text, "Abspielliste kann nicht angezeigt werden, die Datei '\"" + (ordner / "PlayScr.dat").string() +
                        "\" ist nicht vorhanden.");
  EXPECT_EQ(f.Titel, "Fehler beim Laden der Abspielliste.");
  // A folder where the file should be cannot be read.
  std::filesystem::create_directories(ordner / "PlayScr_2.dat");
  AbspielFehler g;
  EXPECT_FALSE(AbspielSkriptLesen(ordner / "PlayScr_2.dat", g));
  EXPECT_NE(g.Text.find("konnte nicht geladen werden:\n"), std::string::npos);
  {
    std::FILE* d = std::fopen((ordner / "PlayScr_3.dat").c_str(), "wb");
    ASSERT_NE(d, nullptr);
    std::fputs(";x\r\n#PLAY\r\n!1-00:00:10:00 /ID:3\r\n", d);
    std::fclose(d);
  }
  const auto zeilen = AbspielSkriptLesen(ordner / "PlayScr_3.dat", f);
  ASSERT_TRUE(zeilen);
  EXPECT_EQ(zeilen->size(), 3u);
  std::filesystem::remove_all(ordner);
}

}  // namespace
}  // namespace kavro::planner::catalogue::test
