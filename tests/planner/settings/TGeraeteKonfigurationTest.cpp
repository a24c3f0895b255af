// The settings dialog offscreen: opening on the main window's device or on a
// new one, a refused save that keeps the device page, the rules of an open
// plan, the colour scheme and the language switch of the program settings
// page, the device type dialog, and the checks of closing. Boxes are answered
// from a script; the main window is a recording fake.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "EinstellungsOrdner.h"
#include "common/GeaenderteTabellen.h"
#include "common/Geraeteliste.h"
#include "common/Tabellen.h"
#include "common/texts/Sprache.h"
#include "common/texts/ui/Spracheinstellung.h"
#include "exchange/PlanZustand.h"
#include "planner/FarbSchema.h"
#include "planner/settings/ui/FarbMusterFeld.h"
#include "planner/settings/ui/TGeraeteKonfiguration.h"
#include "planner/settings/ui/TGeraeteTyp.h"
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

// Holds the state the tests share: a settings folder, scripted boxes, the fake main window and the
// dialog. The tests rely on two devices in the default file: section 1 is the master "Käse-Studio"
// with number 12 in row 0, section 2 the slave "Ausspielung" with number 13 in row 1. The dialog
// is created only by zeigen(), so a test can first set the main window's device, an open plan or
// the language.
class DialogTest : public ::testing::Test {
 protected:
  explicit DialogTest(bool mitGeraeten = true)
      : ordner(mitGeraeten ? DateiInhalt(Testdaten() / "KavroDeck_MasterSlave.ini")
                           : std::string("[Installation]\r\nAlias=\r\n")) {
    // The user settings go to a file inside the test folder. Tests that check a saved setting open
    // the same path with a new IniFile and so read what reached the disk.
    Zustand().iniBenutzer = std::make_shared<platform::IniFile>(benutzerIni());
    const bool geladen = common::GeraeteLaden();
    // The result of loading is checked only for the file with devices; the empty list makes no
    // demand on it.
    if (mitGeraeten) {
      EXPECT_TRUE(geladen);
    }
  }
  // hide() sends no close event, so a test that ends with an unsaved edit is torn down without the
  // checks of closing and without another box. The dialog goes here, while the box script and the
  // fake main window still exist.
  ~DialogTest() override {
    if (dialog) {
      dialog->hide();
      dialog.reset();
    }
  }

  // Creates the dialog and shows it as the main window's menu does (without
  // running a modal loop).
  TGeraeteKonfiguration& zeigen() {
    dialog = std::make_unique<TGeraeteKonfiguration>();
    dialog->show();
    return *dialog;
  }
  std::filesystem::path benutzerIni() const { return ordner.pfad() / "Data" / "pc_user.ini"; }
  // The default "<fehlt>" tells a missing key from one that is present but empty.
  std::string deck(const std::string& sektion, const std::string& schluessel) {
    return platform::IniFile(ordner.deck()).readString(sektion, schluessel, "<fehlt>");
  }
  // The device of section n is the main window's device.
  void hauptfensterGeraet(std::int32_t sektion) {
    // Call this before zeigen(), since the dialog picks its device while opening. A section that
    // is not in the loaded list leaves the main window's device as it was.
    for (const common::RGeraet& g : Zustand().oGeraete)
      if (g.Sektion == sektion) Zustand().oKavro.oGeraet = g;
  }

  EinstellungsOrdner ordner;
  kavro::test::BoxSkript boxen;
  kavro::test::HauptfensterFake hauptfenster;
  std::unique_ptr<TGeraeteKonfiguration> dialog;
};

// TEST_F needs a fixture with a default constructor, so this class passes the choice of a file
// without device sections on to DialogTest.
class LeereListeTest : public DialogTest {
 protected:
  LeereListeTest() : DialogTest(false) {}
};

TEST_F(LeereListeTest, OeffnetAufEinemNeuenGeraet) {
  TGeraeteKonfiguration& d = zeigen();
  EXPECT_EQ(d.PageControl1->count(), 6);
  EXPECT_EQ(d.lstGeraete->count(), 0);
  EXPECT_TRUE(d.Geraete.Tab.NeuesGeraet);
  EXPECT_FALSE(d.btnLoeschen->isEnabled());
  // No device section exists to supply this value, so 20 is what a new device starts with.
  EXPECT_EQ(d.edtTimeOut->text(), "20");
  EXPECT_EQ(d.lstGeraete->parentWidget(), d.tabGeraeteKonfiguration);
}

// The dialog fits the screen it opens on: a screen lower than its 825
// pixels makes it lower (the pages scroll), never higher than the screen;
// across it stays centred on the main window as far as the screen allows.
TEST(FensterLage, DerDialogPasstAufDenBildschirm) {
  // Each case gives the main window, the screen and the expected place of the dialog without its
  // 30 pixel strip on top. On 1280x720 x is (1280 - 785) / 2 = 247, and the height shrinks to 720
  // - 30 = 690 with y at 30. On 1920x1080 the full height fits, and y is (1080 - 825 - 30) / 2 +
  // 30 = 142, rounded down.
  struct Fall {
    const char* name;
    QRect haupt, schirm, erwartet;
  };
  const QSize gross(785, 825);
  for (const Fall& f : {
           // The third case shows that the two directions follow different rectangles. Centring on
           // the main window would give x = 1258, but the right edge allows at most 1920 - 785 =
           // 1135. The y of 142 comes from the screen's height, not from the main window's 600. In
           // the last case the screen starts at 1280, which is added to the 247 of the first.
           Fall{"1280x720", QRect(0, 0, 1280, 720), QRect(0, 0, 1280, 720), QRect(247, 30, 785, 690)},
           Fall{"1920x1080", QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1080), QRect(567, 142, 785, 825)},
           Fall{"main window at the right edge", QRect(1400, 0, 500, 600), QRect(0, 0, 1920, 1080),
                QRect(1135, 142, 785, 825)},
           Fall{"no main window", QRect(), QRect(0, 0, 800, 600), QRect(7, 30, 785, 570)},
           Fall{"screen right of another", QRect(1280, 0, 1280, 720), QRect(1280, 0, 1280, 720),
                QRect(1527, 30, 785, 690)},
       }) {
    SCOPED_TRACE(f.name);
    const QRect lage = TGeraeteKonfiguration::FensterLage(gross, 30, f.haupt, f.schirm);
    EXPECT_EQ(lage, f.erwartet);
    // Moves the top edge up by 30, so the strip above the dialog has to be on the screen as well.
    EXPECT_TRUE(f.schirm.contains(lage.adjusted(0, -30, 0, 0)));
  }
}

// Shown on the (offscreen) screen, lower than the dialog: the dialog is on
// the screen with "Neu", "Löschen" and "Schließen" inside it; the pages'
// content scrolls.
TEST_F(DialogTest, AufEinemNiedrigenBildschirmBleibenDieKnoepfeSichtbar) {
  hauptfensterGeraet(2);
  TGeraeteKonfiguration& d = zeigen();
  const QRect schirm = d.screen()->availableGeometry();
  ASSERT_LT(schirm.height(), 825) << "the test wants a screen lower than the dialog";
  EXPECT_LE(d.height(), schirm.height());
  EXPECT_TRUE(schirm.contains(d.geometry())) << d.geometry().y() << " " << d.geometry().height();
  for (QWidget* w : {static_cast<QWidget*>(d.btnNeu), static_cast<QWidget*>(d.btnLoeschen),
                     static_cast<QWidget*>(d.Button1)}) {
    // A widget's own geometry is relative to its parent, which may be a page inside the dialog.
    // mapTo() brings the corner into the dialog's coordinates, so that it can be compared with
    // d.rect().
    const QRect imDialog(w->mapTo(&d, QPoint(0, 0)), w->size());
    EXPECT_TRUE(d.rect().contains(imDialog)) << w->objectName().toStdString();
    EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
  }
}

TEST_F(DialogTest, LaedtDasGeraetDesHauptfensters) {
  hauptfensterGeraet(2);
  TGeraeteKonfiguration& d = zeigen();
  ASSERT_EQ(d.lstGeraete->count(), 2);
  // Rows count from 0 and sections from 1, so section 2 is row 1. The main window gets the row
  // number as well.
  EXPECT_EQ(d.lstGeraete->currentRow(), 1);
  EXPECT_EQ(d.edtName->text(), "Ausspielung");
  EXPECT_EQ(d.edtNr->text(), "13");
  EXPECT_TRUE(d.optSlave->isChecked());
  EXPECT_TRUE(d.cmbMasterDevices->isEnabled());
  EXPECT_EQ(d.cmbMasterDevices->currentText(), QString::fromUtf8("Käse-Studio Nr.: 12"));
  EXPECT_EQ(d.edtSendeDauer->text(), "30");
  EXPECT_EQ(d.edtZeitVariable->text(), "5");
  EXPECT_FALSE(d.Geraete.Tab.AenderungOffen);
  EXPECT_TRUE(d.lstGeraete->isEnabled());
  EXPECT_TRUE(d.btnLoeschen->isEnabled());
  // With no plan open the loaded device becomes the main window's device.
  EXPECT_EQ(hauptfenster.protokoll.von("GeraeteAuswahlSetzen").back(), "GeraeteAuswahlSetzen(1)");
  // Asks for at least one call, so opening may report the device more than once.
  EXPECT_GE(hauptfenster.protokoll.anzahl("cmbKundenNrChange"), 1u);
}

TEST_F(DialogTest, UngueltigesTimeOutHaeltDieGeraeteseite) {
  hauptfensterGeraet(1);
  TGeraeteKonfiguration& d = zeigen();
  // Select all and type replaces the old value as a user would. Typed keys also raise textEdited,
  // which setText() does not.
  QTest::keyClick(d.edtTimeOut, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(d.edtTimeOut, "0");
  ASSERT_TRUE(d.Geraete.Tab.AenderungOffen);
  // Leaving the page tries to save the device. The value 0 is refused with one box, the page
  // control goes back to the device page and the file keeps its 30.
  d.PageControl1->setCurrentIndex(TGeraeteKonfiguration::SeiteFarben);
  ASSERT_EQ(boxen.gefragt.size(), 1u);
  EXPECT_NE(boxen.gefragt[0].text.find("Das Time-Out darf nicht kleiner als 1 sein."), std::string::npos);
  EXPECT_EQ(d.PageControl1->currentIndex(), TGeraeteKonfiguration::SeiteGeraet);
  EXPECT_EQ(deck("Geraet1", "TimeOut"), "30");

  // A valid value and the page change saves it.
  QTest::keyClick(d.edtTimeOut, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(d.edtTimeOut, "45");
  d.PageControl1->setCurrentIndex(TGeraeteKonfiguration::SeiteSendeplan);
  EXPECT_EQ(d.PageControl1->currentIndex(), TGeraeteKonfiguration::SeiteSendeplan);
  EXPECT_EQ(deck("Geraet1", "TimeOut"), "45");
  // Still the one box from the refused 0, so saving 45 asked nothing.
  EXPECT_EQ(boxen.gefragt.size(), 1u);
  EXPECT_FALSE(d.Geraete.Tab.AenderungOffen);
  EXPECT_EQ(d.lstGeraete->parentWidget(), d.tabSendeplan) << "the list moves to the active page";
  d.PageControl1->setCurrentIndex(TGeraeteKonfiguration::SeiteFarben);
  EXPECT_EQ(d.lstGeraete->parentWidget(), d.tabSendeplan) << "but never onto the program settings page";
}

TEST_F(DialogTest, EinAndererGeraeteklickSpeichertErst) {
  hauptfensterGeraet(1);
  TGeraeteKonfiguration& d = zeigen();
  QTest::keyClicks(d.edtName, " Nord");
  // The click handler is called by hand, after the row has already moved to the second device. The
  // edit must still be saved under Geraet1, so the save has to go by the device that is loaded in
  // the fields and not by the selected row. Only then may the fields take the new device.
  d.lstGeraete->setCurrentRow(1);
  d.GeraetKlick();
  EXPECT_EQ(deck("Geraet1", "Name"), "Käse-Studio Nord");
  EXPECT_EQ(d.edtName->text(), "Ausspielung");
}

// One device code and whether the NIT table may be edited with it while a plan is open.
struct PlanFall {
  int devCode;
  bool nit;
};

class PlanOffenTest : public DialogTest, public ::testing::WithParamInterface<PlanFall> {};

TEST_P(PlanOffenTest, ListeUndStammdatenGesperrtNitNachGeraetecode) {
  // The fixture has loaded the device list before this write, so the list still holds the old
  // code. The cases 209 and 211 pass only if the dialog takes the code from the file when it
  // opens.
  ASSERT_TRUE(platform::IniFile(ordner.deck()).writeInteger("Geraet1", "DevCode", GetParam().devCode));
  hauptfensterGeraet(1);
  // Has to be set before the dialog opens, because the locks below are checked right after
  // opening.
  exchange::Plan().bPlanOffen = true;
  TGeraeteKonfiguration& d = zeigen();
  EXPECT_EQ(d.lstGeraete->currentRow(), 0);
  EXPECT_FALSE(d.lstGeraete->isEnabled());
  EXPECT_FALSE(d.btnNeu->isEnabled());
  EXPECT_FALSE(d.btnLoeschen->isEnabled());
  EXPECT_FALSE(d.edtNr->isEnabled());
  EXPECT_FALSE(d.edtIP->isEnabled());
  EXPECT_FALSE(d.cmbPort->isEnabled());
  EXPECT_FALSE(d.edtTimeOut->isEnabled());
  // The name is the exception among the locked fields and stays editable with an open plan.
  EXPECT_TRUE(d.edtName->isEnabled());
  EXPECT_EQ(d.grdNIT->isEnabled(), GetParam().nit);
  // The group stays enabled while a single box in it is locked, so the lock has to be set on the
  // check box itself.
  EXPECT_TRUE(d.grpDatenaustausch->isEnabled());
  EXPECT_FALSE(d.chkVideotextDatenaustausch->isEnabled());
  EXPECT_EQ(hauptfenster.protokoll.anzahl("cmbKundenNrChange"), 0u) << "an open plan keeps its device";
  // The page change keeps the list usable rules: it moves but stays disabled.
  d.PageControl1->setCurrentIndex(TGeraeteKonfiguration::SeiteNit);
  EXPECT_EQ(d.lstGeraete->parentWidget(), d.tabNIT);
  EXPECT_FALSE(d.lstGeraete->isEnabled());
}

// The codes 209 and 211 unlock the NIT table; 205 and the code 0 leave it locked.
INSTANTIATE_TEST_SUITE_P(Codes, PlanOffenTest,
                         ::testing::Values(PlanFall{205, false}, PlanFall{209, true}, PlanFall{211, true},
                                           PlanFall{0, false}));

TEST_F(DialogTest, GruppenRoutinenLassenDieListeInRuhe) {
  hauptfensterGeraet(1);
  TGeraeteKonfiguration& d = zeigen();
  ASSERT_TRUE(d.grpUhr->isEnabled());
  // The device list sits on this page too, but switching the page off must leave it usable, or no
  // other device could be chosen. Only the groups follow.
  d.TabAktivieren(d.tabGeraeteKonfiguration, false);
  EXPECT_TRUE(d.lstGeraete->isEnabled());
  EXPECT_FALSE(d.grpGeraet->isEnabled());
  d.TabAktivieren(d.tabGeraeteKonfiguration, true);
  // With the last argument false just the contents are switched: chkZeitAuto is disabled while
  // grpUhr stays enabled.
  d.BoxAktivieren(d.grpUhr, false, false);
  EXPECT_TRUE(d.grpUhr->isEnabled()) << "the group itself only with bSelf";
  EXPECT_FALSE(d.chkZeitAuto->isEnabled());
  d.BoxSichtbar(d.grpDatenaustausch, false);
  // isHidden() is true only for a widget that was hidden itself, not for one that merely has a
  // hidden parent. The second check therefore shows that BoxSichtbar() hides the contents one by
  // one too.
  EXPECT_TRUE(d.grpDatenaustausch->isHidden());
  EXPECT_TRUE(d.chkSendeplanDatenaustausch->isHidden());
}

TEST_F(DialogTest, Schema2SchreibtDieSchluesselUndMaltOhneLesen) {
  TGeraeteKonfiguration& d = zeigen();
  // Opening the dialog records calls of its own. Clearing them here lets the comparison below
  // demand exactly one FarbenLaden.
  hauptfenster.protokoll.leeren();
  d.cmbSchemaChange(1);
  platform::IniFile pc(benutzerIni());
  // The expected values come from the scheme's own key list, so a key added there is checked
  // without a change here. The default of -1 makes a missing key fail, as long as no scheme value
  // is -1.
  for (const FarbSchluessel& k : FarbSchluesselListe(*FarbSchema(1)))
    EXPECT_EQ(pc.readInteger("Einstellungen", k.Name, -1), k.Wert) << k.Name;
  EXPECT_EQ(hauptfenster.protokoll.von("FarbenLaden"), (std::vector<std::string>{"FarbenLaden(false)"}));
  // Row 2 is "Dienstag, Donnerstag, Samstag:" on Farbe1: red with a white label.
  EXPECT_EQ(d.FarbMuster[1]->hintergrund, QColor(255, 0, 0));
  EXPECT_EQ(d.FarbMuster[1]->schrift, QColor(255, 255, 255));
  EXPECT_EQ(d.cmbSchema->currentIndex(), 1);
}

TEST_F(DialogTest, FarbknopfNimmtDieGewaehlteFarbe) {
  TGeraeteKonfiguration& d = zeigen();
  // Stands in for the colour picker. A colour means it was chosen, an empty optional means the
  // picker was cancelled.
  d.Haken.FarbeWaehlen = [](const QColor&) { return std::optional<QColor>(QColor(0, 0, 0)); };
  d.btnFarbeClick("Farbe2");
  platform::IniFile pc(benutzerIni());
  // Black is stored as 0, and the label colour is set along with it to white, 0xFFFFFF, so the
  // text stays readable. Farbe2 shows in FarbMuster[0] while Farbe1 belongs to FarbMuster[1], so
  // the sample order is not the order of the key numbers.
  EXPECT_EQ(pc.readInteger("Einstellungen", "Farbe2", -1), 0);
  EXPECT_EQ(pc.readInteger("Einstellungen", "FontFarbe2", -1), 0xFFFFFF);
  EXPECT_EQ(d.FarbMuster[0]->schrift, QColor(255, 255, 255));
  d.Haken.FarbeWaehlen = [](const QColor&) { return std::optional<QColor>(); };
  d.btnFarbeClick("Farbe2");
  EXPECT_EQ(platform::IniFile(benutzerIni()).readInteger("Einstellungen", "Farbe2", -1), 0) << "cancel keeps it";
}

TEST_F(DialogTest, EnglischBeschriftetDenOffenenDialogNeu) {
  TGeraeteKonfiguration& d = zeigen();
  hauptfenster.protokoll.leeren();
  // The main window's language switch as the program wires it.
  planner::Hauptfenster().SprachEinstellung = [this](int offset) {
    // This function takes the place of the one that was set before, so it has to record the call
    // itself for the check below. Recording alone would change no text; Spracheinstellung() does
    // the relabelling.
    hauptfenster.protokoll.merken("SprachEinstellung", offset);
    texts::ui::Spracheinstellung(offset);
  };
  // RadioButton2 selects English and passes the offset 10000; RadioButton1 further down goes back
  // to German.
  d.RadioButton2->click();
  EXPECT_EQ(platform::IniFile(benutzerIni()).readString("Einstellungen", "Sprache", ""), "Englisch");
  EXPECT_EQ(hauptfenster.protokoll.von("SprachEinstellung"), (std::vector<std::string>{"SprachEinstellung(10000)"}));
  EXPECT_EQ(d.windowTitle(), "Settings");
  EXPECT_EQ(d.PageControl1->tabText(0), "Device configuration");
  EXPECT_EQ(d.btnSpeichern->text(), "Save");
  EXPECT_EQ(d.cmbSchema->itemText(1), "Scheme 2");
  // What no caption tag reaches follows too: the samples' labels, the list
  // entries, the master choice and the NIT headers.
  struct Fall {
    QString ist;
    QString deutsch;
    QString englisch;
  };
  // Reads the widgets anew on each call, so the same texts can be compared after both switches.
  // Their order must match the two lists of expected texts.
  const auto texte = [&d] {
    return std::vector<QString>{d.FarbMuster[1]->text,         d.lstGeraete->item(1)->text(),
                                d.cmbMasterDevices->itemText(1), d.grdNIT->item(0, 3)->text(),
                                d.cmbPort->itemText(0),          d.cmbPort->itemText(1),
                                d.cmbPort->itemText(2),          d.btnNeu->toolTip()};
  };
  const std::vector<QString> englisch = {"Tuesday...",
                                         "   S- Ausspielung No.: 13",
                                         QString::fromUtf8("Käse-Studio No.: 12"),
                                         "Transport stream ID",
                                         "Port: 8339 (default)",
                                         "Port: 8338 (alternative 1)",
                                         "Port: device number (alternative 2)",
                                         "Create a new device"};
  EXPECT_EQ(texte(), englisch);
  // The port choice keeps the device's port, and is wide enough to read.
  const auto portLesbar = [&d] {
    // Exactly three entries: relabelling has to replace the old ones and must not append the new
    // ones after them.
    EXPECT_EQ(d.cmbPort->count(), 3);
    for (int i = 0; i < d.cmbPort->count(); ++i)
      EXPECT_GE(d.cmbPort->sizeHint().width(), d.cmbPort->fontMetrics().horizontalAdvance(d.cmbPort->itemText(i)))
          << d.cmbPort->itemText(i).toStdString();
  };
  // Selects the last entry before switching back, so the check for index 2 at the end shows that
  // refilling the choice does not fall back to the first entry.
  d.cmbPort->setCurrentIndex(2);
  portLesbar();
  d.RadioButton1->click();
  EXPECT_EQ(d.windowTitle(), "Einstellungen");
  const std::vector<QString> deutsch = {"Dienstag...",
                                        "   S- Ausspielung Nr.: 13",
                                        QString::fromUtf8("Käse-Studio Nr.: 12"),
                                        "Transportstrom-ID",
                                        "Port: 8339 (Standard)",
                                        "Port: 8338 (Alternativ 1)",
                                        QString::fromUtf8("Port: Geräte-Nr. (Alternativ 2)"),
                                        QString::fromUtf8("Neues Gerät anlegen")};
  EXPECT_EQ(texte(), deutsch);
  EXPECT_EQ(d.cmbPort->currentIndex(), 2);
  portLesbar();
}

// Opened in an English session (no switch while it is open): the port
// choice and the hint of "Neu" speak English as well.
TEST_F(DialogTest, InEinerEnglischenSitzungIstDiePortwahlEnglisch) {
  // Set before the dialog is created, so the texts have to be right from the start and not through
  // a later relabelling.
  texts::SprachOffsetSetzen(texts::kOffsetEnglisch);
  TGeraeteKonfiguration& d = zeigen();
  const std::vector<QString> texte = {d.cmbPort->itemText(0), d.cmbPort->itemText(1), d.cmbPort->itemText(2),
                                      d.btnNeu->toolTip()};
  // The offset is shared by the whole process. The texts are therefore collected first and German
  // is restored before the comparison, so the next test starts in German.
  texts::SprachOffsetSetzen(texts::kOffsetDeutsch);
  EXPECT_EQ(texte, (std::vector<QString>{"Port: 8339 (default)", "Port: 8338 (alternative 1)",
                                         "Port: device number (alternative 2)", "Create a new device"}));
}

// What a user reads must show whole in both languages: every visible NIT
// caption (drawn bold) fits its column, the narrow check-mark column
// included, and the background caption over the colour buttons breaks into
// its two parts, each of them whole.
TEST_F(DialogTest, NitTitelUndHintergrundSindInBeidenSprachenGanzZuLesen) {
  TGeraeteKonfiguration& d = zeigen();
  planner::Hauptfenster().SprachEinstellung = [](int offset) { texts::ui::Spracheinstellung(offset); };
  // The colour page must be the active one, because the label gets its final size only when its
  // page is shown and laid out.
  d.PageControl1->setCurrentIndex(TGeraeteKonfiguration::SeiteFarben);
  auto* hintergrund = d.findChild<QLabel*>("lblHintergrund");
  ASSERT_NE(hintergrund, nullptr);
  // English comes first, so German is then checked after a real switch back, and the dialog ends
  // in German.
  for (QRadioButton* sprache : {d.RadioButton2, d.RadioButton1}) {
    sprache->click();
    // Changed texts request a new layout through posted events. Without this call the old sizes
    // would be measured.
    QApplication::processEvents();
    SCOPED_TRACE(d.windowTitle().toStdString());
    QFont fett = d.grdNIT->font();
    // The titles are drawn bold and so run wider than in the table's own font; measuring with that
    // font would let a cut title pass.
    fett.setBold(true);
    const QFontMetrics kopf(fett);
    int sichtbar = 0;
    for (int c = 0; c < d.grdNIT->columnCount(); ++c) {
      if (d.grdNIT->isColumnHidden(c)) continue;
      ++sichtbar;
      const QString titel = d.grdNIT->item(0, c)->text();
      EXPECT_LE(kopf.horizontalAdvance(titel), d.grdNIT->columnWidth(c)) << titel.toStdString();
    }
    // Fixes the number of visible columns, so a title cannot pass by having its column hidden.
    EXPECT_EQ(sichtbar, 8);
    const QStringList teile = hintergrund->text().split(' ', Qt::SkipEmptyParts);
    ASSERT_EQ(teile.size(), 2) << hintergrund->text().toStdString();
    const QFontMetrics masse(hintergrund->font());
    // The label is narrower than its whole text, which forces the break at the space. Each part
    // must fit the width, and the height must hold two lines, or the second one would be cut off.
    EXPECT_LT(hintergrund->width(), masse.horizontalAdvance(hintergrund->text())) << "on one line";
    for (const QString& teil : teile) EXPECT_LE(masse.horizontalAdvance(teil), hintergrund->width()) << teil.toStdString();
    EXPECT_GE(hintergrund->height(), 2 * masse.lineSpacing())
        << hintergrund->width() << " " << hintergrund->sizeHint().width() << "x" << hintergrund->sizeHint().height()
        << " " << hintergrund->isVisible();
  }
}

TEST_F(DialogTest, GeraetetypModell3BehaeltDieArtUndSetzt211) {
  ASSERT_TRUE(platform::IniFile(ordner.deck()).writeInteger("Geraet1", "ControlerArt", 14));
  ASSERT_TRUE(platform::IniFile(ordner.deck()).writeInteger("Geraet1", "PlayerTyp", 2));
  ASSERT_TRUE(common::GeraeteLaden());
  hauptfensterGeraet(1);
  TGeraeteKonfiguration& d = zeigen();
  // The dialog has already loaded player type 2, and the file is now set back to 0. When the type
  // dialog then finds 2 in the file, btnGeraeteTypClick() must have written the loaded value
  // before showing it.
  ASSERT_TRUE(platform::IniFile(ordner.deck()).writeInteger("Geraet1", "PlayerTyp", 0));
  bool gezeigt = false;
  // Takes the place of running the type dialog modally: it checks the preset choices, picks
  // another type and presses OK.
  d.TypDialogZeigen = [&](TGeraeteTyp& typ) {
    gezeigt = true;
    EXPECT_EQ(typ.cmbTyp->currentIndex(), 1) << "controller kind 14";
    EXPECT_EQ(typ.cmbPlayertyp->currentIndex(), 1);
    EXPECT_EQ(deck("Geraet1", "PlayerTyp"), "2") << "written before the dialog is shown";
    // Index 3 leads to device code 211. Controller kind 14 was preset as index 1 and must survive
    // this choice, as the check after the call shows.
    typ.cmbTyp->setCurrentIndex(3);
    typ.btnOK->click();
  };
  d.btnGeraeteTypClick();
  // The checks inside the function would count as passed if it were never called, so the test
  // stops here in that case.
  ASSERT_TRUE(gezeigt);
  EXPECT_EQ(d.Geraete.Tab.Typ.DevCode, 211);
  EXPECT_EQ(d.Geraete.Tab.Typ.ControlerArt, 14);
  // The new type is so far only an open change of the loaded device, to be saved like an edit in a
  // field.
  EXPECT_TRUE(d.Geraete.Tab.AenderungOffen);
  EXPECT_NE(d.edtTyp->text().toStdString().find("ZUVARO"), std::string::npos) << d.edtTyp->text().toStdString();
}

TEST_F(DialogTest, GeraetetypSchliessenOhneOKAendertNichts) {
  hauptfensterGeraet(1);
  TGeraeteKonfiguration& d = zeigen();
  const std::string typ = d.edtTyp->text().toStdString();
  d.TypDialogZeigen = [](TGeraeteTyp& dialog) {
    dialog.show();
    // Picks another entry and then closes without OK, so the choice must be dropped: the code
    // stays 0 and no change is left open.
    dialog.cmbTyp->setCurrentIndex(4);
    dialog.close();
  };
  d.btnGeraeteTypClick();
  EXPECT_EQ(d.Geraete.Tab.Typ.DevCode, 0);
  EXPECT_FALSE(d.Geraete.Tab.AenderungOffen);
  EXPECT_EQ(d.edtTyp->text().toStdString(), typ);
}

TEST_F(DialogTest, SchliessenPrueftDieUndoAnzahl) {
  hauptfensterGeraet(1);
  TGeraeteKonfiguration& d = zeigen();
  struct Fall {
    QString text;
    std::string meldung;
  };
  for (const Fall& f : {Fall{"zehn", "Die Anzahl für 'Rückgängig' muss aus einem nummerischen Wert bestehen!"},
                        Fall{"-2", "Die Anzahl für 'Rückgängig' darf nicht kleiner als 0 sein!"}}) {
    // Cleared on each pass, so the count of one below belongs to this close alone.
    boxen.gefragt.clear();
    d.edtUndoAnzahl->setText(f.text);
    d.close();
    EXPECT_TRUE(d.isVisible()) << f.text.toStdString();
    ASSERT_EQ(boxen.gefragt.size(), 1u);
    EXPECT_EQ(boxen.gefragt[0].text, f.meldung);
    // A refused close also brings the page to the front on which the message has to be dealt with.
    EXPECT_EQ(d.PageControl1->currentIndex(), TGeraeteKonfiguration::SeiteSendeplan);
  }
  d.edtUndoAnzahl->setText("7");
  d.close();
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(platform::IniFile(benutzerIni()).readInteger("Einstellungen", "UndoAnzahl", -1), 7);
  EXPECT_EQ(hauptfenster.protokoll.von("UndoAnzahlSetzen"), (std::vector<std::string>{"UndoAnzahlSetzen(7)"}));
  // The record was never cleared, so this counts over the whole test: the two refused closes must
  // not have reset the main window's state, only the successful one.
  EXPECT_EQ(hauptfenster.protokoll.anzahl("oKavroZuruecksetzen"), 1u);
}

// A refused device edit: OK in its box keeps the dialog for the fix, Cancel
// gives the edit up and the dialog closes, the device list as it was.
TEST_F(DialogTest, SchliessenMitFehlerhaftemGeraetBleibtOffen) {
  hauptfensterGeraet(1);
  TGeraeteKonfiguration& d = zeigen();
  const std::string name = deck("Geraet1", "Name");
  QTest::keyClick(d.edtName, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(d.edtName, Qt::Key_Backspace);
  ASSERT_TRUE(d.edtName->text().isEmpty());
  // A normal page change would try to save and return at once, as in the time-out test. With the
  // signals blocked the dialog stands on another page with a bad edit still open, so the close
  // itself has to find it and go back to the device page.
  d.PageControl1->blockSignals(true);
  d.PageControl1->setCurrentIndex(TGeraeteKonfiguration::SeiteFarben);
  d.PageControl1->blockSignals(false);
  boxen.antworten({texts::kIdOk});
  d.close();
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(boxen.gefragt.size(), 1u);
  EXPECT_EQ(d.PageControl1->currentIndex(), TGeraeteKonfiguration::SeiteGeraet);
  boxen.antworten({texts::kIdCancel});
  d.close();
  EXPECT_FALSE(d.isVisible());
  // One box per close: the edit kept after OK is refused again on the second try, and Cancel then
  // lets the dialog go.
  EXPECT_EQ(boxen.gefragt.size(), 2u);
  EXPECT_EQ(deck("Geraet1", "Name"), name);
}

TEST_F(DialogTest, VirtuellUndMasterSlave) {
  hauptfensterGeraet(1);
  TGeraeteKonfiguration& d = zeigen();
  // The type can be chosen by hand only for a virtual device, so the button follows chkVirtuell.
  EXPECT_FALSE(d.btnGeraeteTyp->isEnabled());
  d.chkVirtuell->click();
  EXPECT_TRUE(d.btnGeraeteTyp->isEnabled());
  EXPECT_TRUE(d.Geraete.Tab.AenderungOffen);
  // Device 1 is a master and needs no master of its own. The choice is enabled for as long as the
  // slave option is set.
  EXPECT_FALSE(d.cmbMasterDevices->isEnabled());
  d.optSlave->click();
  EXPECT_TRUE(d.cmbMasterDevices->isEnabled());
  d.optMaster->click();
  EXPECT_FALSE(d.cmbMasterDevices->isEnabled());
}

TEST_F(DialogTest, AufUndAbWechselnDieAdressoptionen) {
  hauptfensterGeraet(2);  // automatic address
  TGeraeteKonfiguration& d = zeigen();
  ASSERT_TRUE(d.optIPAuto->isChecked());
  QTest::keyClick(d.optIPAuto, Qt::Key_Down);
  EXPECT_TRUE(d.optIP->isChecked());
  EXPECT_TRUE(d.edtIP->isEnabled());
  // Up is pressed inside the address field and not on the option, so the field has to pass the key
  // on. This also locks the field again.
  QTest::keyClick(d.edtIP, Qt::Key_Up);
  EXPECT_TRUE(d.optIPAuto->isChecked());
  EXPECT_FALSE(d.edtIP->isEnabled());
  // The options are back where they started, but the round trip still counts as an open change: it
  // is noted when the option switches, not by comparing values.
  EXPECT_TRUE(d.Geraete.Tab.AenderungOffen);
}

// A slave whose address carries the device's port is saved as typed, and
// the dialog closes after it.
TEST_F(DialogTest, SlaveMitPortInDerAdresseWirdGespeichert) {
  hauptfensterGeraet(2);
  TGeraeteKonfiguration& d = zeigen();
  ASSERT_TRUE(d.optSlave->isChecked());
  // Switching to the fixed address unlocks the field, which is locked as long as the address is
  // automatic.
  QTest::keyClick(d.optIPAuto, Qt::Key_Down);
  ASSERT_TRUE(d.edtIP->isEnabled());
  d.edtIP->setText("127.0.0.1:8339");
  ASSERT_TRUE(d.btnSpeichern->isEnabled());
  QTest::mouseClick(d.btnSpeichern, Qt::LeftButton);
  // The text after << is evaluated only when the check fails, so front() is reached only if there
  // is a box.
  EXPECT_TRUE(boxen.gefragt.empty()) << boxen.gefragt.front().text;
  EXPECT_FALSE(d.Geraete.Tab.AenderungOffen);
  // Address and port stay together in the one key IP; the switch away from the automatic address
  // is saved as IPAuto 0.
  EXPECT_EQ(deck("Geraet2", "IP"), "127.0.0.1:8339");
  EXPECT_EQ(deck("Geraet2", "IPAuto"), "0");
  EXPECT_EQ(deck("Geraet2", "Slave"), "1");
  d.close();
  EXPECT_FALSE(d.isVisible());
}

TEST_F(DialogTest, SendeplanDatenaustauschMarktAlleTabellen) {
  hauptfensterGeraet(1);
  exchange::Plan().bPlanOffen = true;
  TGeraeteKonfiguration& d = zeigen();
  ASSERT_TRUE(d.chkSendeplanDatenaustausch->isEnabled());
  const bool vorher = d.chkSendeplanDatenaustausch->isChecked();
  // Brings the box to unchecked whatever the device file says, so the last click always switches
  // the exchange on, the step that marks the tables.
  if (vorher) d.chkSendeplanDatenaustausch->click();
  d.chkSendeplanDatenaustausch->click();
  EXPECT_TRUE(Zustand().oKavro.Sendeplandatenaustausch);
  EXPECT_TRUE(exchange::Plan().bDatenGeaendert);
  EXPECT_TRUE(common::XMLGeaendert("dSetDaten"));
  EXPECT_TRUE(common::XMLGeaendert("dSetBlockZeit"));
  // The change marks outlive the dialog and the fixture, so they are removed here for the tests
  // that follow.
  for (const common::Tabelle t : common::AlleTabellen) common::XMLGeaendertEntfernen(common::Schema(t).dataSetName);
}

}  // namespace
}  // namespace kavro::planner::settings::ui

int main(int argc, char** argv)
{
    return kavro::testsupport::QtTestsAusfuehren(argc, argv);
}
