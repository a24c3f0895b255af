// The send-plan page offscreen: refilling makes the row controls anew and
// drops the old ones, scrolling hides them until the next paint, the
// static-EPG button of row 10 opens row 10's block, the channel switch asks
// through scripted boxes, the banner button waits for the logo dialog, and
// the name field over column 3 renames the module.
#include <gtest/gtest.h>

#include <QColor>

#include <QPalette>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

#include <string>
#include <vector>

#include "SendeplanFixture.h"
#include "common/cBlock.h"
#include "common/texts/MsgBox.h"
#include "planner/Fensterfabrik.h"
#include "planner/settings/ui/SendeplanSeite.h"
#include "support/plandienste/BoxSkript.h"
#include "support/QtTestAnwendung.h"

namespace kavro::planner::settings::ui {
namespace {

using common::Zustand;

// Puts a shown page over the fixture's session for each test. The base SetUp has to run first: it
// opens the device INI and the plan, which Laden reads when it fills the three grids. Tests then
// call the page's methods or send mouse and key events, and read the outcome from the widgets, the
// INI, the catalogue tables or the recording fakes. Row controls are looked up by object name, so
// a null result means that the row has no such control.
class SendeplanSeiteTest : public settings::test::SendeplanFixture {
 protected:
  void SetUp() override {
    SendeplanFixture::SetUp();
    // Ten sources give ten EPG rows below the title row. The last one, 65025, lands in row 10,
    // whose INI key is S1.
    exchange::Plan().EPGQuellen = {1, 2, 3, 4, 65280, 65281, 65282, 65283, 65024, 65025};
    // Written before Laden, because the value "S" makes row 10 static and only a static row gets a
    // button. A failed assertion here ends SetUp, and gtest then skips the test body.
    ASSERT_TRUE(Zustand().iniGeraeteNr->writeString("EPG", "S1", "S"));
    seite = std::make_unique<SendeplanSeite>();
    seite->resize(900, 700);
    seite->show();
    seite->Laden("Geraet2", true, false, false);
    // Lets the page lay itself out and paint once. The row controls are placed on painting, so
    // visibility and geometry mean nothing before this.
    QApplication::processEvents();
  }
  void TearDown() override {
    // The page goes first, while the data form and the session it was loaded from are still
    // registered.
    seite.reset();
    // The factory outlives the test, and the banner test stores a lambda there that refers to one
    // of its local variables. An empty hook also brings back the disabled banner button that the
    // next test starts from.
    Fenster().LogoBannerZeigen = nullptr;
    SendeplanFixture::TearDown();
  }
  template <class T>
  T* finde(const QString& name) {
    return seite->findChild<T*>(name);
  }

  std::unique_ptr<SendeplanSeite> seite;
};

// With no plan open here the EPG rows are grey as the logo rows, and a
// greyed page greys its three grids (window colour, grey text), none stays
// white and black.
TEST_F(SendeplanSeiteTest, OhneOffenenPlanSindDieGitterGrau) {
  seite->Laden("Geraet2", false, false, false);
  QApplication::processEvents();
  ASSERT_GT(seite->grdEPG->rowCount(), 1);
  for (int r = 1; r < seite->grdEPG->rowCount(); ++r) {
    // A cell that was never filled has no item, so only cells that exist are checked for the grey
    // text.
    if (QTableWidgetItem* zelle = seite->grdEPG->item(r, 3)) {
      EXPECT_EQ(zelle->foreground().color(), QColor(Qt::gray)) << r;
    }
  }
  seite->setEnabled(false);
  for (QTableWidget* g : {seite->grdEncoder, seite->grdLogo, seite->grdEPG}) {
    const QPalette& p = g->palette();
    // Disabled widgets paint with the palette's Disabled group, so that group is compared. The
    // check against white below is needed as well: with a white window colour the equality alone
    // would hold for a grid that stayed white.
    EXPECT_EQ(p.color(QPalette::Disabled, QPalette::Base), p.color(QPalette::Disabled, QPalette::Window))
        << g->objectName().toStdString();
    EXPECT_NE(p.color(QPalette::Disabled, QPalette::Base), QColor(Qt::white)) << g->objectName().toStdString();
  }
}

TEST_F(SendeplanSeiteTest, NeufuellenErsetztDieZeilenSteuerelemente) {
  // The title row plus ten data rows: four channels, two service outputs and four players.
  EXPECT_EQ(seite->grdEncoder->rowCount(), 11);
  // The hidden columns hold raw values that the page works with: 0 the on/off state, 2 the number,
  // 4 whether the row can be switched.
  for (int c : {0, 2, 4}) EXPECT_TRUE(seite->grdEncoder->isColumnHidden(c)) << c;
  EXPECT_FALSE(seite->grdEncoder->isColumnHidden(6));
  for (int c : {0, 2, 4, 5, 7, 9}) EXPECT_TRUE(seite->grdLogo->isColumnHidden(c)) << c;
  EXPECT_EQ(seite->grdEPG->rowCount(), 11);
  ASSERT_NE(finde<QComboBox>("cmbEPG10"), nullptr);
  // Row P1 is static: its button; row P2 is off: none.
  EXPECT_NE(finde<QPushButton>("btnEPG_1"), nullptr);
  EXPECT_EQ(finde<QPushButton>("btnEPG_2"), nullptr);
  // Logo rows: mode boxes; D planned by the EPG has the banner button; C
  // (player 3) the logo kind box instead of a logo number.
  EXPECT_NE(finde<QComboBox>("oComboLogo_0_0"), nullptr);
  // These names count the logo rows from 0, so A is 0, C is 2 and D is 3.
  EXPECT_NE(finde<QPushButton>("oButtonBanner_3_1"), nullptr);
  EXPECT_EQ(finde<QPushButton>("oButtonBanner_0_1"), nullptr);
  ASSERT_NE(finde<QComboBox>("Logo_3"), nullptr);
  EXPECT_EQ(finde<QComboBox>("Logo_3")->currentText(), "Banner");
  EXPECT_EQ(finde<QComboBox>("oComboLogo_2_1"), nullptr);
  EXPECT_EQ(finde<QComboBox>("oComboLogoError_2_2"), nullptr);
  EXPECT_TRUE(finde<QComboBox>("oComboLogoError_0_2")->isVisible());

  // A QPointer turns null when its object is destroyed, which tells a deleted control from one
  // that is merely hidden or used again.
  QPointer<QComboBox> alt = finde<QComboBox>("cmbEPG1");
  QPointer<QComboBox> altLogo = finde<QComboBox>("oComboLogo_0_0");
  seite->EPGLogoNeuLaden();
  // Controls given to deleteLater die only when their deferred-delete event is delivered, and no
  // event loop runs in the test body. Without this call the old controls would still exist and
  // could be found under the same names as the new ones.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alt.isNull());
  EXPECT_TRUE(altLogo.isNull());
  ASSERT_NE(finde<QComboBox>("cmbEPG1"), nullptr);
  EXPECT_EQ(finde<QComboBox>("cmbEPG1")->currentText(), "statisch");

  // Another device than the open one: empty grids without controls.
  seite->Laden("Geraet3", false, false, false);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(finde<QComboBox>("cmbEPG1"), nullptr);
  EXPECT_EQ(finde<QComboBox>("oComboLogo_0_0"), nullptr);
  // An emptied grid keeps its title row and one hidden row, hence 2 and not 0.
  EXPECT_EQ(seite->grdEncoder->rowCount(), 2);
  EXPECT_TRUE(seite->grdEncoder->isRowHidden(1));
  EXPECT_FALSE(seite->BoxExterneKanaele->isEnabled());
}

TEST_F(SendeplanSeiteTest, ScrollenVerstecktBisZumNaechstenZeichnen) {
  // Makes the page too low for eleven EPG rows. Without an overflow the scroll range would be 0
  // and setValue would change nothing.
  seite->resize(700, 420);
  QApplication::processEvents();
  QScrollBar* leiste = seite->grdEPG->verticalScrollBar();
  ASSERT_GT(leiste->maximum(), 0);
  QComboBox* box = finde<QComboBox>("cmbEPG9");
  ASSERT_NE(box, nullptr);
  // The value change is signalled inside setValue, so the boxes are already hidden when it
  // returns. processEvents then delivers the paint that places them at their new cells and shows
  // them again.
  leiste->setValue(leiste->maximum());
  EXPECT_FALSE(box->isVisible());
  EXPECT_FALSE(finde<QComboBox>("cmbEPG1")->isVisible());
  QApplication::processEvents();
  EXPECT_TRUE(box->isVisible());
  const QRect zelle = seite->grdEPG->visualRect(seite->grdEPG->model()->index(9, 4));
  EXPECT_EQ(box->geometry().top(), zelle.top());

  // The logo grid goes back to its first column and hides its controls too.
  seite->grdLogo->setColumnWidth(3, 1200);
  QApplication::processEvents();
  QComboBox* modus = finde<QComboBox>("oComboLogo_0_0");
  ASSERT_GT(seite->grdLogo->horizontalScrollBar()->maximum(), 0);
  seite->grdLogo->horizontalScrollBar()->setValue(seite->grdLogo->horizontalScrollBar()->maximum());
  // The jump to the maximum is undone within the same call, so the bar already reads 0 before any
  // event is processed.
  EXPECT_EQ(seite->grdLogo->horizontalScrollBar()->value(), 0);
  EXPECT_FALSE(modus->isVisible());
  QApplication::processEvents();
  EXPECT_TRUE(modus->isVisible());
}

TEST_F(SendeplanSeiteTest, StatischerEPGKnopfInZeileZehn) {
  QPushButton* knopf = finde<QPushButton>("btnEPG_10");
  ASSERT_NE(knopf, nullptr);
  // Row 10 is the two-digit case: a row number read from a single character would come out as 1 or
  // 0.
  EXPECT_EQ(SendeplanSeite::EPGKnopfZeile(knopf), 10);
  QTest::mouseClick(knopf, Qt::LeftButton);
  const auto aufrufe = katalog.protokoll.von("BlockEPGBearbeiten");
  ASSERT_EQ(aufrufe.size(), 1u);
  // Neither the fixture nor this test creates a block called EPG_S1. Finding it after the click
  // shows that the page made it, and its ID must be the one handed to the catalogue.
  common::cBlock b;
  b.SetFilter(common::Filter::gleich("Name", std::string("EPG_S1")));
  ASSERT_TRUE(b.Laden());
  EXPECT_EQ(aufrufe[0], "BlockEPGBearbeiten(" + std::to_string(b.BlockID) + ")");
}

// Channel B sits in row 2, and column 6 is its switch. Since 65281 is used in a block, switching
// it off asks first. Cancel must leave the INI, the grid and the block entry as they were; OK
// writes "0" to both INI and grid and takes the entry out of the block.
TEST_F(SendeplanSeiteTest, KanalSchalterFragtUndAbbruchLaesstAlles) {
  const std::int32_t block = Block("Morgen");
  InBlock(block, 65281);
  kavro::test::BoxSkript boxen;
  boxen.antworten({texts::kIdCancel});
  seite->grdEncoderMouseUp(2, 6);
  ASSERT_EQ(boxen.gefragt.size(), 1u);
  EXPECT_EQ(ini("Encoder", "B"), "1");
  EXPECT_EQ(seite->grdEncoder->item(2, 0)->text(), "1");
  EXPECT_EQ(BloeckeMit(65281), 1);

  boxen.antworten({texts::kIdOk});
  seite->grdEncoderMouseUp(2, 6);
  EXPECT_EQ(ini("Encoder", "B"), "0");
  EXPECT_EQ(seite->grdEncoder->item(2, 0)->text(), "0");
  EXPECT_EQ(BloeckeMit(65281), 0);
  // A click elsewhere in the row switches nothing.
  seite->grdEncoderMouseUp(2, 3);
  EXPECT_EQ(ini("Encoder", "B"), "0");
}

TEST_F(SendeplanSeiteTest, BannerKnopfWartetAufDenLogoDialog) {
  QPushButton* knopf = finde<QPushButton>("oButtonBanner_3_1");
  ASSERT_NE(knopf, nullptr);
  // Without a LogoBannerZeigen hook in the factory the button exists but is disabled.
  EXPECT_FALSE(knopf->isEnabled());

  std::vector<Fensterfabrik::BannerDaten> geoeffnet;
  Fenster().LogoBannerZeigen = [&geoeffnet](const Fensterfabrik::BannerDaten& b) { geoeffnet.push_back(b); };
  // The hook is looked at when the row controls are made, so setting it has no effect on the
  // button already there. The rows must be refilled, and the old button deleted, before the name
  // leads to the new one.
  seite->EPGLogoNeuLaden();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  knopf = finde<QPushButton>("oButtonBanner_3_1");
  ASSERT_TRUE(knopf->isEnabled());
  QTest::mouseClick(knopf, Qt::LeftButton);
  ASSERT_EQ(geoeffnet.size(), 1u);
  EXPECT_EQ(geoeffnet[0].Kennung, "D");
  // The row handed over counts from 0, so D, the fourth channel, is 3.
  EXPECT_EQ(geoeffnet[0].Zeile, 3);
  EXPECT_EQ(geoeffnet[0].Hoehe, 40);
}

TEST_F(SendeplanSeiteTest, NamensfeldUeberSpalteDrei) {
  QTableWidget* g = seite->grdEncoder;
  const QRect zelle = g->visualRect(g->model()->index(1, 3));
  // The move goes to the viewport, since that is the widget that receives a table's mouse events,
  // and its position is in viewport coordinates like the rectangle from visualRect.
  QMouseEvent bewegung(QEvent::MouseMove, QPointF(zelle.center()), g->viewport()->mapToGlobal(QPointF(zelle.center())),
                       Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(g->viewport(), &bewegung);
  ASSERT_TRUE(seite->edtEncoder->isVisible());
  EXPECT_EQ(seite->edtEncoder->geometry(), zelle);
  seite->edtEncoder->setText("Studio A");
  QTest::keyClick(seite->edtEncoder, Qt::Key_Return);
  EXPECT_FALSE(seite->edtEncoder->isVisible());
  common::cDaten d;
  // Row 1 is channel A with the number 65280. Return must have stored the name in the catalogue as
  // well as in the grid cell.
  ASSERT_TRUE(d.LadenDatenID(65280));
  EXPECT_EQ(d.Name, "Studio A");
  EXPECT_EQ(g->item(1, 3)->text(), "Studio A");

  // Escape drops the typed name.
  QApplication::sendEvent(g->viewport(), &bewegung);
  seite->edtEncoder->setText("Verworfen");
  QTest::keyClick(seite->edtEncoder, Qt::Key_Escape);
  // Saving explicitly after Escape proves that the typed text was dropped and not just hidden with
  // the field: "Verworfen" must not reach the catalogue even now.
  seite->EncoderSpeichern();
  ASSERT_TRUE(d.LadenDatenID(65280));
  EXPECT_EQ(d.Name, "Studio A");
}

}  // namespace
}  // namespace kavro::planner::settings::ui

// Widgets need a living QApplication before the first one is built, so this binary has its own
// main and leaves the start to the helper.
int main(int argc, char** argv)
{
    return kavro::testsupport::QtTestsAusfuehren(argc, argv);
}
