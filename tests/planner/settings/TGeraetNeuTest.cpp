// The new-device dialog offscreen: a refused number asks for a valid one and
// writes nothing; a valid one adds the device, chooses it in the main window
// and closes; a drop adds a device only from exactly one ".zip".
#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <filesystem>
#include <string>

#include "EinstellungsOrdner.h"
#include "common/Geraeteliste.h"
#include "common/texts/Sprache.h"
#include "planner/settings/ArchivExport.h"
#include "planner/settings/ui/TGeraetNeu.h"
#include "platform/IniFile.h"
#include "support/plandienste/BoxSkript.h"
#include "support/plandienste/HauptfensterFake.h"
#include "support/QtTestAnwendung.h"

namespace kavro::planner::settings::ui {
namespace {

namespace fs = std::filesystem;

// The start file holds a single device in section Geraet1, so a device that gets added shows up as
// Geraet2. The member ordner is built before the constructor body runs, so the file exists when
// GeraeteLaden() is called.
class GeraetNeuFenster : public ::testing::Test {
 protected:
  GeraetNeuFenster() : ordner("[Installation]\r\nAlias=\r\n[Geraet1]\r\nNr=4711\r\nName=Foyer\r\n") {
    common::GeraeteLaden();
  }
  // Opens the file anew on each call, so the answer is what was written to disk and not what the
  // dialog holds in memory.
  bool hatSektion(int n) const { return platform::IniFile(ordner.deck()).sectionExists("Geraet" + std::to_string(n)); }

  settings::test::EinstellungsOrdner ordner;
  kavro::test::BoxSkript boxen;
  kavro::test::HauptfensterFake hauptfenster;
};

TEST_F(GeraetNeuFenster, RefusedNumbersAskAgainAndWriteNothing) {
  TGeraetNeu d;
  d.show();
  // The cases are zero, a negative number, a letter between digits and an empty field. One answer
  // is queued per click, and the count of four after the loop shows that each click asked exactly
  // once.
  for (const char* eingabe : {"00000", "-1234", "12a45", ""}) {
    boxen.antworten({texts::kIdOk});
    d.edtNr->setText(eingabe);
    QTest::mouseClick(d.btnNeu, Qt::LeftButton);
    EXPECT_TRUE(d.isVisible()) << eingabe;
  }
  // Must stop the test on failure, because the next lines index gefragt[0].
  ASSERT_EQ(boxen.gefragt.size(), 4u);
  EXPECT_EQ(boxen.gefragt[0].caption, texts::GetTextSprache(2577));
  EXPECT_EQ(boxen.gefragt[0].text, texts::GetTextSprache(8583));
  EXPECT_FALSE(hatSektion(2));
  EXPECT_TRUE(hauptfenster.protokoll.aufrufe.empty());
}

TEST_F(GeraetNeuFenster, ValidNumberAddsTheDeviceAndOpensItsPlan) {
  TGeraetNeu d;
  d.show();
  d.edtNr->setText("12345678");
  QTest::mouseClick(d.btnNeu, Qt::LeftButton);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_TRUE(boxen.gefragt.empty());
  const platform::IniFile deck(ordner.deck());
  // Eight digits are entered and the first five are stored: "12345678" becomes "12345". The
  // archive path is built from the shortened number too.
  EXPECT_EQ(deck.readString("Geraet2", "Nr"), "12345");
  EXPECT_EQ(deck.readString("Geraet2", "DuplikatPfad"), "./Data/Archiv/12345");
  EXPECT_EQ(hauptfenster.protokoll.von("cmbKundenNrChange").size(), 1u);
  ASSERT_EQ(hauptfenster.protokoll.von("GeraeteAuswahlSetzen").size(), 1u);
  // The new device's plan is opened, as "Daten holen" opens it.
  EXPECT_EQ(hauptfenster.protokoll.von("DatenHolen").size(), 1u);
}

TEST_F(GeraetNeuFenster, DropOfOneZipAddsTheDevice) {
  // An export of a small archive to drop.
  const fs::path archiv = ordner.pfad() / "quelle";
  fs::create_directories(archiv / "Data");
  settings::test::DateiSchreiben(archiv / "Data" / "Daten.xml", "<DATAPACKET/>");
  const fs::path zip = ordner.pfad() / "Foyer.zip";
  // The exported number 4711 is the one Geraet1 already has. The drop still adds a second section
  // with the same Nr, so a duplicate number is no reason to refuse it.
  ASSERT_TRUE(ArchivExportieren(1, 4711, archiv, {}, zip));
  settings::test::DateiSchreiben(ordner.pfad() / "anders.dat", "x");

  TGeraetNeu d;
  d.show();
  const QString eins = QString::fromStdString(zip.string());
  // The same good path twice is refused for the count alone, and the single file after it for its
  // ending. Both leave the dialog open and usable for the real drop below.
  d.JamdropDrop({eins, eins});
  d.JamdropDrop({QString::fromStdString((ordner.pfad() / "anders.dat").string())});
  EXPECT_TRUE(d.isVisible());
  EXPECT_FALSE(hatSektion(2));

  QMimeData daten;
  daten.setUrls({QUrl::fromLocalFile(eins)});
  // sendEvent() delivers directly, without the platform's drag handling, so enter and drop are
  // both sent by hand. The events only point to daten, which therefore has to outlive them.
  QDragEnterEvent hinein(QPoint(5, 5), Qt::CopyAction, &daten, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&d, &hinein);
  EXPECT_TRUE(hinein.isAccepted());
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &daten, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&d, &drop);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(d.edtSicherung->text(), eins);
  EXPECT_TRUE(hatSektion(2));
  EXPECT_EQ(platform::IniFile(ordner.deck()).readString("Geraet2", "Nr"), "4711");
  EXPECT_EQ(hauptfenster.protokoll.von("cmbKundenNrChange").size(), 1u);
  EXPECT_EQ(hauptfenster.protokoll.von("DatenHolen").size(), 1u);
}

}  // namespace
}  // namespace kavro::planner::settings::ui

int main(int argc, char** argv)
{
    return kavro::testsupport::QtTestsAusfuehren(argc, argv);
}
