/*
 * Checks the helpers that insert, delete and deselect rows of a QTableWidget, give panels a
 * pressed look, resize images and turn bitmaps into JPEG thumbnails. The widget tests go through
 * App(), which creates the one QApplication on first use, before a widget is built. Grid() and
 * Spalte() form a pair: the first fills column 0 with the row numbers, the second joins that
 * column into a string, so a moved, doubled or missing row shows up in one comparison.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QStatusBar>
#include <QTableWidget>

#include "TestOrdner.h"
#include "common/DataSets.h"
#include "common/cDaten.h"
#include "common/ui/BildGroesse.h"
#include "common/ui/BildInJpeg.h"
#include "common/ui/GridZeilen.h"
#include "common/ui/KnopfPanel.h"

namespace kavro::common {
namespace {

// QApplication keeps references to argc and argv, so both have to be static and last as long as it
// does.
QApplication& App() {
  static int argc = 1;
  static char name[] = "test";
  static char* argv[] = {name, nullptr};
  // Alive until the process ends: destroyed among the statics, it outlives Qt's own thread data.
  static auto* app = new QApplication(argc, argv);
  return *app;
}

// A grid of n rows whose cell (r, 0) reads "r" and whose row height is 20 + r.
std::unique_ptr<QTableWidget> Grid(int zeilen) {
  App();
  auto g = std::make_unique<QTableWidget>(zeilen, 2);
  for (int r = 0; r < zeilen; ++r) {
    g->setItem(r, 0, new QTableWidgetItem(QString::number(r)));
    // Text, user data and height differ in each row, so a row that moves without one of them is
    // noticed.
    g->item(r, 0)->setData(Qt::UserRole, r * 10);
    g->setRowHeight(r, 20 + r);
  }
  return g;
}

QString Spalte(const QTableWidget& g) {
  QString s;
  // A cell without an item adds "-", which tells an empty new row from a copied one.
  for (int r = 0; r < g.rowCount(); ++r) s += g.item(r, 0) ? g.item(r, 0)->text() : QString("-");
  return s;
}

TEST(GridZeilen, Einfuegen) {
  auto g = Grid(4);
  GridZeileEinfuegen(g.get(), 2);
  // The new row 2 repeats the "1" of the row above it; the old row 2 moves to 3 with its data 20
  // and height 22.
  EXPECT_EQ(Spalte(*g), "01123");
  EXPECT_EQ(g->item(3, 0)->data(Qt::UserRole).toInt(), 20);
  EXPECT_EQ(g->rowHeight(3), 22);
  auto h = Grid(5);
  GridZeilenEinfuegen(h.get(), 1, 2);
  EXPECT_EQ(Spalte(*h), "0121234");
  auto k = Grid(3);
  // Position 5 lies behind the three rows and the count is 0, yet one empty row is added at the
  // end.
  GridZeilenEinfuegen(k.get(), 5, 0);
  EXPECT_EQ(Spalte(*k), "012-");
}

TEST(GridZeilen, Loeschen) {
  auto g = Grid(10);
  // Both ends are included: rows 3, 4 and 5 go, and the old row 6 moves up to 3 with its height of
  // 26.
  GridZeilenLoeschen(g.get(), 3, 5);
  EXPECT_EQ(g->rowCount(), 7);
  EXPECT_EQ(Spalte(*g), "0126789");
  EXPECT_EQ(g->rowHeight(3), 26);
  GridZeileLoeschen(g.get(), 0);
  EXPECT_EQ(Spalte(*g), "126789");
  // An end before the start removes nothing, but the end 0 below stands for the start row alone:
  // "126789" loses its "6".
  GridZeilenLoeschen(g.get(), 4, 2);
  EXPECT_EQ(g->rowCount(), 6);
  GridZeilenLoeschen(g.get(), 2, 0);
  EXPECT_EQ(Spalte(*g), "12789");
}

TEST(GridZeilen, Selektion) {
  auto g = Grid(3);
  g->setCurrentCell(2, 1);
  GridSelektionAufheben(g.get());
  EXPECT_EQ(g->currentRow(), -1);
  GridSelektionZuruecksetzen(g.get(), 1, 0);
  EXPECT_EQ(g->currentRow(), 1);
  EXPECT_EQ(g->currentColumn(), 0);
  // A grid with this object name is exempt, so its current cell stays.
  g->setObjectName("grdHilfslinie1");
  GridSelektionAufheben(g.get());
  EXPECT_EQ(g->currentRow(), 1);
}

TEST(KnopfPanel, DrueckenUndUeberfahren) {
  App();
  QFrame rahmen;
  auto* bild = new QLabel(&rahmen);
  bild->setToolTip("Senden");
  QStatusBar status;
  KnopfPanelDruecken(bild);
  EXPECT_EQ(rahmen.property("Tag").toInt(), 1);
  EXPECT_EQ(rahmen.frameShadow(), QFrame::Sunken);
  // Hovering must not lift a pressed panel or show its hint; only after the release does it do
  // both.
  KnopfPanelUeberfahren(bild, &status);
  EXPECT_EQ(rahmen.frameShadow(), QFrame::Sunken);
  EXPECT_TRUE(status.currentMessage().isEmpty());
  KnopfPanelLoslassen(bild);
  KnopfPanelUeberfahren(bild, &status);
  EXPECT_EQ(rahmen.frameShadow(), QFrame::Raised);
  EXPECT_EQ(status.currentMessage(), "Senden");
}

TEST(BildGroesse, BitmapWirdGestreckt) {
  QImage bild(4, 2, QImage::Format_RGB32);
  bild.fill(Qt::red);
  BitmapGroesseAendern(bild, 8, 8);
  EXPECT_EQ(bild.size(), QSize(8, 8));
  EXPECT_EQ(bild.pixelColor(7, 7), QColor(Qt::red));
  // The JPEG variant leaves this bitmap at 8 by 8.
  JpegGroesseAendern(bild, 2, 2);
  EXPECT_EQ(bild.size(), QSize(8, 8));
}

TEST(BildInJpeg, BitmapWirdThumbnail) {
  App();
  test::TestOrdner ordner;
  QImage bild(6, 4, QImage::Format_RGB32);
  bild.fill(Qt::blue);
  ASSERT_TRUE(bild.save(QString::fromStdString((ordner / "bild.bmp").string()), "BMP"));
  EXPECT_FALSE(BildAlsJpeg(ordner / "fehlt.bmp").has_value());
  // Has to come before Speichern(), which uses the installed converter to fill the thumbnail.
  BildInJpegEinrichten();
  TDataSets form(ordner.pfad());
  for (const Tabelle t : AlleTabellen) {
    form.dSet(t).setFileName({});
    form.dSet(t).createDataSet();
  }
  DatenFormSetzen(&form);
  cDaten d;
  d.Neu = true;
  d.DatenID = 3;
  d.ThumbnailDatei = (ordner / "bild.bmp").string();
  d.Speichern();
  ASSERT_EQ(form.dSetThumbs().anzahlAlle(), 1u);
  form.dSetThumbs().setFiltered(false);
  form.dSetThumbs().first();
  const std::string jpeg = form.dSetThumbs().asString("Thumbnail").value();
  QImage gelesen;
  ASSERT_TRUE(gelesen.loadFromData(reinterpret_cast<const uchar*>(jpeg.data()), static_cast<int>(jpeg.size()), "JPG"));
  EXPECT_EQ(gelesen.size(), QSize(6, 4)) << "thumbnails keep the size of their source";
  // form is a local object, so the global pointer to it is cleared before it goes out of scope.
  DatenFormSetzen(nullptr);
  BildInJpegSetzen(nullptr);
}

}  // namespace
}  // namespace kavro::common
