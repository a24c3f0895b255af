// "Daten Senden" of the main window apart from the window: when the plan
// send runs at all, what a sent plan clears (the pending changes, the
// waiting device updates of the transfer list) and what a failed one keeps
// and shows.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/Records.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "exchange/Auftragsliste.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlanZustand.h"
#include "planner/weekplan/DatenSenden.h"

namespace kavro::planner::weekplan {
namespace {

using exchange::Auftraege;
using exchange::Plan;

class DatenSendenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    texts::SprachOffsetSetzen(texts::kOffsetDeutsch);
    common::Zustand().reset();
    Plan().reset();
    Auftraege().ListeLeeren();
    Auftraege().UebertragungLaeuft = false;
    texts::MeldungenErlaubtSetzen(true);
    texts::BoxPresenterSetzen([this](const texts::BoxAnfrage& a) {
      boxen.push_back(a);
      return texts::BoxAntwort{texts::kIdOk, false};
    });
    // Queuing a device-update row asks the main window for its transfer panel and the send reason.
    exchange::Dienste().TransferPanelAn = [] { return true; };
    exchange::Dienste().Dateibertragung1Click = [] {};
    exchange::Dienste().SendenGrundAbholen = [] { return std::string("Plan geändert"); };
    Plan().bPlanOffen = true;
    Plan().PlaySCRVeraltetSetzen("Plan geändert");
    Plan().bDatenGeaendert = true;
    Plan().bVideotextGeaendert = true;
  }
  void TearDown() override {
    exchange::Dienste().TransferPanelAn = nullptr;
    exchange::Dienste().Dateibertragung1Click = nullptr;
    exchange::Dienste().SendenGrundAbholen = nullptr;
    texts::BoxPresenterSetzen(nullptr);
    texts::MeldungenErlaubtSetzen(false);
    Auftraege().ListeLeeren();
    Auftraege().UebertragungLaeuft = false;
    Plan().reset();
    common::Zustand().reset();
  }

  // A device-update row queued as the send tick queues it.
  static void GeraeteUpdate() {
    exchange::Auftragsliste& l = Auftraege();
    l.UebertragungZuruecksetzen();
    l.Anfrage.DateiListe = {"Gerätedaten aktualisieren"};
    l.Anfrage.GeraeteDatenAuftrag = true;
    ASSERT_GT(l.DateienLaden(0, false), 0);
  }

  // The plan send as a test double: counts its calls, answers as told.
  std::function<bool(std::string&)> senden(bool ok, const std::string& grund = {}) {
    return [this, ok, grund](std::string& fehler) {
      ++aufrufe;
      fehler = grund;
      return ok;
    };
  }

  int aufrufe = 0;
  std::vector<texts::BoxAnfrage> boxen;
};

// Without an open plan, while the program ends, while a transfer run or a
// plan send is going on, the command does nothing and changes nothing.
TEST_F(DatenSendenTest, NothingRunsWithoutAPlanOrWhileTheProgramEndsOrATransferRuns) {
  struct Fall {
    const char* was;
    std::function<void()> setzen;
  };
  const std::vector<Fall> faelle = {
      {"no plan", [] { Plan().bPlanOffen = false; }},
      {"program ends", [] { Plan().bProgrammBeenden = true; }},
      {"transfer run", [] { Plan().bUebertragungLaeuft = true; }},
      {"transfer list running", [] { Auftraege().UebertragungLaeuft = true; }},
  };
  for (const Fall& f : faelle) {
    SetUp();
    f.setzen();
    EXPECT_EQ(DatenSenden(senden(true)), DatenSendenErgebnis::NichtGelaufen) << f.was;
    EXPECT_EQ(aufrufe, 0) << f.was;
    EXPECT_TRUE(Plan().bDatenGeaendert) << f.was;
    EXPECT_TRUE(Plan().bPlaySCRVeraltet) << f.was;
    EXPECT_TRUE(boxen.empty()) << f.was;
    TearDown();
  }
  // A restore without a plan sends what it restored.
  SetUp();
  Plan().bPlanOffen = false;
  common::Zustand().oKavro.Wiederherstellung = true;
  EXPECT_EQ(DatenSenden(senden(true)), DatenSendenErgebnis::Gesendet);
  EXPECT_EQ(aufrufe, 1);
}

// Sent: the pending changes are done, the device updates that still wait
// are dropped; finished rows and other jobs stay.
TEST_F(DatenSendenTest, ASentPlanClearsThePendingChangesAndTheWaitingDeviceUpdates) {
  for (int i = 0; i < 4; ++i) GeraeteUpdate();
  ASSERT_EQ(Auftraege().Anzahl(), 4);
  Auftraege().Zeile(1).Auftrag.Erledigt = 1;  // done by an earlier run
  Auftraege().Zeile(2).Auftrag.Fehler = 1;    // failed in an earlier run

  EXPECT_EQ(DatenSenden(senden(true)), DatenSendenErgebnis::Gesendet);
  EXPECT_EQ(aufrufe, 1);
  EXPECT_TRUE(boxen.empty());
  EXPECT_FALSE(Plan().bDatenGeaendert);
  EXPECT_FALSE(Plan().bVideotextGeaendert);
  EXPECT_FALSE(Plan().bPlaySCRVeraltet);
  EXPECT_TRUE(Plan().sSendenGrundCaption.empty());
  ASSERT_EQ(Auftraege().Anzahl(), 2);
  EXPECT_EQ(Auftraege().Zeile(1).Auftrag.Erledigt, 1);
  EXPECT_EQ(Auftraege().Zeile(2).Auftrag.Fehler, 1);
}

// The transfer list's status line follows the rows the send dropped: with
// only the waiting device update gone it says nothing, with finished rows
// left it counts them.
TEST_F(DatenSendenTest, TheTransferStatusLineFollowsTheDroppedDeviceUpdates) {
  struct Fall {
    const char* was;
    int fertig;  // rows done by an earlier run, before the waiting one
    std::string vorher, nachher;
  };
  const std::vector<Fall> faelle = {
      {"only the waiting update", 0, "1 von 1 anstehend", ""},
      {"a finished row stays", 1, "1 von 2 anstehend", "0 von 1 anstehend"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    SetUp();
    for (int i = 0; i < f.fertig; ++i) {
      GeraeteUpdate();
      Auftraege().Zeile(i + 1).Auftrag.Erledigt = 1;
      Auftraege().Zeile(i + 1).Auftrag.Senden = 0;
    }
    GeraeteUpdate();
    Auftraege().StatusAktualisieren();
    ASSERT_EQ(Auftraege().Status.Text, f.vorher);
    ASSERT_TRUE(Auftraege().Status.AbbrechenAktiv);

    EXPECT_EQ(DatenSenden(senden(true)), DatenSendenErgebnis::Gesendet);
    EXPECT_EQ(Auftraege().Anzahl(), f.fertig);
    EXPECT_EQ(Auftraege().Status.Text, f.nachher);
    EXPECT_EQ(Auftraege().Status.AbbrechenAktiv, f.fertig > 0);
    TearDown();
  }
}

// Not sent: the reasons are shown under "Daten Senden" after text 1047, in
// the program's language, and nothing counts as sent.
TEST_F(DatenSendenTest, AFailedSendShowsItsReasonsAndKeepsEverythingPending) {
  GeraeteUpdate();
  for (const int off : {texts::kOffsetDeutsch, texts::kOffsetEnglisch}) {
    texts::SprachOffsetSetzen(off);
    boxen.clear();
    EXPECT_EQ(DatenSenden(senden(false, "Gerät nicht erreichbar -- Tabellen fehlen -- ")),
              DatenSendenErgebnis::Fehlgeschlagen);
    ASSERT_EQ(boxen.size(), 1u);
    EXPECT_EQ(boxen[0].text, texts::GetTextSprache(1047, off) + " Gerät nicht erreichbar -- Tabellen fehlen");
    EXPECT_EQ(boxen[0].caption, texts::GetTextSprache(301, off));
    EXPECT_NE(boxen[0].flags & texts::kMbIconError, 0u);
    EXPECT_TRUE(Plan().bDatenGeaendert);
    EXPECT_TRUE(Plan().bVideotextGeaendert);
    EXPECT_TRUE(Plan().bPlaySCRVeraltet);
    EXPECT_EQ(Plan().sSendenGrundCaption, "Plan geändert");
    EXPECT_EQ(Auftraege().Anzahl(), 1);
  }
  texts::SprachOffsetSetzen(texts::kOffsetDeutsch);
}

}  // namespace
}  // namespace kavro::planner::weekplan
