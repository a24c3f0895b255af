// KavroSync's window offscreen: the reconciliation layout and its language
// switch, the clip-send layout and its saved place, and closing the window
// while a phase runs.
#include "SyncTestHilfen.h"

#include "apps/KavroSync/AbgleichAktion.h"
#include "apps/KavroSync/ui/TAbgleichenFenster.h"
#include "common/DateiSperre.h"
#include "common/Records.h"
#include "common/SystemInfo.h"
#include "common/texts/FehlerCodes.h"
#include "common/texts/Sprache.h"
#include "devicelink/CoderLink.h"
#include "platform/IniFile.h"
#include "support/QtTestAnwendung.h"
#include "support/TestFrist.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QTest>
#include <QWindow>
#include <QTimer>
#include <gtest/gtest.h>

namespace kavro::kavrosync::ui {
namespace {

namespace fs = std::filesystem;
using test::schreibe;

class FensterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    common::Zustand().reset();
    texts::SprachOffsetSetzen(texts::kOffsetDeutsch);
    schreibe(inst / "Data" / "KavroDeck.ini", "[Geraet1]\r\nNr=4711\r\nName=Studio\r\n");
    fs::create_directories(inst / "App");
    fs::create_directories(tmp / "Archiv" / "Data");
  }
  void TearDown() override {
    common::DateiSperrenAlleAufheben();
    common::Zustand().reset();
    texts::SprachOffsetSetzen(texts::kOffsetDeutsch);
  }
  void sprache(const std::string& s) {
    schreibe(inst / "Data" / (common::PcUser() + ".ini"), "[Einstellungen]\r\nSprache=" + s + "\r\n[ClipSend]\r\nLeft=40\r\nTop=50\r\n");
  }
  // Waits until the window has closed (or the time is up).
  static bool geschlossen(TAbgleichenFenster& f) {
    return QTest::qWaitFor([&f] { return f.Beendet(); }, testsupport::FristMs(std::chrono::seconds(20)));
  }

  test::TempDir tmp;
  fs::path inst = tmp / "inst";
};

TEST_F(FensterTest, ReconcileLayoutInTheOperatorsLanguage) {
  sprache("Englisch");
  TAbgleichenFenster f(SyncParameter("x", {"Fenster=1"}), inst / "App");
  f.show();
  EXPECT_EQ(texts::SprachOffset(), texts::kOffsetEnglisch);
  EXPECT_EQ(f.btnMasterabgleich()->text().toStdString(), texts::GetTextSprache(1497, texts::kOffsetEnglisch));
  EXPECT_EQ(f.PageControl1()->tabText(0).toStdString(), texts::GetTextSprache(1502, texts::kOffsetEnglisch));
  EXPECT_EQ(f.PageControl1()->currentIndex(), 0);
  for (QPushButton* b : {f.btnMasterabgleich(), f.btnAbgleichAbbrechen(), f.btnAbbrechen()}) EXPECT_FALSE(b->isEnabled());
  EXPECT_TRUE(f.btnAbbrechen()->isHidden());
  // The English captions are longer than the German: each button takes the
  // width its caption needs, and the second starts after the first.
  for (QPushButton* b : {f.btnMasterabgleich(), f.btnAbgleichAbbrechen()})
    EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
  EXPECT_GT(f.btnAbgleichAbbrechen()->x(), f.btnMasterabgleich()->geometry().right());
  // A reconcile the operator watches takes the focus as any window does.
  EXPECT_FALSE(f.testAttribute(Qt::WA_ShowWithoutActivating));
  ASSERT_EQ(f.grdRedundanz()->columnCount(), 5);
  EXPECT_EQ(f.grdRedundanz()->columnWidth(2), 250);
  EXPECT_EQ(f.grdRedundanz()->horizontalHeaderItem(3)->text().toStdString(),
            texts::GetTextSprache(909, texts::kOffsetEnglisch));
  EXPECT_FALSE(f.isMinimized());
  // Without Schliessen=1 the window stays after the run, which ends with
  // its error as the memo's last line.
  const QString fehler = QString::fromStdString(texts::GetError(1003));
  EXPECT_TRUE(QTest::qWaitFor([&] { return f.Memo1()->toPlainText().endsWith(fehler) && !f.Lauf().Laeuft(); },
                              testsupport::FristMs(std::chrono::seconds(20))))
      << f.Memo1()->toPlainText().toStdString();
  QCoreApplication::processEvents();
  EXPECT_FALSE(f.Beendet());
  f.close();
  EXPECT_TRUE(f.Beendet());
}

TEST_F(FensterTest, ClipSendLayoutAndItsPlace) {
  sprache("Englisch");
  TAbgleichenFenster f(SyncParameter("x", {"SendClip=1", "Schliessen=1"}), inst / "App");
  f.show();
  EXPECT_EQ(f.windowTitle().toStdString(), "Kavro - Send clip");
  // It shows without taking the focus from the planning program.
  EXPECT_TRUE(f.testAttribute(Qt::WA_ShowWithoutActivating));
  EXPECT_TRUE(f.Panel3()->isHidden());
  EXPECT_TRUE(f.btnMasterabgleich()->isHidden());
  EXPECT_FALSE(f.btnAbbrechen()->isHidden());
  EXPECT_EQ(f.btnAbbrechen()->x(), f.width() - f.btnAbbrechen()->width() - 20);
  // Without a result file nothing is written; the message speaks the session's language.
  ASSERT_TRUE(geschlossen(f));
  EXPECT_EQ(f.lblMessage()->text().toStdString(), "No Log-File");
  EXPECT_EQ(f.Lauf().ExitCode(), 0);
  platform::IniFile ini(inst / "Data" / (common::PcUser() + ".ini"));
  EXPECT_EQ(ini.readInteger("ClipSend", "Left", -1), f.x());
  EXPECT_EQ(ini.readInteger("ClipSend", "Top", -1), f.y());
}

// The clip send's window is the transient of the caller's main window (so
// the window system keeps it with that window, not over another program's);
// "Eltern=" names that window by a whole positive number only.
TEST_F(FensterTest, TheClipSendWindowStandsWithItsCallersWindow) {
  struct Fall {
    std::string text;
    std::optional<std::uint64_t> id;
  };
  for (const Fall& f : {Fall{"60817415", 60817415u}, Fall{"12x", std::nullopt}, Fall{"", std::nullopt},
                        Fall{"0", std::nullopt}, Fall{"-5", std::nullopt}, Fall{" 7", std::nullopt}})
    EXPECT_EQ(FensterKennung(f.text), f.id) << f.text;

  QWindow rufer;
  rufer.create();
  TAbgleichenFenster fenster(SyncParameter("x", {"SendClip=1", "Schliessen=1"}), inst / "App");
  fenster.ElternFensterSetzen(&rufer);
  ASSERT_NE(fenster.windowHandle(), nullptr);
  EXPECT_EQ(fenster.windowHandle()->transientParent(), &rufer);
  // An id that names no window leaves it on its own.
  TAbgleichenFenster allein(SyncParameter("x", {"SendClip=1", "Schliessen=1", "Eltern=12x"}), inst / "App");
  allein.winId();
  EXPECT_EQ(allein.windowHandle()->transientParent(), nullptr);
}

TEST_F(FensterTest, ClosingDuringAPhaseStopsItAndKeepsItsCode) {
  sprache("Deutsch");
  AbgleichPhasen phasen;
  bool abgebrochen = false;
  phasen.MasterAbgleichen = [&](AbgleichenLauf& l, TMasterAbgleichWas, std::int32_t& code) {
    l.Senke().AbgleichAbbrechenAktiv(true);
    const auto ende = std::chrono::steady_clock::now() + testsupport::Frist(std::chrono::seconds(20));
    while (!l.bAbbrechen && std::chrono::steady_clock::now() < ende) l.Senke().Warten(std::chrono::milliseconds(10));
    abgebrochen = l.bAbbrechen;
    l.ExitCodeSetzen(texts::kFehlerBenutzerAbbruch);
    code = l.ExitCode();
    return true;
  };
  TAbgleichenFenster f(SyncParameter("x", {"Master=4711", "MasterAbgleichen=1", "Fenster=1",
                                           "Archiv=" + (tmp / "Archiv").string(),
                                           "ProtokollPfad=" + (tmp / "prot").string()}),
                       inst / "App", phasen);
  // The operator closes the window once the phase runs.
  QTimer schliessen;
  QObject::connect(&schliessen, &QTimer::timeout, &f, [&] {
    if (!f.Lauf().Laeuft()) return;
    schliessen.stop();
    f.close();
  });
  schliessen.start(10);
  f.show();
  ASSERT_TRUE(geschlossen(f));
  EXPECT_TRUE(abgebrochen);
  EXPECT_EQ(f.Lauf().ExitCode(), 1026);
  EXPECT_FALSE(fs::exists(tmp / "prot" / "Masterabgleich4711"));
}

// A window closed (by the operator, or by a termination request) before its
// reconcile began ends the program as a stopped run: the phase never runs,
// and the code is 1026, never the 0 that would count the devices as
// reconciled. A run that went through keeps its own code.
TEST_F(FensterTest, ClosingBeforeTheRunBeganIsAStopNotASuccess) {
  sprache("Deutsch");
  for (const bool vorher : {true, false}) {
    SCOPED_TRACE(vorher ? "closed before the run" : "closed after the run");
    bool gelaufen = false;
    AbgleichPhasen phasen;
    phasen.SlaveAbgleichen = [&](AbgleichenLauf&, std::int32_t& iFehler) {
      gelaufen = true;
      iFehler = 0;
      return false;
    };
    TAbgleichenFenster f(SyncParameter("x", {"Master=4711", "Slave=4712", "IndexSlave=1", "Slaveabgleichen=1",
                                             "Fenster=1", "Archiv=" + (tmp / "Archiv").string(),
                                             "ProtokollPfad=" + (tmp / "prot").string()}),
                         inst / "App", phasen);
    f.show();
    if (!vorher) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return gelaufen && !f.Lauf().Laeuft(); },
                                  testsupport::FristMs(std::chrono::seconds(20))));
    }
    f.close();
    ASSERT_TRUE(f.Beendet());
    EXPECT_EQ(gelaufen, !vorher);
    EXPECT_EQ(f.Lauf().ExitCode(), vorher ? texts::kFehlerBenutzerAbbruch : 0);
    common::DateiSperrenAlleAufheben();
    common::Zustand().reset();
  }
}

// "Abbrechen" is there from the phase's first step (before the phase has
// reached its device) and its click stops the phase for good: a step that
// clears the link's break at its start still hears it.
TEST_F(FensterTest, TheCancelButtonStopsAPhaseFromItsFirstStep) {
  sprache("Deutsch");
  AbgleichPhasen phasen;
  bool aktivBeimStart = false;
  bool gehoert = false;
  phasen.SlaveAbgleichen = [&](AbgleichenLauf& l, std::int32_t& fehler) {
    aktivBeimStart = true;
    // A new connection clears the link's break; the run asks again.
    const auto ende = std::chrono::steady_clock::now() + testsupport::Frist(std::chrono::seconds(20));
    while (!gehoert && std::chrono::steady_clock::now() < ende) {
      l.Senke().Warten(std::chrono::milliseconds(10));
      devicelink::UserBreak = false;
      l.bAbbrechen = false;
      gehoert = l.StopGefragt();
    }
    fehler = 0;
    if (gehoert) l.ExitCodeSetzen(texts::kFehlerBenutzerAbbruch);
    return false;
  };
  TAbgleichenFenster f(SyncParameter("x", {"Master=4711", "Slave=4712", "Slaveabgleichen=1", "Fenster=1",
                                           "Schliessen=1", "Archiv=" + (tmp / "Archiv").string(),
                                           "ProtokollPfad=" + (tmp / "prot").string()}),
                       inst / "App", std::move(phasen));
  QTimer klick;
  QObject::connect(&klick, &QTimer::timeout, [&] {
    if (!aktivBeimStart || !f.btnAbgleichAbbrechen()->isEnabled()) return;
    klick.stop();
    QTest::mouseClick(f.btnAbgleichAbbrechen(), Qt::LeftButton);
  });
  klick.start(10);
  f.show();
  ASSERT_TRUE(geschlossen(f));
  EXPECT_TRUE(gehoert);
  EXPECT_EQ(f.Lauf().ExitCode(), texts::kFehlerBenutzerAbbruch);
  EXPECT_NE(f.Memo1()->toPlainText().toStdString().find(texts::GetError(texts::kFehlerBenutzerAbbruch)),
            std::string::npos);
  EXPECT_FALSE(f.btnAbgleichAbbrechen()->isEnabled());
  devicelink::UserBreak = false;
}

TEST_F(FensterTest, CheckRowsKeepTheWindowOpenTheComboChoosesAndTheButtonCarriesOut) {
  sprache("Deutsch");
  AbgleichGrid grid;
  bool gedrueckt = false;
  TAuswahl beimDruecken = TAuswahl::auUebernehmen;
  AbgleichPhasen phasen;
  phasen.MasterAbgleichPruefen = [&](AbgleichenLauf& l) {
    grid.Anhaengen(PMPEG{12, "Clip 12", TAuswahl::auUebernehmen, TAktion::akFalscheVersion, false},
                   texts::GetTextSprache(2181), tmp / "Archiv");
    l.Senke().MasterGridZeigen(grid);
    l.Senke().MasterabgleichAktiv(true);
    l.bOffenLassen = true;
    return std::int32_t{3004};
  };
  phasen.btnMasterabgleichClick = [&](AbgleichenLauf& l) {
    gedrueckt = true;
    beimDruecken = grid.Zeilen().at(0).eintrag.Auswahl;
    grid.Leeren();
    l.Senke().MasterGridZeigen(grid);
    l.bOffenLassen = false;
  };
  TAbgleichenFenster f(SyncParameter("x", {"Master=4711", "Masterabgleichpruefen=1", "Fenster=1", "Schliessen=1",
                                           "Archiv=" + (tmp / "Archiv").string(),
                                           "ProtokollPfad=" + (tmp / "prot").string()}),
                       inst / "App", phasen);
  f.show();
  // The check's phase shows the row, then its run ends.
  ASSERT_TRUE(QTest::qWaitFor([&] { return f.grdRedundanz()->rowCount() > 0 && !f.Lauf().Laeuft(); },
                              testsupport::FristMs(std::chrono::seconds(20))));
  ASSERT_EQ(f.grdRedundanz()->rowCount(), 1);
  QCoreApplication::processEvents();
  EXPECT_FALSE(f.Beendet());  // rows keep it open despite Schliessen=1
  EXPECT_EQ(f.PageControl1()->currentIndex(), 1);
  EXPECT_TRUE(f.btnMasterabgleich()->isEnabled());
  EXPECT_EQ(f.grdRedundanz()->item(0, 2)->text().toStdString(), "Falsche Datei-Version");
  EXPECT_EQ(f.grdRedundanz()->item(0, 3)->text().toStdString(), "Übernehmen");
  EXPECT_EQ(f.grdRedundanz()->item(0, 4)->text().toStdString(), (tmp / "Archiv" / "0012.ts").string());

  // The pointer over the "Aktion" cell opens a combo box with the row's
  // choices (no click); over another cell there is none. "Löschen" is taken.
  QTableWidget* tabelle = f.grdRedundanz();
  const auto zeigen = [&](int spalte) {
    const QRect r = tabelle->visualRect(tabelle->model()->index(0, spalte));
    QTest::mouseMove(tabelle->viewport(), r.center());
    QCoreApplication::processEvents();
  };
  // A closed box may wait for its deletion: only a shown one counts.
  const auto offeneBox = [&]() -> QComboBox* {
    for (auto* c : tabelle->findChildren<QComboBox*>("cmbAuswahl")) {
      if (c->isVisible()) return c;
    }
    return nullptr;
  };
  zeigen(1);
  EXPECT_EQ(offeneBox(), nullptr);
  zeigen(3);
  auto* combo = offeneBox();
  ASSERT_NE(combo, nullptr);
  ASSERT_EQ(combo->count(), 2);
  EXPECT_EQ(combo->currentText().toStdString(), "Übernehmen");
  // The choice takes effect as it is made, before the box closes.
  QTest::keyClick(combo, Qt::Key_Up);
  ASSERT_EQ(combo->currentIndex(), 0);
  EXPECT_EQ(grid.Zeilen().at(0).eintrag.Auswahl, TAuswahl::auLoeschen);
  EXPECT_TRUE(f.grdRedundanz()->item(0, 4)->text().isEmpty());
  QTest::keyClick(combo, Qt::Key_Tab);
  EXPECT_EQ(grid.Zeilen().at(0).eintrag.Auswahl, TAuswahl::auLoeschen);
  EXPECT_EQ(f.grdRedundanz()->item(0, 3)->text().toStdString(), "Löschen");
  EXPECT_TRUE(f.grdRedundanz()->item(0, 4)->text().isEmpty());
  // Moving on from an open box closes it without changing the choice.
  zeigen(2);
  EXPECT_EQ(offeneBox(), nullptr);
  zeigen(3);
  ASSERT_NE(offeneBox(), nullptr);
  zeigen(0);
  EXPECT_EQ(offeneBox(), nullptr);
  EXPECT_EQ(grid.Zeilen().at(0).eintrag.Auswahl, TAuswahl::auLoeschen);

  QTest::mouseClick(f.btnMasterabgleich(), Qt::LeftButton);
  EXPECT_TRUE(gedrueckt);
  EXPECT_EQ(beimDruecken, TAuswahl::auLoeschen);
  ASSERT_TRUE(geschlossen(f));
  EXPECT_EQ(f.grdRedundanz()->rowCount(), 0);
}

}  // namespace
}  // namespace kavro::kavrosync::ui

int main(int argc, char** argv) { return kavro::testsupport::QtTestsAusfuehren(argc, argv); }
