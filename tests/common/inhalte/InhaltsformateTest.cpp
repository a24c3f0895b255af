/*
 * Checks how content numbers, formats, plan times, free numbers and device limits are derived,
 * mostly with tables of inputs and expected results. The purely calculating tests need no setup.
 * The others fill the shared Zustand() with lists, players and device settings, call a function
 * that reads them from there, and compare the result. Their fixtures reset Zustand() before and
 * after, so that no test sees the lists or settings of another.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

#include "common/FirmwareGrenzen.h"
#include "common/GeraeteChecks.h"
#include "common/GeraeteSpeicherSuche.h"
#include "common/Inhaltsformate.h"
#include "common/Inhaltsnummer.h"
#include "common/PlanZeitRechnung.h"
#include "common/SonderInhalte.h"
#include "common/texts/Sprache.h"
#include "common/texts/Variablen.h"
#include "platform/IniFile.h"
#include "support/TestOrdnerPfad.h"

namespace kavro::common {
namespace {

namespace fs = std::filesystem;

// The defaults make two calls with the same number equal in all fields, so a comparison test names
// only the field that is to differ.
DatenArray Eintrag(std::int32_t bildNr, std::uint16_t format = 256, std::int32_t sub = 0, std::string name = "x",
                   std::int32_t frames = 25, std::int32_t groesse = 100) {
  DatenArray e;
  e.Nr = e.BildNr = bildNr;
  e.GrafikFormat = format;
  e.SubNr = sub;
  e.Name = std::move(name);
  e.Frames = frames;
  e.Groesse = groesse;
  return e;
}

TEST(Inhaltsnummer, PackingEdgeCases) {
  // Zero, text that is no number and empty text give the same result: format 0 with the default
  // rate of 25.
  for (std::string_view text : {"0", "keine Zahl", ""}) {
    const BildNrTeile t = BildNrZerlegen(text);
    EXPECT_EQ(t.FrameRateCode, 25) << text;
    EXPECT_EQ(t.Format, 0) << text;
  }
  // The low byte is the sub number and the high byte the format: 0x1705 splits into 5 and 0x1700,
  // which is 5888. This audio format gets 65536 as its rate code.
  const BildNrTeile audio = BildNrZerlegen(std::int64_t{0x1705});
  EXPECT_EQ(audio.SubNr, 5);
  EXPECT_EQ(audio.Format, 5888);
  EXPECT_EQ(audio.FrameRateCode, 65536);

  // The codes are multiples of 8192, so they occupy bits 13 to 15. 25 has code 0, and rates
  // without a code of their own, such as 41.67 and 12.5, fall back to 0 too.
  const std::vector<std::pair<double, std::int32_t>> raten = {
      {25, 0}, {24, 8192}, {30, 2 * 8192}, {29.97, 3 * 8192}, {50, 4 * 8192}, {23.976, 5 * 8192},
      {60, 6 * 8192}, {59.94, 7 * 8192}, {41.67, 0}, {12.5, 0}};
  for (const auto& [fps, code] : raten) EXPECT_EQ(FramerateKodieren(fps), code) << fps;
  EXPECT_EQ(FramerateKodieren(std::string_view("29,97")), 3 * 8192);

  struct Kodieren {
    std::int32_t nummer, sub;
    std::int64_t rate;
    std::uint16_t code;
  };
  // Sub number and number are combined: 1024 and 3 give 1027. A rate of 50, given plainly or as
  // its code 4 * 8192, sets bit 15 as well, hence 0x8403 and 0x8400, whereas the code for 30
  // leaves 1024 unchanged. A sub number of 0x1FF with 256 gives 0x1FF, not the plain sum 0x2FF.
  const Kodieren faelle[] = {{1024, 3, 25, 1027},       {1024, 3, 4 * 8192, 0x8403}, {1024, 0, 50, 0x8400},
                             {256, 0x1FF, 25, 0x1FF},    {1024, 0, 2 * 8192, 1024},   {0, 0, 0, 0}};
  for (const Kodieren& k : faelle)
    EXPECT_EQ(BildNrKodieren(k.nummer, k.sub, k.rate), k.code) << k.nummer << "/" << k.sub << "/" << k.rate;
}

class MitTexten : public ::testing::Test {
protected:
  void SetUp() override {
    Zustand().reset();
    texts::VariablenFuellen(texts::PVariablen, 0);
  }
  void TearDown() override { Zustand().reset(); }
};

TEST_F(MitTexten, FormatTableTexts) {
  struct Fall {
    std::int32_t wert;
    int textNr;  // -1: "PMT"
    const char* aufloesung;
    bool grafik;
  };
  // The last two rows are codes without an entry in the table. They get text 2204, no resolution
  // and the kind of a non-picture. 257 is 256 with a sub number left in, so callers have to strip
  // the low byte before they ask.
  const Fall faelle[] = {{256, 2479, "SD 4:3", true},    {512, 2478, "SD 16:9", true}, {1280, 2480, "HD", false},
                         {3328, 2495, "HD", true},       {4096, 2498, "", false},      {4352, 2497, "HD", true},
                         {5888, 2472, "", false},        {7424, 681, "HD", true},      {7680, 684, "", false},
                         {7936, -1, "PMT", false},       {3584, 2204, "", false},      {257, 2204, "", false}};
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.wert);
    const std::string text = f.textNr < 0 ? "PMT" : texts::GetTextSprache(f.textNr);
    // Without this check, a text missing on both sides would count as a match.
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(Format_Format_InString(f.wert), text);
    EXPECT_EQ(Format_Aufloesung_InString(f.wert), f.aufloesung);
    const std::string art = texts::GetTextSprache(f.grafik ? 838 : 2510);
    EXPECT_EQ(Format_Art_InString(f.wert), art);
    EXPECT_EQ(FormatInString(f.wert), art + " " + text);
  }
  // Only the kind of code 0 is tested as empty; the unknown codes above do get a kind.
  EXPECT_EQ(Format_Art_InString(0), "");
}

TEST(Inhaltsformate, MpegTwoFormats) {
  // The table lists high bytes, and times 256 they become format values, for example 0x07 gives
  // 1792.
  for (std::int32_t code : {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x0D}) EXPECT_FALSE(IstNichtMPEG2Format(code * 256));
  for (std::int32_t code : {0x07, 0x0B, 0x0F, 0x11, 0x16, 0x17, 0x1D, 0x1E, 0x1F})
    EXPECT_TRUE(IstNichtMPEG2Format(code * 256)) << code;
  // The answer false therefore covers unknown formats too and does not prove that a format is
  // MPEG-2.
  EXPECT_FALSE(IstNichtMPEG2Format(0x0E * 256));  // not a listed format
}

TEST_F(MitTexten, StillPictureFormatOfThePlayer) {
  struct Fall {
    std::int32_t kind, format;
    TPlayerTyp typ;
    std::int32_t erwartet;
  };
  // The result depends on the device kind, its picture format and the player type together. With
  // MPEG-2, format 768 stays on kind 14 but becomes 256 on kind 12. With kind 14, the AC3 player's
  // values lie 256 above those of the MPEG1 one: 4864 and 5120 for format 256, 5376 and 5632 for
  // 512. The PMT player gets the device's format unchanged.
  const Fall faelle[] = {{12, 768, TPlayerTyp::P_MPEG2, 256},        {14, 768, TPlayerTyp::P_MPEG2, 768},
                         {14, 256, TPlayerTyp::P_H264_MPEG1, 4864},  {14, 512, TPlayerTyp::P_H264_MPEG1, 5376},
                         {12, 768, TPlayerTyp::P_H264_MPEG1, 4352},  {14, 256, TPlayerTyp::P_H264_AC3, 5120},
                         {14, 512, TPlayerTyp::P_H264_AC3, 5632},    {14, 768, TPlayerTyp::P_H264_AC3, 4608},
                         {14, 512, TPlayerTyp::P_H265, 7424},        {14, 512, TPlayerTyp::P_PMT, 512}};
  for (const Fall& f : faelle) {
    Zustand().oKavro.ControlerArt = f.kind;
    Zustand().oKavro.GrafikFormat = f.format;
    Zustand().oKavro.PlayerTyp = f.typ;
    EXPECT_EQ(GrafikFormatFuerPlayer(), f.erwartet) << f.kind << "/" << f.format << "/" << int(f.typ);
  }
}

TEST_F(MitTexten, SpecialItems) {
  // Three number ranges: letters count up from 65280, S from 65024 with S0 first, and P from
  // 100000 with P1 first, so a P number is one more than its offset.
  const std::vector<std::pair<std::string, std::int32_t>> faelle = {
      {"A", 65280}, {"B", 65281}, {"C", 65282}, {"D", 65283}, {"S0", 65024},
      {"S1", 65025}, {"P1", 100000}, {"P4", 100003}};
  for (const auto& [kennung, nr] : faelle) {
    EXPECT_EQ(SonderNrAusKennung(kennung), nr) << kennung;
    EXPECT_EQ(SonderNrInKennung(nr), kennung);
  }
  // Identifiers are case-sensitive, and the ranges end at D and P4. Unknown ones give 0, which is
  // therefore no valid special number.
  for (std::string_view falsch : {"a", "s0", "E", "P5", ""}) EXPECT_EQ(SonderNrAusKennung(falsch), 0) << falsch;
  EXPECT_EQ(SonderNrInKennung(12345), "");
  EXPECT_EQ(SonderNrInText(65280), texts::GetTextSprache(1967));
  EXPECT_EQ(SonderNrInText(65283), texts::GetTextSprache(1970));
  EXPECT_EQ(SonderNrInText(65024), texts::GetTextSprache(1971));
  EXPECT_EQ(SonderNrInText(65025), texts::GetTextSprache(1972));
  EXPECT_EQ(SonderNrInText(100002), "P 3");
  EXPECT_EQ(SonderNrInText(100004), "");
}

TEST(PlanZeitRechnung, StartLineReaders) {
  // Times are frames at 25 a second, so a minute is 1500 and an hour 90000; 00:00:01:05 is 25 + 5
  // = 30. The weekday digit before the dash does not enter the time. Both readers want the leading
  // "!", and each fails by itself with 0: with letters in the time the ID 9 is still found. Blanks
  // after "/ID:" are skipped.
  const std::vector<std::tuple<std::string, std::int32_t, std::int32_t>> faelle = {
      {"!3-14:30:00:00 /U0 /ID:17 /C", 17, 14 * 90000 + 30 * 1500},
      {"!0-00:00:01:05 /ID: 42 ", 42, 30},
      {"!1-00:00:00:00 /ID:x/C", 0, 0},
      {"!1-23:59:59:24 /R", 0, 23 * 90000 + 59 * 1500 + 59 * 25 + 24},
      {"#AUTO /ID:5", 0, 0},
      {"3-14:30:00:00 /ID:5", 0, 0},
      {"!3-14:30", 0, 0},
      {"!3-ab:cd:ef:gh /ID:9", 9, 0},
      {"!", 0, 0},
      {"", 0, 0}};
  for (const auto& [zeile, id, zeit] : faelle) {
    EXPECT_EQ(PlaySCRZeileID(zeile), id) << zeile;
    EXPECT_EQ(PlaySCRZeileZeit(zeile), zeit) << zeile;
  }
}

TEST(PlanZeitRechnung, WeekdayArithmetic) {
  EXPECT_EQ(TageBisWochentag(1, 3), 2);
  EXPECT_EQ(TageBisWochentag(3, 1), 5);
  // The same weekday means a week ahead, never 0 days.
  EXPECT_EQ(TageBisWochentag(2, 2), 7);
  struct Fall {
    std::int32_t tag;
    std::int64_t zeit;
    std::int32_t zielTag;
    std::int64_t zielZeit, frames;
  };
  // A day has 24 * 90000 = 2160000 frames. In the first row the target hour has passed, so it is 7
  // * 2160000 - 90000 = 15030000. A later time on the same day counts only the difference, but
  // exactly the same moment counts as a full week, as the last row shows.
  const Fall faelle[] = {{1, 900000, 1, 810000, 15030000},  // 10:00 to 09:00 the same day: a week less an hour
                         {7, 2070000, 1, 90000, 180000},    // Sunday 23:00 to Monday 01:00
                         {1, 810000, 1, 900000, 90000},     // later the same day
                         {1, 0, 3, 0, 2 * 2160000},
                         {2, 100, 2, 100, 7 * 2160000}};
  for (const Fall& f : faelle)
    EXPECT_EQ(FramesBisWochentag(f.tag, f.zeit, f.zielTag, f.zielZeit), f.frames) << f.tag << " " << f.zeit;
}

TEST(PlanZeitRechnung, FramesInPixelFollowsTheGrid) {
  // The grid is global, so it is set to its defaults here and again at the end, where the zoom
  // would otherwise carry over into other tests.
  Wochenplanraster() = WochenplanRaster{};
  EXPECT_EQ(FramesInPixel(90000), 29);  // one hour is one row
  EXPECT_EQ(FramesInPixel(1500), 0);    // 0.48 pixels are cut
  // 14.5 pixels are cut to 14; with zoom 2 the cut comes after the doubling, so the result is 29
  // and not 28.
  EXPECT_EQ(FramesInPixel(45000), 14);
  Wochenplanraster().Zoom = 2;
  EXPECT_EQ(FramesInPixel(45000), 29);
  Wochenplanraster() = WochenplanRaster{};
}

class Speicherlisten : public ::testing::Test {
protected:
  void SetUp() override {
    Zustand().reset();
    ordner = testsupport::TestOrdnerPfad("kavro_suche_");
    fs::remove_all(ordner);
    fs::create_directories(ordner);
  }
  void TearDown() override {
    Zustand().reset();
    fs::remove_all(ordner);
  }
  // Puts a device INI with this last clip number into Zustand(). Each call uses the same file, so
  // the newest value replaces the one before.
  void ClipNrLetzte(std::string wert) {
    Zustand().iniGeraeteNr = std::make_shared<platform::IniFile>(ordner / "4711.ini");
    ASSERT_TRUE(Zustand().iniGeraeteNr->writeString("KavroDeck", "ClipNrLetzte", wert));
  }
  fs::path ordner;
};

TEST_F(Speicherlisten, LookUpsByPictureNumber) {
  Zustand().Geraetespeicher = {Eintrag(5, 256, 0, "a", 250), Eintrag(9), Eintrag(5, 512, 0, "b", 99)};
  Zustand().ArchivSpeicher = {Eintrag(9)};
  // Starts at a value no lookup returns, so an index left untouched would show.
  std::int32_t index = 7;
  // Number 5 is in the list twice and the first entry wins, for the index as for the 250 frames
  // below.
  EXPECT_TRUE(BildNrImGeraetespeicherSuchen(5, index));
  EXPECT_EQ(index, 0);
  EXPECT_FALSE(BildNrSuchen(Zustand().Geraetespeicher, 6, index));
  // A failed search overwrites the index with -1, so an index from an earlier hit does not survive
  // it.
  EXPECT_EQ(index, -1);
  EXPECT_TRUE(BildNrImArchivSuchen(9, index));
  EXPECT_EQ(index, 0);
  EXPECT_FALSE(BildNrImArchiv(5));
  EXPECT_EQ(BildNrFrames(5), 250);
  EXPECT_EQ(BildNrFrames(6), 0);
}

TEST_F(Speicherlisten, FreeClipNumber) {
  Zustand().Geraetespeicher = {Eintrag(6), Eintrag(7), Eintrag(1)};
  Zustand().ArchivSpeicher = {Eintrag(8)};
  // The search begins one after ClipNrLetzte and skips numbers used on the device or in the
  // archive. Here 1 is taken, so 2 is the first free one.
  EXPECT_EQ(FreieClipNrSuchen(), 2);  // no device INI: after 0
  ClipNrLetzte("5");
  EXPECT_EQ(FreieClipNrSuchen(), 9);  // 6, 7 on the device, 8 in the archive
  ClipNrLetzte("7999");
  EXPECT_EQ(FreieClipNrSuchen(), 2);  // starts again at 1
  ClipNrLetzte("-3");
  // A negative last number is treated like 0.
  EXPECT_EQ(FreieClipNrSuchen(), 2);
  // Up to 7999 all in use: the search goes on from 1.
  ClipNrLetzte("7990");
  for (std::int32_t nr = 7991; nr <= 7999; ++nr) Zustand().Geraetespeicher.push_back(Eintrag(nr));
  EXPECT_EQ(FreieClipNrSuchen(), 2);
  // Every number in use: none, never a number that would overwrite a clip.
  for (std::int32_t nr = 2; nr <= 7990; ++nr) Zustand().ArchivSpeicher.push_back(Eintrag(nr));
  // Now 1 and 7991 to 7999 are on the device and 2 to 7990 in the archive, so the whole range from
  // 1 to 7999 is covered. The caller has to handle the empty result.
  EXPECT_EQ(FreieClipNrSuchen(), std::nullopt);
}

TEST_F(Speicherlisten, FreePictureNumber) {
  // Picture numbers begin directly above the clip range, which ends at 7999.
  EXPECT_EQ(FreieBildNrSuchen(), 8000);
  Zustand().Geraetespeicher = {Eintrag(8001), Eintrag(8000), Eintrag(8003)};
  // The first gap counts, whatever the order of the list: 8000 and 8001 are used, so 8002 is
  // returned although 8003 follows.
  EXPECT_EQ(FreieBildNrSuchen(), 8002);
}

TEST_F(Speicherlisten, ArchiveComparisons) {
  Zustand().Geraetespeicher = {Eintrag(1, 256, 0, "gleich"), Eintrag(2, 256, 0, "Name"), Eintrag(3, 256, 0),
                               Eintrag(4, 256, 1), Eintrag(5)};
  Zustand().ArchivSpeicher = {Eintrag(1, 256, 0, "gleich"), Eintrag(2, 256, 0, "anderer Name"), Eintrag(3, 512, 0),
                              Eintrag(4, 256, 2), Eintrag(6)};
  // 0 means nothing to report, 1 only in the archive, 2 present in both but different. Number 2
  // differs in name, 3 in format, 4 in sub number. Number 5 exists only on the device and still
  // gives 0.
  const std::vector<std::pair<std::int32_t, std::int32_t>> faelle = {{1, 0}, {2, 2}, {3, 2}, {4, 2}, {5, 0}, {6, 1}};
  for (const auto& [nr, ergebnis] : faelle) EXPECT_EQ(BildNrMitArchivVergleichen(nr), ergebnis) << nr;

  Zustand().GeraeteDateien = Zustand().Geraetespeicher;
  Zustand().ArchivDateien = Zustand().ArchivSpeicher;
  // For files the name does not count, so number 2 gives 0 here with the same entries.
  const std::vector<std::pair<std::int32_t, std::int32_t>> dateien = {{1, 0}, {2, 0}, {3, 2}, {4, 2}, {5, 0}, {6, 1}};
  for (const auto& [nr, ergebnis] : dateien) EXPECT_EQ(DateiMitArchivVergleichen(nr), ergebnis) << nr;

  // Offline there is no comparison: number 6, which gave 1 before, now gives 0.
  Zustand().oKavro.Offline = true;
  EXPECT_EQ(BildNrMitArchivVergleichen(6), 0);
  EXPECT_EQ(DateiMitArchivVergleichen(6), 0);
}

TEST(SeitenDateienSortieren, ByDateOnly) {
  // The dates are written from year down to second with fixed widths, so their text order is also
  // their time order.
  const std::vector<ZTWDatei> start = {{"b", 1, "20240102 100000"}, {"a", 2, "20231231 235959"},
                                       {"c", 3, "20240102 090000"}};
  auto liste = start;
  // A column other than "Datum" leaves the order as it is.
  SeitenDateienSortieren(liste, "Name", false);
  EXPECT_EQ(liste[0].Datei, "b");
  SeitenDateienSortieren(liste, "Datum", false);
  EXPECT_EQ(liste[0].Datei + liste[1].Datei + liste[2].Datei, "acb");
  SeitenDateienSortieren(liste, "Datum", true);
  EXPECT_EQ(liste[0].Datei + liste[1].Datei + liste[2].Datei, "bca");
}

TEST_F(MitTexten, DeviceChecks) {
  // The high byte is the part before the point. Depending on the device code the low byte is
  // written in hex or decimal: 0x1C becomes 1C for 209 and 28 for 0. A single digit gets a leading
  // zero, as in 1.05.
  EXPECT_EQ(FirmwareVersionInString(0x041C, 209), "4.1C");
  EXPECT_EQ(FirmwareVersionInString(0x041C, 0), "4.28");
  EXPECT_EQ(FirmwareVersionInString(0x0105, 192), "1.05");

  Zustand().Player = {RPlayer{1, TPlayerTyp::P_MPEG2, TBlockStart::Sofort, 0, 5, 0},
                      RPlayer{2, TPlayerTyp::P_MPEG2, TBlockStart::Sofort, 0, 5, 0},
                      RPlayer{3, TPlayerTyp::P_MPEG2, TBlockStart::Sofort, 0, 0, 0},
                      RPlayer{4, TPlayerTyp::P_MPEG2, TBlockStart::Sofort, 0, -1, 0}};
  EXPECT_TRUE(IstStandardbild(5));
  EXPECT_FALSE(IstStandardbild(6));

  Zustand().oKavro.GrafikFormat = 256;
  std::int32_t a = 0, b = 0;
  EXPECT_EQ(KanalbildVorschauBreite(), 265);
  // The flag changes only the first value, 500 against 768 here and 900 against 1446 for format
  // 768; the second follows from the format alone.
  KanalbildGroesse(true, a, b);
  EXPECT_EQ(std::make_pair(a, b), std::make_pair(500, 768));
  KanalbildGroesse(false, a, b);
  EXPECT_EQ(std::make_pair(a, b), std::make_pair(768, 768));
  Zustand().oKavro.GrafikFormat = 768;
  EXPECT_EQ(KanalbildVorschauBreite(), 354);
  KanalbildGroesse(true, a, b);
  EXPECT_EQ(std::make_pair(a, b), std::make_pair(900, 1920));
  KanalbildGroesse(false, a, b);
  EXPECT_EQ(std::make_pair(a, b), std::make_pair(1446, 1920));
}

TEST_F(MitTexten, ClipLimitOnlyOnCode211) {
  for (std::int32_t nr = 1; nr <= 998; ++nr) Zustand().Geraetespeicher.push_back(Eintrag(nr));
  // Two players share picture 5 and the third has none, so only one distinct standard picture is
  // deducted.
  Zustand().Player = {RPlayer{1, TPlayerTyp::P_MPEG2, TBlockStart::Sofort, 0, 5, 0},
                      RPlayer{2, TPlayerTyp::P_MPEG2, TBlockStart::Sofort, 0, 5, 0},
                      RPlayer{3, TPlayerTyp::P_MPEG2, TBlockStart::Sofort, 0, 0, 0}};
  Zustand().oKavro.DevCode = 211;
  EXPECT_FALSE(ClipGrenzeErreicht(2));  // 998 + 2 - 1 distinct standard picture
  // 998 + 3 - 1 makes 1000, the first total that counts as reached; 999 is still allowed.
  EXPECT_TRUE(ClipGrenzeErreicht(3));
  Zustand().oKavro.DevCode = 209;
  EXPECT_FALSE(ClipGrenzeErreicht(3000));
}

TEST_F(MitTexten, SpaceNeededWithoutTables) {
  Zustand().oKavro.Clustergroesse = 16;
  Zustand().ZTWDateien.resize(3);
  // Both results are clusters times the cluster size. With three files, Daten.xml needs 11 * 16 =
  // 176 and the clip 21 * 16 = 336; the file count enters the first sum once and the second twice.
  EXPECT_EQ(PlatzbedarfBerechnen({"Daten.xml"}), (3 - 5 + 13) * 16);
  EXPECT_EQ(PlatzbedarfBerechnen({"0001.mpg"}), (2 * 3 + 2 + 13) * 16);
}

TEST_F(MitTexten, StandardPictureCheck) {
  Zustand().oKavro.ControlerArt = 14;
  FirmwareGrenzenSetzen();  // FwStandardbildGross 500
  Zustand().Geraetespeicher = {Eintrag(10, 256, 0, "klein", 1, 130), Eintrag(11, 256, 0, "gross", 1, 131),
                               Eintrag(12, 1792, 0, "h264", 1, 100), Eintrag(13, 1792, 0, "gross h264", 1, 500)};
  struct Fall {
    std::int32_t nr;
    TPlayerTyp typ;
    std::int32_t firmware;
    bool ok;
    std::string fehler;
  };
  const std::string zuGross = texts::GetTextSprache(972);
  const std::string fehlt = texts::GetTextSprache(973);
  const std::string passtNicht = texts::GetTextSprache(2551);
  // Number 0 is fine only where the player type needs no picture. A size of 130 passes at firmware
  // 500, while 131 needs 501. The last entry is both too large for its firmware and of the wrong
  // format, and the format message wins.
  const Fall faelle[] = {{0, TPlayerTyp::P_None, 0, true, ""},
                         {0, TPlayerTyp::P_PMT, 0, true, ""},
                         {0, TPlayerTyp::P_MPEG2, 0, false, texts::GetTextSprache(2552)},
                         {99, TPlayerTyp::P_MPEG2, 0, false, fehlt},
                         {10, TPlayerTyp::P_MPEG2, 500, true, ""},
                         {11, TPlayerTyp::P_MPEG2, 500, false, zuGross},
                         {11, TPlayerTyp::P_MPEG2, 501, true, ""},
                         {12, TPlayerTyp::P_MPEG2, 501, false, passtNicht},
                         {12, TPlayerTyp::P_H264_MPEG1, 501, true, ""},
                         {13, TPlayerTyp::P_MPEG2, 400, false, passtNicht}};
  for (const Fall& f : faelle) {
    SCOPED_TRACE(std::to_string(f.nr) + " firmware " + std::to_string(f.firmware));
    Zustand().oKavro.Firmware = f.firmware;
    // Old text shows that a passed check clears the message instead of leaving it alone.
    std::string fehler = "alt";
    EXPECT_EQ(StandardLogoPruefen(f.nr, f.typ, fehler), f.ok);
    EXPECT_EQ(fehler, f.fehler);
  }
  EXPECT_FALSE(fehlt.empty());
  EXPECT_FALSE(zuGross.empty());
}

}  // namespace
}  // namespace kavro::common
