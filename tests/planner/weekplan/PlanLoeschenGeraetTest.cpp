// Deleting a running manual start against the fake play-out device over
// loopback: the device gets a play script whose instant line ends the start
// ("#INSTANT /C" after the clip, "/B" after the block) before the entry
// goes; without the device, or when it does not take the script, the entry
// stays.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/cBlock.h"
#include "common/cDaten.h"
#include "exchange/PlaySCR.h"
#include "exchange/PlaySCRFixture.h"
#include "exchange/PlanZustand.h"
#include "exchange/SitzungsFixture.h"
#include "exchange/Uhr.h"
#include "planner/weekplan/PlanLoeschen.h"
#include "planner/weekplan/WochenplanTabellen.h"
#include "PlanHaken.h"

namespace kavro::planner::weekplan::test {
namespace {

namespace fs = std::filesystem;
using exchange::test::Frames;
using exchange::test::PlanTabellen;

// Runs a deletion through a whole device session and then checks both ends of it: the script that
// arrived on the fake device and the rows left in the plan tables. SetUp fills the global device,
// clock and plan state first, then stacks the model, the selection and the deletion on top of it.
// A test adds a manual start together with its own copy of the block's items, calls
// BlockzeitLoeschen and reads the outcome back. Since that state is global, TearDown has to undo
// it for the tests that follow.
class PlanLoeschenGeraet : public exchange::test::SitzungsTest {
 protected:
  void SetUp() override {
    SitzungsTest::SetUp();
    tabellen = std::make_unique<PlanTabellen>(tmp / "plan");
    common::KavroZustand& z = common::Zustand();
    z.pfad.Data_User = (tmp / "Data" / "pc_user").string();
    fs::create_directories(z.pfad.Data_User);
    // The local ini, the device number and the file put on the fake device below all carry the
    // same 4711, so they have to be changed together.
    z.iniGeraeteNr = std::make_shared<platform::IniFile>(tmp / "Data" / "4711.ini");
    z.oKavro.oGeraet.Nr = 4711;
    z.oKavro.GeraetOeffnen = true;
    z.oKavro.ErstverbindungHergestellt = true;
    z.oKavro.ControlerArt = 14;
    z.oKavro.DevCode = 209;
    z.oKavro.Firmware = 500;
    z.oKavro.Clustergroesse = 16;
    z.oKavro.SendeplanBearbeiten = true;
    common::FirmwareGrenzenSetzen();
    // Plan clock and device time get the same moment, a Wednesday at 10:00. The manual starts of
    // these tests, day 3 at 9:58, therefore began two minutes earlier on the same day.
    exchange::UhrSetzen(exchange::test::Mittwoch10Uhr());
    z.GeraeteZeit = exchange::test::Mittwoch10Uhr();
    exchange::Plan().reset();
    exchange::Plan().PlayerNummern = {1};
    exchange::Plan().bPlanOffen = true;
    exchange::BlockZeilenVergessen();
    device.fake.putFile("4711.ini", exchange::test::bytes("[SendeplanAktuell]\r\nUhrzeit=-1\r\n"));
    common::DatenArray e;
    // Number 1001 and its 250 frames recur in the storage entry, the block's item and the copied
    // item.
    e.Nr = e.BildNr = 1001;
    e.Frames = 250;
    z.Geraetespeicher.push_back(e);
    tabellen->Inhalt(1001);
    block = tabellen->Block("Wetter");
    tabellen->Posten(block, 1, 1001, 250);
    Ansicht() = WochenplanAnsicht{};
    WochenplanQuellen q;
    q.Darf = [] { return true; };
    q.Eingaben = [] { return WochenplanEingabenLesen(0, Ansicht()); };
    modell = std::make_unique<Wochenplan>(q);
    selektion = std::make_unique<PlanSelektion>(*modell, PlanSelektionQuellen{});
    // No Verbinden hook is supplied here, unlike in PlanLoeschenTest, so the deletion makes its
    // connection to the fake device itself.
    loeschen = std::make_unique<PlanLoeschen>(*selektion, LoeschenQuellen{});
  }
  void TearDown() override {
    // Taken down in reverse order of building, because the deletion was built on the selection and
    // the selection on the model.
    loeschen.reset();
    selektion.reset();
    modell.reset();
    Ansicht() = WochenplanAnsicht{};
    exchange::BlockZeilenVergessen();
    tabellen.reset();
    exchange::Plan().reset();
    exchange::UhrSetzen(std::nullopt);
    SitzungsTest::TearDown();
  }

  // A running manual start of today with its copy of the block's items;
  // zeile 0: started after the current clip.
  std::int32_t ManuellerStart(std::int32_t zeile) {
    PlanTabellen::Start s;
    s.block = block;
    s.tag = 3;
    s.zeit = Frames(9, 58);
    s.farbe = -20261216;
    s.zeile = zeile;
    const std::int32_t id = tabellen->Eintrag(s);
    // The copy is filed under a negative block number derived from the entry: id 7 gives -8, and
    // id 0 gives -1, so it cannot collide with a block numbered 0 or above.
    tabellen->Posten(-(id + 1), 1, 1001, 250);
    return id;
  }
  static std::size_t Kopie(std::int32_t id) {
    common::cDatenBlock kopie;
    kopie.AlleLadenBlockID(-(id + 1));
    return kopie.DatenBlockAlle.size();
  }
  // Gives the script lines that begin with "#INSTANT", in script order. The result is empty both
  // when the device has no script and when the script has no such line.
  std::vector<std::string> InstantZeilen() {
    std::vector<std::string> r;
    const auto daten = device.fake.file("@PlaySCR.dat");
    if (!daten) return r;
    for (const std::string& z : exchange::SkriptZeilen(std::string(daten->begin(), daten->end())))
      if (z.rfind("#INSTANT", 0) == 0) r.push_back(z);
    return r;
  }

  // As a member it hooks in before SetUp runs and restores the earlier hooks only after TearDown.
  kavro::test::PlanHaken haken;  // the status bar shows the script being made
  std::unique_ptr<PlanTabellen> tabellen;
  std::int32_t block = 0;
  std::unique_ptr<Wochenplan> modell;
  std::unique_ptr<PlanSelektion> selektion;
  std::unique_ptr<PlanLoeschen> loeschen;
};

TEST_F(PlanLoeschenGeraet, DasEndeDesManuellenStartsGehtVorDemEintragZumGeraet) {
  struct Fall {
    std::int32_t zeile;
    const char* instant;
  };
  for (const Fall f : {Fall{0, "#INSTANT /C"}, Fall{2, "#INSTANT /B"}}) {
    SCOPED_TRACE(f.instant);
    // Empties the script left by the previous pass, so an instant line found below belongs to this
    // deletion.
    device.fake.putFile("@PlaySCR.dat", {});
    const std::int32_t id = ManuellerStart(f.zeile);
    ASSERT_TRUE(loeschen->BlockzeitLoeschen(id));
    EXPECT_EQ(InstantZeilen(), std::vector<std::string>{f.instant});
    EXPECT_EQ(tabellen->EintragsWert(id, "Farbe"), -999) << "the entry is gone";
    EXPECT_EQ(Kopie(id), 0u) << "its copy of the items too";
    EXPECT_FALSE(exchange::SM_Connected()) << "the device operation is ended";
  }
}

TEST_F(PlanLoeschenGeraet, OhneGeraetOderAbgelehntBleibtDerEintrag) {
  // One entry serves all three refusals, since each of them must leave it and its copied item
  // untouched for the next.
  const std::int32_t id = ManuellerStart(0);
  // The device does not take the script.
  device.fake.failFileSend("@PlaySCR.dat", 1);
  EXPECT_FALSE(loeschen->BlockzeitLoeschen(id));
  EXPECT_EQ(tabellen->EintragsWert(id, "Farbe"), -20261216);
  EXPECT_EQ(Kopie(id), 1u);
  EXPECT_FALSE(exchange::SM_Connected());

  // Write-protected: nothing is sent.
  common::Zustand().oKavro.Schreibschutz = true;
  device.fake.putFile("@PlaySCR.dat", {});
  EXPECT_FALSE(loeschen->BlockzeitLoeschen(id));
  EXPECT_TRUE(InstantZeilen().empty());
  EXPECT_EQ(tabellen->EintragsWert(id, "Farbe"), -20261216);
  // Lifted again so that the last refusal comes from the stopped device and not from the write
  // protection.
  common::Zustand().oKavro.Schreibschutz = false;

  // The device cannot be reached.
  device.fake.stop();
  EXPECT_FALSE(loeschen->BlockzeitLoeschen(id));
  EXPECT_EQ(tabellen->EintragsWert(id, "Farbe"), -20261216);
  EXPECT_EQ(Kopie(id), 1u);
}

}  // namespace
}  // namespace kavro::planner::weekplan::test
