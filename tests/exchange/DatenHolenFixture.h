// Opening a plan against the fake device: the session fixture with the plan
// tables in memory, the device INI in the data folder, the UI texts filled,
// the backup folder and an archive beside them, and the waits recorded.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PlaySCRFixture.h"
#include "SitzungsFixture.h"
#include "common/DateiFunktionen.h"
#include "common/texts/Variablen.h"
#include "exchange/DatenHolenWarten.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlanZustand.h"
#include "support/plandienste/AufrufProtokoll.h"

namespace kavro::exchange::test {

class DatenHolenTest : public SitzungsTest {
 protected:
  explicit DatenHolenTest(FakeConfig cfg = geraet209()) : SitzungsTest(std::move(cfg)) {}

  void SetUp() override {
    SitzungsTest::SetUp();
    Plan().reset();
    Dienste() = PlanDienste{};
    texts::SprachOffsetSetzen(0);
    texts::VariablenFuellen(texts::PVariablen, 0);
    common::KavroZustand& z = common::Zustand();
    z.pfad.ztsave = (tmp / "ztSave").string();
    z.pfad.Duplikat = (tmp / "Archiv").string();
    z.pfad.Duplikat_Data = (tmp / "Archiv" / "Data").string();
    z.pfad.DataGeraet = (tmp / "Data" / "4711").string();
    z.pfad.Data_User = (tmp / "Data" / "pc_user").string();
    for (const std::string& o : {z.pfad.ztsave, z.pfad.Duplikat_Data, z.pfad.DataGeraet, z.pfad.Data_User})
      std::filesystem::create_directories(o);
    z.iniGeraeteNr = std::make_shared<platform::IniFile>(data("4711.ini"));
    common::LoeschWurzelnSetzen({tmp.path()});
    tabellen = std::make_unique<PlanTabellen>(tmp / "tabellen");
    DatenHolenPauseSetzen([this](std::chrono::milliseconds ms) { warten.push_back(ms); });
    Dienste().StatusTextSetzen = [this](const std::string& t) { status.push_back(t); };
    // The main window, the settings and the transfer window as opening a plan
    // calls them. What answers: the file catalogue needs no rebuild, the
    // device memory matches the catalogue, the transfer panel is hidden.
    PlanDienste& d = Dienste();
    fenster.verdrahten(d.GeraeteZeitAnzeigen, "GeraeteZeitAnzeigen");
    fenster.verdrahten(d.PlanAnsichtZuruecksetzen, "PlanAnsichtZuruecksetzen");
    fenster.verdrahten(d.SitzungZuruecksetzen, "SitzungZuruecksetzen");
    fenster.verdrahten(d.MenuesFreigeben, "MenuesFreigeben");
    fenster.verdrahten(d.HolenFreigeben, "HolenFreigeben");
    fenster.verdrahten(d.PlanUhrSchalten, "PlanUhrSchalten");
    fenster.verdrahten(d.Sanduhr, "Sanduhr");
    fenster.verdrahten(d.AudioListeVorbelegen, "AudioListeVorbelegen");
    fenster.verdrahten(d.GeraeteEinstellungenLesen, "GeraeteEinstellungenLesen");
    fenster.verdrahten(d.cmbWochenplanLaden, "cmbWochenplanLaden");
    fenster.verdrahten(d.StartHaltKnoepfeAktualisieren, "StartHaltKnoepfeAktualisieren");
    fenster.verdrahten(d.GeraeteKnoepfeAktualisieren, "GeraeteKnoepfeAktualisieren");
    fenster.verdrahten(d.PlayStatusAktualisieren, "PlayStatusAktualisieren");
    fenster.verdrahten(d.GeraetespeicherVergleichen, "GeraetespeicherVergleichen");
    fenster.verdrahten(d.VideotextVoreinstellungenSchreiben, "VideotextVoreinstellungenSchreiben");
    fenster.verdrahten(d.DateikatalogNeuAufbauenNoetig, "DateikatalogNeuAufbauenNoetig");
    fenster.verdrahten(d.ClipNrTemporaerUmbenennen, "ClipNrTemporaerUmbenennen");
    fenster.verdrahten(d.TransferAuswahlFreigeben, "TransferAuswahlFreigeben");
    fenster.verdrahten(d.FreierPlatzAnzeigen, "FreierPlatzAnzeigen");
    fenster.verdrahten(d.UebertragungStarten, "UebertragungStarten");
    fenster.verdrahten(d.TransferPanelAn, "TransferPanelAn");
    fenster.verdrahten(d.Dateibertragung1Click, "Dateibertragung1Click");
  }

  void TearDown() override {
    DatenHolenPauseSetzen({});
    Dienste() = PlanDienste{};
    common::LoeschWurzelnSetzen({});
    tabellen.reset();
    Plan().reset();
    SitzungsTest::TearDown();
  }

  bool statusGezeigt(int nr) const {
    const std::string t = texts::GetTextSprache(nr);
    return std::find(status.begin(), status.end(), t) != status.end();
  }

  std::unique_ptr<PlanTabellen> tabellen;
  std::vector<std::chrono::milliseconds> warten;
  std::vector<std::string> status;
  kavro::test::AufrufProtokoll fenster;  // the windows' hooks
};

}  // namespace kavro::exchange::test
