/*
 * Drives the drawing tools of the main window with synthetic mouse and key events and checks the
 * page bytes, the bitmap and the state of the commands. The fixture opens a new file in a real
 * form, and its helpers turn canvas pixels into screen points, so a test can give a shape in
 * mosaic pixels and compare exact bytes. A canvas pixel is half a cell wide and a third of a cell
 * high: pixel (10,10) lies in column 5, row 3, middle left. A shape lives in an overlay until the
 * button or the Shift key is released, and only then changes the page.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>
#include <fstream>

#include "common/texts/Language.h"
#include "teletext/TafelSatz.h"
#include "teletext/editor/ui/GrafikLeiste.h"
#include "teletext/editor/ui/GrafikSteuerung.h"
#include "teletext/editor/ui/MainForm.h"
#include "tests/teletext/editor/SeitenDateien.h"
#include "tests/teletext/editor/ZeilenHex.h"

namespace kavro::teletext::editor {
namespace {

namespace fs = std::filesystem;

using test::HexZeile;
using test::ZeileHex;

class GrafikFensterTest : public ::testing::Test {
 protected:
  // Messages are collected, questions are answered with no, and the region menu is replaced by a
  // hook that counts its calls and returns befehl_. No test therefore waits for a user. The hook
  // reads befehl_ when it is called, so a test can set the command after construction.
  GrafikFensterTest() : ordner_("kavro_grafikfenster"), editor_(fs::path(KAVRO_BIN_DIR) / "App" / "ZT.FON", ordner_.pfad()) {
    editor_.Meldung = [this](const std::string& t, bool) { meldungen_.push_back(t); };
    editor_.Frage = [](const std::string&) { return Antwort::Nein; };
    form_ = std::make_unique<TMainForm>(editor_);
    form_->Grafik()->RegionMenuAusfuehren = [this](const QPoint&) {
      ++menus_;
      return befehl_;
    };
    form_->show();
    form_->Aktion("FileNewItem")->trigger();
  }
  TGrafikLeiste& Leiste() { return *form_->Grafik()->Leiste(); }
  void Klick(int werkzeug) { Leiste().Knopf(werkzeug)->click(); }
  // The screen point of a canvas pixel at the current zoom.
  QPoint Punkt(Pixel p) {
    // Adding 2 before dividing by 3 rounds up, so that the point falls inside the wanted pixel.
    // With a cell height of 20, pixel row 10 starts at 66.7 and gives 67; rounding down would give
    // 66, still in row 9.
    const int w = editor_.Anzeige().CharW(), h = editor_.Anzeige().CharH();
    return {p.x * w / 2 + 1, (p.y * h + 2) / 3};
  }
  void Ziehen(Pixel von, Pixel bis, Qt::MouseButton knopf = Qt::LeftButton) {
    TZtEdit* box = form_->PageBox();
    QTest::mousePress(box, knopf, {}, Punkt(von));
    // As Qt reports a drag, the move has NoButton as its cause and the held button in its buttons
    // state. sendEvent delivers it at once, so it is handled before the release.
    QMouseEvent zug(QEvent::MouseMove, QPointF(Punkt(bis)), QPointF(), Qt::NoButton, knopf, {});
    QApplication::sendEvent(box, &zug);
    QTest::mouseRelease(box, knopf, {}, Punkt(bis));
  }
  // Encodes the current cells anew on each call and returns a copy, so a result kept earlier
  // serves as the state to compare with.
  TafelText Bytes() { return EncodeText(editor_.Anzeige().Zellen); }
  QString Modus() const { return form_->findChild<QLabel*>("ModeLabel")->text(); }

  test::EditorOrdner ordner_;
  TEditor editor_;
  std::unique_ptr<TMainForm> form_;
  std::vector<std::string> meldungen_;
  RegionBefehl befehl_ = RegionBefehl::Keiner;
  int menus_ = 0;
};

TEST_F(GrafikFensterTest, ARectangleDrawnWithTheMouseGivesExactMosaicBytes) {
  ASSERT_TRUE(editor_.DateiOffen());
  const TafelText vorher = Bytes();
  Klick(werkzeug::Rechteck);
  EXPECT_EQ(Modus(), QString::fromStdString(texts::GetLangText(13)));
  EXPECT_EQ(form_->PageBox()->cursor().shape(), Qt::CrossCursor);
  EXPECT_FALSE(form_->Aktion("FileOpenItem")->isEnabled());
  EXPECT_FALSE(form_->findChild<QMenu*>("EditMenu")->menuAction()->isEnabled());

  // While the button is down the page keeps its bytes; the overlay shows the shape.
  TZtEdit* box = form_->PageBox();
  QTest::mousePress(box, Qt::LeftButton, {}, Punkt({10, 10}));
  QMouseEvent zug(QEvent::MouseMove, QPointF(Punkt({20, 20})), QPointF(), Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(box, &zug);
  EXPECT_EQ(Bytes(), vorher);
  // Also shows that the window maps the screen point from Punkt back to the same canvas pixel.
  EXPECT_EQ(form_->findChild<QLabel*>("CursorPanel")->text(), "20/20");
  const QImage& bild = editor_.Anzeige().GetBitmap();
  // A point on the right edge of the rectangle, away from the corner under the mouse. (15,15) is
  // inside, where an unfilled rectangle leaves the page black.
  const QPoint ecke = Punkt({20, 15});
  EXPECT_EQ(bild.pixelColor(ecke), QColor(192, 192, 192));  // silver over the black page
  EXPECT_EQ(bild.pixelColor(Punkt({15, 15})), QColor(Qt::black));
  QTest::mouseRelease(box, Qt::LeftButton, {}, Punkt({20, 20}));

  const TafelText nachher = Bytes();
  EXPECT_EQ(ZeileHex(nachher, 2), ZeileHex(vorher, 2));
  // The shape covers columns 5 to 10 of rows 3 to 6, and the 0x97 in column 4 switches to white
  // mosaics. A mosaic byte is 0x20 plus 1, 2 for the top pair, 4, 8 for the middle and 0x10, 0x40
  // for the bottom. The top edge, y 10, is the middle pair of row 3: the corner cell has 4 + 8 +
  // 0x10, so 0x3C, the next ones 0x2C. The right edge, x 20, is the left half of column 10, so
  // 0x34.
  EXPECT_EQ(ZeileHex(nachher, 3), HexZeile("20202020973C2C2C2C2C34", "1B"));
  EXPECT_EQ(ZeileHex(nachher, 4), HexZeile("2020202097352020202035", "1B"));
  EXPECT_EQ(ZeileHex(nachher, 5), HexZeile("2020202097352020202035", "1B"));
  EXPECT_EQ(ZeileHex(nachher, 6), HexZeile("2020202097757070707035", "1B"));
  EXPECT_EQ(ZeileHex(nachher, 7), ZeileHex(vorher, 7));
  // The overlay is gone, the page shows the mosaic in white.
  EXPECT_EQ(editor_.Anzeige().GetBitmap().pixelColor(ecke), QColor(Qt::white));

  // Saved, the page's record in the file holds the same bytes.
  form_->Aktion("PgSaveBtn")->trigger();
  std::ifstream datei(editor_.Anzeige().SeitenPfad(), std::ios::binary);
  TafelSatzBytes satz{};
  bool gefunden = false;
  // The file is read record by record until the page number matches. A short read at the end stops
  // the loop too, and gefunden then stays false.
  while (!gefunden && datei.read(reinterpret_cast<char*>(satz.data()), static_cast<std::streamsize>(satz.size()))) {
    const TafelSatz s = ReadTafelSatz(satz);
    if (s.TafelNr != editor_.Anzeige().Tafel.TafelNr) continue;
    gefunden = true;
    EXPECT_EQ(s.Text, nachher);
  }
  EXPECT_TRUE(gefunden);

  // Back in text mode the commands come back and undo restores the page.
  Klick(werkzeug::Keins);
  EXPECT_EQ(Modus(), QString::fromStdString(texts::GetLangText(14)));
  EXPECT_TRUE(form_->Aktion("FileOpenItem")->isEnabled());
  EXPECT_TRUE(form_->findChild<QMenu*>("EditMenu")->menuAction()->isEnabled());
  ASSERT_TRUE(form_->Aktion("UndoItem")->isEnabled());
  // A single undo must take back the whole rectangle, all four rows of it.
  form_->Aktion("UndoItem")->trigger();
  EXPECT_EQ(Bytes(), vorher);
}

TEST_F(GrafikFensterTest, RightButtonCancelsAndMarkedRegionRunsTheMenu) {
  const TafelText vorher = Bytes();
  Klick(werkzeug::Linie);
  TZtEdit* box = form_->PageBox();
  QTest::mousePress(box, Qt::LeftButton, {}, Punkt({10, 10}));
  QMouseEvent zug(QEvent::MouseMove, QPointF(Punkt({30, 30})), QPointF(), Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(box, &zug);
  // The right button goes down while the left is still held. The left release that follows must
  // not draw the line after all, nor leave an undo step.
  QTest::mousePress(box, Qt::RightButton, {}, Punkt({30, 30}));
  QTest::mouseRelease(box, Qt::LeftButton, {}, Punkt({30, 30}));
  EXPECT_EQ(Bytes(), vorher);
  EXPECT_FALSE(form_->Aktion("UndoItem")->isEnabled());

  // A shape, then a region over it cut away; the paste tool is enabled.
  Ziehen({10, 10}, {20, 10});
  EXPECT_FALSE(Leiste().Knopf(werkzeug::Einfuegen)->isEnabled());
  Klick(werkzeug::Markieren);
  befehl_ = RegionBefehl::Ausschneiden;
  // While marking, a silver frame from the start to the mouse; the page shows through inside.
  QTest::mousePress(box, Qt::LeftButton, {}, Punkt({8, 8}));
  // The region (8,8) to (22,12) encloses the line drawn at y 10 with a margin, so the frame can be
  // told from the line's own pixels.
  QMouseEvent markieren(QEvent::MouseMove, QPointF(Punkt({22, 12})), QPointF(), Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(box, &markieren);
  const QImage& bild = editor_.Anzeige().GetBitmap();
  // Punkt lies one screen pixel inside the canvas pixel; one step back to the left reaches the
  // frame on its outer edge.
  EXPECT_EQ(bild.pixelColor(QPoint(Punkt({8, 8}).x() - 1, Punkt({8, 8}).y())), QColor(192, 192, 192));
  EXPECT_EQ(bild.pixelColor(Punkt({15, 10})), QColor(Qt::white));  // the line's mosaic
  EXPECT_EQ(bild.pixelColor(Punkt({15, 11})), QColor(Qt::black));
  QTest::mouseRelease(box, Qt::LeftButton, {}, Punkt({22, 12}));
  EXPECT_EQ(menus_, 1);
  EXPECT_TRUE(Leiste().Knopf(werkzeug::Einfuegen)->isEnabled());
  const TafelText geschnitten = Bytes();
  // The line from x 10 to 20 at y 10 filled columns 5 to 10 of row 3, which are blanks after the
  // cut.
  for (int spalte = 5; spalte <= 10; ++spalte)
    EXPECT_EQ(geschnitten[static_cast<std::size_t>(3 * kSpalten + spalte)], 0x20) << spalte;

  // Pasted elsewhere with the paste tool.
  Klick(werkzeug::Einfuegen);
  // The release point becomes the corner of the pasted region. The line began 2 right of and 2
  // below the region's corner (8,8), so from (40,30) it begins at (42,32).
  Ziehen({0, 0}, {40, 30});
  // The line now runs from (42,32) to (52,32): the bottom sextants of cells 21..26.
  EXPECT_EQ(Bytes()[static_cast<std::size_t>(10 * kSpalten + 21)], 0x70);
  // The line ends at x 52, the left half of column 26, so only the bottom left bit is set: 0x20 +
  // 0x10. Column 21 has both bottom bits, 0x70.
  EXPECT_EQ(Bytes()[static_cast<std::size_t>(10 * kSpalten + 26)], 0x30);
}

TEST_F(GrafikFensterTest, KeyboardModeDrawsWithShiftAndTheCursorKeys) {
  TZtEdit* box = form_->PageBox();
  auto taste = [box](QEvent::Type typ, int key, Qt::KeyboardModifiers mod) {
    QKeyEvent e(typ, key, mod);
    QApplication::sendEvent(box, &e);
  };
  const TafelText vorher = Bytes();
  Klick(werkzeug::Linie);
  taste(QEvent::KeyPress, Qt::Key_Right, Qt::ShiftModifier);  // without the option keys do nothing
  taste(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
  EXPECT_FALSE(form_->Grafik()->Bedienung().KursorAktiv());
  EXPECT_EQ(Bytes(), vorher);

  editor_.Sektion.GrafKey = true;
  // CursorZeile is the offset of the row's first byte, not a row number. Row 3 and column 5 give
  // the pixel start (5 * 2, 3 * 3) = (10,9).
  editor_.Engine().CursorZeile = 3 * kSpalten;
  editor_.Engine().CursorSpalte = 5;
  taste(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);  // the cursor starts at (10,9)
  EXPECT_EQ(form_->Grafik()->Bedienung().Kursor(), (Pixel{11, 9}));
  EXPECT_EQ(editor_.Anzeige().GetBitmap().pixelColor(Punkt({11, 9})), QColor(Qt::yellow));
  for (int i = 0; i < 4; ++i) taste(QEvent::KeyPress, Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(Bytes(), vorher);
  // Releasing Shift ends the shape and writes it. The bytes hold pixels 11 to 14 of the top third:
  // 0x22 is the right half of column 5, 0x23 both halves of column 6, 0x21 the left half of column
  // 7.
  taste(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
  EXPECT_EQ(ZeileHex(Bytes(), 3), HexZeile("2020202097222321", "1B"));
}

TEST_F(GrafikFensterTest, OpeningAFileAndMoviePagesKeepTextMode) {
  Klick(werkzeug::Frei);
  ASSERT_TRUE(form_->Grafik()->Aktiv());
  EXPECT_FALSE(form_->Aktion("FileNewItem")->isEnabled());  // no file commands while drawing
  ASSERT_TRUE(editor_.Neu().ok());                          // a file opened from elsewhere
  EXPECT_FALSE(form_->Grafik()->Aktiv());
  EXPECT_EQ(Leiste().Gedrueckt(), werkzeug::Keins);

  // The flag is set on the page in memory. The click on a tool must then be refused with one
  // message and the tool bar must fall back to no tool; the exact list also shows that the new
  // file above reported nothing.
  editor_.Anzeige().Tafel.Flags |= flag::MovieSeite;
  Klick(werkzeug::Ellipse);
  EXPECT_FALSE(form_->Grafik()->Aktiv());
  EXPECT_EQ(Leiste().Gedrueckt(), werkzeug::Keins);
  EXPECT_EQ(meldungen_, std::vector<std::string>{kMovieGesperrt});
}

TEST_F(GrafikFensterTest, LeavingDrawingModeGivesBackTheOpenButtonAndItsCommands) {
  const std::vector<const char*> knoepfe{"OpenBtn", "MovieBtn", "ExitBtn"};
  const std::vector<const char*> befehle{"FileOpenItem", "FileNewItem", "FileExitItem", "MovieItem", "UndoItem"};
  // Takes the state of buttons and commands as one list. Comparing it with the list from before
  // drawing also demands that whatever was off then is off again, not merely that everything is
  // switched on.
  auto an = [&] {
    std::vector<bool> v;
    for (const char* k : knoepfe) v.push_back(form_->findChild<QToolButton*>(k)->isEnabled());
    for (const char* b : befehle) v.push_back(form_->Aktion(b)->isEnabled());
    return v;
  };
  const std::vector<bool> vorher = an();
  ASSERT_TRUE(form_->findChild<QToolButton*>("OpenBtn")->isEnabled());
  // Twice in and out: what drawing mode switched off comes back each time.
  for (int runde = 0; runde < 2; ++runde) {
    Klick(werkzeug::Rechteck);
    ASSERT_TRUE(form_->Grafik()->Aktiv());
    EXPECT_FALSE(form_->findChild<QToolButton*>("OpenBtn")->isEnabled()) << runde;
    EXPECT_FALSE(form_->findChild<QToolButton*>("MovieBtn")->isEnabled()) << runde;
    EXPECT_FALSE(form_->Aktion("FileOpenItem")->isEnabled()) << runde;
    Klick(werkzeug::Keins);  // back to text mode
    ASSERT_FALSE(form_->Grafik()->Aktiv());
    EXPECT_EQ(an(), vorher) << runde;
  }
}

TEST_F(GrafikFensterTest, TextToolDrawsTheTextInItsFont) {
  GrafZeichnung z;
  QFont f;
  f.setPixelSize(12);
  TextInZeichnung(z, {10, 20}, "", f);
  EXPECT_FALSE(z.HatSchwarz());
  TextInZeichnung(z, {10, 20}, "HH", f);
  ASSERT_TRUE(z.HatSchwarz());
  // Everything lies right of and below the given corner, within the font's height.
  for (int y = 0; y < kGrafHoehe; ++y)
    for (int x = 0; x < kGrafBreite; ++x)
      if (z.Wert({x, y}) == GrafZeichnung::Schwarz) {
        EXPECT_GE(x, 10);
        EXPECT_GE(y, 20);
        // The limit leaves two pixels above the font's pixel size of 12.
        EXPECT_LT(y, 20 + 14);
      }

  // In the window: the typed text is put down where the mouse is clicked.
  Klick(werkzeug::Text);
  EXPECT_TRUE(Leiste().TextEdit()->isEnabled());
  Leiste().SetTextFont(f);
  Leiste().TextEdit()->setText("HH");
  const TafelText vorher = Bytes();
  Ziehen({20, 30}, {20, 30});
  EXPECT_NE(Bytes(), vorher);
  bool unten = false;
  // The click at (20,30) falls in column 10, row 10, so the text must show up from there on. Only
  // bytes from 0x21 to 0x7F count, which leaves out blanks and control codes such as 0x97.
  for (int zeile = 10; zeile < 13; ++zeile)
    for (int spalte = 10; spalte < 20; ++spalte) {
      const std::uint8_t b = Bytes()[static_cast<std::size_t>(zeile * kSpalten + spalte)];
      unten = unten || (b > 0x20 && b < 0x80);
    }
  EXPECT_TRUE(unten);
  Klick(werkzeug::Linie);
  EXPECT_FALSE(Leiste().TextEdit()->isEnabled());
}

}  // namespace
}  // namespace kavro::teletext::editor
