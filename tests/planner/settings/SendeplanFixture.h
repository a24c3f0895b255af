#pragma once
// An open device for the send-plan page: the device INI of the fixture
// "Sendeplan_4711.ini" copied into a temporary installation, the catalogue
// tables as files there, the session state of a kind-14 device with four
// players, and recording main window, catalogue and message boxes.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "common/DataSets.h"
#include "common/FirmwareGrenzen.h"
#include "common/GeraeteIni.h"
#include "common/Records.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "common/texts/Sprache.h"
#include "common/texts/Variablen.h"
#include "exchange/PlanZustand.h"
#include "planner/settings/SendeplanTabellen.h"
#include "platform/IniFile.h"
#include "support/plandienste/HauptfensterFake.h"
#include "support/plandienste/KatalogFake.h"
#include "EinstellungsOrdner.h"

namespace kavro::planner::settings::test {

class SendeplanFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    texts::VariablenFuellen(texts::PVariablen, 0);
    common::IniWiederholPauseSetzen(std::chrono::milliseconds(0));
    common::KavroZustand& z = common::Zustand();
    z.pfad.Data_User = (ordner.pfad() / "user").string();
    z.pfad.Duplikat = (ordner.pfad() / "archiv").string();
    z.pfad.Duplikat_Data = (ordner.pfad() / "archiv" / "Data").string();
    form = std::make_unique<common::TDataSets>(ordner.pfad());
    form->DataSetDateinamenSetzen(z.pfad.Data_User);
    form->DataSetsNeu();
    common::DatenFormSetzen(form.get());

    IniAusFixture();
    z.oKavro.ControlerArt = 14;
    z.oKavro.Clustergroesse = 16;
    z.oKavro.DevCode = 211;
    z.oKavro.Firmware = 510;
    common::FirmwareGrenzenSetzen();
    for (std::int32_t p = 1; p <= 4; ++p) z.Player.push_back({p, common::TPlayerTyp::P_MPEG2});
    for (std::int32_t e = 0; e < 4; ++e) z.Encoder.push_back({kErsterKanal + e, true});
    // Every channel an encoder with logo, the service outputs present.
    for (std::uint32_t& w : z.oKavro.SlotWoerter) w = 0x0101;
    exchange::PlanZustand& plan = exchange::Plan();
    plan.bPlanOffen = true;
    plan.LogosVerfuegbar = true;
    plan.PlayerNummern = {1, 2, 3, 4};
  }
  void TearDown() override {
    common::DatenFormSetzen(nullptr);
    form.reset();
    common::IniWiederholPauseSetzen(std::chrono::milliseconds(1000));
  }

  // The device INI as the fixture has it, opened afresh.
  void IniAusFixture() {
    const std::filesystem::path ini = ordner.pfad() / "Data" / "4711.ini";
    std::filesystem::copy_file(Testdaten() / "Sendeplan_4711.ini", ini,
                               std::filesystem::copy_options::overwrite_existing);
    common::Zustand().iniGeraeteNr = std::make_shared<platform::IniFile>(ini);
  }
  // The device INI as written (read afresh from the file).
  std::string ini(const std::string& sektion, const std::string& schluessel, const std::string& vorgabe = "-") {
    platform::IniFile f(ordner.pfad() / "Data" / "4711.ini");
    return f.readString(sektion, schluessel, vorgabe);
  }
  bool iniDa(const std::string& sektion, const std::string& schluessel) {
    platform::IniFile f(ordner.pfad() / "Data" / "4711.ini");
    return f.valueExists(sektion, schluessel);
  }
  void Katalogeintrag(std::int32_t id, const std::string& name, const std::string& bildNr = "") {
    common::cDaten d;
    d.Neu = true;
    d.DatenID = id;
    d.BildNr = bildNr.empty() ? std::to_string(id) : bildNr;
    d.Name = name;
    d.Grafik = true;
    d.Speichern();
  }
  std::int32_t Block(const std::string& name) {
    common::cBlock b;
    b.Neu = true;
    b.Name = name;
    b.Speichern();
    return b.BlockID;
  }
  void InBlock(std::int32_t blockID, std::int32_t datenID) {
    common::cDatenBlock z;
    z.Neu = true;
    z.BlockID = blockID;
    z.DatenID = datenID;
    z.ZeitBlock = 250;
    EXPECT_EQ(z.DatenDesBlocksSpeichern(), 1);
  }
  int BloeckeMit(std::int32_t datenID) {
    common::cDatenBlock db;
    db.SetFilter(common::Filter::gleich("DatenID", datenID));
    db.AlleLaden();
    return static_cast<int>(db.DatenBlockAlle.size());
  }
  // The model over the session as the dialog loads it.
  SendeplanTabellen Geladen() {
    SendeplanTabellen t;
    t.Lage = SendeplanLageLesen();
    t.EncoderFuellen();
    t.SendeplanTabellenAktualisieren();
    return t;
  }

  EinstellungsOrdner ordner;
  std::unique_ptr<common::TDataSets> form;
  kavro::test::HauptfensterFake haupt;
  kavro::test::KatalogFake katalog;
};

}  // namespace kavro::planner::settings::test
