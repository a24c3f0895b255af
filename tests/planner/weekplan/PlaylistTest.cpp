#include "planner/weekplan/Playlist.h"

#include <gtest/gtest.h>

using namespace kavro::planner::weekplan;
using kavro::devicelink::IdxEintrag;
using kavro::devicelink::RPlayStatus;

namespace {

constexpr std::int32_t kZehnUhr = 10 * 90000;

// Items: 1 a clip of 500 frames, 2 a picture (250 frames in the device
// memory list), 3 a clip of 1,000 frames, 0xFD01 a logo with picture number "7".
PlaylistDatum Katalog(std::int32_t nr) {
  switch (nr) {
    case 1: return {"Clip eins", "1", 500, false};
    case 2: return {"Bild zwei", "2", 0, true};
    case 3: return {"Clip drei", "3", 1000, false};
    case 0xFD01: return {"Senderlogo", "7", 0, true};
    default: return {"Quelle", "", 0, false};
  }
}

RPlayStatus Status(std::uint16_t item, std::uint16_t script, std::uint16_t wiederholung = 0) {
  RPlayStatus s;
  s.Status = 1;
  s.DatenID = item;
  s.Laufzeit[0] = 0x04;  // four seconds played
  s.ScriptID = script;
  s.Wiederholung = wiederholung;
  return s;
}

PlaylistEingaben Eingaben(std::vector<IdxEintrag> liste) {
  PlaylistEingaben e;
  e.iZeit = kZehnUhr;
  e.status = Status(1, 12);
  e.liste = std::move(liste);
  e.datum = Katalog;
  e.bildFrames = [](std::int32_t nr) { return nr == 2 ? 250 : 40; };
  return e;
}

// Item 2 twice (repeat count in the high word), the logo, item 3.
const std::vector<IdxEintrag> kListe = {{0x20002, 0}, {0xFD01, 0}, {3, 0}, {0, 0}, {1, 0}};

struct Zeile {
  std::int32_t nr;
  std::int32_t zeit;
  std::int32_t dauer;
  std::string name;
};

void Vergleichen(const PlaylistErgebnis& r, const std::vector<Zeile>& erwartet) {
  ASSERT_EQ(r.Zeilen.size(), erwartet.size());
  for (std::size_t i = 0; i < erwartet.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(r.Zeilen[i].BildNr, erwartet[i].nr);
    EXPECT_EQ(r.Zeilen[i].Zeit, erwartet[i].zeit);
    EXPECT_EQ(r.Zeilen[i].Dauer, erwartet[i].dauer);
    EXPECT_EQ(r.Zeilen[i].Name, erwartet[i].name);
  }
}

}  // namespace

TEST(Playlist, FollowsTheDeviceListUpToTheNextBlock) {
  struct Fall {
    const char* was;
    NaechsterBlock naechster;
    std::vector<Zeile> zeilen;
  };
  const std::int32_t start = kZehnUhr - 100;
  const std::vector<Fall> faelle = {
      {"no next block: the list ends with the autostart",
       {},
       {{1, start, 500, "Clip eins"},
        {2, start + 500, 500, "Bild zwei"},
        {7, start + 1000, 0, "LOGO: Senderlogo"},
        {3, start + 1000, 1000, "Clip drei"},
        {-2, start + 2000, 0, "Autostart"}}},
      {"a next block at its time cuts the item playing then",
       {start + 700, false, false, 14, "Nachrichten"},
       {{1, start, 500, "Clip eins"}, {2, start + 500, 200, "Bild zwei"}, {-1, start + 700, 0, "Nachrichten"}}},
      {"after the clip end: a marker at the clip end and one at the planned start",
       {start + 700, true, false, 14, "Nachrichten"},
       {{1, start, 500, "Clip eins"},
        {2, start + 500, 500, "Bild zwei"},
        {-1, start + 1000, 0, "Nachrichten"},
        {-1, start + 700, 0, "Nachrichten"}}},
      {"after the block end: the list runs past the planned start",
       {start + 700, false, true, 14, "Nachrichten"},
       {{1, start, 500, "Clip eins"},
        {2, start + 500, 500, "Bild zwei"},
        {7, start + 1000, 0, "LOGO: Senderlogo"},
        {3, start + 1000, 1000, "Clip drei"},
        {-2, start + 2000, 0, "Nachrichten"},
        {-2, start + 700, 0, "Nachrichten"}}},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    PlaylistEingaben e = Eingaben(kListe);
    e.naechster = f.naechster;
    const PlaylistErgebnis r = PlaylistBauen(e);
    Vergleichen(r, f.zeilen);
    EXPECT_EQ(r.Beginn, start);
    EXPECT_EQ(r.Zeilen.front().Startzeit, "09:59:56:00");
  }
}

TEST(Playlist, StandByShowsOneRow) {
  for (std::uint16_t script : {std::uint16_t{0}, std::uint16_t{0xFFFF}}) {
    PlaylistEingaben e = Eingaben(kListe);
    e.status = Status(0, script);
    e.status->Status = 4;
    const PlaylistErgebnis r = PlaylistBauen(e);
    Vergleichen(r, {{-1, 0, kTagesEnde, "StandBy"}});
    EXPECT_TRUE(r.Zeilen[0].StandBy);
    EXPECT_TRUE(r.StandBy);
  }
  // Stand-by while a planned block is reported is no stand-by row.
  PlaylistEingaben e = Eingaben({});
  e.status->Status = 4;
  EXPECT_FALSE(PlaylistBauen(e).StandBy);
}

TEST(Playlist, WaitingForARestartedDeviceBuildsOnPastStandBy) {
  PlaylistEingaben e = Eingaben({{3, 0}, {0, 0}});
  e.status = Status(1, 0);
  e.status->Status = 4;
  e.aufResetWarten = true;
  const PlaylistErgebnis r = PlaylistBauen(e);
  // The stand-by row, then what the device reports after all.
  ASSERT_GE(r.Zeilen.size(), 3u);
  EXPECT_TRUE(r.Zeilen[0].StandBy);
  EXPECT_EQ(r.Zeilen[1].BildNr, 1);
  EXPECT_EQ(r.Zeilen[1].Zeit, kZehnUhr - 100);
  EXPECT_EQ(r.Zeilen[2].BildNr, 3);
  EXPECT_EQ(r.Zeilen[2].Zeit, kZehnUhr - 100 + 500);
}

TEST(Playlist, UnknownDurationEndsTheListAndRunsForTheRestOfTheDay) {
  for (std::uint16_t wiederholung : {std::uint16_t{0}, std::uint16_t{1}}) {
    PlaylistEingaben e = Eingaben(kListe);
    e.status = Status(65100, 0, wiederholung);
    const PlaylistErgebnis r = PlaylistBauen(e);
    ASSERT_EQ(r.Zeilen.size(), 2u);
    EXPECT_EQ(r.Zeilen[0].Dauer, -1);
    EXPECT_EQ(r.Ende, kTagesEnde - 1);
    EXPECT_EQ(r.Zeilen[1].BildNr, -2);
    // The marker's start bounds the running row, so it is the running row until then.
    EXPECT_EQ(r.Zeilen[0].AktivLaenge, r.Zeilen[1].Zeit - r.Zeilen[0].Zeit);
  }
  // Repeated three times it lasts three times its frames.
  PlaylistEingaben e = Eingaben({});
  e.status = Status(65100, 0, 3);
  EXPECT_EQ(PlaylistBauen(e).Zeilen[0].Dauer, 120);
  // In the device list a source counts 25 frames a repeat, or ends the list.
  e = Eingaben({{(4u << 16) | 65100u, 0}, {3, 0}});
  EXPECT_EQ(PlaylistBauen(e).Zeilen[1].Dauer, 100);
  e = Eingaben({{65100u, 0}, {3, 0}});
  const PlaylistErgebnis r = PlaylistBauen(e);
  ASSERT_EQ(r.Zeilen.size(), 3u);
  EXPECT_EQ(r.Zeilen[1].Dauer, -1);
  EXPECT_EQ(r.Zeilen[1].AktivLaenge, kTagesEnde - r.Zeilen[1].Zeit);
}

TEST(Playlist, SecondListWhenTheFirstIsEmptyAndRepeatingBlockEnd) {
  PlaylistEingaben e = Eingaben({{0, 3}, {0, 2}, {0, 0}, {0, 1}});
  e.laufendWiederholt = true;
  e.laufenderName = "Schleife";
  const std::int32_t start = kZehnUhr - 100;
  Vergleichen(PlaylistBauen(e), {{1, start, 500, "Clip eins"},
                                 {3, start + 500, 1000, "Clip drei"},
                                 {2, start + 1500, 250, "Bild zwei"},
                                 {-2, start + 1750, 0, "Schleife"}});
}

// A repeating clip whose run ends on the stroke of midnight, the device
// list holding nothing after it: the row at the day's end names the next
// day's midnight block when there is one, else the block that repeats.
TEST(Playlist, AClipEndingAtTheNextBlocksStartIsFollowedByThatBlock) {
  struct Fall {
    const char* was;
    NaechsterBlock naechster;
    std::string name;
  };
  const std::vector<Fall> faelle = {
      {"the next day's block at midnight", {kTagesEnde, false, false, 21, "Mitternacht"}, "Mitternacht"},
      {"no block follows", {}, "Schleife"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    PlaylistEingaben e = Eingaben({});
    // Four seconds of the clip's 500 frames played: it ends at midnight.
    e.iZeit = kTagesEnde - 400;
    e.laufendWiederholt = true;
    e.laufenderName = "Schleife";
    e.naechster = f.naechster;
    Vergleichen(PlaylistBauen(e), {{1, kTagesEnde - 500, 500, "Clip eins"}, {-2, kTagesEnde, 0, f.name}});
  }
}

TEST(Playlist, WithoutAnAnswerThereAreNoRows) {
  PlaylistEingaben e = Eingaben(kListe);
  e.status.reset();
  EXPECT_TRUE(PlaylistBauen(e).Zeilen.empty());
}

TEST(Playlist, ElapsedTimeReadsBadDigitsAsZero) {
  RPlayStatus s;
  s.Laufzeit[0] = 0x59;
  s.Laufzeit[1] = 0x02;
  s.Laufzeit[2] = 0x01;
  bool falsch = true;
  EXPECT_EQ(LaufzeitSekunden(s, &falsch), 3600 + 120 + 59);
  EXPECT_FALSE(falsch);
  s.Laufzeit[0] = 0x5A;  // low digit 10
  s.Laufzeit[1] = 0xF2;  // high digit 15
  EXPECT_EQ(LaufzeitSekunden(s, &falsch), 3600 + 120 + 50);
  EXPECT_TRUE(falsch);
}

TEST(Playlist, NextBlockIsTheFirstNumberedLineAfterNow) {
  std::vector<kavro::common::RSendeListeAbJetzt> liste(4);
  liste[0] = {kZehnUhr - 10, 11, "!1-.. /ID:11", ""};
  liste[1] = {kZehnUhr + 10, 0, "!1-.. /C", ""};
  liste[2] = {kZehnUhr + 20, 12, "!1-.. /C /B /ID:12", ""};
  liste[3] = {kZehnUhr + 30, 13, "!1-.. /ID:13", ""};
  const NaechsterBlock n =
      NaechsterBlockSuchen(liste, kZehnUhr, [](std::int32_t nr) { return "Block " + std::to_string(nr); });
  EXPECT_EQ(n.Beginn, kZehnUhr + 20);
  EXPECT_TRUE(n.NachClipende);
  EXPECT_TRUE(n.NachBlockende);
  EXPECT_EQ(n.Name, "Block 12");
  EXPECT_EQ(NaechsterBlockSuchen(liste, kZehnUhr + 30, {}).Beginn, kTagesEnde);
}

// With no start of today left, the next day's start at midnight is the next
// block, at the day's end, with its name and its switches; a start of today
// still to come goes first, and a midnight line without a number names nothing.
TEST(Playlist, NextBlockAfterTheDaysLastStartIsTheNextDaysMidnightStart) {
  const auto name = [](std::int32_t nr) { return "Block " + std::to_string(nr); };
  const std::vector<kavro::common::RSendeListeAbJetzt> heute = {{kZehnUhr, 11, "!4-10:00:00:00 /ID:11", ""}};
  const kavro::common::RSendeListeAbJetzt mitternacht{0, 21, "!5-00:00:00:00 /R /B /ID:21", ""};
  const NaechsterBlock n = NaechsterBlockSuchen(heute, kZehnUhr, name, &mitternacht);
  EXPECT_EQ(n.Beginn, kTagesEnde);
  EXPECT_EQ(n.ScriptNr, 21);
  EXPECT_EQ(n.Name, "Block 21");
  EXPECT_TRUE(n.NachBlockende);
  EXPECT_FALSE(n.NachClipende);
  EXPECT_EQ(NaechsterBlockSuchen(heute, kZehnUhr - 1, name, &mitternacht).Name, "Block 11");
  const kavro::common::RSendeListeAbJetzt ohneNummer{0, 0, "!5-00:00:00:00", ""};
  const NaechsterBlock leer = NaechsterBlockSuchen(heute, kZehnUhr, name, &ohneNummer);
  EXPECT_EQ(leer.ScriptNr, 0);
  EXPECT_EQ(leer.Name, "");
}
