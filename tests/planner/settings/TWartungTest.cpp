// The maintenance dialog, the backup prompt and the device tab's actions
// offscreen: which buttons the dialog enables, the backup prompt's text and
// answer, the archive folder chooser cancelled, and the device clock field
// for another device than the one read.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QWindow>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "EinstellungsOrdner.h"
#include "common/Geraeteliste.h"
#include "exchange/PlanZustand.h"
#include "exchange/Uhr.h"
#include "exchange/ui/TLoeschen.h"
#include "planner/settings/ui/TGeraeteKonfiguration.h"
#include "planner/settings/ui/TSicherungenLoeschen.h"
#include "planner/settings/ui/TWartung.h"
#include "platform/IniFile.h"
#include "support/plandienste/BoxSkript.h"
#include "support/plandienste/HauptfensterFake.h"
#include "support/QtTestAnwendung.h"

namespace kavro::planner::settings::ui {
namespace {

using common::Zustand;
using settings::test::DateiInhalt;
using settings::test::EinstellungsOrdner;
using settings::test::Testdaten;

class WartungFenster : public ::testing::Test {
 protected:
  WartungFenster() : ordner(DateiInhalt(Testdaten() / "KavroDeck_MasterSlave.ini")) {
    Zustand().iniBenutzer = std::make_shared<platform::IniFile>(ordner.pfad() / "Data" / "pc_user.ini");
    EXPECT_TRUE(common::GeraeteLaden());
  }
  ~WartungFenster() override { exchange::UhrSetzen(std::nullopt); }

  EinstellungsOrdner ordner;
  kavro::test::BoxSkript boxen;
  kavro::test::HauptfensterFake hauptfenster;
  GeraeteTab tab;
};

TEST_F(WartungFenster, InitialisierenNurOhnePlanAnEinemEchtenGeraet) {
  TWartung w(tab);
  tab.AuswahlSetzen(0);
  struct Fall {
    bool planOffen, virtuell, aktiv;
  };
  for (const Fall f : {Fall{false, false, true}, Fall{true, false, false}, Fall{false, true, false}}) {
    exchange::Plan().bPlanOffen = f.planOffen;
    Zustand().oGeraete[0].OfflineArbeiten = f.virtuell;
    w.show();
    EXPECT_EQ(w.btnGeraetLeeren->isEnabled(), f.aktiv) << f.planOffen << f.virtuell;
    EXPECT_TRUE(w.btnReset->isEnabled());
    EXPECT_TRUE(TWartung::Offen());
    w.hide();
  }
  // The archive and backup groups stay hidden.
  EXPECT_TRUE(w.grpArchiv->isHidden());
  EXPECT_TRUE(w.grpSicherung->isHidden());
}

// Every group of the dialog shows its caption.
TEST_F(WartungFenster, JedeGruppeTraegtIhrenTitel) {
  TWartung w(tab);
  struct Fall {
    QGroupBox* gruppe;
    int text;
  };
  for (const Fall f : {Fall{w.grpReset, 1044}, Fall{w.grpDaten, 1827}, Fall{w.grpGeraetLeeren, 1785}}) {
    EXPECT_FALSE(f.gruppe->title().isEmpty()) << f.gruppe->objectName().toStdString();
    EXPECT_EQ(f.gruppe->title().toStdString(), texts::GetTextSprache(f.text));
  }
  EXPECT_EQ(w.grpReset->title(), "Reset");
}

TEST_F(WartungFenster, DatenLoeschenFolgtDenBeidenHaekchen) {
  TWartung w(tab);
  w.show();
  EXPECT_FALSE(w.btnSteuerdatenDel->isEnabled());
  w.chkXML->click();
  EXPECT_TRUE(w.btnSteuerdatenDel->isEnabled());
  w.chkZTW->click();
  w.chkXML->click();
  EXPECT_TRUE(w.btnSteuerdatenDel->isEnabled());
  w.chkZTW->click();
  EXPECT_FALSE(w.btnSteuerdatenDel->isEnabled());
  // Nothing ticked: the button asks nothing.
  w.btnSteuerdatenDelClick();
  EXPECT_TRUE(boxen.gefragt.empty());
}

TEST_F(WartungFenster, ResetNeinFragtNurUndBleibtOffen) {
  TWartung w(tab);
  w.show();
  boxen.antworten({texts::kIdNo});
  QTest::mouseClick(w.btnReset, Qt::LeftButton);
  ASSERT_EQ(boxen.gefragt.size(), 1u);
  EXPECT_EQ(boxen.gefragt[0].text, texts::GetTextSprache(590));
  EXPECT_EQ(boxen.gefragt[0].caption, texts::GetTextSprache(591));
  EXPECT_TRUE(w.isVisible());
  EXPECT_TRUE(w.btnReset->isEnabled());
  EXPECT_EQ(hauptfenster.protokoll.anzahl("Verbinden"), 0u);
}

TEST_F(WartungFenster, InitialisierenZeigtDenFehlerUndSchliesstNachOk) {
  TWartung w(tab);
  int einstellungenZu = 0;
  w.Haken.EinstellungenSchliessen = [&] { ++einstellungenZu; };
  tab.AuswahlSetzen(0);
  w.show();
  ASSERT_TRUE(w.btnGeraetLeeren->isEnabled());
  boxen.antworten({texts::kIdYes});
  hauptfenster.verbinden = false;  // the device cannot be reached
  QTest::mouseClick(w.btnGeraetLeeren, Qt::LeftButton);
  exchange::ui::TLoeschen* box = w.Loeschen();
  ASSERT_TRUE(box->isVisible());
  EXPECT_EQ(box->lblText->text().toStdString(),
            texts::GetTextSprache(1880) + "\r\n" + texts::GetTextSprache(602));
  EXPECT_TRUE(box->btnAbbrechen->isEnabled());
  EXPECT_TRUE(w.Timer1.isActive());
  // Until the operator confirms, both dialogs stay.
  w.Timer1Timer();
  EXPECT_TRUE(w.isVisible());
  QTest::mouseClick(box->btnAbbrechen, Qt::LeftButton);
  w.Timer1Timer();
  EXPECT_FALSE(w.isVisible());
  EXPECT_FALSE(w.Timer1.isActive());
  EXPECT_EQ(einstellungenZu, 1);
  EXPECT_FALSE(TWartung::Offen());
}

// The maintenance dialog runs modal over the settings dialog: the clearing
// window it shows takes the operator's click and Return, and one "OK" closes
// it with the maintenance dialog and asks the settings dialog to close.
TEST_F(WartungFenster, DasErgebnisfensterNimmtOkUndReturnUeberDemModalenDialog) {
  for (const bool mitReturn : {false, true}) {
    SCOPED_TRACE(mitReturn ? "Return" : "click");
    QWidget einstellungen;
    einstellungen.show();
    TWartung w(tab, &einstellungen);
    int einstellungenZu = 0;
    w.Haken.EinstellungenSchliessen = [&] { ++einstellungenZu; };
    tab.AuswahlSetzen(0);
    w.setWindowModality(Qt::ApplicationModal);
    w.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &w);
    boxen.antworten({texts::kIdYes});
    hauptfenster.verbinden = false;
    QTest::mouseClick(w.btnGeraetLeeren, Qt::LeftButton);
    exchange::ui::TLoeschen* box = w.Loeschen();
    ASSERT_TRUE(box->isVisible());
    ASSERT_TRUE(box->btnAbbrechen->isEnabled());
    // Qt blocks every window but the modal one and the windows it owns.
    bool frei = false;
    for (const QWindow* w = box->windowHandle(); w; w = w->transientParent())
      frei = frei || w == QGuiApplication::modalWindow();
    ASSERT_TRUE(frei) << "the clearing window is blocked by the modal maintenance dialog";
    if (mitReturn) {
      // Return reaches the window that has the keyboard: the one Qt makes
      // active, which a blocked window never is.
      box->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(box));
      QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, Qt::Key_Return);
    } else {
      QTest::mouseClick(box->btnAbbrechen, Qt::LeftButton);
    }
    EXPECT_FALSE(box->isVisible());
    w.Timer1Timer();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(einstellungenZu, 1);
  }
}

// The clearing window of a maintenance dialog without a parent window
// belongs to the dialog: it goes with it (no window is left behind).
TEST_F(WartungFenster, DasLoeschfensterGehtMitDemDialog) {
  QPointer<exchange::ui::TLoeschen> box;
  {
    TWartung w(tab);
    ASSERT_EQ(w.parentWidget(), nullptr);
    box = w.Loeschen();
    ASSERT_FALSE(box.isNull());
    EXPECT_EQ(box->parentWidget(), &w);
    EXPECT_TRUE(box->isWindow());
  }
  EXPECT_TRUE(box.isNull());
}

TEST_F(WartungFenster, SicherungsfrageMitAnzahlUndNurOkErlaubt) {
  TSicherungenLoeschen p;
  p.AnzahlSetzen(1);
  EXPECT_EQ(p.lblTitel->text().toStdString(), texts::GetTextSprache(1320));
  p.AnzahlSetzen(3);
  EXPECT_EQ(p.lblTitel->text().toStdString(), "3 " + texts::GetTextSprache(1321));

  QTimer::singleShot(0, &p, [&p] { QTest::mouseClick(p.btnOK, Qt::LeftButton); });
  EXPECT_TRUE(p.Fragen(3));
  QTimer::singleShot(0, &p, [&p] { p.reject(); });
  EXPECT_FALSE(p.Fragen(3));

  std::vector<bool> gespiegelt;
  p.NachfrageGeaendert = [&](bool n) { gespiegelt.push_back(n); };
  Zustand().pfad.SicherungNachfrage = true;
  p.show();
  QTest::mouseClick(p.chkNachfrage, Qt::LeftButton);
  EXPECT_FALSE(Zustand().pfad.SicherungNachfrage);
  EXPECT_EQ(gespiegelt, (std::vector<bool>{false}));
}

class GeraeteAktionenFenster : public WartungFenster {
 protected:
  TGeraeteKonfiguration& zeigen() {
    dialog = std::make_unique<TGeraeteKonfiguration>();
    dialog->show();
    return *dialog;
  }
  ~GeraeteAktionenFenster() override {
    if (dialog) dialog->hide();
  }
  std::unique_ptr<TGeraeteKonfiguration> dialog;
};

TEST_F(GeraeteAktionenFenster, ArchivwahlAbgebrochenLaesstDasFeld) {
  TGeraeteKonfiguration& d = zeigen();
  d.lstGeraete->setCurrentRow(0);
  d.GeraetKlick();
  const QString vorher = d.edtArchiv->text();
  std::vector<QString> starts;
  d.Haken.OrdnerWaehlen = [&](const QString& start) {
    starts.push_back(start);
    return QString();
  };
  QTest::mouseClick(d.btnArchiv, Qt::LeftButton);
  EXPECT_EQ(starts.size(), 1u);
  EXPECT_EQ(d.edtArchiv->text(), vorher);
  EXPECT_FALSE(d.Geraete.Tab.AenderungOffen);

  // A folder that passes goes into the field and marks the device changed.
  const QString neu = QString::fromStdString((ordner.pfad() / "Archive" / "12").string());
  d.Haken.OrdnerWaehlen = [&](const QString&) { return neu; };
  QTest::mouseClick(d.btnArchiv, Qt::LeftButton);
  EXPECT_EQ(d.edtArchiv->text(), neu);
  EXPECT_TRUE(d.Geraete.Tab.AenderungOffen);
}

TEST_F(GeraeteAktionenFenster, GeraeteuhrNurFuerDasGeleseneGeraet) {
  using namespace std::chrono;
  const common::DatumZeit jetzt{local_days{year{2026} / 12 / 16} + hours{10}};
  exchange::UhrSetzen(jetzt);
  TGeraeteKonfiguration& d = zeigen();
  ASSERT_EQ(d.lstGeraete->count(), 2);
  d.lstGeraete->setCurrentRow(0);
  d.GeraetKlick();
  ASSERT_TRUE(d.Uhr.ZeitUebernehmen(d.Geraete.Auswahl(), "16.12.2026 10:01:00", jetzt));
  d.Timer1Timer();
  EXPECT_EQ(d.lblPCZeit->text(), "16.12.2026 10:00:00");
  EXPECT_EQ(d.lblGeraeteZeit->text(), "16.12.2026 10:01:00");
  d.lstGeraete->setCurrentRow(1);
  d.GeraetKlick();
  d.Timer1Timer();
  EXPECT_EQ(d.lblGeraeteZeit->text(), "");
}

// The button shows the differences when there are some, and says so when
// there are none (a virtual device: nothing to connect to).
TEST_F(GeraeteAktionenFenster, SpeicherabgleichNurMitVorschlaegen) {
  Zustand().oKavro.Offline = true;
  TGeraeteKonfiguration& d = zeigen();
  std::vector<common::RGeraeteSpeicherAbgleichen> vorschlaege;
  Hauptfenster().GeraetespeicherVergleichen = [&] { return vorschlaege; };
  std::size_t angewandt = 0;
  d.Haken.GeraeteSpeicherAbgleichen = [&](const auto& zeilen) { angewandt += zeilen.size(); };
  d.btnGeraeteSpeicherAbgleichClick();
  EXPECT_EQ(angewandt, 0u);
  ASSERT_EQ(boxen.gefragt.size(), 1u);
  EXPECT_EQ(boxen.gefragt[0].text, texts::GetTextSprache(1679));
  vorschlaege.resize(2);
  d.btnGeraeteSpeicherAbgleichClick();
  EXPECT_EQ(angewandt, 2u);
  EXPECT_EQ(boxen.gefragt.size(), 1u);
}

TEST_F(GeraeteAktionenFenster, AbgleichHaekchenWirdSofortGeschrieben) {
  TGeraeteKonfiguration& d = zeigen();
  d.lstGeraete->setCurrentRow(0);
  d.GeraetKlick();
  const bool vorher = d.chkGeraetespeicherAbgleich->isChecked();
  QTest::mouseClick(d.chkGeraetespeicherAbgleich, Qt::LeftButton);
  const std::int32_t sektion = Zustand().oGeraete[static_cast<std::size_t>(d.Geraete.Auswahl())].Sektion;
  EXPECT_EQ(platform::IniFile(ordner.deck()).readString("Geraet" + std::to_string(sektion), "GeraeteSpeicherAbgleichen"),
            vorher ? "0" : "1");
}

// Once the device was initialised the maintenance dialog ends the settings
// dialog as its own close does: the clearing mark is gone, the session of
// no open plan is reset, so the main window's timed work runs again.
TEST_F(GeraeteAktionenFenster, NachDemInitialisierenEndetDerDialogWieBeimSchliessen) {
  TGeraeteKonfiguration& d = zeigen();
  d.lstGeraete->setCurrentRow(0);
  d.GeraetKlick();
  exchange::Plan().bGeraetWirdGeleert = true;
  const auto vorher = hauptfenster.protokoll.anzahl("oKavroZuruecksetzen");
  ASSERT_TRUE(d.Wartung->Haken.EinstellungenSchliessen);
  d.Wartung->Haken.EinstellungenSchliessen();
  EXPECT_FALSE(d.isVisible());
  EXPECT_FALSE(exchange::Plan().bGeraetWirdGeleert);
  EXPECT_EQ(hauptfenster.protokoll.anzahl("oKavroZuruecksetzen"), vorher + 1);
}

TEST_F(GeraeteAktionenFenster, WartungZeigtDieGeraetenummer) {
  TGeraeteKonfiguration& d = zeigen();
  d.lstGeraete->setCurrentRow(1);
  d.GeraetKlick();
  QString nummer;
  d.WartungZeigen = [&](TWartung& w) { nummer = w.lblGeraeteNr->text(); };
  QTest::mouseClick(d.btnWartung, Qt::LeftButton);
  EXPECT_EQ(nummer, "13");
}

}  // namespace
}  // namespace kavro::planner::settings::ui

int main(int argc, char** argv)
{
    return kavro::testsupport::QtTestsAusfuehren(argc, argv);
}
