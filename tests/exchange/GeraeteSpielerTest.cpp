// The rules by which the connect sets up the players, the cluster size, the
// encoders and teletext from what the device reports; the firmware text; the
// wrapping and the answers of the device-in-use question.
#include "common/GeraeteChecks.h"
#include "common/ZahlenTexte.h"
#include "common/texts/MsgBox.h"
#include "exchange/GeraeteSpieler.h"
#include "exchange/SchreibschutzBox.h"

#include <gtest/gtest.h>

namespace kavro::exchange::test {
namespace {

using common::TPlayerTyp;

// Calls the connect's calculations directly with made-up device values and compares the results
// with tables, so no device is needed. The slot words link several of them: the low bits give a
// player's type, the upper half a slot value that the player and teletext rules use, and bits 8
// and 9 an encoder's state. Only the last test touches shared state, the box presenter and the
// switch for messages, and it turns both off again at its end.
TEST(PlayerTyp, FollowsTheSlotWord) {
  struct Fall {
    std::uint32_t wort;
    TPlayerTyp typ;
  };
  // Higher bits do not disturb the type: 0x5F with 3 in the upper half is still P_H265, and 0x19F
  // still P_PMT. 0x00 and 0x4F match no type and return the second argument.
  for (const Fall& f : {Fall{0x1F, TPlayerTyp::P_MPEG2}, Fall{0x9F, TPlayerTyp::P_PMT}, Fall{0x2F, TPlayerTyp::P_H264_MPEG1},
                        Fall{0xAF, TPlayerTyp::P_H264_MPEG1}, Fall{0x3F, TPlayerTyp::P_H264_AC3},
                        Fall{0x5F | 0x30000, TPlayerTyp::P_H265}, Fall{0x19F, TPlayerTyp::P_PMT},
                        Fall{0x00, TPlayerTyp::P_H264_AC3}, Fall{0x4F, TPlayerTyp::P_H264_AC3}}) {
    // PMT (low 8 bits 0x9F) shares its low 7 bits with MPEG-2 and must win.
    EXPECT_EQ(PlayerTypAusSlotwort(f.wort, TPlayerTyp::P_H264_AC3), f.typ) << std::hex << f.wort;
  }
}

TEST(Player, SeveralFromTheStateWordsOrOneByTheControllerKind) {
  SlotWortListe slot{};
  // Words 4 to 7 belong to players 1 to 4; this one has type 0x3F below and slot value 3 above,
  // which become Typ and Slot of player 2.
  slot[4] = 0x1F;
  slot[5] = 0x3F | (3u << 16);
  slot[6] = 0x5F;
  slot[7] = 0x9E;  // no known type
  // The third state is 6, so player 3 is left out although its word names a type, and the next one
  // keeps number 4. The unknown 0x9E gives P_None, not the passed P_MPEG2.
  const auto mehrere = PlayerAufstellen(true, {4, 4, 6, 4}, slot, 14, TPlayerTyp::P_MPEG2, false);
  ASSERT_EQ(mehrere.size(), 3u);
  EXPECT_EQ(mehrere[0].Nr, 1);
  EXPECT_EQ(mehrere[0].Typ, TPlayerTyp::P_MPEG2);
  EXPECT_EQ(mehrere[1].Nr, 2);
  EXPECT_EQ(mehrere[1].Typ, TPlayerTyp::P_H264_AC3);
  EXPECT_EQ(mehrere[1].Slot, 3);
  EXPECT_EQ(mehrere[2].Nr, 4);
  EXPECT_EQ(mehrere[2].Typ, TPlayerTyp::P_None);

  struct Fall {
    std::vector<std::uint16_t> zustaende;
    std::int32_t art;
    bool videotext;
    std::size_t anzahl;
    TPlayerTyp typ;
    std::uint8_t slot;
  };
  // For a single player, kind 12 gives P_MPEG2 and kind 14 the type passed in, even though word 4
  // says MPEG-2. An empty state list still yields a player, a first state of 6 yields none, and
  // teletext sets slot 2.
  for (const Fall& f : {Fall{{}, 12, false, 1, TPlayerTyp::P_MPEG2, 0}, Fall{{4}, 14, true, 1, TPlayerTyp::P_H265, 2},
                        Fall{{6, 4}, 14, false, 0, TPlayerTyp::P_None, 0}}) {
    const auto einer = PlayerAufstellen(false, f.zustaende, slot, f.art, TPlayerTyp::P_H265, f.videotext);
    ASSERT_EQ(einer.size(), f.anzahl);
    if (f.anzahl == 0) continue;
    EXPECT_EQ(einer[0].Nr, 1);
    EXPECT_EQ(einer[0].Typ, f.typ);
    EXPECT_EQ(einer[0].Slot, f.slot);
  }
}

TEST(Player, WithoutTheDeviceTheirNumberFollowsTheDeviceCode) {
  for (const auto& [code, anzahl] : {std::pair{209, 2u}, std::pair{211, 4u}, std::pair{205, 1u}, std::pair{-1, 1u}}) {
    const auto player = PlayerOhneVerbindung(code, TPlayerTyp::P_H264_MPEG1);
    ASSERT_EQ(player.size(), anzahl) << code;
    for (std::size_t i = 0; i < player.size(); ++i) {
      EXPECT_EQ(player[i].Nr, static_cast<int>(i + 1));
      EXPECT_EQ(player[i].Typ, TPlayerTyp::P_H264_MPEG1);
    }
  }
}

TEST(Cluster, OneOrSixteenMegabytes) {
  struct Fall {
    std::int32_t code;
    std::uint16_t bits;
    std::int32_t mib;
  };
  // Code 201 changes between 20 and 21 bits; 208 and 211 give 16 even at 0 and 20 bits, while 212
  // at 20 gives 1.
  for (const Fall& f : {Fall{201, 0, 1}, Fall{201, 16, 1}, Fall{201, 20, 1}, Fall{201, 21, 16}, Fall{201, 24, 16},
                        Fall{193, 65535, 16}, Fall{208, 0, 16}, Fall{211, 20, 16}, Fall{212, 20, 1}}) {
    EXPECT_EQ(ClustergroesseMiB(f.code, f.bits), f.mib) << f.code << " " << f.bits;
  }
}

TEST(Videotext, InUseBySlotValuesAboveOne) {
  SlotWortListe slot{};
  common::RPlayer p;
  EXPECT_FALSE(VideotextInBenutzung({p}, slot));
  p.Slot = 2;
  EXPECT_TRUE(VideotextInBenutzung({p}, slot));
  for (std::size_t i = 0; i < slot.size(); ++i) {
    SlotWortListe s{};
    s[i] = 2u << 16;
    // Words 4 to 7 are the players' own; their slot value counts only through RPlayer::Slot, as
    // with p above.
    const bool erwartet = i <= 3 || i == 8 || i == 9;
    EXPECT_EQ(VideotextInBenutzung({}, s), erwartet) << i;
    s[i] = 1u << 16;
    EXPECT_FALSE(VideotextInBenutzung({}, s)) << i;
  }
}

TEST(Encoder, ActiveByBitsEightAndNine) {
  SlotWortListe slot{};
  slot[0] = 1u << 8;
  // Active means that the two bits hold exactly 1, so this 3 does not count; the low byte set in
  // word 3 makes no difference.
  slot[1] = 3u << 8;
  slot[3] = 1u << 8 | 0xFF;
  const auto an = EncoderAufstellen(slot, true);
  ASSERT_EQ(an.size(), 4u);
  // Encoder numbers are 0xFF00 plus the index, so the fourth is 65280 + 3 = 65283.
  EXPECT_EQ(an[0].Nr, 65280);
  EXPECT_EQ(an[3].Nr, 65283);
  EXPECT_TRUE(an[0].Aktiv);
  EXPECT_FALSE(an[1].Aktiv);
  EXPECT_FALSE(an[2].Aktiv);
  EXPECT_TRUE(an[3].Aktiv);
  for (const auto& e : EncoderAufstellen(slot, false)) EXPECT_FALSE(e.Aktiv);
}

TEST(ZahlenListe, RoundTripsAndKeepsThePlaces) {
  EXPECT_EQ(ZahlenListe({0, 31, 196671}), "0,31,196671");
  EXPECT_EQ(ZahlenListeLesen("0,31,196671"), (std::vector<std::uint32_t>{0, 31, 196671}));
  // An unreadable place becomes 0 instead of vanishing, so the 6 stays at index 2.
  EXPECT_EQ(ZahlenListeLesen(" 4, x ,6"), (std::vector<std::uint32_t>{4, 0, 6}));
  EXPECT_TRUE(ZahlenListeLesen("").empty());
}

TEST(FirmwareText, HexadecimalForTheCodesThatCountSo) {
  struct Fall {
    std::uint16_t wort;
    std::int32_t code;
    const char* text;
  };
  // 0x0428 shows both readings: code 201 takes the low byte as hexadecimal digits, giving 4.28,
  // code 225 as a number, 0x28 = 40, giving 4.40.
  for (const Fall& f : {Fall{0x0500, 209, "5.00"}, Fall{0x0428, 201, "4.28"}, Fall{0x0461, 211, "4.61"},
                        Fall{0x014A, 193, "1.4A"}, Fall{0x0428, 225, "4.40"}, Fall{0x0107, 229, "1.07"}}) {
    EXPECT_EQ(common::FirmwareVersionInString(f.wort, f.code), f.text);
  }
}

TEST(SchreibschutzFrage, WrapsWordsAtTheWidthAndKeepsLineBreaks) {
  // One pixel per character.
  const auto messen = [](std::string_view zeile) { return static_cast<int>(zeile.size()); };
  struct Fall {
    const char* text;
    int breite;
    const char* ergebnis;
  };
  // A line has to stay narrower than the width: "eins zwei" measures 9, so it breaks at 9 and fits
  // at 10. A single word that is too long is kept whole.
  for (const Fall& f : {Fall{"eins zwei drei", 9, "eins\nzwei\ndrei"}, Fall{"eins zwei drei", 10, "eins zwei\ndrei"},
                        Fall{"eins\nzwei drei vier", 10, "eins\nzwei drei\nvier"},
                        Fall{"einlangeswort kurz", 5, "einlangeswort\nkurz"}, Fall{"", 10, ""},
                        Fall{"a b\n", 10, "a b\n"}}) {
    EXPECT_EQ(WorteUmbrechen(f.text, f.breite, messen), f.ergebnis) << f.text;
  }
}

TEST(SchreibschutzFrage, AnswersThroughThePresenterOnlyWhileBoxesAreOn) {
  std::vector<texts::BoxAnfrage> anfragen;
  texts::BoxPresenterSetzen([&](const texts::BoxAnfrage& a) {
    anfragen.push_back(a);
    return texts::BoxAntwort{texts::kIdSchreibgeschuetzt, false};
  });
  texts::MeldungenErlaubtSetzen(false);
  EXPECT_EQ(SchreibschutzBox("Text", "Titel", texts::kMbIconError, 3), 0);
  texts::MeldungenErlaubtSetzen(true);
  // The last argument decides: 1 returns 0 without asking, 2 asks with neinVisible off, 3 with it
  // on.
  EXPECT_EQ(SchreibschutzBox("Text", "Titel", texts::kMbIconError, 1), 0);
  EXPECT_TRUE(anfragen.empty());
  EXPECT_EQ(SchreibschutzBox("Text", "Titel", texts::kMbIconError, 3), texts::kIdSchreibgeschuetzt);
  ASSERT_EQ(anfragen.size(), 1u);
  EXPECT_EQ(anfragen[0].art, texts::BoxAnfrage::Art::Schreibschutz);
  EXPECT_EQ(anfragen[0].flags, texts::kMbIconError);
  EXPECT_TRUE(anfragen[0].neinVisible);
  EXPECT_EQ(SchreibschutzBox("Text", "Titel", texts::kMbIconWarning, 2), texts::kIdSchreibgeschuetzt);
  EXPECT_FALSE(anfragen[1].neinVisible);
  texts::MeldungenErlaubtSetzen(false);
  // The presenter refers to the local anfragen, so it must be removed before the test returns.
  texts::BoxPresenterSetzen({});
}

}  // namespace
}  // namespace kavro::exchange::test
