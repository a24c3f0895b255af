// The device tab's clocks without a window: the strict reading of the device's
// date-time text, the offset it leaves, and what the device clock field shows
// for which device.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "common/GeraeteZeitText.h"
#include "planner/settings/GeraeteUhr.h"

namespace kavro::planner::settings {
namespace {

using namespace std::chrono;

common::DatumZeit Zeit(int j, unsigned m, unsigned t, int h, int n, int s) {
  return common::DatumZeit{local_days{year{j} / month{m} / day{t}} + hours{h} + minutes{n} + seconds{s}};
}

TEST(GeraeteZeitLesen, NimmtNurDieGanzeFormDesGeraetes) {
  struct Fall {
    const char* text;
    bool gueltig;
  };
  const Fall faelle[] = {
      {"31.12.2023 23:59:58", true},  {"29.02.2024 00:00:00", true},
      {"31.12.23", false},            {"31.12.2023", false},
      {"1.12.2023 23:59:58", false},  {"31.12.2023 23:59:5", false},
      {" 31.12.2023 23:59:58", false}, {"31.12.2023 23:59:58x", false},
      {"31.12.2023  23:59:5", false}, {"31-12-2023 23:59:58", false},
      {"32.12.2023 23:59:58", false}, {"29.02.2023 12:00:00", false},
      {"31.12.2023 24:00:00", false}, {"31.12.2023 23:60:00", false},
      {"31.12.2023 23:59:60", false}, {"3a.12.2023 23:59:58", false},
      {"", false},
  };
  for (const Fall& f : faelle) EXPECT_EQ(common::GeraeteZeitLesen(f.text).has_value(), f.gueltig) << f.text;
  EXPECT_EQ(common::GeraeteZeitLesen("31.12.2023 23:59:58"), Zeit(2023, 12, 31, 23, 59, 58));
}

TEST(GeraeteUhr, EinGueltigerTextGibtDenVersatzEinUngueltigerLoeschtIhn) {
  GeraeteUhr uhr;
  const common::DatumZeit pc = Zeit(2023, 12, 31, 23, 59, 0);
  EXPECT_TRUE(uhr.ZeitUebernehmen(2, "31.12.2023 23:59:58", pc));
  EXPECT_EQ(uhr.Versatz(), 58);
  EXPECT_EQ(uhr.TageszeitFrames(), (23 * 3600 + 59 * 60 + 58) * 25);
  EXPECT_EQ(uhr.GelesenerIndex(), 2);

  EXPECT_FALSE(uhr.ZeitUebernehmen(2, "31.12.23", pc));
  EXPECT_FALSE(uhr.Versatz().has_value());
  EXPECT_EQ(uhr.TageszeitFrames(), -1);
  EXPECT_EQ(uhr.GelesenerIndex(), 2);
}

TEST(GeraeteUhr, DasUhrfeldZeigtNurDasGeleseneGeraet) {
  GeraeteUhr uhr;
  const common::DatumZeit pc = Zeit(2026, 12, 16, 10, 0, 0);
  // Nothing read yet.
  EXPECT_EQ(uhr.Anzeige(-1, false, 0, pc), "");
  EXPECT_EQ(uhr.Anzeige(0, true, 30, pc), "");

  ASSERT_TRUE(uhr.ZeitUebernehmen(1, "16.12.2026 09:59:00", pc));
  struct Fall {
    int auswahl;
    bool planOffen;
    std::int64_t sitzung;
    const char* erwartet;
  };
  const Fall faelle[] = {
      {1, false, 0, "16.12.2026 09:59:00"},   // the offset read by the free-space button
      {1, true, 120, "16.12.2026 10:02:00"},  // while a plan is open: the session's offset
      {0, false, 0, ""},                      // another device
      {0, true, 120, ""},
      {-1, false, 0, ""},
  };
  for (const Fall& f : faelle)
    EXPECT_EQ(uhr.Anzeige(f.auswahl, f.planOffen, f.sitzung, pc), f.erwartet) << f.auswahl << " " << f.planOffen;

  // Setting the clock with no plan open forgets the offset.
  uhr.VersatzLoeschen();
  EXPECT_EQ(uhr.Anzeige(1, false, 0, pc), "");
  EXPECT_EQ(uhr.Anzeige(1, true, 0, pc), "16.12.2026 10:00:00");
}

TEST(UhrText, TagMonatJahrUndUhrzeit) { EXPECT_EQ(UhrText(Zeit(2024, 3, 5, 7, 8, 9)), "05.03.2024 07:08:09"); }

}  // namespace
}  // namespace kavro::planner::settings
