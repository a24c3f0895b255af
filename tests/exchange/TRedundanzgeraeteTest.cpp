// The device pick dialog offscreen: which devices each mode offers, clicks
// on the grid (picking, the refusal of a number picked twice, auto send),
// and what OK does: in redundancy mode slave 12 is assigned on both fake
// devices, in batch mode the picked devices are marked and handed on.
#include "RedundanzFixture.h"
#include "exchange/ui/TRedundanzgeraete.h"
#include "support/QtTestAnwendung.h"

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace kavro::exchange::test {
namespace {

using texts::GetTextSprache;
using ui::TRedundanzgeraete;

void anwendung() { kavro::testsupport::QtAnwendungStarten(); }

class RedundanzgeraeteFenster : public RedundanzTest {
 protected:
  void SetUp() override {
    anwendung();
    RedundanzTest::SetUp();
    // A second entry of number 12 (another section), a virtual slave, and a
    // second master.
    geraetEintragen(3, kSlave, "Reserve B", slave.fake.address(), false, 1);
    geraetEintragen(4, 14, "Virtuell", "127.0.0.1:1", false, 1);
    (void)deck().writeBool("Geraet4", "OfflineArbeiten", true);
    geraetEintragen(5, 20, "Zweitstudio", "127.0.0.1:2", true, -1);
    ASSERT_TRUE(common::GeraeteLaden());
    ASSERT_TRUE(common::oKavroSetzenPublic(kMaster, 1, nullptr, false, ""));
  }

  static std::vector<std::string> zeilen(const TRedundanzgeraete& d) {
    std::vector<std::string> t;
    for (int i = 0; i < d.grdGeraete->rowCount(); ++i) t.push_back(d.grdGeraete->item(i, 1)->text().toStdString());
    return t;
  }
  static void klick(TRedundanzgeraete& d, int zeile, int spalte) {
    QTableWidget* g = d.grdGeraete;
    const QRect r = g->visualRect(g->model()->index(zeile, spalte));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
  }
  static bool gruen(const TRedundanzgeraete& d, int zeile) {
    return d.grdGeraete->item(zeile, 1)->background().color() == QColor(0, 128, 0) &&
           d.grdGeraete->item(zeile, 1)->foreground().color() == QColor(Qt::white);
  }
  static Qt::CheckState haken(const TRedundanzgeraete& d, int zeile) {
    return d.grdGeraete->item(zeile, 2)->checkState();
  }
};

TEST_F(RedundanzgeraeteFenster, RedundancyModeOffersFreeSlavesOnly) {
  common::RRedundanzGeraete schon;
  schon.Nr = "99";
  common::Zustand().RedundanzGeraete = {schon};
  TRedundanzgeraete d(true, false);
  EXPECT_EQ(d.windowTitle().toStdString(), GetTextSprache(1385));
  // In the device choice's order.
  EXPECT_EQ(zeilen(d), (std::vector<std::string>{"Reserve B 12", "Reserve 12"}));
  EXPECT_EQ(d.grdGeraete->horizontalHeaderItem(1)->text().toStdString(), GetTextSprache(604));
  EXPECT_EQ(d.grdGeraete->horizontalHeaderItem(2)->text().toStdString(), GetTextSprache(1621));
  EXPECT_EQ(d.grdGeraete->columnWidth(1), TRedundanzgeraete::kBreiteGeraet);
  EXPECT_TRUE(d.grdGeraete->isColumnHidden(0));

  // A slave already on the master's list is not offered again.
  common::Zustand().RedundanzGeraete[0].Nr = "12";
  TRedundanzgeraete ohne(true, false);
  EXPECT_EQ(ohne.grdGeraete->rowCount(), 0);
}

TEST_F(RedundanzgeraeteFenster, PickingTheSameNumberTwiceIsRefused) {
  TRedundanzgeraete d(true, false);
  d.show();
  klick(d, 0, 1);
  EXPECT_TRUE(gruen(d, 0));
  klick(d, 1, 1);
  ASSERT_EQ(boxen.size(), 1u);
  EXPECT_EQ(boxen[0].text, GetTextSprache(1533) + "\n" + GetTextSprache(1534));
  EXPECT_EQ(boxen[0].caption, GetTextSprache(1535));
  EXPECT_EQ(boxen[0].flags & texts::kMbIconMaske, texts::kMbIconError);
  EXPECT_FALSE(gruen(d, 1));
  EXPECT_TRUE(gruen(d, 0));

  // Auto send on the picked row; unpicking clears it.
  klick(d, 0, 2);
  EXPECT_EQ(haken(d, 0), Qt::Checked);
  klick(d, 0, 2);
  EXPECT_EQ(haken(d, 0), Qt::Unchecked);
  klick(d, 0, 2);
  klick(d, 0, 1);
  EXPECT_FALSE(gruen(d, 0));
  EXPECT_FALSE(d.Auswahl().Zeilen()[0].AutoSenden);
  EXPECT_EQ(haken(d, 0), Qt::Unchecked);

  // Now the other row may be picked; its auto-send cell picks it as well.
  klick(d, 1, 2);
  EXPECT_TRUE(gruen(d, 1));
  EXPECT_EQ(haken(d, 1), Qt::Checked);
  EXPECT_EQ(boxen.size(), 1u);
}

TEST_F(RedundanzgeraeteFenster, OkAssignsThePickedSlaveOnBothDevices) {
  slaveIni("[KavroDeck]\r\nBetriebsart=2\r\nArchivErstellt=" + kMasterDatum + "\r\n");
  common::Zustand().oKavro.ErstverbindungHergestellt = true;
  TRedundanzgeraete d(true, false);
  d.show();
  klick(d, 0, 2);
  QTest::mouseClick(d.btnOK, Qt::LeftButton);
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(aufGeraet(device, "4711.ini", "Redundanzgeraete", "Liste"), "12(1)");
  EXPECT_EQ(aufGeraet(slave, "12.ini", "Redundanzgeraete", "Liste"), "4711(1)");
  ASSERT_EQ(common::Zustand().RedundanzGeraete.size(), 1u);
  EXPECT_EQ(common::Zustand().RedundanzGeraete[0].Index, 3);  // the picked row's section
}

TEST_F(RedundanzgeraeteFenster, BatchModeMarksAndHandsOnThePickedDevices) {
  std::vector<std::pair<std::int32_t, std::int32_t>> stapel;
  auto hinzufuegen = [&](std::int32_t index, std::int32_t sektion) { stapel.emplace_back(index, sektion); };
  (void)deck().writeBool("Geraet5", "AutoAbgleichen", true);
  // While the batch list is empty every device is offered.
  TRedundanzgeraete alle(false, false, hinzufuegen);
  EXPECT_EQ(alle.grdGeraete->rowCount(), 5);
  EXPECT_TRUE(alle.grdGeraete->horizontalHeaderItem(2)->text().isEmpty());

  TRedundanzgeraete d(false, true, hinzufuegen);
  const std::vector<std::string> erwartet = {"Studio 4711", "Reserve B 12", "Reserve 12", "Virtuell 14"};
  ASSERT_EQ(zeilen(d), erwartet);
  d.show();
  klick(d, 0, 1);
  klick(d, 1, 1);
  klick(d, 2, 1);  // batch mode: the same number twice is allowed
  klick(d, 1, 1);  // and unpicked again
  EXPECT_TRUE(boxen.empty());
  QTest::mouseClick(d.btnOK, Qt::LeftButton);
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(iniWert(tmp / "Data" / "KavroDeck.ini", "Geraet1", "AutoAbgleichen"), "1");
  EXPECT_EQ(iniWert(tmp / "Data" / "KavroDeck.ini", "Geraet2", "AutoAbgleichen"), "1");
  EXPECT_EQ(iniWert(tmp / "Data" / "KavroDeck.ini", "Geraet3", "AutoAbgleichen"), "");
  ASSERT_EQ(stapel.size(), 2u);
  EXPECT_EQ(stapel[0].second, 1);
  EXPECT_EQ(stapel[1].second, 2);
  EXPECT_EQ(common::Zustand().oGeraete[static_cast<std::size_t>(stapel[1].first)].Sektion, 2);
}

TEST_F(RedundanzgeraeteFenster, CancelChangesNothing) {
  TRedundanzgeraete d(false, false, [](std::int32_t, std::int32_t) { FAIL() << "nothing is handed on"; });
  d.show();
  klick(d, 0, 1);
  QTest::mouseClick(d.btnAbbrechen, Qt::LeftButton);
  EXPECT_EQ(d.result(), QDialog::Rejected);
  EXPECT_EQ(iniWert(tmp / "Data" / "KavroDeck.ini", "Geraet1", "AutoAbgleichen"), "");
}

}  // namespace
}  // namespace kavro::exchange::test
