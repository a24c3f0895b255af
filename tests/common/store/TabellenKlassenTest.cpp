/*
 * Checks how the record classes (cDaten, cDatenBlock, cBlock, cBlockZeiten, cVerzeichnis,
 * cDatenVerzeichnis) turn their fields into table columns and back. The fixture binds one
 * TDataSets as the global data form; the record objects then reach its tables without being handed
 * them, so a test can write through one object and check the raw column in the form. Record
 * numbers are counted from 1 in the order of saving, and many expectations rest on that order. The
 * last test leaves the fixture aside, works with real files and compares their bytes after a
 * reload.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "TestOrdner.h"
#include "common/DataSets.h"
#include "common/DatenLog.h"
#include "common/Records.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "common/cVerzeichnis.h"
#include "common/Textfunktionen.h"
#include "support/TabellenImSpeicher.h"

namespace kavro::common {
namespace {

using test::DateiInhalt;
using test::Testdaten;
using test::TestOrdner;

// The eight tables in memory (no files), bound as the program's data form.
class Tabellen : public ::testing::Test {
 protected:
  // The state is cleared before the form is prepared, and the form is bound last, when its tables
  // and its change callback are ready.
  void SetUp() override {
    Zustand().reset();
    testsupport::TabellenImSpeicher(form);
    // Collects the names of tables reported as changed, so that a test can ask whether a save
    // announced itself.
    form.dienste.geaendertSetzen = [this](std::string_view n) { geaendert.emplace_back(n); };
    DatenFormSetzen(&form);
  }
  void TearDown() override {
    // Unbinding comes first: the form is a member and is destroyed after TearDown, so the global
    // pointer would otherwise outlive it.
    DatenFormSetzen(nullptr);
    Zustand().reset();
  }
  // Saves a new content item through a temporary object, so a later load has to take its values
  // from the table. The default 750 frames are 30 seconds at 25 a second.
  void Inhalt(std::int32_t id, const std::string& name, std::int32_t zeit = 750) {
    cDaten d;
    d.DatenID = id;
    d.Name = name;
    d.Zeit = zeit;
    d.Neu = true;
    d.Speichern();
  }
  // Saves a placement and returns the ScriptID that the save assigned. With scriptID >= 0 the
  // number is then overwritten directly in the table, to build number sequences the assignment
  // would not produce itself; the return value is still the assigned one.
  std::int32_t Platzierung(std::int32_t block, std::int32_t tag, std::int32_t scriptID = -1) {
    cBlockZeiten z;
    z.Neu = true;
    z.BlockID = block;
    z.Tag = tag;
    z.Speichern();
    if (scriptID >= 0) {
      // Narrows the table to the new row so that edit() changes that one; the save has filled
      // z.ID. The filter is left set on return.
      form.dSetBlockZeit().setFilter(Filter::gleich("ID", z.ID));
      form.dSetBlockZeit().setFiltered(true);
      EXPECT_TRUE(form.dSetBlockZeit().edit().ok());
      EXPECT_TRUE(form.dSetBlockZeit().setValue("ScriptID", Wert{scriptID}).ok());
      EXPECT_TRUE(form.dSetBlockZeit().post().ok());
    }
    return z.ScriptID;
  }

  // Declared before form, because form's initializer takes the folder path from it.
  TestOrdner ordner;
  TDataSets form{ordner.pfad()};
  std::vector<std::string> geaendert;
  test::LogFang fang;
  // A reference into fang, which therefore has to be declared above it.
  std::vector<std::string>& log = fang.zeilen;
};

// ZT is read by decimal digits: the tens digit sets ZTZehner, the ones digit ZTEiner, and
// ZTNurEins holds for exactly 1. So 110 loads as tens only and is saved back as 10, its hundreds
// digit lost.
TEST_F(Tabellen, DatenZtUndLogoTabelle) {
  DataSet& d = form.dSetDaten();
  struct Fall {
    std::int32_t zt;
    bool zehner, einer, nurEins;
    std::int32_t gespeichert;
  };
  const Fall faelle[] = {{10, true, false, false, 10}, {1, false, true, true, 1},  {11, true, true, false, 11},
                         {0, false, false, false, 0},  {110, true, false, false, 10}};
  std::int32_t id = 1;
  for (const Fall& f : faelle) {
    ASSERT_TRUE(d.insert().ok());
    ASSERT_TRUE(d.setValue("DatenID", Wert{id}).ok());
    ASSERT_TRUE(d.setValue("ZT", Wert{f.zt}).ok());
    ASSERT_TRUE(d.post().ok());
    cDaten c;
    ASSERT_TRUE(c.LadenDatenID(id));
    EXPECT_EQ(c.ZTZehner, f.zehner) << f.zt;
    EXPECT_EQ(c.ZTEiner, f.einer) << f.zt;
    EXPECT_EQ(c.ZTNurEins, f.nurEins) << f.zt;
    c.Speichern();
    // The second load puts the table on the saved row again, so that asInteger below reads this
    // item's column.
    ASSERT_TRUE(c.LadenDatenID(id));
    EXPECT_EQ(d.asInteger("ZT").value(), f.gespeichert) << f.zt;
    ++id;
  }
  // A logo item's digit strings.
  ASSERT_TRUE(d.insert().ok());
  // The leading 1 of each number keeps the zeros behind it. Eigenschaften 1001000202 reads as 1,
  // 0010, 0020, 2: left 10, top 20, format 2. Zeit 1012310 reads as 1, 0123, 1, 0: height 123,
  // fade on, LogoHr off. Settings 10200 is 1 and width 0200.
  ASSERT_TRUE(d.setValue("DatenID", Wert{64800}).ok());
  ASSERT_TRUE(d.setValue("Eigenschaften", Wert{1001000202}).ok());
  ASSERT_TRUE(d.setValue("Zeit", Wert{1012310}).ok());
  ASSERT_TRUE(d.setValue("Settings", Wert{10200}).ok());
  ASSERT_TRUE(d.post().ok());
  cDaten logo;
  ASSERT_TRUE(logo.LadenDatenID(64800));
  EXPECT_TRUE(logo.Logo);
  EXPECT_EQ(logo.LogoLinks, 10);
  EXPECT_EQ(logo.LogoOben, 20);
  EXPECT_EQ(logo.LogoFormat, 2);
  EXPECT_EQ(logo.Format, 256);
  EXPECT_EQ(logo.LogoHoehe, 123);
  EXPECT_TRUE(logo.LogoFade);
  EXPECT_FALSE(logo.LogoHr);
  EXPECT_EQ(logo.LogoBreite, 200);
  // A negative width is stored as 0, which gives Settings 10000. The two other columns must come
  // out of the save exactly as they went in.
  logo.LogoBreite = -5;
  logo.Speichern();
  EXPECT_EQ(d.asInteger("Settings").value(), 10000);
  EXPECT_EQ(d.asInteger("Eigenschaften").value(), 1001000202);
  EXPECT_EQ(d.asInteger("Zeit").value(), 1012310);
}

// Follows one table through saving, renumbering and deleting. The steps build on each other: item
// 5 stays to the end, item 7 becomes 8 and is deleted, and the last load relies on what is left.
TEST_F(Tabellen, DatenSpeichernUndLoeschen) {
  cDaten neu;
  neu.Neu = true;
  neu.Name = "ohne Nummer";
  neu.Speichern();
  EXPECT_EQ(form.dSetDaten().anzahlAlle(), 0u) << "a new item without a number is not written";

  Inhalt(5, "Bäcker & Söhne <GmbH>");
  cDaten c;
  ASSERT_TRUE(c.LadenDatenID(5));
  EXPECT_EQ(c.Name, "Bäcker & Söhne <GmbH>");
  // The column holds the HTML form of the name while the object holds plain text. Anything that
  // reads or filters the column directly has to use the encoded form.
  EXPECT_EQ(form.dSetDaten().asString("Name").value(), "B&auml;cker &amp; S&ouml;hne &lt;GmbH&gt;");
  EXPECT_FALSE(c.Neu);
  EXPECT_NE(std::find(geaendert.begin(), geaendert.end(), "dSetDaten"), geaendert.end());
  // Special items are never placeholders.
  ASSERT_TRUE(form.dSetDaten().edit().ok());
  ASSERT_TRUE(form.dSetDaten().setValue("Blind", Wert{true}).ok());
  ASSERT_TRUE(form.dSetDaten().post().ok());
  ASSERT_TRUE(c.LadenDatenID(5));
  EXPECT_TRUE(c.Blind);
  Inhalt(65024, "S0");
  c.LadenDatenID(65024);
  // Setting the mark on the object is allowed; after saving and loading item 65024 it is gone,
  // whereas item 5 above keeps it.
  c.Blind = true;
  c.Speichern();
  ASSERT_TRUE(c.LadenDatenID(65024));
  EXPECT_FALSE(c.Blind);

  // Thumbnails of an item are stored from a JPEG file and follow a renumbered item.
  const std::string jpeg("\xFF\xD8\xFF\xE0 thumbnail", 14);
  // The bytes start like a JPEG file. Their length of 14 is given explicitly: four marker bytes, a
  // space and nine letters. The space also ends the last hex escape.
  test::DateiSchreiben(ordner / "t.jpg", jpeg);
  cDaten t;
  t.DatenID = 7;
  t.Neu = true;
  t.ThumbnailDatei = (ordner / "t.jpg").string();
  // Asks for the large thumbnail as well, so the one save fills both thumbnail tables.
  t.ThumbnailGross = true;
  t.Format = 768;
  t.SubNr = 2;
  t.Speichern();
  EXPECT_EQ(form.dSetThumbs().anzahlAlle(), 1u);
  EXPECT_EQ(form.dSetThumbsBig().anzahlAlle(), 1u);
  // Format and SubNr share the column as a sum: 768 + 2 = 770.
  EXPECT_EQ(form.dSetThumbsBig().asInteger("Eigenschaften").value(), 770);
  t.FeldAendernDatenID(7, "DatenID", Wert{8});
  form.dSetThumbs().setFilter(Filter::gleich("DatenID", 8));
  // recordCount() counts under the filter, unlike anzahlAlle(), so it shows that the row now
  // carries the number 8.
  EXPECT_EQ(form.dSetThumbs().recordCount(), 1);
  form.dSetThumbsBig().setFilter(Filter::gleich("DatenID", 8));
  EXPECT_EQ(form.dSetThumbsBig().recordCount(), 1);
  cDaten m;
  ASSERT_TRUE(m.LadenDatenID(8));
  ASSERT_TRUE(m.LadenMitThumbnail());
  ASSERT_TRUE(m.ThumbnailStream.has_value());
  EXPECT_EQ(*m.ThumbnailStream, "") << "the item's own Thumbnail column is not written";
  m.FeldAendernDatenID(8, "Name", Wert{std::string("A & B")});
  ASSERT_TRUE(m.LadenDatenID(8));
  EXPECT_EQ(m.Name, "A & B");

  // Deleting the item takes its rows in both thumbnail tables with it.
  EXPECT_TRUE(m.Loeschen());
  EXPECT_EQ(form.dSetThumbs().anzahlAlle(), 0u);
  EXPECT_EQ(form.dSetThumbsBig().anzahlAlle(), 0u);
  cDaten leer;
  EXPECT_TRUE(leer.Loeschen()) << "nothing to filter by: nothing deleted";
  // A number that matches no row gives false, while the call above, with no number at all, gives
  // true. The result therefore does not tell whether a row was removed.
  leer.DatenID = 999;
  EXPECT_FALSE(leer.Loeschen());

  cDaten alle;
  // Item 8 is deleted and 65024 lies above the limit, which leaves item 5 alone.
  alle.SetFilter(Filter::bedingung("DatenID", Filter::Vergleich::Kleiner, Wert{100}));
  alle.AlleLaden();
  ASSERT_EQ(alle.AlleDaten.size(), 1u);
  EXPECT_EQ(alle.AlleDaten[0]->DatenID, 5);
}

// Zeile packs two values once it reaches the coded range: 1000000 + row * 10 + flag. 1000121 is
// row 12 with the flag, 1000070 row 7 without it. Smaller values, up to the tested 999999, are
// plain row numbers without a flag.
TEST_F(Tabellen, DatenBlockZeileUndDauer) {
  DataSet& db = form.dSetDatenBlock();
  const std::pair<std::int32_t, std::pair<std::int32_t, bool>> faelle[] = {
      {1000121, {12, true}}, {7, {7, false}}, {999999, {999999, false}}, {1000070, {7, false}}};
  std::int32_t nummer = 0;
  for (const auto& [roh, erwartet] : faelle) {
    ASSERT_TRUE(db.insert().ok());
    ASSERT_TRUE(db.setValue("Zeile", Wert{roh}).ok());
    ASSERT_TRUE(db.setValue("BlockID", Wert{1}).ok());
    ASSERT_TRUE(db.post().ok());
    cDatenBlock b;
    // The table numbers its rows itself from 1, so the counter follows the inserts and must go up
    // once for each.
    ASSERT_TRUE(b.LadenDatenBlockID(++nummer));
    EXPECT_EQ(b.Zeile, erwartet.first) << roh;
    EXPECT_EQ(b.ZeileFlag, erwartet.second) << roh;
  }
  cDatenBlock neu;
  neu.Neu = true;
  neu.BlockID = 2;
  neu.DatenID = 5;
  neu.Zeile = 7;
  neu.LogoNr = 3;
  // Returns the number of rows written. Row 7 without flag is always written in the coded form,
  // 1000070, even though a plain 7 can be read too.
  ASSERT_EQ(neu.DatenDesBlocksSpeichern(), 1);
  EXPECT_EQ(db.asInteger("Zeile").value(), 1000070);
  // LogoNr 3 is stored behind a leading 1, as 103.
  EXPECT_EQ(db.asInteger("Eigenschaften").value(), 103);
  // A save without a block is refused and logged.
  cDatenBlock ohne;
  ohne.Neu = true;
  ohne.BlockName = "Morgen";
  EXPECT_EQ(ohne.DatenDesBlocksSpeichern(), 0);
  EXPECT_EQ(log.back(), "DatenDesBlocksSpeichern with BlockID = 0 (save canceled while \"Morgen\")");

  // Duration: 750 frames at 25/s plus 720 at 24/s; a special item without end.
  DatenArray a;
  // Item 20 is listed with rate code 8192, 24 pictures a second; item 10 is not listed and counts
  // at 25. 720 pictures at 24 are 30 seconds, or 750 frames at 25, so the block lasts 750 + 750 =
  // 1500.
  a.BildNr = 20;
  a.FrameRateCode = 8192;
  Zustand().Geraetespeicher = {a};
  for (const auto& [id, zeit] : {std::pair{10, 750}, std::pair{20, 720}}) {
    cDatenBlock z;
    z.Neu = true;
    z.BlockID = 9;
    z.DatenID = id;
    z.ZeitBlock = zeit;
    ASSERT_EQ(z.DatenDesBlocksSpeichern(), 1);
  }
  cDatenBlock dauer;
  EXPECT_EQ(dauer.DauerErmittelnBlockID(9), 1500);
  EXPECT_EQ(dauer.Anzahl, 2);
  // All blocks in one pass give the same durations.
  EXPECT_EQ(dauer.DauernAllerBloecke(), (std::map<std::int32_t, std::int32_t>{{1, 0}, {2, 0}, {9, 1500}}));
  cDatenBlock s;
  s.Neu = true;
  s.BlockID = 9;
  s.DatenID = 65280;
  s.ZeitBlock = 0;
  ASSERT_EQ(s.DatenDesBlocksSpeichern(), 1);
  // One row without end makes the whole block endless: -1 replaces the sum of 1500 and is not
  // added to it.
  EXPECT_EQ(dauer.DauerErmittelnBlockID(9), -1);
  EXPECT_EQ(dauer.DauernAllerBloecke().at(9), -1);
  dauer.AlleLadenBlockID(9);
  EXPECT_EQ(dauer.DatenBlockAlle.size(), 3u);
  EXPECT_EQ(dauer.Dauer, -1);

  cDatenBlock weg;
  weg.SetFilter(Filter::gleich("BlockID", 9));
  // The log already holds lines from the steps before, so the lines of the deletion are counted
  // from here.
  const std::size_t vorher = log.size();
  weg.DatenDesBlocksLoeschen();
  // The filter line, then the table's BeforeDelete line for each of the
  // three rows.
  ASSERT_EQ(log.size(), vorher + 4);
  EXPECT_NE(log[vorher].find("cDatenBlock.DatenDesBlocksLoeschen Filter = BlockID = 9"), std::string::npos);
  for (std::size_t i = vorher + 1; i < log.size(); ++i)
    EXPECT_NE(log[i].find("dSetDatenBlockBeforeDelete BlockID = 9"), std::string::npos) << log[i];
  // A block without rows has the duration 0, which keeps it apart from the endless -1.
  EXPECT_EQ(dauer.DauerErmittelnBlockID(9), 0);
}

// A row counts its own time in the block, converted from its file's rate;
// the file's frame count in the device memory never enters (a still is
// listed with 25 frames however long it stands). Each case is a block of
// its own.
TEST_F(Tabellen, BlockDauerAusDenZeitenDerZeilen) {
  // One row in one block. frames == 0 also means that the file is not put into the device memory
  // list. The rate is either a plain 25 or a code shifted left by 13 bits.
  struct Fall {
    const char* name;
    std::int32_t datenID;
    bool bild;
    std::int32_t frames;  // in the device memory list
    std::int32_t rate;    // frame-rate code of the file
    std::int32_t zeit;    // the row's time
    std::int32_t dauer;
  };
  const std::vector<Fall> faelle = {
      {"still standing 10 s", 101, true, 25, 25, 250, 250},
      {"still without time", 102, true, 25, 25, 0, 0},
      {"clip cut shorter than its file", 103, false, 200, 25, 150, 150},
      {"clip without time", 104, false, 200, 25, 0, 0},
      {"clip at 50 frames a second", 105, false, 1000, 4 << 13, 500, 250},
      {"still not in the device memory", 106, true, 0, 0, 75, 75},
      {"live input without end", 65280, false, 0, 0, 0, -1},
      {"live input with a time", 65281, false, 0, 0, 75, 75},
  };
  PDatenArray speicher;
  for (const Fall& f : faelle) {
    // Leaves the file out of the list, so that its row has to be counted without a known rate.
    if (f.frames == 0) continue;
    DatenArray e;
    e.BildNr = e.Nr = f.datenID;
    e.Frames = f.frames;
    e.Grafik = f.bild;
    e.FrameRateCode = f.rate;
    speicher.push_back(e);
  }
  Zustand().Geraetespeicher = speicher;
  std::map<std::int32_t, std::int32_t> erwartet;
  std::int32_t block = 100;
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    // Blocks are numbered from 101, one for each case, so the durations cannot mix and the map of
    // expected values has one entry per case.
    ++block;
    cDatenBlock z;
    z.Neu = true;
    z.BlockID = block;
    z.DatenID = f.datenID;
    z.Zeile = 1;
    z.ZeileFlag = f.bild;
    z.ZeitBlock = f.zeit;
    ASSERT_EQ(z.DatenDesBlocksSpeichern(), 1);
    cDatenBlock dauer;
    // For the clip at 50 a second, 500 pictures are 10 seconds, hence 250 frames at 25. Its 1000
    // listed frames play no part.
    EXPECT_EQ(dauer.DauerErmittelnBlockID(block), f.dauer);
    EXPECT_EQ(dauer.Anzahl, 1);
    erwartet[block] = f.dauer;
  }
  // All blocks in one pass give the same durations.
  cDatenBlock alle;
  // Comparing the whole map also proves that no further block turns up in the result.
  EXPECT_EQ(alle.DauernAllerBloecke(), erwartet);
}

// Eigenschaften is a string of ten digits: a leading 1, audio channel, Kennung3, Kennung4, then
// two digits each for logo, player and banner logo. 1312050100 is 1, 3, 1, 2, 05, 01, 00. Large
// player numbers are stored as two-digit codes: 265024 as 70, 265025 as 71 and 265281 as 52.
TEST_F(Tabellen, BlockEigenschaftenTabelle) {
  struct Fall {
    std::int32_t audio, kennung4, logo, player, banner;
    bool kennung3;
    const char* text;
  };
  const Fall faelle[] = {
      {3, 2, 5, 1, 0, true, "1312050100"},     {0, 0, 0, 265024, 0, false, "1000007000"},
      {0, 0, 0, 265025, 1, false, "1000007101"}, {1, 1, 0, 265281, 0, false, "1101005200"},
      {0, 0, 12, 21, 3, false, "1000122103"},
  };
  for (const Fall& f : faelle) {
    cBlock b;
    b.Neu = true;
    b.Name = "B";
    b.AudioGesetzt = f.audio > 0;
    b.Audiokanal = f.audio;
    b.Kennung3 = f.kennung3;
    b.Kennung4 = static_cast<std::uint8_t>(f.kennung4);
    b.LogoNr = f.logo;
    b.Player = f.player;
    b.BannerLogoNr = f.banner;
    b.Speichern();
    EXPECT_EQ(form.dSetBlock().asString("Eigenschaften").value(), f.text);
    cBlock c;
    // The save has filled BlockID. Loading into a second object makes the short codes go back to
    // the full player numbers.
    ASSERT_TRUE(c.LadenBlockID(b.BlockID));
    EXPECT_EQ(c.Audiokanal, f.audio) << f.text;
    EXPECT_EQ(c.Kennung3, f.kennung3);
    EXPECT_EQ(c.Kennung4, f.kennung4);
    EXPECT_EQ(c.LogoNr, f.logo);
    EXPECT_EQ(c.Player, f.player) << f.text;
    EXPECT_EQ(c.BannerLogoNr, f.banner);
  }
  // On a single-player device a channel above 1 reads as 1.
  Zustand().oKavro.ControlerArt = 12;
  cBlock c;
  ASSERT_TRUE(c.LadenBlockID(1));
  EXPECT_EQ(c.Audiokanal, 1);
  EXPECT_TRUE(c.AudioGesetzt);
}

// The order of the names matters, since the blocks get the numbers 1 to 5 from it and the
// expectations below use these numbers.
TEST_F(Tabellen, BlockNamenSuchenUndLoeschen) {
  const std::string namen[] = {"Autostart_3", "Autostart", "Autostart_1", "O'Brien & Co", std::string(60, 'n')};
  for (const std::string& name : namen) {
    cBlock b;
    b.Neu = true;
    b.Name = name;
    b.EPGTitel = "Titel & Co";
    b.Speichern();
  }
  cBlock b;
  // The sign is ignored: -3 finds "Autostart_3". 20000 finds "Autostart_1", 0 the name without a
  // number, and 4, which has no block, gives 0.
  EXPECT_EQ(b.AutostartBlockSuchen(-3), 1);
  EXPECT_EQ(b.AutostartBlockSuchen(20000), 3);
  EXPECT_EQ(b.AutostartBlockSuchen(0), 2);
  EXPECT_EQ(b.AutostartBlockSuchen(4), 0);
  // The column stores names HTML-encoded, so the value in the filter must be encoded as well.
  b.SetFilter(Filter::gleich("Name", TextInHtml("O'Brien & Co")));
  ASSERT_TRUE(b.Laden());
  EXPECT_EQ(b.BlockID, 4);
  EXPECT_EQ(b.EPGTitel, "Titel & Co");
  ASSERT_TRUE(b.LadenBlockID(5));
  EXPECT_EQ(b.Name, std::string(50, 'n')) << "block names keep 50 characters";
  // An existing block without filter and number saves nothing.
  cBlock keiner;
  // Neither Neu nor a filter is set, so the object has no row it could write to.
  keiner.Name = "x";
  const auto vorher = form.dSetBlock().anzahlAlle();
  keiner.Speichern();
  EXPECT_EQ(form.dSetBlock().anzahlAlle(), vorher);

  cBlock alle;
  alle.SetSortierung("Name", false);
  alle.AlleLaden();
  ASSERT_EQ(alle.Anzahl, 5);
  std::string folge;
  for (const auto& e : alle.Bloecke) folge += std::to_string(e->BlockID);
  // Upper and lower case do not count in the order: the block named with n (5) comes before
  // "O'Brien & Co" (4), which a plain byte comparison would reverse.
  EXPECT_EQ(folge, "23154");
  cBlock weg;
  weg.SetFilter(Filter::gleich("BlockID", 2));
  EXPECT_TRUE(weg.LoeschenBlock());
  // After the deletion the object no longer names a block, and a second attempt finds nothing.
  EXPECT_EQ(weg.BlockID, 0);
  EXPECT_FALSE(weg.LoeschenBlock());
}

// Zyklus is written digit by digit: a leading 1, start at clip end, start at block end, random,
// repeat, audio channel. 101012 means start at block end, repeat on, channel 2. An endless repeat
// is -1 in the object and the digit 1 in the column.
TEST_F(Tabellen, BlockzeitZyklusTabelle) {
  struct Fall {
    bool clip, block, zufall;
    std::int32_t wiederholen, audio;
    const char* zyklus;
  };
  const Fall faelle[] = {{false, true, false, -1, 2, "101012"},
                         {true, false, true, 0, 0, "110100"},
                         {false, false, false, 0, 0, "100000"}};
  for (const Fall& f : faelle) {
    cBlockZeiten z;
    z.Neu = true;
    z.BlockID = 1;
    z.Tag = 2;
    z.ZeitText = "10:30:00:12";
    z.StartClipende = f.clip;
    z.StartBlockende = f.block;
    z.Zufall = f.zufall;
    z.Wiederholen = f.wiederholen;
    z.AudioGesetzt = f.audio > 0;
    z.Audiokanal = f.audio;
    z.Speichern();
    EXPECT_EQ(form.dSetBlockZeit().asString("Zyklus").value(), f.zyklus);
    cBlockZeiten l;
    l.LadenID(z.ID);
    // Saving derives Zeit from ZeitText: 10 * 90000 + 30 * 1500 + 12 = 945012 frames at 25 a
    // second.
    EXPECT_EQ(l.Zeit, 945012);
    EXPECT_EQ(l.ZeitText, "10:30:00:12");
    EXPECT_EQ(l.StartClipende, f.clip);
    EXPECT_EQ(l.StartBlockende, f.block);
    EXPECT_EQ(l.Zufall, f.zufall);
    EXPECT_EQ(l.Wiederholen, f.wiederholen);
    EXPECT_EQ(l.Audiokanal, f.audio);
    EXPECT_TRUE(l.Hauptblock);
  }
  // An old entry with Zyklus -1 repeats with every start switch off.
  DataSet& d = form.dSetBlockZeit();
  // Selects the first entry saved above and overwrites its column, to have a value that
  // Speichern() does not write in these cases.
  d.setFilter(Filter::gleich("ID", 1));
  ASSERT_TRUE(d.edit().ok());
  ASSERT_TRUE(d.setValue("Zyklus", Wert{-1}).ok());
  ASSERT_TRUE(d.post().ok());
  cBlockZeiten alt;
  alt.LadenID(1);
  EXPECT_EQ(alt.Wiederholen, -1);
  EXPECT_FALSE(alt.StartBlockende);
  EXPECT_FALSE(alt.AudioGesetzt);
  cBlockZeiten negativ;
  negativ.Neu = true;
  negativ.Zeit = -1;
  negativ.Speichern();
  // Three entries from the table of cases remain. anzahlAlle() counts them all, although a filter
  // was set on the table.
  EXPECT_EQ(d.anzahlAlle(), 3u) << "an entry with a negative time is not saved";
}

// A new placement gets the highest ScriptID plus one while that fits; otherwise it gets the lowest
// free number.
TEST_F(Tabellen, ScriptIDVergabe) {
  EXPECT_EQ(Platzierung(1, 1), 1);
  EXPECT_EQ(Platzierung(1, 2), 2);
  EXPECT_EQ(Platzierung(1, 3), 3);
  // This placement was assigned 4 before being overwritten with 32767. That leaves 4 free, and the
  // next placement takes it, because 32767 + 1 is out of range.
  Platzierung(1, 4, 32767);
  EXPECT_EQ(Platzierung(1, 5), 4) << "above 32767 the first gap";
  // 1..5 and 9, nothing above 32766: max + 1.
  for (const Tabelle t : {Tabelle::Blockzeit}) form.dSet(t).createDataSet();
  // The table has just been created anew, so the entries are numbered from 1 again. The gap at 6
  // to 8 is left alone because the highest number, 9, still has room above it.
  for (int id : {1, 2, 3, 4, 5, 9}) Platzierung(1, 1, id);
  EXPECT_EQ(Platzierung(1, 1), 10);
  // A new number on request for an existing entry.
  cBlockZeiten z;
  // Entry 1 held ScriptID 1. The highest number in use is 10, so it receives 11, and the request
  // is cleared by the save so that a later save keeps the number.
  z.LadenID(1);
  z.NeueScriptID = true;
  z.Speichern();
  EXPECT_EQ(z.ScriptID, 11);
  EXPECT_FALSE(z.NeueScriptID);
  cBlockZeiten geladen;
  geladen.LadenID(1);
  EXPECT_EQ(geladen.ScriptID, 11);
  geladen.SetFilter(Filter::gleich("BlockID", 1));
  // Grenze limits one call: Anzahl() stops at 3 of the seven rows and sets it back to 0, which
  // means no limit.
  geladen.Grenze = 3;
  EXPECT_EQ(geladen.Anzahl(), 3);
  EXPECT_EQ(geladen.Grenze, 0);
  geladen.Grenze = 2;
  geladen.AlleLaden();
  EXPECT_EQ(geladen.BlockZeiten.size(), 2u);
  // Loading again replaces the earlier list and does not append to it: seven entries, not nine.
  geladen.AlleLaden();
  EXPECT_EQ(geladen.BlockZeiten.size(), 7u);
  std::set<std::int32_t> ids;
  for (const auto& b : geladen.BlockZeiten) {
    EXPECT_EQ(b->BlockID, 1);
    ids.insert(b->ID);
  }
  EXPECT_EQ(ids.size(), 7u) << "each row loaded once";
  geladen.LoeschenID(1);
  // The filter is set again before counting, so the count refers to the block and not to the
  // deleted entry.
  geladen.SetFilter(Filter::gleich("BlockID", 1));
  EXPECT_EQ(geladen.Anzahl(), 6);
}

// Directories come first, then the links between items and directories. Speichern() returns how
// many rows it wrote, which is 0 for a link that already exists.
TEST_F(Tabellen, Verzeichnisse) {
  cVerzeichnis v;
  v.Neu = true;
  v.Name = "Werbung & Co";
  EXPECT_EQ(v.Speichern(), 1);
  EXPECT_EQ(v.VerzeichnisID, 1);
  cVerzeichnis w;
  w.Neu = true;
  w.Name = "Zweiter";
  w.Speichern();
  cVerzeichnis l;
  EXPECT_EQ(l.LadenVerzeichnisID(1), 1);
  EXPECT_EQ(l.Name, "Werbung & Co");
  EXPECT_FALSE(l.Loeschen()) << "the filter of the load is still set";
  EXPECT_EQ(form.dSetVerzeichnis().anzahlAlle(), 2u);
  // Clearing the table's filter is what lets the deletion through; the object l is the same as
  // before and still holds number 1.
  form.dSetVerzeichnis().setFilter({});
  EXPECT_TRUE(l.Loeschen());
  EXPECT_EQ(form.dSetVerzeichnis().anzahlAlle(), 1u);
  EXPECT_TRUE(l.AlleLaden());
  ASSERT_EQ(l.Verzeichnisse.size(), 1u);
  EXPECT_EQ(l.Verzeichnisse[0]->Name, "Zweiter");
  cVerzeichnis umbenennen;
  // Neu is not set, so the save changes the row selected by the filter. Without that filter the
  // object would not say which directory to rename.
  umbenennen.SetFilter(Filter::gleich("VerzeichnisID", 2));
  umbenennen.Name = "Neu";
  EXPECT_EQ(umbenennen.Speichern(), 1);
  EXPECT_EQ(form.dSetVerzeichnis().asString("Name").value(), "Neu");

  for (int id : {12, 8005, 65024, 64800}) {
    cDatenVerzeichnis k;
    k.DatenID = id;
    k.VerzeichnisID = 3;
    EXPECT_EQ(k.Speichern(), 1);
  }
  cDatenVerzeichnis k;
  k.DatenID = 12;
  k.VerzeichnisID = 4;
  EXPECT_EQ(k.Speichern(), 1);
  EXPECT_EQ(k.Speichern(), 0) << "an existing link is not added twice";
  cDatenVerzeichnis q;
  // 0 stands for any item. Of the four links in directory 3 only 12 and 65024 are listed; 8005 and
  // 64800 are left out here but counted by Anzahl() under a filter.
  EXPECT_EQ(q.GetDatenVerzeichnisIDs(0, 3), 2);
  EXPECT_EQ(q.Verknuepfungen[0]->DatenID, 12);
  EXPECT_EQ(q.Verknuepfungen[1]->DatenID, 65024);
  q.SetFilter(Filter::gleich("VerzeichnisID", 3));
  EXPECT_EQ(q.Anzahl(), 4) << "a set filter sees every item";
  cDatenVerzeichnis weg;
  weg.DatenID = 12;
  // Without a directory number, every link of item 12 is deleted, the one in directory 3 and the
  // one in directory 4. Of five links three stay.
  weg.Loeschen();
  cDatenVerzeichnis rest;
  EXPECT_EQ(rest.GetDatenVerzeichnisIDs(12, 0), 0);
  EXPECT_EQ(form.dSetDatenVerzeichnis().anzahlAlle(), 3u);
  cDatenVerzeichnis nichts;
  // With neither number set nothing is deleted, so an empty object cannot clear the table.
  nichts.Loeschen();
  EXPECT_EQ(form.dSetDatenVerzeichnis().anzahlAlle(), 3u);
}

// The classes differ in strictness: cDatenBlock insists on all its columns, while cDaten accepts
// missing ones and refuses unknown ones.
TEST_F(Tabellen, FelderPruefen) {
  TestOrdner o;
  form.DataSetDateinamenSetzen(o.pfad());
  cDaten d;
  cDatenBlock db;
  cBlock b;
  cBlockZeiten bz;
  cVerzeichnis v;
  cDatenVerzeichnis dv;
  // A content table as this program writes it, with all its columns, passes.
  EXPECT_TRUE(d.FelderPruefen());
  EXPECT_TRUE(db.FelderPruefen());
  EXPECT_TRUE(b.FelderPruefen());
  EXPECT_TRUE(bz.FelderPruefen());
  EXPECT_TRUE(v.FelderPruefen());
  EXPECT_TRUE(dv.FelderPruefen());
  DataSet alt("x", {{"DatenBlockID", FeldTyp::AutoInc, 0, false}, {"BlockID", FeldTyp::I4, 0, false}});
  alt.createDataSet();
  alt.setFileName(o.pfad() / "DatenBlock.xml");
  // The object is pointed at another table through its public member; the tables of the bound form
  // stay as they are.
  db.DatenBlockDataSet = &alt;
  EXPECT_FALSE(db.FelderPruefen()) << "the item-in-block class wants all its columns";
  DataSet fremd("y", {{"DatenID", FeldTyp::I4, 0, false}, {"Fremd", FeldTyp::I4, 0, false}});
  fremd.createDataSet();
  fremd.setFileName(o.pfad() / "Daten.xml");
  d.DataSet = &fremd;
  EXPECT_FALSE(d.FelderPruefen()) << "a column the content class does not know";
  DataSet alteDaten("z", {{"DatenID", FeldTyp::I4, 0, false}, {"Name", FeldTyp::String, 255, false}});
  alteDaten.createDataSet();
  alteDaten.setFileName(o.pfad() / "Daten.xml");
  d.DataSet = &alteDaten;
  EXPECT_TRUE(d.FelderPruefen()) << "an older content table without the newer columns";
}

// A block with three items and two placements, saved and read back from the files.
TEST(TabellenSzenario, SpeichernUndNeuLaden) {
  TestOrdner ordner;
  Zustand().reset();
  // The paths must be set before the form takes its file names from them.
  Zustand().pfad.Data_User = (ordner / "user").string();
  Zustand().pfad.Duplikat = (ordner / "archiv").string();
  Zustand().pfad.Duplikat_Data = (ordner / "archiv" / "Data").string();
  auto form = std::make_unique<TDataSets>(ordner.pfad());
  form->DataSetDateinamenSetzen(Zustand().pfad.Data_User);
  form->DataSetsNeu();
  DatenFormSetzen(form.get());

  for (int id : {1, 2, 3}) {
    cDaten d;
    d.Neu = true;
    d.DatenID = id;
    d.Name = "Item " + std::to_string(id) + " ä&'";
    d.Zeit = 250 * id;
    d.Format = 768;
    d.SubNr = id;
    d.Grafik = true;
    d.Speichern();
  }
  // Keeps the file of the still empty table, so the check below can tell that saving the block
  // rewrote it.
  const std::string leererBlock = DateiInhalt(form->dSetBlock().fileName());
  cBlock b;
  b.Neu = true;
  b.Name = "Morgen & Abend";
  b.LogoNr = 2;
  b.Player = 1;
  b.Speichern();
  // The block table is written at once; the content table only when saved.
  const std::string blockDatei = DateiInhalt(form->dSetBlock().fileName());
  // The name is escaped twice: the class stores "&" as "&amp;", and the XML file escapes that
  // ampersand again, giving "&amp;amp;".
  EXPECT_NE(blockDatei.find("Name=\"Morgen &amp;amp; Abend\""), std::string::npos);
  EXPECT_EQ(DateiInhalt(form->dSetDaten().fileName()).find("Item 1"), std::string::npos);
  EXPECT_NE(leererBlock, blockDatei);
  cBlock ohne;
  ohne.Name = "nichts";
  ohne.Speichern();
  EXPECT_EQ(DateiInhalt(form->dSetBlock().fileName()), blockDatei) << "no block to save: the file stays";
  for (int i = 1; i <= 3; ++i) {
    cDatenBlock db;
    db.Neu = true;
    db.BlockID = b.BlockID;
    db.DatenID = i;
    db.Zeile = i;
    db.ZeileFlag = i == 2;
    db.LogoNr = static_cast<std::uint8_t>(i);
    ASSERT_EQ(db.DatenDesBlocksSpeichern(), 1);
  }
  for (int tag : {1, 3}) {
    cBlockZeiten z;
    z.Neu = true;
    z.BlockID = b.BlockID;
    z.Tag = tag;
    z.ZeitText = "06:00:00:00";
    z.StartClipende = true;
    z.Farbe = 20261213;
    z.Speichern();
  }
  cDatenBlock zweites;
  ASSERT_TRUE(zweites.LadenDatenIDBlockID(2, b.BlockID));
  // Gives the second row its own time of 125 frames; the item itself has Zeit 500. The other two
  // rows get none.
  zweites.ZeitBlock = 125;
  ASSERT_EQ(zweites.DatenDesBlocksSpeichern(), 1);

  std::map<std::string, std::string> inhalte;
  for (const Tabelle t : AlleTabellen) {
    DataSet& d = form->dSet(t);
    ASSERT_TRUE(d.saveToFile().ok());
    // Keeps the exact bytes under the table's file name, both to build the archive copy and to
    // compare after loading.
    inhalte[std::string(Schema(t).datei)] = DateiInhalt(d.fileName());
  }
  std::filesystem::create_directories(Zustand().pfad.Duplikat_Data);
  for (const auto& [name, inhalt] : inhalte) {
    test::DateiSchreiben(std::filesystem::path(Zustand().pfad.Duplikat_Data) / name, inhalt);
  }

  // A fresh data form reads everything back from the archive copy.
  DatenFormSetzen(nullptr);
  // The old form is destroyed by this assignment, which is why it was unbound just before.
  form = std::make_unique<TDataSets>(ordner.pfad());
  form->DataSetDateinamenSetzen(Zustand().pfad.Data_User);
  ASSERT_TRUE(form->DataSetLaden(true));
  DatenFormSetzen(form.get());
  for (const Tabelle t : AlleTabellen) {
    DataSet& d = form->dSet(t);
    ASSERT_TRUE(d.saveToFile().ok());
    // Saving the loaded tables must reproduce the same bytes. A column lost or changed while
    // reading would show here, even if no check below looks at it.
    EXPECT_EQ(DateiInhalt(d.fileName()), inhalte[std::string(Schema(t).datei)]) << Schema(t).datei;
  }
  cDatenBlock alle;
  alle.AlleLadenBlockID(1);
  ASSERT_EQ(alle.DatenBlockAlle.size(), 3u);
  EXPECT_EQ(alle.DatenBlockAlle[1]->ZeitBlock, 125);
  EXPECT_TRUE(alle.DatenBlockAlle[1]->ZeileFlag);
  EXPECT_EQ(alle.DatenBlockAlle[1]->Zeile, 2);
  EXPECT_EQ(alle.DatenBlockAlle[2]->LogoNr, 3);
  // Name and SubNr belong to the content table; loading the rows of a block brings them in by item
  // number.
  EXPECT_EQ(alle.DatenBlockAlle[2]->Name, "Item 3 ä&'");
  EXPECT_EQ(alle.DatenBlockAlle[2]->SubNr, 3);
  // Only the second row has a time. The items' own 250, 500 and 750 frames are not added.
  EXPECT_EQ(alle.Dauer, 125) << "the rows' own display times count";
  cBlockZeiten z;
  z.SetFilter(Filter::gleich("BlockID", 1));
  z.AlleLaden();
  ASSERT_EQ(z.BlockZeiten.size(), 2u);
  EXPECT_EQ(z.BlockZeiten[0]->ScriptID, 1);
  EXPECT_EQ(z.BlockZeiten[1]->ScriptID, 2);
  // 06:00:00:00 is six hours of 90000 frames each, at 25 a second.
  EXPECT_EQ(z.BlockZeiten[1]->Zeit, 6 * 90000);
  EXPECT_TRUE(z.BlockZeiten[1]->StartClipende);
  EXPECT_EQ(z.BlockZeiten[1]->Farbe, 20261213);
  cBlock gelesen;
  ASSERT_TRUE(gelesen.LadenBlockID(1));
  EXPECT_EQ(gelesen.Name, "Morgen & Abend");
  EXPECT_EQ(gelesen.LogoNr, 2);
  EXPECT_EQ(gelesen.Player, 1);
  // The form is a local object, so it is unbound before the end of the test destroys it.
  DatenFormSetzen(nullptr);
  Zustand().reset();
}

}  // namespace
}  // namespace kavro::common
