// The send-plan grids filled from a device INI fixture, the session and a
// catalogue in a temporary folder: encoder rows and state words, the logo
// modes, the EPG rows with their choices, and the choice lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "SendeplanFixture.h"
#include "common/SonderInhalte.h"
#include "common/texts/Sprache.h"
#include "planner/settings/SendeplanTabellen.h"
#include "planner/settings/SprachHinweise.h"

namespace kavro::planner::settings::test {
namespace {

using common::Zustand;

using SendeplanTabellenTest = SendeplanFixture;

// Checks when a device gets an encoder grid and how long it is. The data rows are four channels,
// two service outputs and one row per player, so 1 player gives 7, 2 give 8 and 4 give 10. Without
// a grid EncoderFuellen returns false and leaves only the hidden row. A virtual device gets its
// grid even with firmware 430, where a real one of the same kind does not.
TEST_F(SendeplanTabellenTest, EncoderZeilenJeGeraet) {
  struct Fall {
    const char* name;
    std::int32_t kind, cluster, firmware;
    bool virtuell;
    int player;
    int datenzeilen;  // 0: no grid
  };
  const std::vector<Fall> faelle = {
      {"four players", 14, 16, 510, false, 4, 10},
      {"one player", 14, 16, 510, false, 1, 7},
      {"kind 12 with cluster 1", 12, 1, 200, false, 1, 0},
      {"kind 12 cluster 16 from the player threshold", 12, 16, 164, false, 1, 7},
      {"kind 14 below both thresholds", 14, 16, 430, false, 2, 0},
      {"kind 14 below both, virtual", 14, 16, 430, true, 2, 8},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    auto& k = Zustand().oKavro;
    k.ControlerArt = f.kind;
    k.Clustergroesse = f.cluster;
    k.Firmware = f.firmware;
    k.Offline = f.virtuell;
    // SetUp worked out the limits for its own device. They must be set again after kind, cluster
    // size and firmware have changed.
    common::FirmwareGrenzenSetzen();
    // Only the number of players matters here. Where a case has more than the one before it,
    // resize adds default-made entries.
    Zustand().Player.resize(static_cast<std::size_t>(f.player));
    SendeplanTabellen t;
    // Reads the session into the model, so it has to come after every change to the session above.
    t.Lage = SendeplanLageLesen();
    EXPECT_EQ(t.EncoderFuellen(), f.datenzeilen > 0);
    if (f.datenzeilen == 0) {
      EXPECT_TRUE(SendeplanTabellen::NurVersteckteZeile(t.Encoder));
      continue;
    }
    // One more than the data rows, for the title row in front.
    ASSERT_EQ(static_cast<int>(t.Encoder.size()), f.datenzeilen + 1);
  }
}

// Each grid carries its column titles in its title row, emptied or filled,
// in the program's language.
TEST_F(SendeplanTabellenTest, TitelzeilenNennenDieSpalten) {
  struct Fall {
    const char* name;
    // A pointer to member lets one loop check all three grids, each in the emptied and in the
    // loaded model.
    const Gitter SendeplanTabellen::*gitter;
    std::vector<std::pair<int, int>> titel;  // column, text number
  };
  const std::vector<Fall> faelle = {
      {"encoder", &SendeplanTabellen::Encoder, {{1, 844}, {3, 1356}, {5, 1140}, {6, 199}}},
      {"logo", &SendeplanTabellen::Logo, {{1, 851}, {3, 1356}, {4, 2243}, {6, 845}, {8, 2407}, {10, 1488}}},
      {"EPG", &SendeplanTabellen::EPG, {{1, 851}, {3, 1356}, {4, 845}, {6, 2515}}},
  };
  SendeplanTabellen leer;
  leer.Leeren();
  const SendeplanTabellen geladen = Geladen();
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    // Both list entries must have the same type for the braces to form a list; &leer alone would
    // be a pointer to non-const, unlike &geladen.
    for (const SendeplanTabellen* t : {static_cast<const SendeplanTabellen*>(&leer), &geladen}) {
      const Gitterzeile& kopf = (t->*f.gitter).front();
      for (std::size_t c = 0; c < kopf.size(); ++c) {
        const auto it = std::find_if(f.titel.begin(), f.titel.end(),
                                     [&](const auto& p) { return p.first == static_cast<int>(c); });
        // Columns without a listed title must be empty, so a title that slips into a neighbouring
        // or hidden column is noticed too.
        EXPECT_EQ(kopf[c], it == f.titel.end() ? std::string() : texts::GetTextSprache(it->second)) << c;
      }
    }
  }
  // The loop compares texts from one and the same lookup, so two wrong or empty texts would agree
  // there. These two literals tie the result to real words.
  EXPECT_EQ(leer.EPG.front()[6], "Text");
  EXPECT_EQ(leer.Encoder.front()[1], "Module für Sendeplanung");
}

TEST_F(SendeplanTabellenTest, EncoderZeilenTragenNummerCodeUndSchalter) {
  // Stored before Geladen, which picks up the catalogue names while it fills the grid. The
  // channels without an entry show an empty name.
  Katalogeintrag(65281, "Studio B");
  const SendeplanTabellen t = Geladen();
  ASSERT_EQ(t.Encoder.size(), 11u);
  // row: number, text, on/off, name, kind column
  struct Zeile {
    // The row decides the number: channels count up from 65280, service outputs from 65024 and
    // players from 100000, so P 4 in row 10 is 100003.
    int r;
    const char* nummer;
    std::string text;
    const char* an;
    const char* name;
  };
  const std::vector<Zeile> zeilen = {
      {1, "65280", texts::PVariablen.EncA, "1", ""},  {2, "65281", texts::PVariablen.EncB, "1", "Studio B"},
      {3, "65282", texts::PVariablen.EncC, "0", ""},  {5, "65024", texts::PVariablen.EncS1, "0", ""},
      {6, "65025", texts::PVariablen.EncS2, "0", ""}, {7, "100000", "P 1", "1", ""},
      {10, "100003", "P 4", "0", ""},
  };
  for (const Zeile& z : zeilen) {
    SCOPED_TRACE(z.r);
    const Gitterzeile& g = t.Encoder[static_cast<std::size_t>(z.r)];
    EXPECT_EQ(g[2], z.nummer);
    EXPECT_EQ(g[1], z.text);
    EXPECT_EQ(g[0], z.an);
    EXPECT_EQ(g[3], z.name);
  }
  // A player row shows its player type in the kind column, where channel rows show their state.
  EXPECT_EQ(t.Encoder[7][5], common::PlayerTypInString(1));
  EXPECT_TRUE(t.EncoderGefuellt);
}

// The state word is read in groups of four bits. The lowest gives the role, the next the codec and
// the highest the format, while bit 0x0100 adds LOGO. So 0x6125 splits into 5 Transcoder, 2
// H.264-AVC, 1 LOGO and 6 HD 1080i. Only a word of 0 and the decoder role 4 cannot be switched. An
// unknown role such as 7 gives no text but stays switchable, and 0x000F has a text only in the
// service rows 5 and 6.
TEST(KanalZustand, StatuswortGibtTextUndSchaltbarkeit) {
  // The expected texts are the ones of offset 0, and this test has no fixture to set the language
  // for it.
  texts::SprachOffsetSetzen(0);
  struct Fall {
    int zeile;
    std::uint32_t wort;
    std::string text;
    bool schaltbar;
  };
  const std::vector<Fall> faelle = {
      {1, 0x0000, "", false},
      {1, 0x0001, "Encoder", true},
      {2, 0x0004, "Decoder", false},
      {3, 0x0005, "Transcoder", true},
      {4, 0x0007, "", true},
      {5, 0x000F, "Service Ext1", true},
      {6, 0x000F, "Service Ext2", true},
      {1, 0x000F, "", true},
      {1, 0x0011, "EncoderMPEG-2", true},
      {1, 0x0021, "EncoderH.264-AVC", true},
      {1, 0x0031, "Encoder", true},
      {1, 0x1011, "EncoderMPEG-2SD", true},
      {1, 0x4021, "EncoderH.264-AVCHD 720p", true},
      {4, 0x6125, "TranscoderH.264-AVCHD 1080iLOGO", true},
      {2, 0x0201, "Encoder", true},
      {3, 0x0104, "DecoderLOGO", false},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(std::to_string(f.zeile) + " " + std::to_string(f.wort));
    const KanalZustand k = KanalZustandAusWort(f.zeile, f.wort);
    EXPECT_EQ(k.Text, f.text);
    EXPECT_EQ(k.Schaltbar, f.schaltbar);
  }
}

// The two service rows take their words from slots 7 and 8 up to firmware 503, and from 9 and 10
// starting with 504. Testing both sides of the step catches a limit that is off by one.
TEST_F(SendeplanTabellenTest, ServiceZeilenLesenIhrWortNachFirmware) {
  struct Fall {
    std::int32_t firmware;
    std::size_t wortS0, wortS1;
  };
  for (const Fall& f : {Fall{503, 7, 8}, Fall{504, 9, 10}}) {
    SCOPED_TRACE(f.firmware);
    auto& k = Zustand().oKavro;
    k.Firmware = f.firmware;
    // Clears the encoder words of SetUp, so a service row that reads the wrong slot finds 0 and
    // shows no text.
    k.SlotWoerter = {};
    // The slot index equals the grid row for the channels: index 2 is channel B in row 2.
    k.SlotWoerter[2] = 0x0004;  // channel B a decoder
    k.SlotWoerter[f.wortS0] = 0x000F;
    k.SlotWoerter[f.wortS1] = 0x000F;
    const SendeplanTabellen t = Geladen();
    EXPECT_EQ(t.Encoder[5][5], "Service Ext1");
    EXPECT_EQ(t.Encoder[6][5], "Service Ext2");
    EXPECT_EQ(t.Encoder[5][4], "1");
    EXPECT_EQ(t.Encoder[2][5], "Decoder");
    EXPECT_EQ(t.Encoder[2][4], "0");
    EXPECT_EQ(t.Encoder[1][4], "0");  // word 0: no such input
  }
  // Below the state-word threshold every channel is offered without a state.
  Zustand().oKavro.Firmware = 440;
  const SendeplanTabellen t = Geladen();
  EXPECT_EQ(t.Encoder[2][4], "1");
  EXPECT_EQ(t.Encoder[2][5], "");
}

TEST_F(SendeplanTabellenTest, LogoZeilenZeigenIhrenModus) {
  // Logo n has the catalogue number 64768 + n, so 64769 is logo 1. Column 8 joins the picture
  // number and the name to "1 Senderlogo".
  Katalogeintrag(64769, "Senderlogo", "1");
  Katalogeintrag(64770, "Eck", "2");
  const SendeplanTabellen t = Geladen();
  ASSERT_EQ(t.Logo.size(), 5u);
  EXPECT_TRUE(t.LogoGruppeAktiv);
  struct Zeile {
    int r;
    // Column 2 is "1" only for a channel planned by a player. The mode in column 5 is the negative
    // player number in that case, so -3 reads "geplant: Player 3"; modes 0 and 1 both read
    // "statisch" in column 6.
    const char* geplant;
    const char* modus;
    std::string modusText;
    const char* spalte7;
    const char* spalte8;
    const char* spalte9;
  };
  const std::vector<Zeile> zeilen = {
      // A: neither planned nor EPG: static with its logo 1
      {1, "0", "0", "statisch", "1", "1 Senderlogo", "0"},
      // B: no keys at all
      {2, "0", "0", "statisch", "0", "", "0"},
      // C: planned by player 3 with its banner switch
      {3, "1", "-3", "geplant: Player 3", "1", "", "0"},
      // D: EPG banner
      {4, "0", "1", "statisch", "2", "2 Eck", "3"},
  };
  for (const Zeile& z : zeilen) {
    SCOPED_TRACE(z.r);
    const Gitterzeile& g = t.Logo[static_cast<std::size_t>(z.r)];
    // Row 1 is the first channel, hence the minus one.
    EXPECT_EQ(g[0], std::to_string(kErsterKanal + z.r - 1));
    EXPECT_EQ(g[2], z.geplant);
    EXPECT_EQ(g[5], z.modus);
    EXPECT_EQ(g[6], z.modusText);
    EXPECT_EQ(g[7], z.spalte7);
    EXPECT_EQ(g[8], z.spalte8);
    EXPECT_EQ(g[9], z.spalte9);
  }
}

TEST_F(SendeplanTabellenTest, LogoGitterBleibtLeerUnterDerLogoFirmware) {
  Zustand().oKavro.DevCode = 100;  // not of the newer family: no logos
  // Whether logos exist depends on the limits, so the changed DevCode counts only once they have
  // been set again.
  common::FirmwareGrenzenSetzen();
  const SendeplanTabellen t = Geladen();
  EXPECT_TRUE(SendeplanTabellen::NurVersteckteZeile(t.Logo));
  EXPECT_FALSE(t.LogoGruppeAktiv);
}

TEST_F(SendeplanTabellenTest, EPGZeilenMitWertBlockUndAuswahl) {
  // Five sources, so five data rows and seven choices in each: off, static and one planned entry
  // per source.
  exchange::Plan().EPGQuellen = {1, 2, 65280, 65281, 65282};
  // Created before loading, so P1 can show its block. B is static as well but has none, and its
  // block cell must stay empty.
  const std::int32_t block = Block("EPG_P1");
  ASSERT_GT(block, 0);
  SendeplanTabellen t = Geladen();
  ASSERT_EQ(t.EPG.size(), 6u);
  ASSERT_EQ(t.EPGWahlen.size(), 5u);
  struct Zeile {
    int r;
    const char* key;
    const char* wert;
    const char* block;
    std::string gewaehlt;
  };
  const std::vector<Zeile> zeilen = {
      {1, "P1", "S", "EPG_P1", "statisch"},  // static with its block
      {2, "P2", "", "", "Aus"},              // "0" reads as off
      {3, "A", "PP1", "", "geplant:P1"},     // planned from player 1
      {4, "B", "S", "", "statisch"},         // static, block missing: empty cell
      {5, "C", "", "", "Aus"},
  };
  for (const Zeile& z : zeilen) {
    SCOPED_TRACE(z.r);
    const Gitterzeile& g = t.EPG[static_cast<std::size_t>(z.r)];
    EXPECT_EQ(g[0], z.key);
    EXPECT_EQ(g[2], z.wert);
    EXPECT_EQ(g[6], z.block);
    // The choices have no entry for the title row, so grid row r belongs to index r - 1.
    const Auswahl& a = t.EPGWahlen[static_cast<std::size_t>(z.r - 1)];
    ASSERT_GE(a.Index, 0);
    EXPECT_EQ(a.Texte[static_cast<std::size_t>(a.Index)], z.gewaehlt);
    // Off, static, then planned from each of the five sources.
    EXPECT_EQ(a.Texte.size(), 7u);
  }
  EXPECT_EQ(t.EPG[3][1], texts::PVariablen.EncA);
  EXPECT_EQ(t.EPGSeitenWahl.size(), 0u);  // kind 14 resets the page-wide choice

  // Without cluster size 16 only off and static are offered.
  Zustand().oKavro.Clustergroesse = 4;
  // The model keeps the session as it was read, so a changed cluster size shows only after loading
  // again.
  t = Geladen();
  EXPECT_EQ(t.EPGWahlen[0].Texte, (std::vector<std::string>{"Aus", "statisch"}));
  // A has "PP1" in the INI, but the planned entries are gone from the list. The selection falls
  // back to index 0, "Aus", and does not become -1.
  EXPECT_EQ(t.EPGWahlen[2].Index, 0);  // "PP1" not offered: the first entry
}

// The values are the ones of the logo mode: -n for planned by player n, then 0 and 1. A player can
// plan one channel only, so player 3, who plans C, is missing for A and D. C itself must still be
// offered -3, or its current mode could not be selected.
TEST_F(SendeplanTabellenTest, BannerAuswahlBietetFreiePlayer) {
  const SendeplanTabellen t = Geladen();
  struct Fall {
    const char* code;
    std::vector<std::string> werte;
    std::string gewaehlt;
  };
  const std::vector<Fall> faelle = {
      // Player 3 plans C: offered to C only.
      {"C", {"-1", "-2", "-3", "-4", "0", "1"}, "-3"},
      {"A", {"-1", "-2", "-4", "0", "1"}, "0"},
      {"D", {"-1", "-2", "-4", "0", "1"}, "1"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.code);
    const Auswahl a = t.BannerAuswahlListe(f.code);
    EXPECT_EQ(a.Werte, f.werte);
    ASSERT_GE(a.Index, 0);
    EXPECT_EQ(a.Werte[static_cast<std::size_t>(a.Index)], f.gewaehlt);
  }
  EXPECT_EQ(t.BannerAuswahlListe("A").Texte.front(), "geplant: Player 1");
}

// The four logos cover the cases of the filter: picture 0 is offered although it is stored
// nowhere, 1 lies on the device, 2 in the archive, and 3 in neither and is left out.
TEST_F(SendeplanTabellenTest, LogoAuswahlNurAusDemGeraetespeicher) {
  Katalogeintrag(64768, "Kein Logo", "0");
  Katalogeintrag(64769, "Senderlogo", "1");
  Katalogeintrag(64770, "Nur im Archiv", "2");
  Katalogeintrag(64771, "Nirgends", "3");
  common::DatenArray imGeraet;
  imGeraet.Nr = 64769;
  common::DatenArray imArchiv;
  imArchiv.Nr = 64770;
  Zustand().Geraetespeicher = {imGeraet};
  Zustand().ArchivSpeicher = {imArchiv};
  SendeplanTabellen t = Geladen();
  Auswahl a = t.LogoAuswahlListe(1);
  EXPECT_EQ(a.Texte, (std::vector<std::string>{"0 Kein Logo", "1 Senderlogo", "2 Nur im Archiv"}));
  // The argument is a picture number and the result an index into the filtered list. They agree
  // here only because 0, 1 and 2 are all offered.
  EXPECT_EQ(a.Index, 1);
  // Runs parallel to the texts and leads from a list index back to the picture number.
  EXPECT_EQ(t.LogoBildNummern, (std::vector<std::int32_t>{0, 1, 2}));
  // A picture that is not in the list selects nothing.
  EXPECT_EQ(t.LogoAuswahlListe(7).Index, -1);

  // A virtual session looks into the archive list only.
  Zustand().oKavro.Offline = true;
  t = Geladen();
  // Logo 1 drops out because it is only on the device. Index 1 now stands for picture 2, which is
  // why an index must not be used as a picture number.
  EXPECT_EQ(t.LogoAuswahlListe(0).Texte, (std::vector<std::string>{"0 Kein Logo", "2 Nur im Archiv"}));
  // Without an open plan there is no list.
  exchange::Plan().bPlanOffen = false;
  t = Geladen();
  EXPECT_TRUE(t.LogoAuswahlListe(0).Texte.empty());
}

// Loads the hint table once per language. The number and order of the entries must be the same for
// both, because the checks address entries by index and confirm the control name there.
TEST(SprachHinweise, DreiundzwanzigZeilenInDerSprache) {
  struct Fall {
    int offset;
    const char* archiv;
    const char* epgZweiter;
  };
  for (const Fall& f : {Fall{0, "Das Archiv kann nur verändert werden, wenn der Sendeplan geschlossen ist!",
                             "EPG für diesen Gerätetyp nicht verfügbar!"},
                        Fall{10000, "The archive can be changed only if the broadcast schedule is closed!",
                             "EPG not possible for this device type!"}}) {
    SCOPED_TRACE(f.offset);
    // The offset has to be set before loading, since the hints are stored as finished texts.
    texts::SprachOffsetSetzen(f.offset);
    const std::vector<TSpracheHints> t = SpracheHintsLaden();
    ASSERT_EQ(t.size(), 23u);
    for (const TSpracheHints& h : t) EXPECT_TRUE(h.Hint[2].empty()) << h.Control;
    EXPECT_EQ(t[8].Control, "edtArchiv");
    EXPECT_EQ(t[8].Hint[1], f.archiv);
    EXPECT_TRUE(t[8].Hint[0].empty());
    EXPECT_EQ(t[20].Control, "BoxEPG");
    EXPECT_EQ(t[20].Hint[1], f.epgZweiter);
    EXPECT_EQ(t[2].Control, "btnGeraeteTyp");
    EXPECT_FALSE(t[2].Hint[3].empty());
    EXPECT_EQ(t[22].Hint[0], t[22].Hint[1]);  // btnDiskFree: the same text twice
  }
  // The offset belongs to the whole process, and other tests compare with German literals.
  texts::SprachOffsetSetzen(0);
}

}  // namespace
}  // namespace kavro::planner::settings::test
