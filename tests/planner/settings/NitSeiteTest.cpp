// The NIT page's controls offscreen against a local HTTP server: the fetch on
// its worker thread with the dialog live, the read-only grid it leaves, a
// load failure, a stalled fetch aborted by closing, and editing by hand.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <chrono>
#include <string>
#include <vector>

#include "common/texts/Sprache.h"
#include "EinstellungsOrdner.h"
#include "exchange/PlanZustand.h"
#include "planner/settings/NitLaden.h"
#include "planner/settings/ui/NitSeite.h"
#include "support/httpserver/HttpTestServer.h"
#include "support/QtTestAnwendung.h"

namespace kavro::planner::settings::ui {
namespace {

using kavro::test::HttpAntwort;
using kavro::test::HttpTestServer;

constexpr const char* kAntwort =
    "<nit><kanal><use>1</use><tsid>1</tsid></kanal><x><kanal><tsid>2</tsid><kanal><tsid>3</tsid></kanal></kanal></x></nit>";

class NitFenster : public ::testing::Test {
 protected:
  NitFenster() {
    common::Zustand().pfad.Data_User = (ordner.pfad() / "Data" / "pc_user").string();
    alt = NitGrenzen();
    NitGrenzen().Gesamt = std::chrono::milliseconds(20000);
    grid.setColumnCount(kNitSpalten);
    seite.Meldung = [this](const std::string& t) { meldungen.push_back(t); };
  }
  ~NitFenster() override { NitGrenzen() = alt; }

  settings::test::EinstellungsOrdner ordner;
  NitAbrufGrenzen alt;
  QTableWidget grid;
  NitSeite seite{&grid};
  std::vector<std::string> meldungen;
};

TEST_F(NitFenster, AFetchRunsBesideTheWindowAndLeavesAReadOnlyGrid) {
  HttpTestServer server;
  server.antworten({HttpAntwort{200, kAntwort}});
  seite.edtNITIP->setText(QString::fromStdString(server.adresse()));
  QSignalSpy fertig(&seite, &NitSeite::Aktualisiert);
  QTest::mouseClick(seite.btnNitRefresh, Qt::LeftButton);
  ASSERT_TRUE(fertig.wait(5000));
  EXPECT_TRUE(meldungen.empty());
  ASSERT_EQ(grid.rowCount(), 4);  // the caption row and three channels
  const int tsid = NitSpalteVon("tsid");
  EXPECT_EQ(grid.item(3, tsid)->text(), "3");
  EXPECT_EQ(grid.item(1, 1)->checkState(), Qt::Checked);
  EXPECT_EQ(grid.item(2, 1)->checkState(), Qt::Unchecked);
  for (int r = 1; r < 4; ++r) EXPECT_FALSE(grid.item(r, tsid)->flags() & Qt::ItemIsEditable);
  EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_FALSE(seite.btnNitNeu->isEnabled());
  EXPECT_FALSE(seite.btnNitDel->isEnabled());
  // A click on the check mark changes nothing in fetched mode.
  grid.cellClicked(2, 1);
  EXPECT_EQ(grid.item(2, 1)->checkState(), Qt::Unchecked);
  EXPECT_EQ(server.anfragen(), (std::vector<std::string>{"GET /cgi-bin/xload.cgi?L=nittable.xml HTTP/1.1"}));
}

TEST_F(NitFenster, ALoadFailureIsShownOnceAndLeavesAnEmptyGrid) {
  HttpTestServer server;
  server.antworten({HttpAntwort{404, "nein"}});
  seite.edtNITIP->setText(QString::fromStdString(server.adresse()));
  QSignalSpy fertig(&seite, &NitSeite::Aktualisiert);
  seite.btnNitRefreshClick();
  ASSERT_TRUE(fertig.wait(5000));
  ASSERT_EQ(meldungen.size(), 1u);
  EXPECT_EQ(meldungen[0].rfind(NitUrl(server.adresse()) + " konnte nicht geöffnet werden.\r\n", 0), 0u) << meldungen[0];
  EXPECT_EQ(grid.rowCount(), 2);
  EXPECT_EQ(grid.item(1, NitSpalteVon("tsid"))->text(), "");
}

TEST_F(NitFenster, ASecondRefreshWaitsAndClosingAbortsAStalledFetch) {
  HttpTestServer server;
  server.antworten({HttpAntwort{200, "", "text/xml", true}});
  seite.edtNITIP->setText(QString::fromStdString(server.adresse()));
  QSignalSpy fertig(&seite, &NitSeite::Aktualisiert);
  seite.btnNitRefreshClick();
  QTest::qWait(200);  // the window keeps working meanwhile
  EXPECT_TRUE(seite.LaedtGerade());
  seite.btnNitRefreshClick();  // waits for the first
  QTest::qWait(100);
  EXPECT_EQ(server.anfragen().size(), 1u);
  const auto start = std::chrono::steady_clock::now();
  seite.Abbrechen();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  EXPECT_FALSE(seite.LaedtGerade());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // the hourglass is gone
  QTest::qWait(100);
  EXPECT_EQ(fertig.count(), 0);
  EXPECT_EQ(server.anfragen().size(), 1u);
  EXPECT_TRUE(meldungen.empty());
}

TEST_F(NitFenster, WithoutAddressTheGridIsEditedByHand) {
  seite.btnNitRefreshClick();  // no address, no "nit.xml": an empty editable grid
  QSignalSpy fertig(&seite, &NitSeite::Aktualisiert);
  ASSERT_TRUE(fertig.wait(5000));
  EXPECT_TRUE(seite.btnNitNeu->isEnabled());
  QTest::mouseClick(seite.btnNitNeu, Qt::LeftButton);
  ASSERT_EQ(grid.rowCount(), 3);
  const int tsid = NitSpalteVon("tsid");
  grid.setCurrentCell(2, tsid);
  EXPECT_EQ(seite.lblNItError->text(), "1-65535");
  grid.item(2, tsid)->setText("abc");
  EXPECT_EQ(seite.lblNItError->text(), "Eingabe ist nicht numerisch: 1-65535");
  EXPECT_EQ(seite.Tabelle.Zelle(1, tsid), "abc");
  EXPECT_TRUE(exchange::Plan().bNitGeaendert);
  grid.cellClicked(2, 1);
  EXPECT_TRUE(seite.Tabelle.InNutzung(1));
  EXPECT_EQ(grid.item(2, 1)->checkState(), Qt::Checked);
  EXPECT_TRUE(seite.btnNitDel->isEnabled());
  grid.setCurrentCell(1, tsid);
  QTest::mouseClick(seite.btnNitDel, Qt::LeftButton);
  EXPECT_EQ(grid.rowCount(), 2);
  EXPECT_EQ(seite.Tabelle.Zelle(0, tsid), "abc");
}

// A value typed into a cell is checked key by key, and a cell left with a
// wrong value says so again when it is chosen.
TEST_F(NitFenster, AWrongValueIsShownWhileItIsTypedAndWhenItsCellIsChosenAgain) {
  seite.btnNitRefreshClick();
  QSignalSpy fertig(&seite, &NitSeite::Aktualisiert);
  ASSERT_TRUE(fertig.wait(5000));
  const int qam = NitSpalteVon("qam");
  const int tsid = NitSpalteVon("tsid");
  // The list check's message names the list, once.
  const QString ausserhalb = QString::fromStdString(texts::GetTextSprache(1915)) + " 16,32,64,128,256";
  grid.setCurrentCell(1, qam);
  grid.editItem(grid.item(1, qam));
  auto* feld = grid.findChild<QLineEdit*>();
  ASSERT_NE(feld, nullptr);
  QTest::keyClicks(feld, "6");
  EXPECT_EQ(seite.lblNItError->text(), ausserhalb);
  QTest::keyClicks(feld, "4");
  EXPECT_EQ(seite.lblNItError->text(), "16,32,64,128,256");
  QTest::keyClick(feld, Qt::Key_Backspace);
  QTest::keyClicks(feld, "5");
  EXPECT_EQ(seite.lblNItError->text(), ausserhalb);
  QTest::keyClick(feld, Qt::Key_Tab);  // the value is taken, the next cell chosen
  EXPECT_EQ(seite.Tabelle.Zelle(0, qam), "65");
  grid.setCurrentCell(1, tsid);
  EXPECT_EQ(seite.lblNItError->text(), "1-65535");
  grid.setCurrentCell(1, qam);
  EXPECT_EQ(seite.lblNItError->text(), ausserhalb);
}

}  // namespace
}  // namespace kavro::planner::settings::ui

int main(int argc, char** argv)
{
    return kavro::testsupport::QtTestsAusfuehren(argc, argv);
}
