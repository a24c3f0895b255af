// The time and frame entry controls' logic: reading, showing, normalising
// typed texts and stepping each part at both ends of its range.
#include <gtest/gtest.h>

#include "planner/catalogue/ZeitEingabeWerte.h"

namespace kavro::planner::catalogue {
namespace {

// Shows the split into parts at 25 frames a second and the wrap at the day's end: 2159999 is the
// last frame of the day, 2160000 starts again at zero, and 2160024 leaves 24 frames.
TEST(FramesEingabeWerteTest, ZeigtFrames) {
  const struct {
    std::int64_t frames;
    const char* text;
  } faelle[] = {
      {0, "00:00:00:00"},
      {24, "00:00:00:24"},
      {25, "00:00:01:00"},
      {93075 + 7, "01:02:03:07"},
      {2159999, "23:59:59:24"},
      {2160000, "00:00:00:00"},  // hours wrap at 24
      {2160024, "00:00:00:24"},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.frames);
    FramesEingabeWerte w;
    w.FramesSetzen(f.frames);
    EXPECT_EQ(w.Text(), f.text);
  }
}

// Blanks count as zeros, so "1 :2 :3 :4 " reads as 10:20:30:40, and the 40 frames become one
// second and 15 frames. The minutes follow two rules: 60 moves on to the next hour, while 75 is
// turned into 55.
TEST(FramesEingabeWerteTest, GetippterTextWirdNormalisiert) {
  const struct {
    const char* getippt;
    const char* gezeigt;
    std::int32_t frames;
  } faelle[] = {
      {"  :  :  :  ", "00:00:00:00", 0},  // empty entry
      {"00:75:00:00", "00:55:00:00", 55 * 1500},
      {"00:00:00:30", "00:00:01:05", 30},  // frames carry into the seconds
      {"00:00:00:99", "00:00:03:24", 99},
      {"00:60:00:00", "01:00:00:00", 60 * 1500},
      {"37:00:00:00", "17:00:00:00", 17 * 90000},  // hours above 24 are repaired
      {"1 :2 :3 :4 ", "10:20:31:15", 10 * 90000 + 20 * 1500 + 30 * 25 + 40},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.getippt);
    FramesEingabeWerte w;
    w.TextGeaendert(f.getippt);
    EXPECT_EQ(w.Text(), f.gezeigt);
    // The static reader gets the raw typed text, not the normalised one, and must still arrive at
    // the value shown. For 00:00:00:99 that is 3 * 25 + 24 = 99.
    EXPECT_EQ(FramesEingabeWerte::FramesHolen(f.getippt), f.frames);
  }
}

// A step changes the whole time by the worth of its part and wraps at 24 hours. One second down
// from zero is 2160000 - 25 = 2159975 frames, shown as 23:59:59:00; one hour down from 00:10 gives
// 23:10.
TEST(FramesEingabeWerteTest, PfeileSchrittenIhrenTeil) {
  const struct {
    const char* vorher;
    ZeitTeil teil;
    int richtung;
    const char* nachher;
    int start;
  } faelle[] = {
      {"00:00:59:24", ZeitTeil::Frames, +1, "00:01:00:00", 9},
      {"00:00:00:00", ZeitTeil::Frames, -1, "23:59:59:24", 9},
      {"00:00:00:00", ZeitTeil::Sekunden, -1, "23:59:59:00", 6},
      {"00:00:59:00", ZeitTeil::Sekunden, +1, "00:01:00:00", 6},
      {"00:59:00:00", ZeitTeil::Minuten, +1, "01:00:00:00", 3},
      {"00:00:00:00", ZeitTeil::Minuten, -1, "23:59:00:00", 3},
      {"23:00:00:00", ZeitTeil::Stunden, +1, "00:00:00:00", 0},
      {"00:10:00:00", ZeitTeil::Stunden, -1, "23:10:00:00", 0},
      {"05:06:07:08", ZeitTeil::Frames, +1, "05:06:07:09", 9},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(testing::Message() << f.vorher << " part " << static_cast<int>(f.teil) << " " << f.richtung);
    FramesEingabeWerte w;
    // Schritt starts from the text handed to it, not from values set earlier, and returns where
    // the stepped part begins so the control can select it. It has to run before Text is read,
    // since it also stores the new time.
    EXPECT_EQ(w.Schritt(f.vorher, f.teil, f.richtung), f.start);
    EXPECT_EQ(w.Text(), f.nachher);
  }
}

// 93099 frames are 3723 whole seconds and 24 frames; the rest is cut off, not rounded up. Reading
// 01:02:03 back therefore gives 93075.
TEST(ZeitEingabeWerteTest, ZeigtUndLiestFrames) {
  const struct {
    std::int64_t frames;
    const char* text;
  } faelle[] = {
      {0, "00:00:00"},
      {93075, "01:02:03"},
      {93075 + 24, "01:02:03"},  // frames are dropped
      {2160000, "24:00:00"},     // not wrapped
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.frames);
    ZeitEingabeWerte w;
    w.FramesSetzen(f.frames);
    EXPECT_EQ(w.Text(), f.text);
  }
  EXPECT_EQ(ZeitEingabeWerte::FramesHolen("01:02:03"), 93075);
  EXPECT_EQ(ZeitEingabeWerte::FramesHolen("  :  :  "), 0);
  // The end of the day stays apart from its start: 24:00:00 reads as 2160000, not as 0.
  EXPECT_EQ(ZeitEingabeWerte::FramesHolen("24:00:00"), 2160000);
}

// Hour 24 is valid only with zero minutes and seconds, so 24:30:00 and 24:00:59 both fall back to
// 24:00:00. 23:59:59 is in range and stays untouched.
TEST(ZeitEingabeWerteTest, GetippterTextWirdNormalisiert) {
  const struct {
    const char* getippt;
    const char* gezeigt;
  } faelle[] = {
      {"24:30:00", "24:00:00"},  // 24:00:00 is the largest time
      {"24:00:59", "24:00:00"},
      {"10:75:00", "10:55:00"},
      {"  :  :  ", "00:00:00"},
      {"23:59:59", "23:59:59"},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.getippt);
    ZeitEingabeWerte w;
    w.TextGeaendert(f.getippt);
    EXPECT_EQ(w.Text(), f.gezeigt);
  }
}

// Each part wraps within its own range and leaves its neighbours alone, unlike the steps with
// frames: 10:59:30 plus a minute is 10:00:30. The exception is reaching hour 24, where 23:15:10
// becomes 24:00:00 and loses its minutes and seconds.
TEST(ZeitEingabeWerteTest, PfeileWickelnOhneUebertrag) {
  const struct {
    const char* vorher;
    ZeitTeil teil;
    int richtung;
    const char* nachher;
  } faelle[] = {
      {"10:00:59", ZeitTeil::Sekunden, +1, "10:00:00"},
      {"10:00:00", ZeitTeil::Sekunden, -1, "10:00:59"},
      {"10:59:30", ZeitTeil::Minuten, +1, "10:00:30"},
      {"10:00:30", ZeitTeil::Minuten, -1, "10:59:30"},
      {"24:00:00", ZeitTeil::Stunden, +1, "00:00:00"},
      {"00:00:00", ZeitTeil::Stunden, -1, "24:00:00"},
      {"23:15:10", ZeitTeil::Stunden, +1, "24:00:00"},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(testing::Message() << f.vorher << " part " << static_cast<int>(f.teil) << " " << f.richtung);
    ZeitEingabeWerte w;
    // The returned position is compared with TeilStart, so the selection and the stepped part
    // cannot drift apart.
    EXPECT_EQ(w.Schritt(f.vorher, f.teil, f.richtung), TeilStart(f.teil));
    EXPECT_EQ(w.Text(), f.nachher);
  }
}

// Both objects are filled before one of them steps, so values held in common would show up in b.
// Only a moves on, by one frame to 01:02:03:01, while b keeps its 25 frames as one second.
TEST(ZeitEingabeWerteTest, ZweiEingabenTeilenKeineWerte) {
  FramesEingabeWerte a, b;
  a.FramesSetzen(93075);
  b.FramesSetzen(25);
  a.Schritt(a.Text(), ZeitTeil::Frames, +1);
  EXPECT_EQ(a.Text(), "01:02:03:01");
  EXPECT_EQ(b.Text(), "00:00:01:00");
  EXPECT_EQ(b.Sekunden, 1);
}

}  // namespace
}  // namespace kavro::planner::catalogue
