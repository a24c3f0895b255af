// Both windows offscreen over their logic: the slave dialog's grid and its
// refusal without "Daten.xml", the batch grid's check zones with the mouse
// and removing a master.
#include "SlaveDialogFixture.h"

#include "common/texts/Sprache.h"
#include "exchange/ui/SlaveFenster.h"
#include "exchange/ui/TRedundanzAbgleichen.h"
#include "exchange/ui/TStapelsenden.h"
#include "support/QtTestAnwendung.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace kavro::exchange::test {
namespace {

using texts::GetTextSprache;

// Qt needs an application object before the first widget is constructed, so SetUp calls this ahead
// of the rest.
void anwendung() { kavro::testsupport::QtAnwendungStarten(); }

class SlaveDialogeFenster : public SlaveDialogFixture {
 protected:
  void SetUp() override {
    anwendung();
    SlaveDialogFixture::SetUp();
  }
};

TEST_F(SlaveDialogeFenster, SlaveDialogShowsTheListAndRefusesWithoutArchiveData) {
  geraet(2, 12, "Reserve", false);
  ASSERT_TRUE(common::GeraeteLaden());
  for (const char* nr : {"12", "14"}) {
    common::RRedundanzGeraete e;
    e.Nr = nr;
    // One slave with automatic sending and one without, so that both texts of the auto column
    // appear and the click further down has an "off" to invert.
    e.AutoSenden = std::string(nr) == "12";
    common::Zustand().RedundanzGeraete.push_back(e);
  }
  std::vector<std::string> ereignisse;
  SlaveDialog::Umgebung u;
  u.slavesPruefen = [&](bool, std::int32_t&, std::int32_t&) { ereignisse.push_back("pruefen"); };
  u.aktualisieren = [&](const common::PRedundanzGeraete& a) {
    ereignisse.push_back("aktualisieren " + a.at(0).Nr + (a.at(0).AutoSenden ? " ja" : " nein"));
  };
  ui::TRedundanzAbgleichen f(nullptr, u);
  f.show();
  // The mouse clicks below use the cells' positions, which are settled once the window has been
  // exposed.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  EXPECT_EQ(f.windowTitle(), "Slave-Abgleich");
  EXPECT_GE(f.minimumWidth(), 720);
  EXPECT_GE(f.minimumHeight(), 240);
  EXPECT_EQ(f.edtMaster->text(), "4711");
  QTableWidget* g = f.grdSlave;
  // Two slaves give four rows: row 0 is the heading, row 1 is kept at height 0, and the devices
  // begin at row 2. The logic uses the same numbering for its cells.
  ASSERT_EQ(g->rowCount(), 4);
  EXPECT_TRUE(g->item(0, kSlaveSpalteNr)->font().bold());
  EXPECT_EQ(g->item(0, kSlaveSpalteAuto)->text(), "Auto Senden");
  EXPECT_EQ(g->rowHeight(1), 0);
  EXPECT_EQ(g->columnWidth(kSlaveSpalteName), 200);
  EXPECT_EQ(g->item(2, kSlaveSpalteNr)->text(), "12");
  EXPECT_EQ(g->item(2, kSlaveSpalteName)->text(), QString::fromStdString(common::GeraeteNameHolen(12, true)));
  EXPECT_EQ(g->item(2, kSlaveSpalteAuto)->text(), QString::fromStdString(GetTextSprache(1624)));
  EXPECT_EQ(g->item(3, kSlaveSpalteAuto)->text(), QString::fromStdString(GetTextSprache(1625)));
  EXPECT_FALSE(f.btnMasterPruefen->isVisible());
  EXPECT_FALSE(f.btnClose->isVisible());
  EXPECT_TRUE(f.btnRedundanzStart->isVisible());
  // Disabled as long as no row has been clicked; the click on slave 14 below enables it.
  EXPECT_FALSE(f.btnSlaveDel->isEnabled());

  // A click on the auto column hands the inverted switch on.
  QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(g->item(3, kSlaveSpalteAuto)).center());
  // The hook gets slave 14 with "ja" although its switch was off, so the inversion happens before
  // the request goes out.
  EXPECT_EQ(ereignisse, (std::vector<std::string>{"aktualisieren 14 ja"}));
  EXPECT_TRUE(f.btnSlaveDel->isEnabled());

  // The file goes away after the window is open, which shows that the archive is looked at when
  // the button is pressed and not just when the dialog is shown.
  fs::remove(archiv / "Data" / "Daten.xml");
  QTest::mouseClick(f.btnRedundanzStart, Qt::LeftButton);
  ASSERT_EQ(boxen.size(), 1u);
  EXPECT_EQ(boxen[0].text, GetTextSprache(1869));
  EXPECT_EQ(boxen[0].caption, GetTextSprache(1870));
  EXPECT_EQ(ereignisse.size(), 1u);  // no check, no run
  EXPECT_EQ(SlaveDialogThreads().Anzahl(), 0u);

  QTest::keyClick(&f, Qt::Key_Escape);
  EXPECT_FALSE(f.isVisible());
}

TEST_F(SlaveDialogeFenster, BatchChecksByMouseAndRemoval) {
  platform::IniFile& d = *common::Zustand().iniKavroDeck;
  geraet(1, 4711, "Studio", true);
  (void)d.writeString("Geraet1", "Duplikatpfad", archiv.string());
  (void)d.writeBool("Geraet1", "AutoAbgleichen", true);
  geraet(2, 12, "Reserve", false);
  ASSERT_TRUE(common::GeraeteLaden());
  StapelSenden::Umgebung u;
  u.verbinden = [](std::int32_t, std::int32_t, const std::string&) { return true; };
  // The list mixes three forms: a number with a flag, the number 0 and a number without a flag. 0
  // gives no row, so heading, master, 12 and 13 make the four rows expected below.
  u.masterListe = []() -> std::optional<std::string> { return std::string("12(1),0(0),13"); };
  u.trennen = [] {};
  ui::TStapelsenden f(nullptr, u);
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  EXPECT_EQ(f.windowTitle(), "Stapel-Senden");
  QTableWidget* g = f.grdStapelSenden;
  ASSERT_EQ(g->rowCount(), 4);
  // Hidden columns still hold their items, which lets the test read the device number from column
  // 0.
  EXPECT_TRUE(g->isColumnHidden(0));
  EXPECT_TRUE(g->isColumnHidden(8));
  EXPECT_EQ(g->columnWidth(kStapelSpalteStatus), 300);
  EXPECT_EQ(g->item(2, 0)->text(), "12");
  EXPECT_EQ(g->item(3, 0)->text(), "13");
  EXPECT_EQ(g->item(1, 4)->text(), "Master");
  EXPECT_TRUE(g->item(1, kStapelSpalteName)->font().bold());

  // x counts from the left edge of the name cell, because what a click does depends on where in
  // that cell it lands.
  auto klick = [&](int zeile, int x) {
    const QRect r = g->visualItemRect(g->item(zeile, kStapelSpalteName));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, QPoint(r.left() + x, r.center().y()));
  };
  klick(1, 20);
  EXPECT_EQ(g->item(2, 3)->text(), "1");
  EXPECT_TRUE(f.btnDel->isEnabled());
  // Near the left edge the click hits the master's check zone, and the new state passes on to its
  // slaves: the master, 12 and 13 all go to 0.
  klick(1, 5);
  EXPECT_EQ(g->item(1, 3)->text(), "0");
  EXPECT_EQ(g->item(2, 3)->text(), "0");
  EXPECT_EQ(g->item(3, 3)->text(), "0");
  // A slave's zone lies further to the right, as its text is set in. The click at 25 turns 12 back
  // on and moves the selection to a slave row, where removing is not offered.
  klick(2, 25);
  EXPECT_EQ(g->item(2, 3)->text(), "1");
  EXPECT_FALSE(f.btnDel->isEnabled());  // a slave row

  // Selects the master again, well to the right of its check zone; the remove button was disabled
  // by the click on the slave row.
  klick(1, 100);
  ASSERT_TRUE(f.btnDel->isEnabled());
  antwort = texts::kIdYes;
  QTest::mouseClick(f.btnDel, Qt::LeftButton);
  // The row is hidden, not deleted, so the indexes of the rows after it do not shift.
  EXPECT_TRUE(g->isRowHidden(1));
  EXPECT_FALSE(f.btnDel->isEnabled());
  // Read from disk with a new IniFile, so the removal is shown to be saved: AutoAbgleichen was
  // written as true above and is now "0".
  EXPECT_EQ(platform::IniFile(tmp / "KavroDeck.ini").readString("Geraet1", "AutoAbgleichen"), "0");
}

// Grid details: the check column shows the state as a picture, a slave that
// must be emptied shows its hint in red, and pointing at the hint shows the
// emptying panel, which hides again elsewhere in the grid.
TEST_F(SlaveDialogeFenster, SlaveGridPicturesRedRowsAndTheEmptyingHint) {
  geraet(2, 12, "Reserve", false);
  ASSERT_TRUE(common::GeraeteLaden());
  for (const char* nr : {"12", "14"}) {
    common::RRedundanzGeraete e;
    e.Nr = nr;
    e.Ausgewaehlt = std::string(nr) == "12";
    common::Zustand().RedundanzGeraete.push_back(e);
  }
  // No hooks are set at all. Opening the dialog, clicking a tick box and pointing at cells must
  // work without them.
  ui::TRedundanzAbgleichen f(nullptr, {});
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  QTableWidget* grid = f.grdSlave;
  EXPECT_FALSE(grid->item(2, kSlaveSpalteHaken)->icon().isNull());
  // The state itself is kept as item data beside the picture, so it can be read without comparing
  // images.
  EXPECT_TRUE(grid->item(2, kSlaveSpalteHaken)->data(Qt::UserRole).toBool());
  EXPECT_FALSE(grid->item(3, kSlaveSpalteHaken)->data(Qt::UserRole).toBool());

  // The show cleared the check results; the second slave is then found busy.
  common::Zustand().RedundanzGeraete[1].MussGeleertWerden = true;
  // Renews the rows of the logic from the shared list. The order matters: setting the flag before
  // the show would have been undone by it.
  f.Logik().SlaveListeAnzeigen();
  // A click on the check column inverts the choice and refills the grid.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(2, kSlaveSpalteHaken)).center());
  EXPECT_FALSE(grid->item(2, kSlaveSpalteHaken)->data(Qt::UserRole).toBool());
  EXPECT_FALSE(common::Zustand().RedundanzGeraete[0].Ausgewaehlt);
  EXPECT_EQ(grid->item(3, kSlaveSpalteAuto)->text(), "Das Gerät muss vorerst geleert werden");
  // The hint text stands in the auto column, while the colour is checked on the status column;
  // slave 12 is checked as the counterpart that must not turn red.
  EXPECT_EQ(grid->item(3, kSlaveSpalteStatus)->foreground().color(), QColor(Qt::red));
  EXPECT_NE(grid->item(2, kSlaveSpalteStatus)->foreground().color(), QColor(Qt::red));

  EXPECT_FALSE(f.panSlaveLeeren->isVisible());
  // The signal is emitted directly, so the test needs no real pointer movement. The panel appears
  // when both the column and the row fit: the name column of the same slave hides it, and the auto
  // column of slave 12 does not bring it back.
  emit grid->cellEntered(3, kSlaveSpalteAuto);
  EXPECT_TRUE(f.panSlaveLeeren->isVisible());
  emit grid->cellEntered(3, kSlaveSpalteName);
  EXPECT_FALSE(f.panSlaveLeeren->isVisible());
  emit grid->cellEntered(2, kSlaveSpalteAuto);  // a slave that needs no emptying
  EXPECT_FALSE(f.panSlaveLeeren->isVisible());
}

// The batch rows: masters bold with their check picture at the edge, slaves
// set in by two blanks.
TEST_F(SlaveDialogeFenster, BatchSlaveRowsAreSetIn) {
  platform::IniFile& d = *common::Zustand().iniKavroDeck;
  geraet(1, 4711, "Studio", true);
  (void)d.writeString("Geraet1", "Duplikatpfad", archiv.string());
  (void)d.writeBool("Geraet1", "AutoAbgleichen", true);
  geraet(2, 12, "Reserve", false);
  ASSERT_TRUE(common::GeraeteLaden());
  StapelSenden::Umgebung u;
  u.verbinden = [](std::int32_t, std::int32_t, const std::string&) { return true; };
  u.masterListe = []() -> std::optional<std::string> { return std::string("12(0)"); };
  u.trennen = [] {};
  ui::TStapelsenden f(nullptr, u);
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  QTableWidget* g = f.grdStapelSenden;
  ASSERT_EQ(g->rowCount(), 3);
  const QString master = g->item(1, kStapelSpalteName)->text();
  const QString slave = g->item(2, kStapelSpalteName)->text();
  EXPECT_FALSE(master.startsWith(' '));
  // Together with the next check this means exactly two blanks: two must be there, a third must
  // not.
  EXPECT_TRUE(slave.startsWith("  ")) << slave.toStdString();
  EXPECT_FALSE(slave.startsWith("   "));
  // After the blanks come the device's name, one blank and its number.
  EXPECT_EQ(slave.trimmed(), QString::fromStdString(common::GeraeteNameHolen(12, true)) + " 12");
  EXPECT_FALSE(g->item(1, kStapelSpalteName)->icon().isNull());
  EXPECT_FALSE(g->item(2, kStapelSpalteName)->icon().isNull());
}

// Both dialogs speak the session's language: caption and buttons in English
// for an English session, in German for a German one.
TEST_F(SlaveDialogeFenster, CaptionsAndButtonsInTheSessionsLanguage) {
  // The expected texts for one language, written out literally so that the test does not take them
  // from the same table as the dialogs.
  struct Fall {
    int offset;
    const char* slaveTitel;
    const char* stapelTitel;
    const char* hinzufuegen;
    const char* senden;
  };
  for (const Fall& fall : {Fall{texts::kOffsetEnglisch, "Slave reconcile", "Batch send", "Add", "Send data"},
                           Fall{texts::kOffsetDeutsch, "Slave-Abgleich", "Stapel-Senden", "Hinzufügen",
                                "Daten Senden"}}) {
    SCOPED_TRACE(fall.slaveTitel);
    // The offset applies to the whole program and has to be set before the windows are
    // constructed, because their captions are read straight after construction.
    texts::SprachOffsetSetzen(fall.offset);
    ui::TRedundanzAbgleichen slave(nullptr, {});
    EXPECT_EQ(slave.windowTitle(), QString::fromUtf8(fall.slaveTitel));
    EXPECT_EQ(slave.btnSlaveAdd->text(), QString::fromUtf8(fall.hinzufuegen));
    EXPECT_EQ(slave.btnRedundanzStart->text(), QString::fromUtf8(fall.senden));
    EXPECT_EQ(slave.btnSlaveDel->text().toStdString(), GetTextSprache(1830));
    ui::TStapelsenden stapel(nullptr, {});
    EXPECT_EQ(stapel.windowTitle(), QString::fromUtf8(fall.stapelTitel));
    EXPECT_EQ(stapel.btnAdd->text(), QString::fromUtf8(fall.hinzufuegen));
    EXPECT_EQ(stapel.btnSenden->text().toStdString(), GetTextSprache(8985));
    // The two send buttons have texts of their own; this fails if one dialog takes over the text
    // of the other.
    EXPECT_NE(stapel.btnSenden->text(), slave.btnRedundanzStart->text());
  }
  // Puts German back for the tests that run later in the same process and compare German captions.
  texts::SprachOffsetSetzen(texts::kOffsetDeutsch);
}

// The batch send's runs report back only through the slave dialog's polling
// timer: the program's pair of windows makes that dialog (unshown) when the
// batch starts runs, and the menu's slave dialog is that same one.
TEST_F(SlaveDialogeFenster, BatchResultsArriveThroughTheSlaveDialogsTimer) {
  platform::IniFile& d = *common::Zustand().iniKavroDeck;
  geraet(1, 4711, "Studio", true);
  (void)d.writeString("Geraet1", "Duplikatpfad", archiv.string());
  (void)d.writeBool("Geraet1", "AutoAbgleichen", true);
  geraet(2, 12, "Reserve", false);
  ASSERT_TRUE(common::GeraeteLaden());
  StapelSenden::Umgebung su;
  su.verbinden = [](std::int32_t, std::int32_t, const std::string&) { return true; };
  su.masterListe = []() -> std::optional<std::string> { return std::string("12(1)"); };
  su.trennen = [] {};
  // Leaves out the real waiting between starts, which would just slow the test down.
  su.pause = [](std::chrono::milliseconds) {};
  SlaveDialog::Umgebung du;
  int geschlossen = 0;
  du.schliessen = [&] { ++geschlossen; };

  ui::SlaveFenster fenster(nullptr, du, su);
  fenster.StapelSendenZeigen();
  ui::TStapelsenden* stapel = fenster.Stapel();
  ASSERT_NE(stapel, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(stapel));
  // Opening the batch window alone does not create the slave dialog; it is still null here and
  // exists after the click on the send button.
  EXPECT_EQ(fenster.SlaveDialog(), nullptr);
  QTableWidget* g = stapel->grdStapelSenden;
  ASSERT_EQ(g->rowCount(), 3);
  ASSERT_EQ(g->item(2, 0)->text(), "12");

  QTest::mouseClick(stapel->btnSenden, Qt::LeftButton);
  EXPECT_EQ(g->item(2, kStapelSpalteStatus)->text(), QString::fromStdString(GetTextSprache(1366)));
  ASSERT_NE(fenster.SlaveDialog(), nullptr);
  EXPECT_FALSE(fenster.SlaveDialog()->isVisible());
  const QString fertig = QString::fromStdString(GetTextSprache(1623));
  // qWaitFor keeps the event loop running while it waits, and the polling timer needs that loop. A
  // plain sleep would block the timer, and the result would not reach the batch grid.
  EXPECT_TRUE(QTest::qWaitFor([&] { return g->item(2, kStapelSpalteStatus)->text() == fertig; }, 60000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return SlaveDialogThreads().Anzahl() == 0; }, 5000));
  EXPECT_FALSE(common::Zustand().oKavro.RedundanzVerbindung);
  // The closing step runs exactly once although the slave dialog has never been visible.
  EXPECT_EQ(geschlossen, 1);
  const auto laeufe = aufrufe();
  ASSERT_EQ(laeufe.size(), 1u);
  EXPECT_EQ(laeufe[0].argumente[1], "Slave=12");

  ui::TRedundanzAbgleichen* dialog = fenster.SlaveDialog();
  fenster.SlaveAbgleichZeigen();
  // Compares the pointer taken before with the one after the menu call. A second dialog would
  // bring a second timer over the same shared list of runs.
  EXPECT_EQ(fenster.SlaveDialog(), dialog);
  EXPECT_TRUE(dialog->isVisible());
}

}  // namespace
}  // namespace kavro::exchange::test
