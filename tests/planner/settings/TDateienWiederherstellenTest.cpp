// The restore dialog offscreen: a backup folder shows its device number and
// time, one tab per table (a damaged one red and marked) and the play
// script; the restore button stays off for the data and backup folders, and
// the warning shows for another device's backup. Restoring through the
// button closes the dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QTest>
#include <QTextEdit>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "EinstellungsOrdner.h"
#include "common/DataSet.h"
#include "common/DataSets.h"
#include "common/Tabellen.h"
#include "common/DateiSperre.h"
#include "common/GeraeteIni.h"
#include "common/texts/Sprache.h"
#include "planner/HauptfensterDienste.h"
#include "planner/settings/ui/EinstellungsDialogAnlegen.h"
#include "planner/settings/ui/TDateienWiederherstellen.h"
#include "planner/settings/ui/TGeraeteKonfiguration.h"
#include "planner/settings/ui/VideotextTab.h"
#include "platform/IniFile.h"
#include "support/plandienste/BoxSkript.h"
#include "support/QtTestAnwendung.h"

namespace kavro::planner::settings::ui {
namespace {

namespace fs = std::filesystem;
using settings::test::DateiSchreiben;

// Builds a complete backup and an open data folder in a temporary installation, so each test can
// point the dialog at real files. The constructor sets the session paths, writes the eight tables
// and the play script, and replaces main-window services with ones that log into hauptfenster.
// Tests show a folder with DatenAnzeigen, click the restore button and check the dialog, the log
// and the files. The destructor puts the shared services back and releases the data form and the
// file locks.
class WiederherstellenFenster : public ::testing::Test {
 protected:
  WiederherstellenFenster() {
    common::KavroZustand& z = common::Zustand();
    z.pfad.ztsave = (ordner.pfad() / "ztsave").string();
    z.pfad.Data_User = (ordner.pfad() / "Data" / "pc_user").string();
    // The same number that starts the backup folder's name, so the dialog takes the backup for one
    // of this device.
    z.oKavro.KundenNr = 1234;
    common::IniWiederholPauseSetzen(std::chrono::milliseconds(0));
    // The dialog reads number and time from this name: it shows "1234" and "2012:03:10 14:30:00".
    sicherung = ordner.pfad() / "ztsave" / "1234 2012_03_10 143000";
    fs::create_directories(sicherung);
    // The eight tables, empty, with the columns the structure check accepts.
    for (const common::Tabelle t : common::AlleTabellen) {
      const common::TabellenSchema& schema = common::Schema(t);
      // A schema without a list of allowed columns takes its own columns as they are. Otherwise
      // the columns follow the order of the allowed list, with the full definition wherever the
      // schema has one and just the name where it does not.
      std::vector<common::FeldDef> spalten = schema.erlaubteSpalten.empty() ? schema.spalten
                                                                              : std::vector<common::FeldDef>{};
      for (const std::string_view name : schema.erlaubteSpalten) {
        common::FeldDef f{std::string(name)};
        for (const common::FeldDef& s : schema.spalten)
          if (s.name == name) f = s;
        spalten.push_back(f);
      }
      // Checked before saving, so a table the dialog would mark as damaged shows up here and not
      // as a puzzling red tab later.
      EXPECT_TRUE(common::SpaltenPassen(schema, spalten)) << schema.datei;
      common::DataSet leer(std::string(schema.dataSetName), spalten);
      leer.createDataSet();
      EXPECT_TRUE(leer.saveToFile(sicherung / std::string(schema.datei)));
    }
    DateiSchreiben(sicherung / "PlaySCR.dat", "PLAY");
    fs::create_directories(z.pfad.Data_User);
    // Differs from the backup's "PLAY", so a test can tell whether the file was really replaced.
    DateiSchreiben(fs::path(z.pfad.Data_User) / "PlaySCR.dat", "offener Plan");
    // The main window: what a restore tells it, and the colours it applied.
    planner::HauptfensterDienste& h = planner::Hauptfenster();
    h.Wiederhergestellt = [this](const std::string& caption, const std::string&, bool ohneVerbindung) {
      hauptfenster.push_back("Wiederhergestellt " + caption + (ohneVerbindung ? " ohne Verbindung" : ""));
    };
    h.Farben = [this] {
      hauptfenster.push_back("Farben");
      return planner::KatalogFarben{};
    };
  }
  ~WiederherstellenFenster() override {
    // The hooks capture this fixture and must not stay behind when it is gone.
    planner::Hauptfenster() = hauptVorher;
    common::DatenFormSetzen(nullptr);
    common::DateiSperrenAlleAufheben();
  }
  // DatenAnzeigen gets its folders with a slash at the end.
  QString pfad(const fs::path& p) const { return QString::fromStdString(p.string()) + "/"; }

  settings::test::EinstellungsOrdner ordner;
  kavro::test::BoxSkript boxen;
  fs::path sicherung;
  // Copied by the member initialiser, which runs before the constructor body installs its hooks.
  // An assignment after them would save the hooks themselves.
  planner::HauptfensterDienste hauptVorher = planner::Hauptfenster();
  std::vector<std::string> hauptfenster;  // the main window's calls
};

TEST_F(WiederherstellenFenster, ShowsABackupFolder) {
  // XML that breaks off after the first tag: it is listed like a table but cannot be loaded.
  DateiSchreiben(sicherung / "Kaputt.xml", "<DATAPACKET");
  TDateienWiederherstellen d;
  d.show();
  d.DatenAnzeigen(pfad(sicherung));
  EXPECT_EQ(d.edtGeraet->text(), "1234");
  EXPECT_EQ(d.edtDatum->text(), "2012:03:10 14:30:00");
  EXPECT_TRUE(d.btnSenden->isEnabled());
  EXPECT_FALSE(d.lblError->isVisible());
  // Nine tables and the play script, the damaged table red and marked.
  ASSERT_EQ(d.PageControl1->count(), 10);
  int rot = 0;
  for (int i = 0; i < d.PageControl1->count(); ++i) {
    const QString titel = d.PageControl1->tabText(i);
    const bool kaputt = titel.startsWith("Kaputt.xml");
    // Red and damaged must agree on every tab, and the count below makes sure that the damaged one
    // was really among them.
    EXPECT_EQ(d.TabFarben[static_cast<std::size_t>(i)] == QColor(Qt::red), kaputt) << titel.toStdString();
    rot += kaputt;
    if (kaputt) {
      EXPECT_EQ(titel, "Kaputt.xml " + QString::fromStdString(texts::GetTextSprache(550)));
    }
  }
  EXPECT_EQ(rot, 1);
  // The play script comes after all the tables, the additional damaged one included.
  EXPECT_EQ(d.PageControl1->tabText(9), "PlaySCR.dat");

  // The backup root and the data folder cannot be restored; another device warns.
  d.DatenAnzeigen(pfad(ordner.pfad() / "ztsave"));
  EXPECT_FALSE(d.btnSenden->isEnabled());
  EXPECT_TRUE(d.lblError->isVisible());
  d.DatenAnzeigen(pfad(ordner.pfad() / "Data"));
  EXPECT_FALSE(d.btnSenden->isEnabled());
}

// The folder buttons' hints speak the session's language.
TEST_F(WiederherstellenFenster, FolderButtonHintsFollowTheLanguage) {
  struct Fall {
    int offset;
    const char* hoch;
    const char* zurueck;
    const char* vor;
  };
  for (const Fall& f : {Fall{texts::kOffsetDeutsch, "Eine Ebene nach oben", "Zurück zu...", "Vorwärts zu..."},
                        Fall{texts::kOffsetEnglisch, "One level up", "Back to...", "Forward to..."}}) {
    // Set before the dialog is built, because the hints are checked right after construction.
    texts::SprachOffsetSetzen(f.offset);
    TDateienWiederherstellen d;
    EXPECT_EQ(d.Image2->toolTip().toStdString(), f.hoch);
    EXPECT_EQ(d.Image4->toolTip().toStdString(), f.zurueck);
    EXPECT_EQ(d.Image5->toolTip().toStdString(), f.vor);
  }
  texts::SprachOffsetSetzen(texts::kOffsetDeutsch);
}

// Runs a whole restore with the button. The data form is registered first because the restored
// tables belong to it, and it must be open again afterwards.
TEST_F(WiederherstellenFenster, RestoreThroughTheButtonCloses) {
  common::TDataSets form(common::Zustand().pfad.Data_User);
  form.DataSetDateinamenSetzen(common::Zustand().pfad.Data_User);
  common::DatenFormSetzen(&form);
  TDateienWiederherstellen d;
  d.show();
  d.DatenAnzeigen(pfad(sicherung));
  int videotextGeladen = 0;
  d.VideotextEinstellungenLaden = [&] { ++videotextGeladen; };
  QTest::mouseClick(d.btnSenden, Qt::LeftButton);
  EXPECT_FALSE(d.isVisible());
  // The restore asks nothing and reports no error in this case.
  EXPECT_TRUE(boxen.gefragt.empty());
  // The teletext settings and the main window show the restored data.
  EXPECT_EQ(videotextGeladen, 1);
  // Exactly one entry also means that the colours were not asked for. Only the start of the entry
  // is compared, since the caption after it is not the point here.
  ASSERT_EQ(hauptfenster.size(), 1u);
  EXPECT_EQ(hauptfenster[0].rfind("Wiederhergestellt ", 0), 0u) << hauptfenster[0];
  EXPECT_EQ(settings::test::DateiInhalt(fs::path(common::Zustand().pfad.Data_User) / "PlaySCR.dat"), "PLAY");
  EXPECT_TRUE(form.dSetDaten().active());
}

// The settings dialog's teletext page shows the restored send list, as the
// program wires the restore dialog to it.
TEST_F(WiederherstellenFenster, DieVideotextSeiteZeigtDieWiederhergestellteSendeliste) {
  common::KavroZustand& z = common::Zustand();
  common::TDataSets form(z.pfad.Data_User);
  form.DataSetDateinamenSetzen(z.pfad.Data_User);
  common::DatenFormSetzen(&form);
  z.pfad.KavroPage = (ordner.pfad() / "App" / "KavroPage").string();
  fs::create_directories(z.pfad.KavroPage);
  const fs::path editor = ordner.pfad() / "Data" / "1234" / "1234.ini";
  fs::create_directories(editor.parent_path());
  // The send list starts with "alt", so "neu" on the page later can only come from the restore.
  DateiSchreiben(editor, "[EDITOR]\r\nChnPic=1\r\n[Transmit]\r\nZTXHDR='Kavro'\r\nSenden='alt'\r\n");
  z.iniGeraeteNrKavroPage = std::make_shared<platform::IniFile>(editor);
  // A page file in the backup; its name is expected in the send list after the restore.
  DateiSchreiben(sicherung / "neu.ztw", "n");

  QWidget haupt;
  // Creates both dialogs under haupt and connects them. That is why the restore dialog is found
  // among haupt's children, and why no VideotextEinstellungenLaden hook is set by hand as in the
  // test before.
  TGeraeteKonfiguration* einstellungen = EinstellungsDialogAnlegen(&haupt);
  einstellungen->Videotext->VideotextEinstellungenLaden(true);
  // Shows the page filled with the old list first; without this the later check could not tell a
  // refreshed page from one loaded for the first time.
  ASSERT_EQ(einstellungen->Videotext->edtVTMischformel->toPlainText(), "alt");
  auto* d = haupt.findChild<TDateienWiederherstellen*>();
  ASSERT_NE(d, nullptr);
  d->show();
  d->DatenAnzeigen(pfad(sicherung));
  QTest::mouseClick(d->btnSenden, Qt::LeftButton);
  EXPECT_FALSE(d->isVisible());
  EXPECT_TRUE(einstellungen->Videotext->edtVTMischformel->toPlainText().contains("neu"))
      << einstellungen->Videotext->edtVTMischformel->toPlainText().toStdString();
  // The session outlives the test, so it must let go of the INI inside the temporary folder.
  z.iniGeraeteNrKavroPage.reset();
}

}  // namespace
}  // namespace kavro::planner::settings::ui

int main(int argc, char** argv)
{
    return kavro::testsupport::QtTestsAusfuehren(argc, argv);
}

namespace kavro::planner::settings::ui {
namespace {

// Tests register themselves during static initialisation, before main runs, so this one is found
// although it stands below main.
TEST_F(WiederherstellenFenster, BothSplittersTakeColourTwo) {
  TDateienWiederherstellen d;
  d.show();
  // Colour 2 is a Windows colour value: red in the low byte.
  d.FarbenSetzen(0x0000FF);
  for (QSplitter* splitter : {d.Splitter1, d.Splitter2}) {
    ASSERT_NE(splitter, nullptr);
    ASSERT_GE(splitter->count(), 2);
    // Starts at 1 because a QSplitter's handle 0 is hidden and separates nothing.
    for (int i = 1; i < splitter->count(); ++i)
      EXPECT_EQ(splitter->handle(i)->palette().color(QPalette::Window), QColor(255, 0, 0)) << splitter->objectName().toStdString();
  }
  // A second call must replace the first colour. This value reads the same in either byte order,
  // so the order is tested by the red above alone.
  d.FarbenSetzen(0xBFFFBF);
  EXPECT_EQ(d.Splitter2->handle(1)->palette().color(QPalette::Window), QColor(0xBF, 0xFF, 0xBF));
}

}  // namespace
}  // namespace kavro::planner::settings::ui
