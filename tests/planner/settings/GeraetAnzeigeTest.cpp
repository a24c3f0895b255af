// What the device page shows of a loaded device: the firmware text and the
// master choice.
#include <gtest/gtest.h>

#include "common/texts/Sprache.h"
#include "planner/settings/GeraetAnzeige.h"

namespace kavro::planner::settings {
namespace {

// The last two digits keep their zeros, so 500 gives 5.00. The number 0 gives an empty text and
// not 0.00.
TEST(GeraetAnzeige, FirmwareText) {
  EXPECT_EQ(FirmwareText(428), "4.28");
  EXPECT_EQ(FirmwareText(500), "5.00");
  EXPECT_EQ(FirmwareText(0), "");
}

TEST(GeraetAnzeige, MasterAuswahlOhneSichSelbstUndOhneSlaves) {
  texts::SprachOffsetSetzen(texts::kOffsetDeutsch);
  auto geraet = [](std::int32_t nr, const char* name, std::int32_t sektion, bool slave) {
    common::RGeraet g;
    g.Nr = nr;
    g.Name = name;
    g.Sektion = sektion;
    g.Master = !slave;
    g.Slave = slave;
    return g;
  };
  const std::vector<common::RGeraet> geraete = {geraet(12, "Studio", 1, false), geraet(13, "Slave", 2, true),
                                                geraet(14, "Nord", 5, false), geraet(15, "Sued", 7, false)};
  // Section 7 is the device itself, which drops Sued, and the slave flag drops Slave. Index counts
  // in the shortened list with "-" at 0, so the master in section 5, Nord, is at 2 and not at its
  // place in geraete.
  const MasterWahl w = MasterAuswahl(geraete, 7, 5);
  EXPECT_EQ(w.Eintraege, (std::vector<std::string>{"-", "Studio Nr.: 12", "Nord Nr.: 14"}));
  EXPECT_EQ(w.Sektionen, (std::vector<std::int32_t>{-1, 1, 5}));
  EXPECT_EQ(w.Index, 2);
  EXPECT_EQ(MasterAuswahl(geraete, 1, 99).Index, 0) << "an unknown master selects \"-\"";
}

}  // namespace
}  // namespace kavro::planner::settings
