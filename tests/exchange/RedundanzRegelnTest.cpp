// The plain rules of redundant devices: the play-status words, memory class,
// empty slaves, operating mode and archive date, the play-script version
// alignment and how a slave reconcile's exit code reads.
#include "common/texts/Sprache.h"
#include "devicelink/PlayStatus.h"
#include "exchange/RedundanzRegeln.h"

#include <gtest/gtest.h>

namespace kavro::exchange {
namespace {

using texts::GetTextSprache;

common::DatenArray eintrag(std::int32_t nr) {
  common::DatenArray d;
  d.Nr = nr;
  return d;
}

TEST(RedundanzRegeln, StatusWordsComeFromTheFirstPlayerBlock) {
  devicelink::RPlayStatus p;
  p.StandardBild = 7;
  p.ClusterBits = 21;
  p.SeitenAnzahl = 500;
  std::vector<std::uint8_t> antwort = devicelink::writePlayStatus(p);
  // The words sit at their fixed offsets, little-endian.
  EXPECT_EQ(antwort[88], 7);
  EXPECT_EQ(antwort[90], 21);
  EXPECT_EQ(antwort[94] | (antwort[95] << 8), 500);
  const auto w = StatusWoerterLesen(antwort);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->StandardBild, 7);
  EXPECT_EQ(w->SpeicherExponent, 21);
  EXPECT_EQ(w->Seiten, 500);
  antwort.resize(200);
  EXPECT_FALSE(StatusWoerterLesen(antwort));
}

TEST(RedundanzRegeln, MemoryClass) {
  const struct {
    std::uint16_t wort;
    std::int32_t klasse;
  } faelle[] = {
      {0, 16},         // 1 byte: below 1 MiB counts as 16
      {19, 16},        // 512 KiB
      {20, 1},         // 1 MiB
      {24, 16},        // 16 MiB
      {25, 32},        //
      {31, 2048},      // the top bit still counts as a size
      {32 + 20, 1},    // only the low five bits count
      {0xFFFF, 2048},  // 31 after the mask
  };
  for (const auto& f : faelle) EXPECT_EQ(Speicherklasse(f.wort), f.klasse) << f.wort;
}

TEST(RedundanzRegeln, ASlaveHoldingOnlyItsStandardPictureIsEmpty) {
  EXPECT_TRUE(SlaveIstLeer({}, 0));
  EXPECT_TRUE(SlaveIstLeer({eintrag(1)}, 0));   // word 0 means picture 1
  EXPECT_TRUE(SlaveIstLeer({eintrag(9)}, 9));
  EXPECT_FALSE(SlaveIstLeer({eintrag(9)}, 0));
  EXPECT_FALSE(SlaveIstLeer({eintrag(1)}, 9));
  EXPECT_FALSE(SlaveIstLeer({eintrag(9), eintrag(10)}, 9));
}

TEST(RedundanzRegeln, OperatingMode) {
  const std::string m = "20261201 101010";
  const struct {
    int betriebsart;
    std::string slaveDatum;
    bool leer;
    std::size_t eintraege;
    std::uint16_t standardBild;
    int code;
    bool uebernehmen;
  } faelle[] = {
      {0, "", true, 0, 0, 0, true},                    // new and empty: adopted
      {0, "", true, 1, 5, 0, true},                    // only its standard picture
      {0, "", false, 3, 5, 1021, false},               // new but holds content
      {0, "", false, 1, 0, 1024, false},               // one item, standard picture number 0
      {1, m, false, 3, 0, 0, true},                    // not yet assigned, same archive: adopted
      {1, "20200101 000000", true, 0, 0, 1021, false}, // not yet assigned, other archive
      {3, m, true, 0, 0, 1021, false},                 // unknown mode
      {2, m, false, 3, 0, 0, false},                   // reconciled from this archive
      {2, "20200101 000000", true, 0, 0, 0, true},     // reconciled elsewhere but empty
      {2, "20200101 000000", false, 2, 0, 0, false},   // left to the archive date check
  };
  for (const auto& f : faelle) {
    const BetriebsartEntscheidung e = BetriebsartPruefen(f.betriebsart, f.slaveDatum, m, f.leer, f.eintraege, f.standardBild);
    EXPECT_EQ(e.code, f.code) << f.betriebsart << " " << f.slaveDatum << " " << f.leer;
    EXPECT_EQ(e.uebernehmen, f.uebernehmen) << f.betriebsart << " " << f.slaveDatum << " " << f.leer;
  }
}

TEST(RedundanzRegeln, ArchiveDate) {
  const std::string m = "20261201 101010";
  EXPECT_EQ(ArchivDatumPruefen(m, m, false).code, 0);
  EXPECT_TRUE(ArchivDatumPruefen("", m, true).datumSchreiben);
  EXPECT_EQ(ArchivDatumPruefen("", m, false).code, kSlaveNieAbgeglichen);
  EXPECT_EQ(ArchivDatumPruefen("20200101 000000", m, false).code, kSlaveAnderesArchiv);
  // An empty slave with another date is not refused here.
  const ArchivDatumEntscheidung leerAnders = ArchivDatumPruefen("20200101 000000", m, true);
  EXPECT_EQ(leerAnders.code, 0);
  EXPECT_FALSE(leerAnders.datumSchreiben);
}

TEST(RedundanzRegeln, PlayScriptVersion) {
  EXPECT_EQ(PlaySCRVersionsText("#PLAY\r\nVERS = 8:0:5:10\r\n!1\r\n"), "8:0:5:10");
  EXPECT_EQ(PlaySCRVersionsText("#VERS: 8:0:4:\n"), "8:0:4:");
  // "VERS = " is preferred over an earlier "#VERS: " line.
  EXPECT_EQ(PlaySCRVersionsText("#VERS: 7:1:1:\nVERS = 8:0:3:1\n"), "8:0:3:1");
  EXPECT_FALSE(PlaySCRVersionsText("#PLAY\n!1\n"));

  using T = std::vector<std::string>;
  EXPECT_EQ(VersionsTeile("8:0:5:10"), (T{"8", "0", "5"}));
  EXPECT_EQ(VersionsTeile("8:0:2"), (T{"8", "0"}));
  EXPECT_EQ(VersionsTeile("8:0:4:"), (T{"8", "0", "4"}));
  EXPECT_EQ(VersionsTeile("8"), T{});

  const struct {
    const char* text;
    VersionsAbgleich ergebnis;
  } faelle[] = {
      {"8:0:5:10", VersionsAbgleich::ArchivKopieren}, {"8:0:3:0", VersionsAbgleich::ArchivKopieren},
      {"8:0:6:0", VersionsAbgleich::ArchivKopieren},  {"8:0:7:0", VersionsAbgleich::Nichts},
      {"8:0:2:9", VersionsAbgleich::Stopp},           {"8:0:2", VersionsAbgleich::Stopp},
      {"8:1:5:0", VersionsAbgleich::Stopp},           {"7:0:5:0", VersionsAbgleich::Stopp},
      {"8:0:x:0", VersionsAbgleich::Stopp},
  };
  for (const auto& f : faelle) EXPECT_EQ(VersionsAbgleichBestimmen(VersionsTeile(f.text)), f.ergebnis) << f.text;
}

TEST(RedundanzRegeln, ReconcileExitCodes) {
  const AbgleichErgebnis ok = SlaveAbgleichErgebnis(0);
  EXPECT_FALSE(ok.fehlgeschlagen);
  EXPECT_EQ(ok.text, GetTextSprache(1623));
  const AbgleichErgebnis fehler = SlaveAbgleichErgebnis(1500);
  EXPECT_TRUE(fehler.fehlgeschlagen);
  EXPECT_EQ(fehler.text, GetTextSprache(1369) + " (1500)");
  // Every code with an error text failed, with that text.
  for (int code : {1023, 3000, 3001, 3004, 3008}) {
    const AbgleichErgebnis e = SlaveAbgleichErgebnis(code);
    EXPECT_TRUE(e.fehlgeschlagen) << code;
    EXPECT_FALSE(e.text.empty()) << code;
    EXPECT_EQ(e.text.find(GetTextSprache(1369)), std::string::npos) << code;
  }
}

// What a run could not write reaches the result with its reasons; the exit
// code trailer and other output do not.
TEST(RedundanzRegeln, TheReasonsOfARunThatCouldNotWrite) {
  const struct {
    const char* err;
    const char* gruende;
  } faelle[] = {
      {"", ""},
      {"ExitCode=3008\n", ""},
      {"KavroSync: Der Laufordner /r kann nicht beschrieben werden: No space left on device\nExitCode=3008\n",
       "Der Laufordner /r kann nicht beschrieben werden: No space left on device"},
      {"Qt: offscreen\nKavroSync: /r/a.csv konnte nicht geschrieben werden: x\r\nKavroSync: /r/b.ini y\n",
       "/r/a.csv konnte nicht geschrieben werden: x\r\n/r/b.ini y"},
      {"  KavroSync: not at the start of its line\n", ""},
  };
  for (const auto& f : faelle) EXPECT_EQ(KavroSyncGruende(f.err), f.gruende) << f.err;
  // A run that ended without a failure code but could not write failed.
  const AbgleichErgebnis e = MitGruenden(SlaveAbgleichErgebnis(0), "a.csv konnte nicht geschrieben werden: x");
  EXPECT_TRUE(e.fehlgeschlagen);
  EXPECT_EQ(e.text, GetTextSprache(1369) + "\r\na.csv konnte nicht geschrieben werden: x");
  const AbgleichErgebnis ohne = MitGruenden(SlaveAbgleichErgebnis(1500), "");
  EXPECT_EQ(ohne.text, GetTextSprache(1369) + " (1500)");
}

TEST(RedundanzRegeln, TextBeforeThePoint) {
  const struct {
    const char* text;
    const char* ergebnis;
  } faelle[] = {
      {"Plan.xml", "Plan"}, {"Plan", "Plan"}, {"", ""}, {"Mein Plan.xml", "Mein"}, {"\"Mein Plan\".xml", "Mein Plan"},
  };
  for (const auto& f : faelle) EXPECT_EQ(TextVorPunkt(f.text), f.ergebnis) << f.text;
  EXPECT_EQ(ListenEintrag("12", true), "12(1)");
  EXPECT_EQ(ListenEintrag("13", false), "13(0)");
}

}  // namespace
}  // namespace kavro::exchange
