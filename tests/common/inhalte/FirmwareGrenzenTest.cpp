/*
 * Checks which firmware thresholds follow from a controller kind and device code, and when a
 * feature counts as on for a given firmware. The threshold tests work through the shared
 * Zustand(): kind and code are written there, FirmwareGrenzenSetzen derives the thresholds, and
 * FirmwareVersion gives them back. Because that state outlives a test, the fixture resets it on
 * both sides. The remaining tests need no fixture and pass plain values to functions that sort
 * device codes, match format words to player types, and form texts and parent folders.
 */
#include "common/FirmwareGrenzen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kavro::common {
namespace {

class FirmwareGrenzenTest : public ::testing::Test {
protected:
  void SetUp() override { Zustand().reset(); }
  void TearDown() override { Zustand().reset(); }

  // Kind and code must be stored first, since FirmwareGrenzenSetzen takes no arguments and reads
  // them from the state. The result is a reference, so read its values before calling this again.
  static const RFirmwareVersion& Fuer(std::int32_t kind, std::int32_t devCode) {
    Zustand().oKavro.ControlerArt = kind;
    Zustand().oKavro.DevCode = devCode;
    FirmwareGrenzenSetzen();
    return FirmwareVersion();
  }
};

// The rows of the table fill these fields by position. Nearly all are of one integer type, so two
// swapped columns would still compile.
struct Schwellen {
  std::int32_t kind, devCode;
  std::int32_t Nummer;
  const char* Text;
  std::int32_t FwAudio, FwVers, FwConfig, FwStartArt, FwSonder, FwZeitmarke, FwReNr, FwKopie, FwLogo,
      FwTafeldatum, FwSlot, FwStat, FwStandardbildGross, FwEPG;
};

TEST_F(FirmwareGrenzenTest, TableByControllerKindAndDeviceCode) {
  // 999 stands for a feature that stays off. Within one kind, the newer device code changes just
  // two thresholds: for kind 14, going from code 0 to 209 moves FwLogo from 999 to 457 and FwStat
  // from 999 to 500.
  const std::vector<Schwellen> faelle = {
      // kind 12, old device
      {12, 0, 161, "1.61", 164, 162, 163, 159, 999, 159, 167, 173, 999, 999, 999, 999, 999, 999},
      // kind 12 of the newer family: logos and STAT
      {12, 205, 161, "1.61", 164, 162, 163, 159, 999, 159, 167, 173, 457, 999, 999, 500, 999, 999},
      // kind 14, old device
      {14, 0, 428, "4.28", 433, 430, 431, 427, 431, 427, 435, 442, 999, 457, 461, 999, 500, 509},
      // kind 14, two-player device
      {14, 209, 428, "4.28", 433, 430, 431, 427, 431, 427, 435, 442, 457, 457, 461, 500, 500, 509},
      // kind 14, code 229: nothing by firmware number; EPG form and the rest stay
      {14, 229, 0, "", 999, 999, 999, 999, 999, 999, 999, 999, 999, 999, 999, 999, 500, 509},
      {14, 225, 0, "", 999, 999, 999, 999, 999, 999, 999, 999, 999, 999, 999, 999, 500, 509},
      // unknown kind: no feature
      {0, 0, 0, "", 999, 999, 999, 999, 999, 999, 999, 999, 999, 999, 999, 999, 999, 999},
  };
  for (const auto& s : faelle) {
    SCOPED_TRACE("kind " + std::to_string(s.kind) + " code " + std::to_string(s.devCode));
    const RFirmwareVersion& f = Fuer(s.kind, s.devCode);
    EXPECT_EQ(f.Nummer, s.Nummer);
    EXPECT_EQ(f.Text, s.Text);
    EXPECT_EQ(f.FwAudio, s.FwAudio);
    EXPECT_EQ(f.FwVers, s.FwVers);
    EXPECT_EQ(f.FwConfig, s.FwConfig);
    EXPECT_EQ(f.FwStartArt, s.FwStartArt);
    EXPECT_EQ(f.FwSonder, s.FwSonder);
    EXPECT_EQ(f.FwZeitmarke, s.FwZeitmarke);
    EXPECT_EQ(f.FwReNr, s.FwReNr);
    EXPECT_EQ(f.FwKopie, s.FwKopie);
    EXPECT_EQ(f.FwLogo, s.FwLogo);
    // Compared with a fixed number instead of a column because it is the same in each row, even
    // for the unknown kind.
    EXPECT_EQ(f.VersScriptID, 8000510);
    EXPECT_EQ(f.FwTafeldatum, s.FwTafeldatum);
    EXPECT_EQ(f.FwSlot, s.FwSlot);
    EXPECT_EQ(f.FwStat, s.FwStat);
    EXPECT_EQ(f.FwStandardbildGross, s.FwStandardbildGross);
    EXPECT_EQ(f.FwEPG, s.FwEPG);
  }
}

TEST_F(FirmwareGrenzenTest, NothingSurvivesFromTheDeviceOpenedBefore) {
  // The first device sets these five fields below 999, for example FwSlot to 461 and FwEPG to 509.
  // There is deliberately no reset before the second call, so a field that FirmwareGrenzenSetzen
  // failed to rewrite would keep its old value.
  Fuer(14, 209);
  const RFirmwareVersion& f = Fuer(12, 0);
  EXPECT_EQ(f.FwLogo, 999);
  EXPECT_EQ(f.FwStat, 999);
  EXPECT_EQ(f.FwSlot, 999);
  EXPECT_EQ(f.FwEPG, 999);
  EXPECT_EQ(f.FwStandardbildGross, 999);
}

TEST_F(FirmwareGrenzenTest, FeatureIsOnFromItsThreshold) {
  Fuer(14, 0);
  // For kind 14 with code 0, FwVers is 430 and FwConfig 431. Firmware 430 thus has the first
  // feature and just misses the second: the threshold itself counts as on.
  Zustand().oKavro.Firmware = 430;
  EXPECT_TRUE(FirmwareAb(FirmwareVersion().FwVers));
  EXPECT_FALSE(FirmwareAb(FirmwareVersion().FwConfig));
  // FwLogo is 999 for this device, so even 998 does not switch it on.
  Zustand().oKavro.Firmware = 998;
  EXPECT_FALSE(FirmwareAb(FirmwareVersion().FwLogo));
}

TEST(DeviceFamily, NewAndMultiPlayerCodes) {
  for (int code : {205, 209, 211}) EXPECT_TRUE(IstNeuesGeraet(code)) << code;
  // 204 and 210 lie right beside accepted codes, so the family is a set of single codes and not a
  // range.
  for (int code : {0, 192, 204, 210, 225, 229}) EXPECT_FALSE(IstNeuesGeraet(code)) << code;
  EXPECT_TRUE(IstMehrPlayerGeraet(209));
  EXPECT_TRUE(IstMehrPlayerGeraet(211));
  EXPECT_FALSE(IstMehrPlayerGeraet(205));
}

TEST(FormatPasstZuPlayer, WholeWordMustMatchACodeOfTheType) {
  struct Fall {
    std::uint8_t typ;
    std::uint32_t wort;
    bool passt;
  };
  // 0x0B01 differs from the accepted 0x0B00 in the lowest bit, and 0x10100 carries 0x0100 in its
  // low 16 bits; both must fail, so no part of the word may be masked away. Types 0 and 6 match
  // nothing here.
  const std::vector<Fall> faelle = {
      {1, 0x1700, true},   {2, 0x1700, true},   {3, 0x1700, false}, {3, 0x0B00, true},
      {3, 0x0B01, false},  {1, 0x0100, true},   {1, 0x0D00, true},  {1, 0x0700, false},
      {2, 0x0700, true},   {2, 0x1500, true},   {3, 0x1600, true},  {4, 0x1D00, true},
      {4, 0x1E00, true},   {4, 0x1F00, false},  {5, 0x1F00, true},  {0, 0x0100, false},
      {6, 0x0100, false},  {1, 0x10100, false}, {1, 0, false},
  };
  // The type is printed through int because a uint8_t would be streamed as a character.
  for (const auto& f : faelle)
    EXPECT_EQ(FormatPasstZuPlayer(f.typ, f.wort), f.passt)
        << "type " << int(f.typ) << " word " << std::hex << f.wort;
  EXPECT_TRUE(FormatPasstZuPlayer(TPlayerTyp::P_H264_MPEG1, 0x1700));
}

TEST(PlayerTypInString, NamesFromTheLowSevenBits) {
  // The top bit is ignored: 0x81 & 0x7F is 1 and reads as "MPEG2", while 0x80 becomes 0, no player
  // type.
  const std::vector<std::pair<std::uint8_t, std::string>> faelle = {
      {0, "Kein Playertyp"}, {0x81, "MPEG2"}, {2, "H264 MPEG1"}, {3, "H264 AC3"},
      {4, "H265"},           {0x85, "PMT"},   {6, "Undefiniert"}, {0x80, "Kein Playertyp"}};
  for (const auto& [typ, text] : faelle) EXPECT_EQ(PlayerTypInString(typ), text) << int(typ);
}

TEST(BildFormatText, AspectTexts) {
  EXPECT_EQ(BildFormatText(256), "4:3");
  EXPECT_EQ(BildFormatText(512), "16:9");
  EXPECT_EQ(BildFormatText(768), "720p");
  // A word without a known aspect gives an empty text, not an error.
  EXPECT_EQ(BildFormatText(0), "");
  EXPECT_EQ(BildFormatText(3328), "1080i");
}

TEST(UebergeordneterOrdner, BothSeparators) {
  // A closing separator does not count as a level of its own: "a/b/" goes up to "a/", while
  // "a/b/c" drops its last part and gives "a/b/". The result keeps its closing separator, and a
  // path with no separator comes back unchanged.
  const std::vector<std::pair<std::string, std::string>> faelle = {
      {"a\\b\\c", "a\\b\\"}, {"a\\b\\", "a\\"},   {"a/b/c", "a/b/"},   {"a/b/", "a/"},
      {"abc", "abc"},        {"a\\b", "a\\b"},     {"abcdef", "abcdef"}, {"/srv/kavro/x", "/srv/kavro/"},
      {"C:\\Kavro\\Data\\", "C:\\Kavro\\"}};
  for (const auto& [pfad, ordner] : faelle) EXPECT_EQ(UebergeordneterOrdner(pfad), ordner) << pfad;
}

}  // namespace
}  // namespace kavro::common
