// The teletext page inside the settings dialog offscreen, for the device whose
// plan is open: loaded with the device, saved when the page is left, and a
// refused value that keeps the dialog open on the teletext page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

#include <chrono>
#include <memory>
#include <string>

#include "EinstellungsOrdner.h"
#include "common/GeraeteIni.h"
#include "common/Geraeteliste.h"
#include "common/texts/MsgBox.h"
#include "common/texts/ui/Spracheinstellung.h"
#include "exchange/PlanZustand.h"
#include "planner/settings/ui/TGeraeteKonfiguration.h"
#include "planner/settings/ui/TMischformel.h"
#include "planner/settings/ui/VideotextTab.h"
#include "platform/IniFile.h"
#include "support/plandienste/BoxSkript.h"
#include "support/plandienste/HauptfensterFake.h"
#include "support/QtTestAnwendung.h"

namespace kavro::planner::settings::ui {
namespace {

namespace fs = std::filesystem;
using common::Zustand;
using settings::test::DateiInhalt;
using settings::test::DateiSchreiben;
using settings::test::Testdaten;

class TeletextDialog : public ::testing::Test {
 protected:
  TeletextDialog() : ordner(DateiInhalt(Testdaten() / "KavroDeck_MasterSlave.ini")) {
    common::IniWiederholPauseSetzen(std::chrono::milliseconds(0));
    common::KavroZustand& z = Zustand();
    z.iniBenutzer = std::make_shared<platform::IniFile>(ordner.pfad() / "Data" / "pc_user.ini");
    EXPECT_TRUE(common::GeraeteLaden());
    for (const common::RGeraet& g : z.oGeraete)
      if (g.Sektion == 1) z.oKavro.oGeraet = g;
    z.oKavro.KundenNr = 12;
    z.oKavro.VideotextBearbeiten = true;
    z.pfad.KavroPage = (ordner.pfad() / "App" / "KavroPage").string();
    fs::create_directories(z.pfad.KavroPage);
    DateiSchreiben(fs::path(z.pfad.KavroPage) / "nachrichten.ztw", "n");
    fs::create_directories(ordner.pfad() / "Data" / "12");
    DateiSchreiben(ini(), "[EDITOR]\r\nChnPic=1\r\nPgCnt=200\r\nFLOF=1\r\n[Transmit]\r\nPgCnt=200\r\nZTXHDR='Kavro'\r\n"
                          "ZTX830='Kavro (R)'\r\nSubPgTime=20\r\nSenden='nachrichten'\r\nTafeldatum=3\r\nReload=-1\r\n");
    z.iniGeraeteNrKavroPage = std::make_shared<platform::IniFile>(ini());
    exchange::Plan().bPlanOffen = true;
  }
  ~TeletextDialog() override {
    if (dialog) dialog->hide();
    dialog.reset();
  }
  fs::path ini() const { return ordner.pfad() / "Data" / "12" / "12.ini"; }
  std::string subPgTime() const { return platform::IniFile(ini()).readString("Transmit", "SubPgTime"); }

  settings::test::EinstellungsOrdner ordner;
  kavro::test::BoxSkript boxen;
  kavro::test::HauptfensterFake hauptfenster;
  std::unique_ptr<TGeraeteKonfiguration> dialog;
};

TEST_F(TeletextDialog, ThePageIsSavedWhenLeftAndARefusedValueKeepsTheDialogOpen) {
  dialog = std::make_unique<TGeraeteKonfiguration>();
  dialog->show();
  TGeraeteKonfiguration& d = *dialog;
  ASSERT_TRUE(d.PageControl1->isTabEnabled(TGeraeteKonfiguration::SeiteVideotext));
  d.PageControl1->setCurrentIndex(TGeraeteKonfiguration::SeiteVideotext);
  EXPECT_EQ(d.Videotext->edtVTMischformel->toPlainText(), "nachrichten");
  EXPECT_EQ(d.Videotext->edtVTStandzeit->text(), "20");

  // Leaving the page saves it.
  d.Videotext->edtVTStandzeit->setText("30");
  d.PageControl1->setCurrentIndex(TGeraeteKonfiguration::SeiteFarben);
  EXPECT_EQ(subPgTime(), "30");
  EXPECT_EQ(exchange::Plan().sSendenGrundCaption, "Videotext-Einstellungen wurden verändert");

  // A refused value on closing keeps the dialog open on the teletext page.
  d.PageControl1->setCurrentIndex(TGeraeteKonfiguration::SeiteVideotext);
  d.Videotext->edtVTStandzeit->setText("4");
  boxen.gefragt.clear();
  d.close();
  QTest::qWait(50);
  EXPECT_TRUE(d.isVisible());
  ASSERT_FALSE(boxen.gefragt.empty());
  EXPECT_EQ(boxen.gefragt[0].text, "Die Untertafel-Standzeit darf nicht weniger als 5 Sekunden betragen.");
  EXPECT_EQ(d.PageControl1->currentIndex(), TGeraeteKonfiguration::SeiteVideotext);
  EXPECT_EQ(subPgTime(), "30");

  d.Videotext->edtVTStandzeit->setText("250");
  d.close();
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(subPgTime(), "250");
}

TEST_F(TeletextDialog, TheBoxOfARefusedSaveDoesNotSaveAgainWhenItDeactivatesTheDialog) {
  dialog = std::make_unique<TGeraeteKonfiguration>();
  dialog->show();
  TGeraeteKonfiguration& d = *dialog;
  d.PageControl1->setCurrentIndex(TGeraeteKonfiguration::SeiteVideotext);
  d.Videotext->edtVTKopfzeile->clear();
  int gezeigt = 0;
  texts::BoxPresenterSetzen([&](const texts::BoxAnfrage&) {
    ++gezeigt;
    d.FormDeactivate();  // the box takes the focus from the dialog
    return texts::BoxAntwort{texts::kIdOk, false};
  });
  d.FormDeactivate();
  EXPECT_EQ(gezeigt, 1);
  // The next save asks again.
  d.FormDeactivate();
  EXPECT_EQ(gezeigt, 2);
  d.Videotext->edtVTKopfzeile->setText("Kavro");
}

// The mixing-formula dialog cancelled while the page is left: nothing of the
// page is saved, and the operator is told so.
TEST_F(TeletextDialog, EinAbgebrochenerFormeldialogSagtDassNichtsGespeichertWurde) {
  dialog = std::make_unique<TGeraeteKonfiguration>();
  dialog->show();
  TGeraeteKonfiguration& d = *dialog;
  d.PageControl1->setCurrentIndex(TGeraeteKonfiguration::SeiteVideotext);
  int formeldialoge = 0;
  d.Videotext->MischformelZeigen = [&](TMischformel& formel) {
    ++formeldialoge;
    formel.reject();
  };
  d.Videotext->edtVTMischformel->setPlainText("fehlt");
  d.Videotext->edtVTStandzeit->setText("30");
  boxen.gefragt.clear();
  d.PageControl1->setCurrentIndex(TGeraeteKonfiguration::SeiteFarben);
  EXPECT_EQ(formeldialoge, 1);
  ASSERT_EQ(boxen.gefragt.size(), 1u);
  EXPECT_EQ(boxen.gefragt[0].text, "Die Änderungen der Videotext-Einstellungen wurden nicht gespeichert.");
  EXPECT_EQ(boxen.gefragt[0].caption, "Videotext-Einstellungen speichern");
  EXPECT_EQ(subPgTime(), "20");
  EXPECT_NE(DateiInhalt(ini()).find("Senden='nachrichten'\r\n"), std::string::npos);
}

// The formula box is small: in either language it is wide enough that a
// title bar shows its whole title (drawn bold) beside its icon and buttons,
// the room of at least three title-bar buttons.
TEST(MischformelBox, DerTitelPasstInBeidenSprachenInDieTitelleiste) {
  for (const int offset : {0, 10000}) {
    texts::ui::Spracheinstellung(offset);
    TMischformel box;
    box.optOhneVideotextSenden->hide();
    box.show();
    QApplication::processEvents();
    QFont fett = QApplication::font();
    fett.setBold(true);
    const int titel = QFontMetrics(fett).horizontalAdvance(box.windowTitle());
    EXPECT_GE(box.width(), titel + 3 * 24) << box.windowTitle().toStdString();
    box.hide();
  }
  texts::ui::Spracheinstellung(0);
}

}  // namespace
}  // namespace kavro::planner::settings::ui

int main(int argc, char** argv)
{
    return kavro::testsupport::QtTestsAusfuehren(argc, argv);
}
