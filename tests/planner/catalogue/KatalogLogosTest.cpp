// The standard picture, hiding logos and the reconciliation flag over the
// table fixtures.
#include <gtest/gtest.h>

#include "KatalogFixture.h"
#include "common/Records.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "exchange/PlanZustand.h"
#include "planner/catalogue/KatalogLogos.h"
#include "support/plandienste/BoxSkript.h"

namespace kavro::planner::catalogue::test {
namespace {

bool StandardFlag(std::int32_t datenID) {
  common::cDaten d;
  return d.LadenDatenID(datenID) && d.ZTEiner;
}

void FlagsSetzen(std::int32_t datenID, bool videotext, bool standard) {
  common::cDaten d;
  ASSERT_TRUE(d.LadenDatenID(datenID));
  d.ZTZehner = videotext;
  d.ZTEiner = standard;
  d.ZTNurEins = false;
  d.Speichern();
}

class Logos : public KatalogTest {
 protected:
  void SetUp() override {
    KatalogTest::SetUp();
    Inhalt(1, "Bild eins", 75, 768, true);
    Inhalt(2, "Bild zwei", 75, 768, true);
    Inhalt(3, "p100s01 Tafel", 75, 768, true);
    offen = Block("Offen");
    e1 = Eintrag(offen, 1, 1, 75, 3);
    e2 = Eintrag(offen, 2, 2, 75, 4);
    zu = Block("Zu");
    e3 = Eintrag(zu, 2, 1, 75, 5);
    for (const std::int32_t b : {offen, zu}) {
      common::cBlock blk;
      ASSERT_TRUE(blk.LadenBlockID(b));
      blk.LogoNr = 7;
      blk.Speichern();
    }
    katalog->Blockzustand = {{offen, false, true}, {zu, true, false}};
    katalog->BlockLaden();
    // Loading the catalogue may have noted a send reason of its own.
    exchange::Plan().PlaySCRErstellt();
    exchange::Plan().bDatenGeaendert = false;
  }
  std::int32_t LogoVon(std::int32_t datenBlockID) {
    common::cDatenBlock z;
    EXPECT_TRUE(z.LadenDatenBlockID(datenBlockID));
    return z.LogoNr;
  }
  std::int32_t BlockLogo(std::int32_t b) {
    common::cBlock blk;
    EXPECT_TRUE(blk.LadenBlockID(b));
    return blk.LogoNr;
  }
  int Zeile(std::int32_t datenBlockID) {
    for (int r = 1; r < katalog->grdBlock.RowCount(); ++r)
      if (auto* o = katalog->grdBlock.Objekt(r); o && !o->block && o->id == datenBlockID) return r;
    return 0;
  }
  std::int32_t offen = 0, zu = 0, e1 = 0, e2 = 0, e3 = 0;
};

// A player's standard picture is checked against that player's type, the
// type it was sent for, not against the week plan shown: an H.265 picture
// is the H.265 player's standard picture while the MPEG-2 player is chosen.
TEST_F(Logos, StandardbildWirdAmTypDesPlayersGeprueft) {
  common::KavroZustand& z = common::Zustand();
  common::DatenArray h265;
  h265.Nr = h265.BildNr = 1;
  h265.GrafikFormat = 0x1D00;
  h265.SubNr = 1;
  h265.Groesse = 90;
  z.Geraetespeicher = {h265};
  common::RPlayer mpeg2;
  mpeg2.Nr = 1;
  mpeg2.Typ = common::TPlayerTyp::P_MPEG2;
  common::RPlayer hevc;
  hevc.Nr = 2;
  hevc.Typ = common::TPlayerTyp::P_H265;
  z.Player = {mpeg2, hevc};
  z.oKavro.PlayerTyp = common::TPlayerTyp::P_MPEG2;  // the week plan of player 1 is shown
  struct Fall {
    std::int32_t player;
    bool angenommen;
  };
  for (const Fall f : {Fall{1, false}, Fall{0, false}, Fall{3, false}, Fall{2, true}}) {
    SCOPED_TRACE("player " + std::to_string(f.player));
    kavro::test::BoxSkript boxen;
    EXPECT_EQ(StandardLogoSetzen(*katalog, 1, f.player), f.angenommen);
    EXPECT_EQ(StandardFlag(1), f.angenommen);
    EXPECT_EQ(boxen.gefragt.size(), f.angenommen ? 0u : 1u);
    if (!f.angenommen && !boxen.gefragt.empty()) {
      EXPECT_NE(boxen.gefragt[0].text.find(texts::GetTextSprache(2551)), std::string::npos) << boxen.gefragt[0].text;
    }
  }
}

TEST_F(Logos, StandardbildWechseltUndAbgelehntesNenntGrund) {
  // A teletext item holding the flag loses it too, though no grid shows it.
  FlagsSetzen(3, true, true);
  ASSERT_TRUE(StandardLogoSetzen(*katalog, 1));
  EXPECT_TRUE(StandardFlag(1));
  EXPECT_FALSE(StandardFlag(3));
  {
    common::cDaten d;
    ASSERT_TRUE(d.LadenDatenID(3));
    EXPECT_TRUE(d.ZTZehner);  // the teletext flag stays
  }
  EXPECT_TRUE(katalog->grdBlock.Objekt(Zeile(e1))->Standardbild);
  EXPECT_EQ(common::Zustand().oKavro.Standardbild, 1);
  EXPECT_TRUE(exchange::Plan().bDatenGeaendert);

  // A second one clears the first, in the tables and in the rows.
  ASSERT_TRUE(StandardLogoSetzen(*katalog, 2));
  EXPECT_FALSE(StandardFlag(1));
  EXPECT_TRUE(StandardFlag(2));
  EXPECT_FALSE(katalog->grdBlock.Objekt(Zeile(e1))->Standardbild);
  EXPECT_TRUE(katalog->grdBlock.Objekt(Zeile(e2))->Standardbild);

  // Refused for a player that needs the picture in the device memory: the
  // box names the item and the reason, every flag stays.
  kavro::test::BoxSkript boxen;
  common::Zustand().oKavro.PlayerTyp = common::TPlayerTyp::P_MPEG2;
  EXPECT_FALSE(StandardLogoSetzen(*katalog, 1));
  ASSERT_EQ(boxen.gefragt.size(), 1u);
  EXPECT_EQ(boxen.gefragt[0].caption, texts::GetTextSprache(420));
  EXPECT_EQ(boxen.gefragt[0].text.rfind(texts::GetTextSprache(718) + " 1 ", 0), 0u);
  EXPECT_GT(boxen.gefragt[0].text.size(), (texts::GetTextSprache(718) + " 1 ").size());
  EXPECT_EQ(boxen.gefragt[0].flags & texts::kMbIconMaske, texts::kMbIconInformation);
  EXPECT_TRUE(StandardFlag(2));
  EXPECT_FALSE(StandardFlag(1));
  EXPECT_EQ(common::Zustand().oKavro.Standardbild, 2);
}

TEST_F(Logos, LogoAusblendenAufKopfUndEinzelzeile) {
  // The open block's second item alone.
  katalog->grdBlock.Objekt(Zeile(e2))->Markiert = true;
  LogoAusblenden(*katalog);
  EXPECT_EQ(LogoVon(e2), 0);
  EXPECT_EQ(LogoVon(e1), 3);
  EXPECT_EQ(BlockLogo(offen), 7);
  EXPECT_EQ(katalog->grdBlock.Objekt(Zeile(e2))->Logo, 0);
  EXPECT_TRUE(exchange::Plan().bPlaySCRVeraltet);
  EXPECT_EQ(exchange::Plan().sSendenGrundCaption, texts::GetTextSprache(2305));
  katalog->grdBlock.Objekt(Zeile(e2))->Markiert = false;

  // The closed block's heading: its table rows change though no item row
  // is shown; an earlier send reason stays.
  exchange::Plan().sSendenGrundCaption = "frueher";
  const int kopf = katalog->KopfzeileSuchen(zu, true);
  ASSERT_GT(kopf, 0);
  ASSERT_FALSE(katalog->grdBlock.Objekt(kopf)->ZeilenGeladen);
  katalog->grdBlock.Objekt(kopf)->Markiert = true;
  LogoAusblenden(*katalog);
  EXPECT_EQ(BlockLogo(zu), 0);
  EXPECT_EQ(LogoVon(e3), 0);
  EXPECT_EQ(LogoVon(e1), 3);
  EXPECT_EQ(exchange::Plan().sSendenGrundCaption, "frueher");
  // Opened, its item shows no logo.
  katalog->Blockzustand = {{offen, false, true}, {zu, false, true}};
  katalog->BlockLaden();
  ASSERT_GT(Zeile(e3), 0);
  EXPECT_EQ(katalog->grdBlock.Objekt(Zeile(e3))->Logo, 0);

  // The open block's heading: its shown rows follow.
  const int kopfOffen = katalog->KopfzeileSuchen(offen, true);
  katalog->grdBlock.Objekt(kopfOffen)->Markiert = true;
  LogoAusblenden(*katalog);
  EXPECT_EQ(LogoVon(e1), 0);
  EXPECT_EQ(katalog->grdBlock.Objekt(Zeile(e1))->Logo, 0);
}

TEST_F(Logos, AbgleichenIgnorierenSchreibtNurVorhandeneInhalte) {
  const std::int32_t ordnerID = Ordner("Bilder");
  Link(2, ordnerID);
  katalog->Verzeichniszustand = {{ordnerID, false, true}};
  katalog->DateiKatalogLaden();
  int zeile = 0;
  for (int r = 1; r < katalog->grdGrafik.RowCount(); ++r)
    if (auto* o = katalog->grdGrafik.Objekt(r); o && !o->block && o->DatenID == 2) zeile = r;
  ASSERT_GT(zeile, 0);
  AbgleichenIgnorieren(*katalog, zeile, true);
  common::cDaten d;
  ASSERT_TRUE(d.LadenDatenID(2));
  EXPECT_TRUE(d.NichtAbgleichen);
  EXPECT_TRUE(exchange::Plan().bPlaySCRVeraltet);
  AbgleichenIgnorieren(*katalog, zeile, false);
  ASSERT_TRUE(d.LadenDatenID(2));
  EXPECT_FALSE(d.NichtAbgleichen);
  // A row whose item left the table writes nothing new.
  katalog->grdGrafik.Objekt(zeile)->DatenID = 999;
  AbgleichenIgnorieren(*katalog, zeile, true);
  EXPECT_FALSE(common::cDaten().LadenDatenID(999));
}

}  // namespace
}  // namespace kavro::planner::catalogue::test
