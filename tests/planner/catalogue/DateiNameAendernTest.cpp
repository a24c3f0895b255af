// Renaming an item from the catalogue against the fake play-out device: the
// device's format, the memory lists and the catalogue take the new name; a
// refused rename, a name the device cannot hold and the virtual mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "common/DataSets.h"
#include "common/cDaten.h"
#include "exchange/PlanZustand.h"
#include "exchange/SitzungsFixture.h"
#include "planner/catalogue/Katalog.h"
#include "platform/TextCodec.h"
#include "support/TabellenImSpeicher.h"
#include "support/plandienste/HauptfensterFake.h"

namespace kavro::planner::catalogue::test {
namespace {

constexpr std::int32_t kNr = 5;
const std::string kAlt = "Alter Name";
const std::string kVierzig = "Ein sehr langer Name mit vierzig Zeiche";  // 39 + "n" below

class Umbenennen : public exchange::test::SitzungsTest {
 protected:
  void SetUp() override {
    SitzungsTest::SetUp();
    texts::MeldungenErlaubtSetzen(true);  // the boxes reach the recording presenter
    common::KavroZustand& z = common::Zustand();
    form = std::make_unique<common::TDataSets>(tmp / "Data");
    testsupport::TabellenImSpeicher(*form);
    common::DatenFormSetzen(form.get());
    z.iniGeraeteNr = std::make_shared<platform::IniFile>(tmp / "Data" / "4711.ini");
    z.oKavro.oGeraet.Nr = 4711;
    z.oKavro.GeraetOeffnen = true;
    z.oKavro.ErstverbindungHergestellt = true;
    z.oKavro.ControlerArt = 14;
    exchange::Plan().reset();
    device.fake.putFile("4711.ini", exchange::test::bytes("[SendeplanAktuell]\r\nUhrzeit=-1\r\n"));
    fakecoder::FakeFormat f;
    f.number = kNr;
    f.type = 14;
    f.name = kAlt;
    device.fake.putFormat(f);

    common::cDaten d;
    d.Neu = true;
    d.DatenID = kNr;
    d.BildNr = "5";
    d.Name = kAlt;
    d.Grafik = true;
    d.Speichern();
    common::DatenArray e;
    e.BildNr = kNr;
    e.Name = kAlt;
    z.Geraetespeicher = {e};
    z.ArchivSpeicher = {e};
    hauptfenster = std::make_unique<kavro::test::HauptfensterFake>();
    katalog = std::make_unique<Katalog>();
    // A row of the item in the block grid shows the name too.
    auto o = std::make_unique<common::TTabObjekt>();
    o->DatenID = kNr;
    o->Name = kAlt;
    katalog->grdBlock.ObjektSetzen(katalog->grdBlock.ZeileAnhaengen(), std::move(o));
  }
  void TearDown() override {
    katalog.reset();
    hauptfenster.reset();
    common::DatenFormSetzen(nullptr);
    exchange::Plan().reset();
    SitzungsTest::TearDown();
  }
  std::string KatalogName() {
    common::cDaten d;
    return d.LadenDatenID(kNr) ? d.Name : "";
  }
  // A name as the device holds it: Windows-1252.
  static std::string GeraeteText(const std::string& utf8) {
    return platform::encodeFromUtf8(utf8, platform::CodePage::Cp1252).value();
  }
  std::size_t Umbenennungen() {
    const auto j = device.fake.journal();
    return static_cast<std::size_t>(std::count_if(j.begin(), j.end(), [](const auto& e) { return e.cmd == 'v'; }));
  }
  // Every place that holds the name, in one line.
  std::vector<std::string> Namen() {
    const common::KavroZustand& z = common::Zustand();
    return {device.fake.format(14, kNr)->name, z.Geraetespeicher[0].Name, z.ArchivSpeicher[0].Name, KatalogName(),
            katalog->grdBlock.Objekt(1)->Name};
  }

  std::unique_ptr<common::TDataSets> form;
  std::unique_ptr<kavro::test::HauptfensterFake> hauptfenster;
  std::unique_ptr<Katalog> katalog;
};

// The catalogue's cut counts characters: an umlaut is one, never cut in half.
TEST_F(Umbenennen, LangerNameGanzAufsGeraetGekuerztInDenKatalog) {
  struct Fall {
    std::string name;
    std::string katalogName;
  };
  for (const Fall& f : {Fall{kVierzig + "n", kVierzig.substr(0, 34) + "~"},
                        Fall{"Wetterbericht für Übermorgen, Ölpreis", "Wetterbericht für Übermorgen, Ölpr~"},
                        Fall{"Wetterbericht für Übermorgen, Ölpre", "Wetterbericht für Übermorgen, Ölpre"}}) {
    SCOPED_TRACE(f.name);
    TearDown();
    SetUp();
    const std::size_t vorher = Umbenennungen();
    std::string fehler;
    ASSERT_TRUE(katalog->DateiNameAendern(kNr, f.name, &fehler)) << fehler;
    EXPECT_EQ(Namen(), (std::vector<std::string>{GeraeteText(f.name), f.name, f.name, f.katalogName, f.katalogName}));
    EXPECT_EQ(Umbenennungen() - vorher, 1u);
    EXPECT_TRUE(exchange::Plan().bDatenGeaendert);
    EXPECT_FALSE(exchange::SM_Connected());  // disconnected afterwards
  }
}

TEST_F(Umbenennen, AbgelehntOderUnmoeglichAendertNichts) {
  struct Fall {
    const char* was;
    std::string name;
    bool geraetGefragt;
    std::string grund;  // part of the box's text
  };
  for (const Fall& f : {Fall{"device refuses", "Neuer Name", true, "Rename Err"},
                        Fall{"control character", "Neu\tName", false, "Neu\tName"},
                        Fall{"not in Windows-1252", "Łódź", false, "Ł"}}) {
    TearDown();
    SetUp();
    device.fake.failNext('v', 5);
    const std::size_t vorher = Umbenennungen();
    std::string fehler;
    EXPECT_FALSE(katalog->DateiNameAendern(kNr, f.name, &fehler)) << f.was;
    EXPECT_FALSE(fehler.empty()) << f.was;
    EXPECT_EQ(Namen(), std::vector<std::string>(5, kAlt)) << f.was;
    EXPECT_EQ(Umbenennungen() - vorher, f.geraetGefragt ? 1u : 0u) << f.was;
    // The operator is told why.
    ASSERT_FALSE(boxen.empty()) << f.was;
    EXPECT_NE(boxen.back().text.find(f.grund), std::string::npos)
        << f.was << ": " << boxen.back().text;
    EXPECT_FALSE(exchange::Plan().bDatenGeaendert) << f.was;
  }
}

TEST_F(Umbenennen, OhneGeraetVirtuellOderNurNachZeichen34) {
  // Differs from the device's name only after the 34th character: the
  // device keeps its name, the catalogue takes the new one.
  const std::string geraet = kVierzig + "n";
  common::Zustand().Geraetespeicher[0].Name = geraet;
  const std::string neu = kVierzig.substr(0, 34) + "XYZ";
  const std::size_t vorher = device.fake.journal().size();
  ASSERT_TRUE(katalog->DateiNameAendern(kNr, neu, nullptr));
  EXPECT_EQ(device.fake.journal().size(), vorher);
  EXPECT_EQ(KatalogName(), neu.substr(0, 34) + "~");
  EXPECT_EQ(common::Zustand().Geraetespeicher[0].Name, neu);

  // Virtual mode: no device contact at all.
  common::Zustand().oKavro.Offline = true;
  ASSERT_TRUE(katalog->DateiNameAendern(kNr, "Virtuell", nullptr));
  EXPECT_EQ(device.fake.journal().size(), vorher);
  EXPECT_EQ(KatalogName(), "Virtuell");
  EXPECT_EQ(device.fake.format(14, kNr)->name, kAlt);
  // The same name again changes nothing.
  exchange::Plan().bDatenGeaendert = false;
  ASSERT_TRUE(katalog->DateiNameAendern(kNr, "Virtuell", nullptr));
  EXPECT_FALSE(exchange::Plan().bDatenGeaendert);
}

// Characters are compared, not bytes: with umlauts the first 34 bytes end
// before the 34th character, where these two names differ, so the device
// is renamed; a name differing only after it is not sent.
TEST_F(Umbenennen, DieErsten34ZeichenZaehlenNichtBytes) {
  const std::string geraet = "Wetterbericht für Übermorgen, Ölpreis";
  common::Zustand().Geraetespeicher[0].Name = geraet;
  struct Fall {
    std::string neu;
    bool geraetGefragt;
  };
  for (const Fall& f : {Fall{"Wetterbericht für Übermorgen, ÖlXYZ", true},
                        Fall{"Wetterbericht für Übermorgen, ÖlXY Ende", false}}) {
    SCOPED_TRACE(f.neu);
    const std::size_t vorher = Umbenennungen();
    ASSERT_TRUE(katalog->DateiNameAendern(kNr, f.neu, nullptr));
    EXPECT_EQ(Umbenennungen() - vorher, f.geraetGefragt ? 1u : 0u);
    EXPECT_EQ(common::Zustand().Geraetespeicher[0].Name, f.neu);
  }
  EXPECT_EQ(KatalogName(), "Wetterbericht für Übermorgen, ÖlXY~");
}

}  // namespace
}  // namespace kavro::planner::catalogue::test
