// The teletext page's controls offscreen: the formula coloured by its page
// files, the length label, adding files by double-click, the empty page file
// button, the keyboard order, and the mixing-formula dialog answered by
// clicking its buttons.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include <chrono>
#include <filesystem>
#include <memory>

#include "EinstellungsOrdner.h"
#include "common/GeraeteIni.h"
#include "exchange/PlanZustand.h"
#include "planner/settings/ui/TMischformel.h"
#include "planner/settings/ui/VideotextTab.h"
#include "platform/IniFile.h"
#include "support/plandienste/BoxSkript.h"
#include "support/QtTestAnwendung.h"

namespace kavro::planner::settings::ui {
namespace {

namespace fs = std::filesystem;
using common::Zustand;
using settings::test::DateiInhalt;
using settings::test::DateiSchreiben;

// Fixture that points the global state at a temporary folder holding two page files and a device
// INI. GoogleTest builds a new fixture object for each test, so the folder is fresh, but Zustand()
// and VTSitzung() outlive it. SetUp therefore refills the fields used here and clears the session,
// and TearDown clears it once more for whatever test runs next in the process.
class VideotextFenster : public ::testing::Test {
 protected:
  void SetUp() override {
    common::IniWiederholPauseSetzen(std::chrono::milliseconds(0));
    common::KavroZustand& z = Zustand();
    z.pfad.KavroPage = (ordner.pfad() / "App" / "KavroPage").string();
    fs::create_directories(z.pfad.KavroPage);
    DateiSchreiben(fs::path(z.pfad.KavroPage) / "alpha.ztw", "a");
    // The upper-case extension is deliberate: the page list must show "beta" beside "alpha", so
    // the extension has to match without regard to case.
    DateiSchreiben(fs::path(z.pfad.KavroPage) / "beta.ZTW", "b");
    fs::create_directories(ordner.pfad() / "Data" / "4711");
    // Text values stand in single quotes with an inner quote doubled, so 'Kavro''s' reads as
    // Kavro's. "fehlt" has no page file, which makes it the red part of the formula. Reload=630
    // holds hours and minutes as digits and is shown as 06:30, not as 630 minutes.
    DateiSchreiben(ini(), "[EDITOR]\r\nChnPic=1\r\n[Transmit]\r\nZTXHDR='Kavro''s'\r\nSenden='alpha+fehlt'\r\n"
                          "Tafeldatum=2\r\nReload=630\r\n");
    z.iniGeraeteNrKavroPage = std::make_shared<platform::IniFile>(ini());
    // The customer number has to agree with the folder and INI name above; the empty page file
    // button also names its new files after it.
    z.oKavro.KundenNr = 4711;
    z.oKavro.oGeraet.Sektion = 1;
    VTSitzung() = {};
  }
  void TearDown() override { VTSitzung() = {}; }
  fs::path ini() const { return ordner.pfad() / "Data" / "4711" / "4711.ini"; }
  // The colour of each part of the formula field, as "name:red" or "name:black".
  std::vector<std::string> farben(const QTextEdit* e) const {
    // Walks the text fragments of the first paragraph. Qt joins neighbouring characters of equal
    // format into one fragment, so a fragment may hold several names and is split at '+'; the
    // empty parts left by a '+' at a fragment's edge are dropped. A colour other than red counts
    // as black.
    std::vector<std::string> r;
    for (auto it = e->document()->begin().begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      const std::string farbe = f.charFormat().foreground().color() == Qt::red ? ":red" : ":black";
      for (const QString& teil : f.text().split('+', Qt::SkipEmptyParts)) r.push_back(teil.toStdString() + farbe);
    }
    return r;
  }

  settings::test::EinstellungsOrdner ordner;
  kavro::test::BoxSkript boxen;
};

TEST_F(VideotextFenster, LoadingShowsTheValuesAndColoursTheFormula) {
  VideotextTab tab;
  tab.VideotextEinstellungenLaden(true);
  tab.FormActivate(true);
  EXPECT_EQ(tab.edtVTKopfzeile->text(), "Kavro's");
  // No key in the fixture's INI holds this number, so 20 is what the field shows for a missing
  // entry.
  EXPECT_EQ(tab.edtVTStandzeit->text(), "20");
  EXPECT_TRUE(tab.optTafelDatumCoder->isChecked());
  EXPECT_EQ(tab.edtTafelDatumZeit->text(), "06:30");
  EXPECT_EQ(tab.edtVTMischformel->toPlainText(), "alpha+fehlt");
  EXPECT_EQ(farben(tab.edtVTMischformel), (std::vector<std::string>{"alpha:black", "fehlt:red"}));
  ASSERT_EQ(tab.lstVTMischformel->count(), 2);
  EXPECT_EQ(tab.lstVTMischformel->item(1)->text(), "beta");

  // Double-click adds the file; the formula is coloured again.
  tab.lstVTMischformelDblClick(tab.lstVTMischformel->item(1));
  // The handler was called directly with the list item. It has to join the name with '+' and
  // colour it black, because beta.ZTW exists, while the two earlier parts keep their colours.
  EXPECT_EQ(farben(tab.edtVTMischformel), (std::vector<std::string>{"alpha:black", "fehlt:red", "beta:black"}));
  // The length label follows every change.
  EXPECT_TRUE(tab.lblVTFehler->isHidden());
  // 256 characters are one more than the 255 allowed. The checks use isHidden() because the tab is
  // not shown here: isVisible() would be false for its children in either case.
  tab.edtVTMischformel->setPlainText(QString(256, '1'));
  EXPECT_FALSE(tab.lblVTFehler->isHidden());
  EXPECT_EQ(tab.lblVTFehler->text(), "Mischformel ist zu lang (maximal 255 Zeichen).");
  tab.SpeedButton2Click();
  EXPECT_TRUE(tab.lblVTFehler->isHidden());
  EXPECT_EQ(tab.edtVTMischformel->toPlainText(), "");
}

// The main window's reading of an opened device: page count (editable only
// when the device reports none), page-date option and time; the other
// fields keep what the device INI gave them.
TEST_F(VideotextFenster, TheOpenedDevicesPageCountAndDateOptionAreShown) {
  VideotextTab tab;
  tab.VideotextEinstellungenLaden(true);
  // The fixture's INI says coder and 06:30, so both must be replaced. The time passed in counts
  // only together with ImCoder: with BeimSenden the field shows 00:00 instead of 07:15.
  tab.GeraetWerteSetzen(400, false, Tafeldatum::BeimSenden, "07:15");
  EXPECT_EQ(tab.cmbVTMaxTafeln->currentText(), "400");
  EXPECT_FALSE(tab.cmbVTMaxTafeln->isEnabled());
  EXPECT_TRUE(tab.optTafelDatumSenden->isChecked());
  EXPECT_FALSE(tab.optTafelDatumCoder->isChecked());
  EXPECT_EQ(tab.edtTafelDatumZeit->text(), "00:00");
  EXPECT_EQ(tab.edtVTKopfzeile->text(), "Kavro's");

  // The same tab is used again, so this also proves that the page count box is enabled after
  // having been locked by the 400 before.
  tab.GeraetWerteSetzen(0, true, Tafeldatum::ImCoder, "07:15");
  EXPECT_EQ(tab.cmbVTMaxTafeln->currentText(), "0");
  EXPECT_TRUE(tab.cmbVTMaxTafeln->isEnabled());
  EXPECT_TRUE(tab.optTafelDatumCoder->isChecked());
  EXPECT_EQ(tab.edtTafelDatumZeit->text(), "07:15");
}

TEST_F(VideotextFenster, TheEmptyPageFileButtonCopiesTheTemplateAndExtendsTheFormula) {
  DateiSchreiben(ordner.pfad() / "App" / "LeerZtw.zt", "LEER");
  VideotextTab tab;
  tab.VideotextEinstellungenLaden(true);
  // The first click makes 4711.ztw; by the second that name is taken, so the next file becomes
  // 4711_1.ztw. Both names are appended to the formula, and the list grows from two to four.
  tab.btnZTWLeer->click();
  tab.btnZTWLeer->click();
  // GoogleTest evaluates the streamed message only when the check fails, so front() is not called
  // on an empty list.
  EXPECT_TRUE(boxen.gefragt.empty()) << boxen.gefragt.front().text;
  EXPECT_EQ(tab.edtVTMischformel->toPlainText(), "alpha+fehlt+4711+4711_1");
  EXPECT_EQ(farben(tab.edtVTMischformel),
            (std::vector<std::string>{"alpha:black", "fehlt:red", "4711:black", "4711_1:black"}));
  EXPECT_EQ(tab.lstVTMischformel->count(), 4);
  EXPECT_EQ(DateiInhalt(fs::path(Zustand().pfad.KavroPage) / "4711_1.ztw"), "LEER");
}

TEST_F(VideotextFenster, TheFormulaDialogOffersOnlyTheCorrectionAndItsButtonsGiveTheOutcome) {
  struct Fall {
    bool ok;
    VTSpeichernErgebnis ergebnis;
  };
  // The dialog offers nothing but correcting the formula, so OK too ends without saving: the
  // outcome is Abgelehnt, while the cancel button gives Abgebrochen. A new tab per case keeps the
  // two runs apart.
  for (const Fall& f : {Fall{true, VTSpeichernErgebnis::Abgelehnt}, Fall{false, VTSpeichernErgebnis::Abgebrochen}}) {
    VideotextTab tab;
    tab.VideotextEinstellungenLaden(true);
    int gezeigt = 0;
    // Takes over the showing of the dialog. show() returns at once, unlike a modal exec(), so the
    // checks and the mouse click can follow in the same function.
    tab.MischformelZeigen = [&](TMischformel& d) {
      ++gezeigt;
      d.show();
      EXPECT_TRUE(d.optMischformelKorrigieren->isChecked());
      EXPECT_TRUE(d.optOhneVideotextSenden->isHidden());
      EXPECT_TRUE(d.optVideotextdeaktivieren->isHidden());
      QTest::mouseClick(f.ok ? d.btnOK : d.btnAbbrechen, Qt::LeftButton);
    };
    EXPECT_EQ(tab.btnVTSpeichernClick(true, true), f.ergebnis);
    EXPECT_EQ(gezeigt, 1);
    // A new IniFile reads what is on disk. The fixture's INI has no SubPgTime, so an empty answer
    // means that saving did not add it.
    EXPECT_EQ(platform::IniFile(ini()).readString("Transmit", "SubPgTime"), "");  // nothing written
  }
}

TEST_F(VideotextFenster, TabFollowsTheKeyOrderOfThePage) {
  VideotextTab tab;
  tab.VideotextEinstellungenLaden(true);
  tab.show();
  tab.activateWindow();
  // Keyboard focus needs an active window; until then QApplication::focusWidget() may be null and
  // the comparisons below would fail for the wrong reason.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&tab));
  struct Fall {
    QWidget* von;
    QWidget* nach;
  };
  // Of the three date options only the coder one leads on to the time field; the other two go
  // straight back to the page count, closing the circle.
  for (const Fall& f : {Fall{tab.cmbVTMaxTafeln, tab.chkVTFLOF}, Fall{tab.edtVTStandzeit, tab.edtVTMischformel},
                        Fall{tab.edtVTMischformel, tab.lstVTMischformel},
                        Fall{tab.lstVTMischformel, tab.optTafelDatumSenden},
                        Fall{tab.optTafelDatumSenden, tab.cmbVTMaxTafeln},
                        Fall{tab.optTafeldatumIgnorieren, tab.cmbVTMaxTafeln},
                        Fall{tab.optTafelDatumCoder, tab.edtTafelDatumZeit},
                        Fall{tab.edtTafelDatumZeit, tab.cmbVTMaxTafeln}}) {
    // A disabled widget takes no focus, so the starting widget is enabled first. The cases share
    // one tab, and the page count box enabled by the first case is the target of later ones.
    f.von->setEnabled(true);
    f.von->setFocus();
    // A QTextEdit by default inserts a tab character for this key, so the case starting in the
    // formula field also checks that it passes the focus on.
    QTest::keyClick(f.von, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.nach) << f.von->objectName().toStdString();
  }
}

}  // namespace
}  // namespace kavro::planner::settings::ui

int main(int argc, char** argv)
{
    // Widgets can be built only once a QApplication exists, so this program has its own main and
    // hands the run to the shared Qt helper.
    return kavro::testsupport::QtTestsAusfuehren(argc, argv);
}
