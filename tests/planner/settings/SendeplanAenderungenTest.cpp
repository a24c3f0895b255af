// The operator's actions on the send-plan page against the device INI
// fixture and a catalogue in a temporary folder: switching a channel with its
// questions (Cancel writes nothing), the logo modes and numbers, the banner
// switch, the EPG choice and its static block, and the send options.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "SendeplanFixture.h"
#include "common/cBlock.h"
#include "common/cVerzeichnis.h"
#include "planner/settings/SendeplanAenderungen.h"

namespace kavro::planner::settings::test {
namespace {

using common::Zustand;

using SendeplanAenderungenTest = SendeplanFixture;

// The channel ids follow one another: 65280 is A, 65281 is B and 65282 is C. Channel B sits in row
// 2 of the encoder table, because row 0 is the header.
constexpr std::int32_t kKanalB = 65281;

// Switching takes two steps. EncoderSchaltenPruefen only collects what is affected and which
// questions to ask; EncoderSchalten receives that result with the answer and does the writing.
TEST_F(SendeplanAenderungenTest, KanalAusschaltenFragtNachDenBloecken) {
  Katalogeintrag(kKanalB, "Kanal B");
  std::vector<std::int32_t> bloecke;
  for (const char* n : {"Morgen", "Mittag", "Abend"}) {
    bloecke.push_back(Block(n));
    InBlock(bloecke.back(), kKanalB);
  }
  // This makes four entries in three blocks. The question counts blocks and says 3, while
  // BloeckeMit counts entries and gives 4 further down.
  InBlock(bloecke[0], kKanalB);  // twice in one block: still three blocks
  common::cDatenVerzeichnis link;
  link.DatenID = kKanalB;
  link.VerzeichnisID = 3;
  link.Speichern();

  SendeplanTabellen t = Geladen();
  // The object works on t itself and not on a copy, so t has to outlive it and shows each change
  // straight away.
  SendeplanAenderungen a(t);
  const EncoderSchaltung s = a.EncoderSchaltenPruefen(2);
  ASSERT_TRUE(s.Erlaubt);
  EXPECT_FALSE(s.Ein);
  ASSERT_EQ(s.Fragen.size(), 1u);
  EXPECT_EQ(s.Fragen[0].Caption, "Externer Kanal in Blöcken");
  EXPECT_EQ(s.Fragen[0].Text,
            "Diese Externe Kanal wurde bereits in 3 Blöcken verwendet.\r\nSollen diese Zuordnungen entfernt werden?");

  // Cancel: nothing changes.
  EXPECT_FALSE(a.EncoderSchalten(s, false));
  // Cancel has to leave the INI, the table, the block entries, the send reason and the catalogue
  // view alone, so each of them is checked.
  EXPECT_EQ(ini("Encoder", "B"), "1");
  EXPECT_EQ(t.Encoder[2][0], "1");
  EXPECT_EQ(BloeckeMit(kKanalB), 4);
  EXPECT_TRUE(exchange::Plan().sSendenGrundCaption.empty());
  EXPECT_TRUE(katalog.protokoll.aufrufe.empty());

  // OK: the item leaves the blocks and folders, B is off, the item unusable.
  EXPECT_TRUE(a.EncoderSchalten(s, true));
  EXPECT_EQ(ini("Encoder", "B"), "0");
  EXPECT_EQ(t.Encoder[2][0], "0");
  EXPECT_EQ(BloeckeMit(kKanalB), 0);
  common::cDatenVerzeichnis danach;
  danach.DatenID = kKanalB;
  EXPECT_EQ(danach.Anzahl(), 0);
  common::cDaten d;
  ASSERT_TRUE(d.LadenDatenID(kKanalB));
  // A picture number of "0" marks the item as unusable. The catalogue entry itself stays;
  // switching a channel on gives it its own id as the number.
  EXPECT_EQ(d.BildNr, "0");
  // [Encoder] EPG named B: it falls back to "P".
  EXPECT_EQ(ini("Encoder", "EPG"), "P");
  EXPECT_EQ(exchange::Plan().sSendenGrundCaption, "Module für Sendeplanung wurden geändert");
  EXPECT_EQ(katalog.protokoll.anzahl("BlockKatalogAktualisieren"), 1u);
  EXPECT_EQ(katalog.protokoll.anzahl("DateiKatalogAktualisieren"), 1u);
  EXPECT_EQ(katalog.protokoll.anzahl("SonderVerzeichnisLaden"), 1u);
  EXPECT_EQ(haupt.protokoll.anzahl("AudioListeLaden"), 1u);
}

TEST_F(SendeplanAenderungenTest, EinBlockHeisstBlock) {
  InBlock(Block("Morgen"), kKanalB);
  SendeplanTabellen t = Geladen();
  const EncoderSchaltung s = SendeplanAenderungen(t).EncoderSchaltenPruefen(2);
  ASSERT_EQ(s.Fragen.size(), 1u);
  EXPECT_EQ(s.Fragen[0].Caption, "Externer Kanal in Block");
  // The leading space and the word after the number fix both the count and the singular: "in 1
  // Blöcken" would not match.
  EXPECT_NE(s.Fragen[0].Text.find(" 1 Block verwendet."), std::string::npos);
}

// An audio channel can be set on a block or on a single entry within a block. "Ton B" uses channel
// B itself; "Ton A" plays channel A but holds one entry set to B. The check has to find both
// places and keep them in separate lists.
TEST_F(SendeplanAenderungenTest, AudioKanalFrageUndRuecksetzen) {
  common::cBlock b;
  b.Neu = true;
  b.Name = "Ton B";
  b.AudioGesetzt = true;
  b.Audiokanal = 2;  // channel B
  b.Speichern();
  common::cBlock andere;
  andere.Neu = true;
  andere.Name = "Ton A";
  andere.AudioGesetzt = true;
  andere.Audiokanal = 1;
  // Saved before the entry is built, because the entry needs this block's id.
  andere.Speichern();
  common::cBlockZeiten e;
  e.Neu = true;
  e.BlockID = andere.BlockID;
  e.Tag = 3;
  e.Zeit = 1000;
  e.AudioGesetzt = true;
  e.Audiokanal = 2;
  e.Speichern();

  SendeplanTabellen t = Geladen();
  SendeplanAenderungen a(t);
  const EncoderSchaltung s = a.EncoderSchaltenPruefen(2);
  // Both finds are covered by one question. No question about blocks appears, since the channel is
  // not placed in any as an item.
  ASSERT_EQ(s.Fragen.size(), 1u);
  EXPECT_EQ(s.Fragen[0].Caption, "Kanal B deaktivieren");
  EXPECT_EQ(s.AudioBloecke, std::vector<std::int32_t>{b.BlockID});
  ASSERT_EQ(s.AudioEintraege.size(), 1u);

  ASSERT_TRUE(a.EncoderSchalten(s, true));
  common::cBlock geladen;
  ASSERT_TRUE(geladen.LadenBlockID(b.BlockID));
  EXPECT_FALSE(geladen.AudioGesetzt);
  ASSERT_TRUE(geladen.LadenBlockID(andere.BlockID));
  EXPECT_TRUE(geladen.AudioGesetzt);  // channel A stays
  common::cBlockZeiten eintrag;
  eintrag.LadenID(s.AudioEintraege[0]);
  EXPECT_FALSE(eintrag.AudioGesetzt);
  EXPECT_EQ(katalog.protokoll.von("AudioMarkenLoeschen"),
            std::vector<std::string>{"AudioMarkenLoeschen(" + std::to_string(b.BlockID) + ")"});
  // 3 is the day of the entry that was reset; no other day is redrawn.
  EXPECT_EQ(haupt.protokoll.von("TageNeuZeichnen"), std::vector<std::string>{"TageNeuZeichnen(3)"});
}

TEST_F(SendeplanAenderungenTest, WelcheZeilenSchaltbarSind) {
  struct Fall {
    const char* name;
    std::int32_t kind;
    std::int32_t cluster;
    bool planOffen;
    int zeile;
    bool erlaubt;
  };
  // With kind 14 and an open plan even player row 8 can be switched; the header never can. Kind 12
  // allows row 1 only, so rows 2 and 7 are refused although the plan is open.
  const std::vector<Fall> faelle = {
      {"kind 14, player row", 14, 16, true, 8, true},
      {"kind 14, header", 14, 16, true, 0, false},
      {"kind 14, plan closed", 14, 16, false, 1, false},
      {"kind 12, first row", 12, 16, true, 1, true},
      {"kind 12, second row", 12, 16, true, 2, false},
      {"kind 12, player row", 12, 16, true, 7, false},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    Zustand().oKavro.ControlerArt = f.kind;
    Zustand().oKavro.Clustergroesse = f.cluster;
    Zustand().oKavro.Firmware = 600;
    // Called again after each change of the device kind and before the tables are loaded.
    common::FirmwareGrenzenSetzen();
    exchange::Plan().bPlanOffen = f.planOffen;
    SendeplanTabellen t = Geladen();
    SendeplanAenderungen a(t);
    const EncoderSchaltung s = a.EncoderSchaltenPruefen(f.zeile);
    EXPECT_EQ(s.Erlaubt, f.erlaubt);
    EXPECT_EQ(s.Kopfzeile, f.zeile == 0);
    // A check result that does not allow switching is refused even when the answer is OK, so
    // callers need no guard of their own.
    if (!f.erlaubt) {
      EXPECT_FALSE(a.EncoderSchalten(s, true));
    }
  }
  // A decoder input is not offered: its row cannot be switched.
  Zustand().oKavro.ControlerArt = 14;
  common::FirmwareGrenzenSetzen();
  exchange::Plan().bPlanOffen = true;
  // Slot word 3 belongs to row 3, the row checked below.
  Zustand().oKavro.SlotWoerter[3] = 0x0004;
  SendeplanTabellen t = Geladen();
  EXPECT_FALSE(SendeplanAenderungen(t).EncoderSchaltenPruefen(3).Erlaubt);
}

TEST_F(SendeplanAenderungenTest, KanalEinschaltenLegtDasItemAn) {
  SendeplanTabellen t = Geladen();
  SendeplanAenderungen a(t);
  const EncoderSchaltung s = a.EncoderSchaltenPruefen(3);  // C is off
  ASSERT_TRUE(s.Erlaubt);
  EXPECT_TRUE(s.Ein);
  EXPECT_TRUE(s.Fragen.empty());
  ASSERT_TRUE(a.EncoderSchalten(s, true));
  EXPECT_EQ(ini("Encoder", "C"), "1");
  common::cDaten d;
  // The item did not exist before, so loading it shows that switching on created it. 65282 is
  // channel C, one above kKanalB.
  ASSERT_TRUE(d.LadenDatenID(65282));
  EXPECT_EQ(d.Name, "Kanal " + texts::PVariablen.EncC);
  EXPECT_EQ(d.BildNr, "65282");
  EXPECT_TRUE(d.Grafik);
  EXPECT_TRUE(d.Video);
  // The player logo of a switched-off channel is cleared.
  ASSERT_TRUE(Zustand().iniGeraeteNr->writeString("Encoder", "PlayerLogo", "C"));
  // A new check is needed, because s still describes switching the channel on.
  const EncoderSchaltung aus = a.EncoderSchaltenPruefen(3);
  ASSERT_TRUE(a.EncoderSchalten(aus, true));
  // The key stays with an empty value; a removed key would read as "-".
  EXPECT_EQ(ini("Encoder", "PlayerLogo"), "");
  EXPECT_EQ(katalog.protokoll.anzahl("PlayerLogoEntfernen"), 1u);
}

TEST_F(SendeplanAenderungenTest, ModulUmbenennen) {
  Katalogeintrag(kKanalB, "Alt");
  SendeplanTabellen t = Geladen();
  SendeplanAenderungen a(t);
  // An empty name is refused and leaves no reason for sending behind.
  EXPECT_FALSE(a.EncoderUmbenennen(2, ""));
  EXPECT_TRUE(exchange::Plan().sSendenGrundCaption.empty());
  EXPECT_TRUE(a.EncoderUmbenennen(2, "Studio"));
  common::cDaten d;
  ASSERT_TRUE(d.LadenDatenID(kKanalB));
  EXPECT_EQ(d.Name, "Studio");
  EXPECT_EQ(t.Encoder[2][3], "Studio");
  EXPECT_EQ(katalog.protokoll.von("DateiNameAnzeigen"),
            std::vector<std::string>{"DateiNameAnzeigen(65281, Studio)"});
  EXPECT_EQ(exchange::Plan().sSendenGrundCaption, "Module für Sendeplanung wurden geändert");
  EXPECT_EQ(haupt.protokoll.anzahl("BannerLaden"), 1u);
  // The same name again: nothing more is saved or shown.
  EXPECT_TRUE(a.EncoderUmbenennen(2, "Studio"));
  EXPECT_EQ(katalog.protokoll.anzahl("DateiNameAnzeigen"), 1u);
}

TEST_F(SendeplanAenderungenTest, LogoModusSchreibtSeineSchluessel) {
  struct Fall {
    const char* name;
    int zeile;  // 1 = A (static, logo 1), 4 = D (EPG, logos 2/3)
    int wert;
    std::vector<std::pair<std::string, std::string>> danach;  // "-" = missing
  };
  // The mode is a number: 0 is static, 1 is the EPG, and a negative value names the player, so -3
  // is player 3. Player 1 uses the key PlayerLogo without a suffix.
  const std::vector<Fall> faelle = {
      {"A by player 3", 1, -3, {{"PlayerLogo_3", "A"}, {"ALogo", "-"}, {"ALogoError", "-"}, {"EPGBanner_A", "-"}}},
      {"A by player 1", 1, -1, {{"PlayerLogo", "A"}, {"PlayerLogo_3", "C"}, {"ALogo", "-"}}},
      {"A by the EPG", 1, 1, {{"EPGBanner_A", "A"}, {"ALogo", "1"}, {"ALogoError", "0"}}},
      {"D static", 4, 0, {{"EPGBanner_D", "-"}, {"DLogo", "2"}, {"DLogoError", "3"}}},
      {"C static takes it from player 3", 3, 0, {{"PlayerLogo_3", "-"}, {"CLogo", "1"}, {"CLogoError", "0"}}},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    // Each case changes the keys, so each starts again from the fixture's INI.
    IniAusFixture();
    exchange::Plan().sSendenGrundCaption.clear();
    SendeplanTabellen t = Geladen();
    SendeplanAenderungen a(t);
    a.LogoModusWaehlen(f.zeile, f.wert, "Modus");
    for (const auto& [k, w] : f.danach) EXPECT_EQ(ini("Encoder", k), w) << k;
    EXPECT_EQ(t.Logo[static_cast<std::size_t>(f.zeile)][5], std::to_string(f.wert));
    EXPECT_EQ(t.Logo[static_cast<std::size_t>(f.zeile)][6], "Modus");
    EXPECT_EQ(exchange::Plan().sSendenGrundCaption, "Logo-Einstellungen wurden vorgenommen");
  }
  EXPECT_GE(haupt.protokoll.anzahl("PlayerButtonProof"), 1u);
  // Reloaded, the grid shows what was written.
  SendeplanTabellen t = Geladen();
  // The last case left C static. The caption now reads "statisch", taken from the loading and not
  // from the text "Modus" passed in above.
  EXPECT_EQ(t.Logo[3][5], "0");
  EXPECT_EQ(t.Logo[3][6], "statisch");
}

TEST_F(SendeplanAenderungenTest, LogoNummerUndBannerSchalter) {
  SendeplanTabellen t = Geladen();
  SendeplanAenderungen a(t);
  // The flag picks the logo: false is the normal one in column 7, true the error logo in column 9.
  a.LogoNummerWaehlen(1, false, 7);
  a.LogoNummerWaehlen(1, true, 9);
  EXPECT_EQ(ini("Encoder", "ALogo"), "7");
  EXPECT_EQ(ini("Encoder", "ALogoError"), "9");
  EXPECT_EQ(t.Logo[1][7], "7");
  EXPECT_EQ(t.Logo[1][9], "9");

  // Row C is planned by player 3 with its banner on: a click into column 7
  // toggles it; elsewhere, or on a static row, nothing is switched.
  EXPECT_FALSE(a.LogoKlick(3, 6));
  EXPECT_FALSE(a.LogoKlick(1, 7));
  EXPECT_TRUE(a.LogoKlick(3, 7));
  EXPECT_EQ(ini("Encoder", "PlayerBanner_3"), "0");
  EXPECT_EQ(katalog.protokoll.von("PlayerBannerOrdner"), std::vector<std::string>{"PlayerBannerOrdner(false)"});
  EXPECT_TRUE(a.LogoKlick(3, 7));
  EXPECT_EQ(ini("Encoder", "PlayerBanner_3"), "1");
  // The two clicks that switched nothing reload the banner as well: 2 + 2 = 4.
  EXPECT_EQ(haupt.protokoll.anzahl("BannerLaden"), 4u);  // every click
  // A kind-12 device has no banner switch.
  t.Lage.ControlerArt = 12;
  EXPECT_FALSE(a.LogoKlick(3, 7));

  // The player logo kind: "Banner" sets the key, "Logo" deletes it.
  a.PlayerLogoArt(3, 0);
  // Here the key has to be gone, whereas switching the banner off by a click leaves it with "0".
  EXPECT_FALSE(iniDa("Encoder", "PlayerBanner_3"));
  a.PlayerLogoArt(3, 1);
  EXPECT_EQ(ini("Encoder", "PlayerBanner_3"), "1");
  EXPECT_EQ(t.Logo[3][7], "1");
}

TEST_F(SendeplanAenderungenTest, BannerEinstellungenMitVorgaben) {
  SendeplanTabellen t = Geladen();
  SendeplanAenderungen a(t);
  // Grid rows count from 1 and Zeile from 0, so row 1 gives 0. With nothing stored, each field
  // comes back with its default.
  const Fensterfabrik::BannerDaten ohne = a.BannerEinstellungen(1);  // A: nothing stored
  EXPECT_EQ(ohne.Kennung, "A");
  EXPECT_EQ(ohne.Zeile, 0);
  EXPECT_EQ(ohne.Hoehe, 32);
  EXPECT_EQ(ohne.Breite, 1032);
  EXPECT_EQ(ohne.Transparenz, 50);
  EXPECT_EQ(ohne.Links, 0);
  EXPECT_EQ(ohne.Format, 0);
  EXPECT_EQ(ohne.Ordner, -2);
  EXPECT_EQ(std::filesystem::path(ohne.Bilddatei).filename(), "Banner.png");
  // Stored values replace the defaults: the height is 40 instead of 32 and the transparency 80
  // instead of 50.
  const Fensterfabrik::BannerDaten mit = a.BannerEinstellungen(4);  // D
  EXPECT_EQ(mit.Schrift, "Arial");
  EXPECT_EQ(mit.Hoehe, 40);
  EXPECT_EQ(mit.Transparenz, 80);
  EXPECT_EQ(mit.Breite, 1032);
}

TEST_F(SendeplanAenderungenTest, EPGWahlSchreibtWertUndCreateEPG) {
  // Has to be set before the tables are loaded, since the rows are built from it: row 1 is player
  // 1, row 2 player 2 and row 3 channel A.
  exchange::Plan().EPGQuellen = {1, 2, 65280};
  SendeplanTabellen t = Geladen();
  SendeplanAenderungen a(t);
  // All rows off: CreateEPG = 0, the keys integer 0.
  for (int r = 1; r <= 3; ++r) a.EPGWaehlen(r, 0);
  EXPECT_EQ(ini("EPG", "P1"), "0");
  EXPECT_EQ(ini("EPG", "A"), "0");
  EXPECT_EQ(ini("EPG", "CreateEPG"), "0");
  EXPECT_EQ(haupt.protokoll.von("EPGAnzeigen").back(), "EPGAnzeigen(false)");
  // One row static.
  a.EPGWaehlen(2, 1);
  EXPECT_EQ(ini("EPG", "P2"), "S");
  // CreateEPG covers all rows together: one row that is not off is enough for 1, although P1 and A
  // are still 0.
  EXPECT_EQ(ini("EPG", "CreateEPG"), "1");
  EXPECT_EQ(t.EPG[2][2], "S");
  EXPECT_EQ(haupt.protokoll.von("EPGAnzeigen").back(), "EPGAnzeigen(true)");
  // Planned from player 1 (cluster 16): "PP1".
  a.EPGWaehlen(3, 2);
  EXPECT_EQ(ini("EPG", "A"), "PP1");
  // Each choice reloads the week plan box once: three rows off, one static and one planned make 5.
  EXPECT_EQ(haupt.protokoll.anzahl("cmbWochenplanLaden"), 5u);
  EXPECT_EQ(exchange::Plan().sSendenGrundCaption, "EPG-Einstellungen wurden vorgenommen");
  // Another system writing the week plan keeps EPG off in the main window.
  exchange::Plan().ExternerZugriff = true;
  a.EPGWaehlen(1, 1);
  EXPECT_EQ(haupt.protokoll.von("EPGAnzeigen").back(), "EPGAnzeigen(false)");
  // An entry outside the box writes nothing.
  a.EPGWaehlen(1, 9);
  // The "S" comes from the choice before; entry 9 has not touched it.
  EXPECT_EQ(ini("EPG", "P1"), "S");
}

// The static-EPG texts address the row they were asked for, also from row 10 on.
TEST_F(SendeplanAenderungenTest, StatischesEPGOeffnetDenBlockSeinerZeile) {
  // Ten sources plus the header give 11 rows. 65024 and 65025 are S0 and S1, which puts them in
  // rows 9 and 10.
  exchange::Plan().EPGQuellen = {1, 2, 3, 4, 65280, 65281, 65282, 65283, 65024, 65025};
  SendeplanTabellen t = Geladen();
  ASSERT_EQ(t.EPG.size(), 11u);
  SendeplanAenderungen a(t);
  // Stands in for the operator at the dialog: it stores a title in the block, which the caller has
  // to read back afterwards. The title contains the block's name, so a mix-up of rows shows in the
  // grid.
  katalog.blockDialog = [](std::int32_t id) {
    common::cBlock b;
    ASSERT_TRUE(b.LadenBlockID(id));
    b.EPGTitel = "Titel " + b.Name;
    b.Speichern();
  };
  struct Fall {
    int zeile;
    const char* block;
  };
  // Row 10 runs after row 1, so cutting the row number to its first digit would find P1's block
  // instead of S1's.
  for (const Fall& f : {Fall{1, "EPG_P1"}, Fall{10, "EPG_S1"}, Fall{9, "EPG_S0"}}) {
    SCOPED_TRACE(f.zeile);
    katalog.protokoll.leeren();
    const std::int32_t id = a.EPGBlockBearbeiten(f.zeile);
    ASSERT_GT(id, 0);
    common::cBlock b;
    ASSERT_TRUE(b.LadenBlockID(id));
    EXPECT_EQ(b.Name, f.block);
    EXPECT_EQ(t.EPG[static_cast<std::size_t>(f.zeile)][6], std::string("Titel ") + f.block);
    EXPECT_EQ(katalog.protokoll.von("BlockEPGBearbeiten"),
              std::vector<std::string>{"BlockEPGBearbeiten(" + std::to_string(id) + ")"});
    EXPECT_EQ(katalog.protokoll.anzahl("BlockKatalogAktualisieren"), 1u);  // made new
    // The second time the block is found again.
    katalog.protokoll.leeren();
    // The same id and no catalogue refresh show that the existing block is reused and no second
    // one is made.
    EXPECT_EQ(a.EPGBlockBearbeiten(f.zeile), id);
    EXPECT_EQ(katalog.protokoll.anzahl("BlockKatalogAktualisieren"), 0u);
  }
}

TEST_F(SendeplanAenderungenTest, SendeOptionenSchliessenSichAus) {
  struct Fall {
    const char* name;
    SendeOptionen vorher;
    int geklickt;
    bool aktuell;
    SendeOptionen danach;
    bool sitzungAuto, sitzungIgnorieren;
  };
  // The pairs are automatic sending first, suppressing second, and the clicked index counts the
  // same way. The state before already contains the tick, so in the first case both are set and
  // the clicked one wins. Removing a tick leaves the other option as it was.
  const std::vector<Fall> faelle = {
      {"suppress ticked", {true, true}, 1, true, {false, true}, false, true},
      {"auto ticked", {true, true}, 0, true, {true, false}, true, false},
      {"auto unticked", {false, true}, 0, true, {false, true}, false, true},
      {"other device: auto still reaches the session", {true, false}, 0, false, {true, false}, true, false},
      {"other device: suppress leaves the session", {false, true}, 1, false, {false, true}, false, false},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    // The session is shared between the cases. Starting from false twice makes the last case show
    // that it was left untouched.
    Zustand().oKavro.AutomatischSenden = false;
    Zustand().oKavro.SendenIgnorieren = false;
    const SendeOptionen o = SendeplanAenderungen::SendeOptionKlick(f.vorher, f.geklickt, "Geraet2", f.aktuell);
    EXPECT_EQ(o.AutomatischSenden, f.danach.AutomatischSenden);
    EXPECT_EQ(o.SendenIgnorieren, f.danach.SendenIgnorieren);
    // Both options are written on each click, not just the clicked one, so both keys are compared.
    platform::IniFile deck(ordner.deck());
    EXPECT_EQ(deck.readString("Geraet2", "AutomatischSenden"), f.danach.AutomatischSenden ? "1" : "0");
    EXPECT_EQ(deck.readString("Geraet2", "SendenIgnorieren"), f.danach.SendenIgnorieren ? "1" : "0");
    EXPECT_EQ(Zustand().oKavro.AutomatischSenden, f.sitzungAuto);
    EXPECT_EQ(Zustand().oKavro.SendenIgnorieren, f.sitzungIgnorieren);
  }
}

}  // namespace
}  // namespace kavro::planner::settings::test
