/*
 * Checks the conversions between time texts, frames, seconds and dates, and the lookups in the
 * device memory list. Most functions depend on their arguments alone; the start switches, the
 * device time and the lookups read the global state, so the fixture clears it before and after
 * each test. Unless a rate is given, a second has 25 frames, a minute 1500 and an hour 90000.
 */
#include <gtest/gtest.h>

#include "TestOrdner.h"
#include "common/Records.h"
#include "common/Zeitfunktionen.h"
#include "common/Inhaltsnummer.h"

namespace kavro::common {
namespace {

class Zeitfunktionen : public ::testing::Test {
 protected:
  void SetUp() override { Zustand().reset(); }
  void TearDown() override { Zustand().reset(); }
};

TEST_F(Zeitfunktionen, ZeitInFramesTabelle) {
  struct Fall {
    const char* text;
    std::int32_t frames;
  };
  const Fall faelle[] = {
      {"10:30:00:12", 945012}, {"1:2:3", 93075},       {"29:75:99:05", 1793980}, {"", 0},
      {"24:60:60:24", 24 * 90000 + 60 * 1500 + 60 * 25 + 24},     {"25:00:00:00", 15 * 90000},
      {"00:00:00:xx", 0},      {"1a:2b:3c:4d", 93079}, {"01:00:00:00:99", 90000},
  };
  for (const Fall& f : faelle) {
    // Values beyond 24 hours or 60 minutes or seconds keep their last digit under a smaller tens
    // digit: 29:75:99:05 counts as 19:55:59:05, which is 1710000 + 82500 + 1475 + 5 = 1793980.
    // Letters are skipped, so 4d is 4, and a fifth part is ignored.
    const auto r = ZeitInFrames(f.text);
    ASSERT_TRUE(r.ok()) << f.text;
    EXPECT_EQ(r.value(), f.frames) << f.text;
  }
  // An empty hours, minutes or seconds part is an error value.
  for (const char* schlecht : {"12", "1:2", ":2:3", "1::3:4", "abc"}) {
    const auto r = ZeitInFrames(schlecht);
    EXPECT_FALSE(r.ok()) << schlecht;
    if (!r.ok()) {
      // The error text has to quote the rejected input.
      EXPECT_NE(r.error().text.find(schlecht), std::string::npos);
    }
  }
}

TEST_F(Zeitfunktionen, FramesUndSekundenInZeit) {
  // Code 8192 is 24 a second: 1500 frames are 62 seconds and 12 frames.
  EXPECT_EQ(FramesInZeit(1500, 8192), "00:01:02:12");
  EXPECT_EQ(FramesInZeit(945012, 25), "10:30:00:12");
  EXPECT_EQ(FramesInZeitMitTag(90000, 25), "01:00:00:00");
  // 2250000 frames are 25 hours, shown as one day and one hour; below a day the prefix is dropped.
  EXPECT_EQ(FramesInZeitMitTag(2250000, 25), "1T.01:00:00:00");
  EXPECT_EQ(FramesInZeitFormat(37, 25, "ff"), "12");
  EXPECT_EQ(FramesInZeitFormat(90000 + 1500, 25, "hh:nn"), "01:01");
  // The flag lets the hours run past 24; without it whole days are cut off, so 26 hours show as 2.
  EXPECT_EQ(SekundenInZeit(93600, true), "26:00:00");
  EXPECT_EQ(SekundenInZeit(93600, false), "02:00:00");
  EXPECT_EQ(SekundenInZeitMitTag(93600), "1T.02:00:00");
  EXPECT_EQ(SekundenInZeitFormatMitTag(90000, "hh:nn:ss"), "1T.01:00:00");
  EXPECT_EQ(SekundenInZeit(-5), "00:00:00");
  EXPECT_EQ(SekundenInZeitFormat(-5, "hh:mm"), "00:00");
  EXPECT_EQ(SekundenInZeitMitTag(-1), "00:00:00:00");
}

// A count shows at its rate's exact fraction: a 5-minute mp3 of 12,500
// 24-ms frames is five minutes, as the block's length and end say, and the
// frames left over are counted at the item's own rate.
TEST_F(Zeitfunktionen, FramesInZeitZaehltMitDerGenauenRate) {
  struct Fall {
    std::int64_t frames, rate;
    const char* text;
  };
  const Fall faelle[] = {
      {12500, RateAudioFrames, "00:05:00:00"},  // 300 s of 24-ms frames
      {12501, RateAudioFrames, "00:05:00:01"},
      {12499, RateAudioFrames, "00:04:59:41"},  // 299.976 s: 41 frames past 299 s
      {125, RateAudioFrames, "00:00:03:00"},
      {30000, 3 * 8192, "00:16:41:00"},         // 30000 pictures at 29.97 are 1001 s
      {29970, 3 * 8192, "00:16:39:30"},         // 999 s are 29940.06 pictures
      {24000, 5 * 8192, "00:16:41:00"},         // 23.976
      {60000, 7 * 8192, "00:16:41:00"},         // 59.94
      {1000, 4 * 8192, "00:00:20:00"},          // 50 a second
  };
  // Left-over frames are rounded to whole ones: 29970 pictures less the 29940.06 of 999 seconds
  // leave 29.94, shown as 30.
  for (const Fall& f : faelle) EXPECT_EQ(FramesInZeit(f.frames, f.rate), f.text) << f.frames << " at " << f.rate;
  EXPECT_EQ(FramesInZeitMitTag(12500, RateAudioFrames), "00:05:00:00");
  EXPECT_EQ(FramesInZeitFormat(12500, RateAudioFrames, "hh:mm:ss"), "00:05:00");
}

TEST_F(Zeitfunktionen, SekundenMinutenRecords) {
  EXPECT_EQ(ZeitInSekunden("01:02:03"), 3723);
  EXPECT_EQ(ZeitInSekunden("1:2"), 3720);
  // Here a value out of range gives 0, unlike ZeitInFrames, which adjusts it.
  EXPECT_EQ(ZeitInSekunden("25:00:00"), 0);
  EXPECT_EQ(ZeitInSekunden("abc"), 0);
  EXPECT_EQ(MinutenInZeit(61), "01:01");
  EXPECT_EQ(MinutenInZeit(24 * 60), "");
  const ZeitRecord r = FramesInZeitRecord(945012, 25);
  EXPECT_EQ(r.Stunden, 10);
  EXPECT_EQ(r.Minuten, 30);
  EXPECT_EQ(r.Sekunden, 0);
  ZeitRecord z{1, 2, 3, 4, 0};
  // The sum is returned and also written into the record's Gesamt: 90000 + 3000 + 75 + 4.
  ASSERT_EQ(ZeitRecordInFrames(z).value(), 93079);
  EXPECT_EQ(z.Gesamt, 93079);
}

TEST_F(Zeitfunktionen, DatumUndZahlen) {
  // Turns day-month-year into year-month-day. Seven digits mean a one-digit day, the sign is
  // dropped, and a number too short to be a date gives 0.
  EXPECT_EQ(DatumZahlDrehen(31122015), 20151231);
  EXPECT_EQ(DatumZahlDrehen(1122015), 20151201);
  EXPECT_EQ(DatumZahlDrehen(-31122015), 20151231);
  EXPECT_EQ(DatumZahlDrehen(123), 0);
  using namespace std::chrono;
  EXPECT_EQ(DatumZahlInDatum(20151231), (year_month_day{year{2015}, month{12}, day{31}}));
  // Month 13 does not exist, so the fixed date 30 December 1899 is returned.
  EXPECT_EQ(DatumZahlInDatum(20151331), (year_month_day{year{1899}, month{12}, day{30}}));
  EXPECT_EQ(BCDInInt(0x59), 59);
  EXPECT_TRUE(IstZahl("-12"));
  EXPECT_FALSE(IstZahl("12a"));
  EXPECT_FALSE(IstZahl(""));
  EXPECT_EQ(DateiNameOhneEndung("/a/b/Daten.xml"), "Daten");
  EXPECT_EQ(DateiNameOhneEndung("C:\\x\\y.tar.gz"), "y.tar");
  // Rounds towards minus infinity, where C++ division would cut -7 / 5 to -1.
  EXPECT_EQ(AbgerundetTeilen(-7, 5), -2);
  EXPECT_EQ(AbgerundetTeilen(7, 5), 1);
  EXPECT_EQ(AbgerundetTeilen(-10, 5), -2);
  const DatumZeit t{local_days{year{2026} / 12 / 13} + hours{7} + minutes{8} + seconds{9}};
  EXPECT_EQ(FormatDateTimeAlsZahl("yyyymmdd", t), 20261213);
  EXPECT_EQ(FormatDateTime("yyyymmdd hhnnss", t), "20261213 070809");
  // The colon makes the formatted text no number, which yields 0.
  EXPECT_EQ(FormatDateTimeAlsZahl("hh:nn", t), 0);
  EXPECT_EQ(DatumZeitInFrames(t), 7 * 90000 + 8 * 1500 + 9 * 25);
  Zustand().GeraeteZeit = t;
  // The seconds of the device time are dropped: 7:08:09 counts as 7:08.
  EXPECT_EQ(GeraeteMinuteInFrames(), 7 * 90000 + 8 * 1500);
  Zustand().oKavro.ErstverbindungHergestellt = true;
  EXPECT_EQ(WochentagHeute(), 7);  // 13 Dec 2026 is a Sunday
}

// Two sets of switches exist, and "/C" changes its meaning between them: clip end in one,
// immediate start in the other. Type 12 changes over at firmware 159, type 14 at 427. Device codes
// 225 and 229 stay with "/C", "/N", "/A" even at 500, but offline 229 uses the other set.
TEST_F(Zeitfunktionen, BlockStartSchalter) {
  KavroGeraet& g = Zustand().oKavro;
  struct Fall {
    std::int32_t art, firmware, devCode;
    bool offline;
    const char *sofort, *clipende, *blockende;
  };
  const Fall faelle[] = {
      {12, 159, 193, false, "/N", "/C", "/B"}, {12, 158, 193, false, "/C", "/N", "/A"},
      {14, 427, 205, false, "/N", "/C", "/B"}, {14, 426, 205, false, "/C", "/N", "/A"},
      {14, 500, 225, false, "/C", "/N", "/A"}, {14, 500, 229, false, "/C", "/N", "/A"},
      {14, 0, 229, true, "/N", "/C", "/B"},
  };
  for (const Fall& f : faelle) {
    g.ControlerArt = f.art;
    g.Firmware = f.firmware;
    g.DevCode = f.devCode;
    g.Offline = f.offline;
    EXPECT_EQ(BlockStartInString(TBlockStart::Sofort), f.sofort);
    EXPECT_EQ(BlockStartInString(TBlockStart::Clipende), f.clipende);
    EXPECT_EQ(BlockStartInString(TBlockStart::Blockende), f.blockende);
  }
}

TEST_F(Zeitfunktionen, GeraetespeicherNachBildNr) {
  test::LogFang fang;
  std::vector<std::string>& log = fang.zeilen;
  // With an empty list the answer is 25, and one log line names the number asked for.
  EXPECT_EQ(FramesAusBildNR(5), 25);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], "FramesAusBildNR: Device memory is empty. Bild_Nr: 5");
  DatenArray a;
  a.BildNr = 5;
  a.Nr = 5;
  a.Frames = 0;
  DatenArray b;
  b.BildNr = 65030;
  b.Frames = 25;
  b.Name = "S";
  Zustand().Geraetespeicher = {a, b};
  // Number 0 gives 1 frame, while a number that is not listed gives 25.
  EXPECT_EQ(FramesAusBildNR(0), 1);
  EXPECT_EQ(FramesAusBildNR(5), 1);  // a listed 0 counts as 1
  EXPECT_EQ(FramesAusBildNR(6), 25);
  EXPECT_EQ(IndexAusBildNr(65030), 1);
  // Number 0 is never looked up as an entry; -1 means not found, and valid indexes start at 0.
  EXPECT_EQ(IndexAusBildNr(0), -1);
  EXPECT_EQ(DatenAusBildNr(65030).Name, "S");
  EXPECT_EQ(DatenAusBildNr(7).FrameRateCode, 25);
  EXPECT_EQ(DatenAusBildNr(0).BildNr, 0);
  struct Fall {
    std::int32_t bildNr, frames, schritt, ergebnis;
  };
  const Fall faelle[] = {{0, 37, 25, 25}, {0, 38, 25, 50}, {0, 5, 25, 25}, {65030, 5, 0, 0},
                         {0, 7, 0, 7},    {65030, 40, 1, 50}};
  for (const Fall& f : faelle) {
    std::int32_t frames = f.frames;
    // Rounds in place to the nearest multiple of the step, at least one step: 37 becomes 25, 38
    // becomes 50, 5 becomes 25. Step 0 leaves 7 alone. Item 65030 is rounded to multiples of 25
    // whether the step is 0 or 1, and may drop to 0: 5 becomes 0, 40 becomes 50.
    FramesRunden(f.bildNr, frames, f.schritt);
    EXPECT_EQ(frames, f.ergebnis) << f.bildNr << " " << f.frames;
  }
}

}  // namespace
}  // namespace kavro::common
