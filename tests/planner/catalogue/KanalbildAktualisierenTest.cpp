// "Kanalbilder aktualisieren" with pages that are gone: the question per
// marked teletext item, Yes deleting it from the device lists, the tables
// and both grids, No going on, Cancel ending; names without page numbers
// skipped; a write-protected plan doing nothing but disconnect. A page that
// is still in the pages but whose picture could not be made or sent is
// reported, never offered for deletion.
#include <gtest/gtest.h>

#include "KatalogFixture.h"
#include "apps/KavroLink/MischTestHilfen.h"
#include "common/Records.h"
#include "common/cDaten.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "planner/catalogue/KanalbildAktualisieren.h"
#include "platform/IniFile.h"
#include "support/plandienste/BoxSkript.h"

#include <QGuiApplication>
#include <fstream>

namespace kavro::planner::catalogue::test {
namespace {

class Kanalbilder : public KatalogTest {
 protected:
  void SetUp() override {
    KatalogTest::SetUp();
    common::Zustand().oKavro.Offline = true;  // virtual: deletions need no device
    const char* namen[] = {"p100s01 Wetter", "p101s02 Sport", "Kein Seitenname", "p102s01 Boerse", "p103s01 Rest"};
    block = Block("Tafeln");
    for (int i = 0; i < 5; ++i) {
      const std::int32_t id = 101 + i;
      Inhalt(id, namen[i], 75, 768, true);
      common::cDaten d;
      ASSERT_TRUE(d.LadenDatenID(id));
      d.ZTZehner = true;  // a teletext page item
      d.Speichern();
      Eintrag(block, id, i + 1, 75);
      common::DatenArray g;
      g.Nr = id;
      g.BildNr = id;
      g.Name = namen[i];
      common::Zustand().Geraetespeicher.push_back(g);
    }
    katalog->Blockzustand = {{block, false, true}};
    katalog->BlockLaden();
    for (int r = 1; r < katalog->grdBlock.RowCount(); ++r)
      if (auto* o = katalog->grdBlock.Objekt(r); o && !o->block) o->Markiert = true;
    hauptfenster->verbinden = true;
  }
  bool ImGrid(std::int32_t datenID) {
    for (int r = 1; r < katalog->grdBlock.RowCount(); ++r)
      if (auto* o = katalog->grdBlock.Objekt(r); o && !o->block && o->DatenID == datenID) return true;
    return false;
  }
  bool ImGeraetespeicher(std::int32_t nr) {
    for (const auto& e : common::Zustand().Geraetespeicher)
      if (e.Nr == nr) return true;
    return false;
  }
  std::int32_t block = 0;
  exchange::KanalbildSender sender;
};

TEST(KanalbildSeite, AusDemNamen) {
  struct Fall {
    const char* name;
    bool ok;
    int seite, unter;
  };
  for (const Fall& f : {Fall{"p100s05 Titel", true, 100, 5}, Fall{"p899s99", true, 899, 99},
                        Fall{"p1x0s05", false, 0, 0}, Fall{"p100s5", false, 0, 0}, Fall{"", false, 0, 0}}) {
    SCOPED_TRACE(f.name);
    int s = 0, u = 0;
    EXPECT_EQ(KanalbildSeiteAusName(f.name, s, u), f.ok);
    if (f.ok) {
      EXPECT_EQ(std::make_pair(s, u), std::make_pair(f.seite, f.unter));
    }
  }
}

TEST_F(Kanalbilder, VerschwundeneSeitenFragenJeEintrag) {
  kavro::test::BoxSkript boxen;
  boxen.antworten({texts::kIdYes, texts::kIdNo, texts::kIdCancel});
  EXPECT_FALSE(KanalbilderAktualisieren(*katalog, katalog->grdBlock, sender));
  // Three questions: the name without page numbers is skipped, the last
  // item is never reached after Cancel.
  ASSERT_EQ(boxen.gefragt.size(), 3u);
  EXPECT_EQ(boxen.gefragt[0].text, texts::GetTextSprache(1290) + " p100s01 Wetter " + texts::GetTextSprache(1291) +
                                       "\r\n" + texts::GetTextSprache(1292));
  EXPECT_EQ(boxen.gefragt[0].caption, texts::GetTextSprache(1298));
  EXPECT_EQ(boxen.gefragt[0].flags & texts::kMbTastenMaske, texts::kMbYesNoCancel);
  EXPECT_NE(boxen.gefragt[2].text.find("p102s01 Boerse"), std::string::npos);
  // Yes: gone from the device lists, the tables and the grid.
  EXPECT_FALSE(common::cDaten().LadenDatenID(101));
  EXPECT_FALSE(ImGrid(101));
  EXPECT_FALSE(ImGeraetespeicher(101));
  // No and Cancel keep theirs.
  for (const std::int32_t id : {102, 103, 104, 105}) {
    EXPECT_TRUE(common::cDaten().LadenDatenID(id));
    EXPECT_TRUE(ImGrid(id));
  }
  // A command's connection, never a first one (which closes the open plan).
  EXPECT_EQ(hauptfenster->protokoll.anzahl("PlanVerbinden"), 1u);
  EXPECT_EQ(hauptfenster->protokoll.anzahl("Verbinden"), 0u);
  EXPECT_EQ(hauptfenster->protokoll.anzahl("Trennen"), 1u);
}

TEST_F(Kanalbilder, OhneVerbindungOderSchreibgeschuetztGeschiehtNichts) {
  kavro::test::BoxSkript boxen;
  boxen.antworten({texts::kIdYes, texts::kIdYes, texts::kIdYes, texts::kIdYes});
  hauptfenster->verbinden = false;
  EXPECT_FALSE(KanalbilderAktualisieren(*katalog, katalog->grdBlock, sender));
  EXPECT_EQ(hauptfenster->protokoll.anzahl("Trennen"), 0u);
  hauptfenster->verbinden = true;
  common::Zustand().oKavro.Schreibschutz = true;
  EXPECT_FALSE(KanalbilderAktualisieren(*katalog, katalog->grdBlock, sender));
  EXPECT_EQ(hauptfenster->protokoll.anzahl("Trennen"), 1u);
  EXPECT_TRUE(boxen.gefragt.empty());
  EXPECT_TRUE(common::cDaten().LadenDatenID(101));
}

TEST_F(Kanalbilder, OhneMarkierteTafelnNurVerbindenUndTrennen) {
  for (int r = 1; r < katalog->grdBlock.RowCount(); ++r)
    if (auto* o = katalog->grdBlock.Objekt(r)) o->Markiert = false;
  kavro::test::BoxSkript boxen;
  EXPECT_TRUE(KanalbilderAktualisieren(*katalog, katalog->grdBlock, sender));
  EXPECT_TRUE(boxen.gefragt.empty());
  // A command's connection, never a first one (which closes the open plan).
  EXPECT_EQ(hauptfenster->protokoll.anzahl("PlanVerbinden"), 1u);
  EXPECT_EQ(hauptfenster->protokoll.anzahl("Verbinden"), 0u);
  EXPECT_EQ(hauptfenster->protokoll.anzahl("Trennen"), 1u);
}

// The device's pages through the real KavroLink: "news" holds pages 100
// and 101, so of the marked items only p102s01 and p103s01 are gone.
TEST_F(Kanalbilder, EinBildDasNichtEntstehtWirdGemeldetUndNichtZumLoeschenAngeboten) {
  // The pictures are drawn with fonts: a GUI application (offscreen).
  static int argc = 1;
  static char name[] = "test";
  static char* argv[] = {name, nullptr};
  if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
  common::KavroZustand& z = common::Zustand();
  const std::filesystem::path app = ordner / "App";
  z.pfad.App = app.string();
  z.pfad.KavroPage = (app / "KavroPage").string();
  z.pfad.DataGeraet = (ordner / "Data" / "4711").string();
  std::filesystem::create_directories(app / "bin");
  std::filesystem::create_directories(z.pfad.KavroPage);
  std::filesystem::create_directories(z.pfad.DataGeraet);
  std::filesystem::create_symlink(KAVROLINK_PROGRAMM, app / "bin" / "KavroLink");
  std::filesystem::create_symlink(std::filesystem::path(KAVRO_BIN_DIR) / "App" / "ZT.FON", app / "ZT.FON");
  std::ofstream(std::filesystem::path(z.pfad.DataGeraet) / "4711.ini")
      << "[EDITOR]\r\nPgCnt=200\r\n[Transmit]\r\nSenden=news\r\n";
  z.iniGeraeteNrKavroPage =
      std::make_shared<platform::IniFile>(std::filesystem::path(z.pfad.DataGeraet) / "4711.ini");
  z.oKavro.KundenNr = 4711;
  kavro::kavrolink::test::ZtSettingsSichern seitenEinstellungen;
  std::vector<teletext::TafelSatz> seiten;
  for (const auto& [nr, titel] : {std::pair<std::uint16_t, const char*>{100, "Wetter"}, {101, "Sport"}}) {
    teletext::TafelSatz t = kavro::kavrolink::test::seite(nr, nr == 100 ? 1 : 2, teletext::flag::Kanalbild);
    t.Titel = teletext::MakeTitel(titel);
    seiten.push_back(t);
  }
  kavro::kavrolink::test::schreibeSeitenDatei(app / "KavroPage" / "news.ztw", seiten);
  (void)z.iniBenutzer->writeInteger("Einstellungen", "KanalbildPause", 0);

  // Page 100's picture cannot be converted; page 101's goes out.
  std::vector<std::string> gesendet;
  sender.senden = [&](const std::filesystem::path&, const std::string& name, bool, std::int32_t, std::int32_t,
                      std::string& fehler) {
    if (name.rfind("p100", 0) == 0) {
      fehler = texts::GetTextSprache(959);
      return false;
    }
    gesendet.push_back(name);
    return true;
  };
  std::vector<std::string> weitergereicht;
  sender.seiteFehlgeschlagen = [&](const std::string& zeile) { weitergereicht.push_back(zeile); };

  kavro::test::BoxSkript boxen;
  boxen.antworten({texts::kIdOk, texts::kIdNo, texts::kIdNo});
  EXPECT_TRUE(KanalbilderAktualisieren(*katalog, katalog->grdBlock, sender)) << LogText();
  EXPECT_EQ(gesendet, std::vector<std::string>{"p101s02 Sport"});
  // p100s01: its failure, told once (and handed on to the caller's sender);
  // p102s01 and p103s01: gone from the pages, each asked about.
  const std::string fehlerZeile = "p100s01 Wetter-" + texts::GetTextSprache(959);
  EXPECT_EQ(weitergereicht, std::vector<std::string>{fehlerZeile});
  ASSERT_EQ(boxen.gefragt.size(), 3u) << LogText();
  EXPECT_EQ(boxen.gefragt[0].text, fehlerZeile);
  EXPECT_EQ(boxen.gefragt[0].caption, texts::GetTextSprache(1096));
  EXPECT_EQ(boxen.gefragt[0].flags & texts::kMbIconMaske, texts::kMbIconError);
  EXPECT_NE(boxen.gefragt[1].text.find("p102s01 Boerse"), std::string::npos);
  EXPECT_EQ(boxen.gefragt[1].caption, texts::GetTextSprache(1298));
  EXPECT_NE(boxen.gefragt[2].text.find("p103s01 Rest"), std::string::npos);
  for (const std::int32_t id : {101, 102, 104, 105}) EXPECT_TRUE(common::cDaten().LadenDatenID(id)) << id;
  // The caller's sender has its own failure hook again.
  ASSERT_TRUE(sender.seiteFehlgeschlagen);
  sender.seiteFehlgeschlagen("x");
  EXPECT_EQ(weitergereicht.size(), 2u);
}

}  // namespace
}  // namespace kavro::planner::catalogue::test
