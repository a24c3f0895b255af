/*
 * Drives the drawing tools of a GrafikBedienung the way a mouse and keyboard would, on a real
 * editor holding a new page. A tool is chosen first, Start begins a shape, Bewegen reshapes it in
 * a separate drawing, and only Anwenden carries the result into the page cells as an undo step.
 * The tests therefore look at both sides: the pixel colours in the drawing (Schwarz for new
 * pixels, Rot for those loaded from the page, Weiss for none) and the mosaic codes in the page.
 * Messages and beeps are collected by the fixture, so refusals can be checked as well.
 */
#include "teletext/editor/GrafikBedienung.h"

#include <gtest/gtest.h>

#include "teletext/editor/Editor.h"
#include "tests/teletext/editor/SeitenDateien.h"

namespace kavro::teletext::editor {
namespace {

namespace fs = std::filesystem;
using Ergebnis = GrafikBedienung::Ergebnis;
using Richtung = GrafikBedienung::Richtung;

class GrafikBedienungTest : public ::testing::Test {
 protected:
  // Members are built in the order of their declaration, so ordner_ must stay before editor_,
  // which takes its path, and editor_ before g_, which is built on it. The callbacks write to
  // meldungen_ and beeps_, which are ready by the time this body runs. A failed Neu() is recorded
  // but does not stop the test, because ASSERT macros cannot be used in a constructor.
  GrafikBedienungTest() : ordner_("kavro_grafik"), editor_(fs::path(KAVRO_BIN_DIR) / "App" / "ZT.FON", ordner_.pfad()) {
    editor_.Meldung = [this](const std::string& t, bool) { meldungen_.push_back(t); };
    editor_.Beep = [this] { ++beeps_; };
    editor_.Frage = [](const std::string&) { return Antwort::Nein; };
    EXPECT_TRUE(editor_.Neu().ok());
  }
  // The indices are not checked. A cell is two pixels wide and three high, so pixel (x,y) lies in
  // row y / 3 and column x / 2: pixel (10,10) is in Zelle(3, 5).
  TafelZelle& Zelle(int zeile, int spalte) {
    return editor_.Anzeige().Zellen[static_cast<std::size_t>(zeile * kSpalten + spalte)];
  }
  // Drags with the left button from one pixel over the others and lets go.
  Ergebnis Ziehen(std::initializer_list<Pixel> weg) {
    // The list needs at least one pixel, since the first is read unconditionally. With exactly
    // one, Bewegen is not called and the shape ends where it began.
    auto it = weg.begin();
    g_.Start(*it);
    for (++it; it != weg.end(); ++it) g_.Bewegen(*it);
    return g_.Anwenden();
  }
  // Mosaic cells drawn into the page, one mosaic pixel per pixel given.
  void SeitenPixel(std::initializer_list<Pixel> pixel) {
    GrafZeichnung z;
    for (Pixel p : pixel) z.Setzen(p);
    // Writes to the cells directly instead of going through g_, so the page can be prepared before
    // a tool is chosen. The last argument selects drawing; true would erase.
    ZeichnungAnwenden(editor_.Engine(), editor_.Anzeige().Zellen, z, false);
  }
  // Counts over the whole canvas, so a test that expects a number also catches stray pixels far
  // from the ones it checks by name.
  int Schwarz() const {
    int n = 0;
    for (int y = 0; y < kGrafHoehe; ++y)
      for (int x = 0; x < kGrafBreite; ++x) n += g_.Zeichnung().Wert({x, y}) == GrafZeichnung::Schwarz;
    return n;
  }

  test::EditorOrdner ordner_;
  TEditor editor_;
  GrafikBedienung g_{editor_};
  std::vector<std::string> meldungen_;
  int beeps_ = 0;
};

TEST_F(GrafikBedienungTest, ModesSwitchMosaicEntryAndInsertMode) {
  TZtEditEngine& en = editor_.Engine();
  for (bool owr : {false, true}) {
    // Insert mode has to be on at the start of each pass, or finding it off after the tool choice
    // would prove nothing.
    en.SetInsertMode(true);
    ASSERT_TRUE(g_.WerkzeugWaehlen(werkzeug::Rechteck, owr));
    EXPECT_TRUE(g_.Aktiv());
    EXPECT_TRUE(en.MosaikEingabe);
    EXPECT_TRUE(editor_.Anzeige().MosaikEingabe);
    EXPECT_FALSE(en.InsertMode);
    ASSERT_TRUE(g_.WerkzeugWaehlen(werkzeug::Linie, owr));  // another tool keeps the mode
    ASSERT_TRUE(g_.WerkzeugWaehlen(werkzeug::Keins, owr));
    EXPECT_FALSE(g_.Aktiv());
    EXPECT_FALSE(en.MosaikEingabe);
    EXPECT_EQ(en.InsertMode, !owr) << "the insert mode comes back unless OwrAfterGraf is set";
  }

  // A generated movie page cannot be drawn on.
  editor_.Anzeige().Tafel.Flags |= flag::MovieSeite;
  EXPECT_FALSE(g_.WerkzeugWaehlen(werkzeug::Frei, false));
  EXPECT_FALSE(g_.Aktiv());
  EXPECT_EQ(meldungen_, std::vector<std::string>{kMovieGesperrt});
}

TEST_F(GrafikBedienungTest, ARectangleIsWrittenAndUndoneAsOneStep) {
  g_.WerkzeugWaehlen(werkzeug::Rechteck, true);
  const UndoBild vorher = editor_.Schnappschuss();
  g_.Start({10, 10});
  EXPECT_TRUE(g_.Bewegen({15, 15}));
  EXPECT_FALSE(g_.Bewegen({15, 15}));  // no change: the panel is left alone
  // (15,15) was a corner of the previous, smaller rectangle and now lies inside the larger one, so
  // it shows whether the old outline was removed.
  g_.Bewegen({20, 20});
  // The drawing holds the shape to the end pixel only, the page nothing yet.
  EXPECT_EQ(g_.Zeichnung().Wert({15, 15}), GrafZeichnung::Weiss);
  EXPECT_EQ(g_.Zeichnung().Wert({20, 15}), GrafZeichnung::Schwarz);
  EXPECT_EQ(editor_.Schnappschuss(), vorher);

  EXPECT_EQ(g_.Anwenden(), Ergebnis::Angewandt);
  // The codes are 0x20 plus one bit per pixel. Cell (3,5) covers x 10 to 11 and y 9 to 11 and
  // holds (10,10), (11,10) and (10,11): 0x04 + 0x08 + 0x10 gives 0x3C. Cell (4,10) has its left
  // column set, 0x15, and cell (6,7) its bottom row, 0x50.
  EXPECT_EQ(Zelle(3, 5).Zeichen, 0x3C);
  EXPECT_EQ(Zelle(4, 10).Zeichen, 0x35);
  EXPECT_EQ(Zelle(6, 7).Zeichen, 0x70);
  EXPECT_FALSE(g_.Zeichnung().HatSchwarz());
  EXPECT_EQ(g_.Anwenden(), Ergebnis::Nichts);  // nothing runs any more
  EXPECT_EQ(editor_.Undo().Anzahl(), 1);

  ASSERT_TRUE(editor_.UndoAusfuehren());
  EXPECT_EQ(editor_.Schnappschuss(), vorher);
}

TEST_F(GrafikBedienungTest, ARightClickCancelsWithoutTouchingThePage) {
  const UndoBild vorher = editor_.Schnappschuss();
  for (int w : {werkzeug::Linie, werkzeug::Fuellen}) {
    g_.WerkzeugWaehlen(w, true);
    g_.Start({10, 10});
    g_.Bewegen({30, 20});
    // The second argument marks the right button. It ends the running shape, so the Anwenden below
    // has nothing left to write and no undo step appears.
    g_.Start({30, 20}, true);
    EXPECT_EQ(g_.Laufend(), 0) << w;
    EXPECT_FALSE(g_.Zeichnung().HatSchwarz()) << w;
    EXPECT_EQ(g_.Anwenden(), Ergebnis::Nichts) << w;
  }
  EXPECT_EQ(editor_.Schnappschuss(), vorher);
  EXPECT_EQ(editor_.Undo().Anzahl(), 0);
}

TEST_F(GrafikBedienungTest, AGeneratedMoviePageIsNotDrawnOn) {
  // Graphics mode was entered on another page; then the page became a movie page.
  g_.WerkzeugWaehlen(werkzeug::Linie, true);
  // The flag is set after the tool choice, because choosing a tool on such a page is already
  // refused. This way the drag itself has to be stopped, and the whole drag may give only one
  // message.
  editor_.Anzeige().Tafel.Flags |= flag::MovieSeite;
  const UndoBild vorher = editor_.Schnappschuss();
  EXPECT_EQ(Ziehen({{10, 10}, {20, 20}}), Ergebnis::Nichts);
  EXPECT_EQ(editor_.Schnappschuss(), vorher);
  EXPECT_EQ(editor_.Undo().Anzahl(), 0);
  EXPECT_EQ(meldungen_, std::vector<std::string>{kMovieGesperrt});
  EXPECT_FALSE(g_.Zeichnung().HatSchwarz());
}

TEST_F(GrafikBedienungTest, ShapesFollowTheEndPixel) {
  struct Fall {
    int werkzeug;
    std::vector<Pixel> schwarz, weiss;
  };
  const std::vector<Fall> faelle{
      {werkzeug::Frei, {{10, 10}, {18, 10}, {18, 18}}, {{10, 18}}},  // a polyline through the points
      {werkzeug::Linie, {{10, 10}, {14, 14}, {18, 18}}, {{18, 10}}},
      {werkzeug::Ellipse, {{14, 10}, {14, 18}, {10, 14}, {18, 14}}, {{10, 10}, {18, 18}, {14, 14}}},
      {werkzeug::RundRechteck, {{14, 10}, {10, 14}, {18, 14}, {14, 18}}, {{10, 10}, {18, 10}, {18, 18}, {14, 14}}},
  };
  // All shapes follow the same path by way of (18,10). Only the freehand tool keeps that stop as a
  // corner; the others are drawn afresh from (10,10) to (18,18), which is why (18,10) must be
  // white for the line.
  for (const Fall& f : faelle) {
    g_.WerkzeugWaehlen(f.werkzeug, true);
    g_.Start({10, 10});
    g_.Bewegen({18, 10});
    g_.Bewegen({18, 18});
    for (Pixel p : f.schwarz) EXPECT_EQ(g_.Zeichnung().Wert(p), GrafZeichnung::Schwarz) << f.werkzeug << ": " << p.x << "," << p.y;
    for (Pixel p : f.weiss) EXPECT_EQ(g_.Zeichnung().Wert(p), GrafZeichnung::Weiss) << f.werkzeug << ": " << p.x << "," << p.y;
    // Cancels the shape, so the next tool starts from an empty drawing and an unchanged page.
    g_.Start({0, 0}, true);
  }
}

TEST_F(GrafikBedienungTest, FillFillsTheInsideOfAShapeOnThePage) {
  // A closed 6 x 6 square of page pixels at (10,9)..(15,14).
  GrafZeichnung form;
  // The square covers whole cells, columns 5 to 7 in rows 3 and 4, so pixel (16,11) checked below
  // belongs to a neighbouring cell.
  form.Rechteck({10, 9}, {15, 14});
  ZeichnungAnwenden(editor_.Engine(), editor_.Anzeige().Zellen, form, false);
  g_.WerkzeugWaehlen(werkzeug::Fuellen, true);
  g_.Start({12, 11});
  EXPECT_EQ(Schwarz(), 16);  // the 4 x 4 inside
  EXPECT_EQ(g_.Zeichnung().Wert({10, 9}), GrafZeichnung::Rot);
  EXPECT_EQ(g_.Anwenden(), Ergebnis::Angewandt);
  // The full name is needed because the fixture's own SeitenPixel, which draws, hides the free
  // function that reads a pixel.
  for (int y = 9; y <= 14; ++y)
    for (int x = 10; x <= 15; ++x) EXPECT_TRUE(kavro::teletext::editor::SeitenPixel(editor_.Anzeige().Zellen, {x, y})) << x << "," << y;
  EXPECT_FALSE(kavro::teletext::editor::SeitenPixel(editor_.Anzeige().Zellen, {16, 11}));
  // Ready for the next fill: the page's pixels are loaded again.
  EXPECT_EQ(g_.Zeichnung().Wert({12, 11}), GrafZeichnung::Rot);
  EXPECT_EQ(Schwarz(), 0);
}

TEST_F(GrafikBedienungTest, TheEraserClearsMosaicPixelsInTeal) {
  // Cell (3,5) starts as 0x23 with both top pixels and cell (3,6) as 0x21. Erasing from (11,9) to
  // (12,9) takes 0x02 from the first and 0x01 from the second, leaving 0x21 and a mosaic blank,
  // 0x20.
  SeitenPixel({{10, 9}, {11, 9}, {12, 9}});
  g_.WerkzeugWaehlen(werkzeug::Radierer, true);
  g_.Start({11, 9});
  EXPECT_TRUE(g_.RadiererFarbe());
  g_.Bewegen({12, 9});
  EXPECT_EQ(g_.Anwenden(), Ergebnis::Angewandt);
  EXPECT_FALSE(g_.RadiererFarbe());
  EXPECT_EQ(Zelle(3, 5).Zeichen, 0x21);  // (10,9) stays
  EXPECT_EQ(Zelle(3, 6).Zeichen, 0x20);
}

TEST_F(GrafikBedienungTest, RegionCopyCutDeleteAndPaste) {
  SeitenPixel({{70, 30}, {79, 32}, {75, 31}});
  g_.WerkzeugWaehlen(werkzeug::Markieren, true);
  EXPECT_EQ(Ziehen({{79, 33}, {69, 29}}), Ergebnis::RegionMenu);  // dragged up-left
  // The count is already 1 here, before a region command has been given.
  EXPECT_EQ(editor_.Undo().Anzahl(), 1);
  EXPECT_FALSE(g_.KannEinfuegen());
  g_.Region(RegionBefehl::Kopieren);
  // The corners are put in order whatever the direction of the drag, so the start is the top left
  // one.
  EXPECT_EQ(g_.StartPixel(), (Pixel{69, 29}));
  // Pixels only in the rightmost eleven columns still count.
  EXPECT_TRUE(g_.KannEinfuegen());
  // Clip coordinates count from the region's top left corner (69,29): page pixel (70,30) becomes
  // (1,1) and (79,32) becomes (10,3).
  EXPECT_TRUE(g_.Clip().Wert({1, 1}));
  EXPECT_TRUE(g_.Clip().Wert({10, 3}));
  EXPECT_TRUE(kavro::teletext::editor::SeitenPixel(editor_.Anzeige().Zellen, {70, 30}));  // copy keeps the page

  g_.Region(RegionBefehl::Ausschneiden);
  for (Pixel p : {Pixel{70, 30}, Pixel{79, 32}, Pixel{75, 31}})
    EXPECT_FALSE(kavro::teletext::editor::SeitenPixel(editor_.Anzeige().Zellen, p));
  EXPECT_TRUE(g_.KannEinfuegen());

  // The paste tool puts the clip at the end pixel.
  g_.WerkzeugWaehlen(werkzeug::Einfuegen, true);
  g_.Start({0, 0});
  g_.Bewegen({20, 40});
  EXPECT_EQ(Schwarz(), 3);
  // The clip's origin lands on the end pixel (20,40), so its pixel (1,1) appears at (21,41) and
  // (10,3) at (30,43).
  EXPECT_EQ(g_.Zeichnung().Wert({21, 41}), GrafZeichnung::Schwarz);
  EXPECT_EQ(g_.Anwenden(), Ergebnis::Angewandt);
  EXPECT_TRUE(kavro::teletext::editor::SeitenPixel(editor_.Anzeige().Zellen, {30, 43}));

  // A region dragged out of the page box ends at the canvas' edge.
  g_.WerkzeugWaehlen(werkzeug::Markieren, true);
  EXPECT_EQ(Ziehen({{35, 38}, {-500, 900}}), Ergebnis::RegionMenu);
  g_.Region(RegionBefehl::Kopieren);
  // The end (-500,900) is limited to (0,68), and ordering the corners then gives (0,38) to
  // (35,68).
  EXPECT_EQ(g_.StartPixel(), (Pixel{0, 38}));
  EXPECT_EQ(g_.EndPixel(), (Pixel{35, 68}));
  EXPECT_TRUE(g_.Clip().Wert({21, 3}));  // (21,41)

  // One pixel is no region: the clip is emptied, nothing deleted.
  g_.WerkzeugWaehlen(werkzeug::Markieren, true);
  EXPECT_EQ(Ziehen({{21, 41}}), Ergebnis::RegionMenu);
  g_.Region(RegionBefehl::Ausschneiden);
  EXPECT_FALSE(g_.KannEinfuegen());
  EXPECT_TRUE(kavro::teletext::editor::SeitenPixel(editor_.Anzeige().Zellen, {21, 41}));
}

TEST_F(GrafikBedienungTest, TextToolPreviewsAtTheMouseAndPutsDownAtTheClick) {
  std::vector<Pixel> gezeichnet;
  g_.TextZeichnen = [&](GrafZeichnung& z, Pixel p) {
    gezeichnet.push_back(p);
    z.Setzen(p);
  };
  g_.WerkzeugWaehlen(werkzeug::Text, true);
  EXPECT_EQ(g_.Laufend(), werkzeug::Text);
  g_.Bewegen({30, 30});
  g_.Start({40, 33});
  // The callback runs once on choosing the tool, at (0,0), then for the move and for the click. A
  // single black pixel afterwards means each preview replaced the one before.
  EXPECT_EQ(gezeichnet, (std::vector<Pixel>{{0, 0}, {30, 30}, {40, 33}}));
  EXPECT_EQ(Schwarz(), 1);
  EXPECT_EQ(g_.Anwenden(), Ergebnis::Angewandt);
  EXPECT_EQ(Zelle(11, 20).Zeichen, 0x21);
}

TEST_F(GrafikBedienungTest, KeyboardCursorAndOperation) {
  TZtEditEngine& en = editor_.Engine();
  g_.WerkzeugWaehlen(werkzeug::Linie, true);
  // CursorZeile is the offset of the row's first cell, not a row number. Row 2, column 3 begins at
  // pixel (6,6), so one step up and left gives (5,5).
  en.CursorZeile = 2 * kSpalten;
  en.CursorSpalte = 3;
  EXPECT_FALSE(g_.KursorAktiv());
  ASSERT_TRUE(g_.CursorTaste(Richtung::HochLinks, false));  // starts at the text cursor's cell
  EXPECT_EQ(g_.Kursor(), (Pixel{5, 5}));
  for (int i = 0; i < 5; ++i) g_.CursorTaste(Richtung::HochLinks, false);
  EXPECT_EQ(g_.Kursor(), (Pixel{0, 0}));
  EXPECT_FALSE(g_.CursorTaste(Richtung::Hoch, false));
  // A diagonal step that would leave the canvas on one axis is refused as a whole: the cursor does
  // not slide down the left edge.
  EXPECT_FALSE(g_.CursorTaste(Richtung::RunterLinks, false));
  EXPECT_EQ(beeps_, 2);
  EXPECT_EQ(g_.Kursor(), (Pixel{0, 0}));

  // Shift: the first key starts a line at the cursor, the others move its end.
  g_.CursorTaste(Richtung::RunterRechts, false);
  g_.CursorTaste(Richtung::RunterRechts, false);  // (2,2)
  g_.CursorTaste(Richtung::Rechts, true);
  EXPECT_EQ(g_.Laufend(), werkzeug::Linie);
  for (int i = 0; i < 3; ++i) g_.CursorTaste(Richtung::Rechts, true);
  // Releasing Shift writes the line from (2,2) to (5,2). Its pixels are in the bottom row of cells
  // 1 and 2, hence the bits 0x10 and 0x40 in both.
  EXPECT_EQ(g_.ShiftLos(), Ergebnis::Angewandt);
  EXPECT_EQ(Zelle(0, 1).Zeichen, 0x20 | 0x10 | 0x40);  // (2,2) (3,2)
  EXPECT_EQ(Zelle(0, 2).Zeichen, 0x20 | 0x10 | 0x40);  // (4,2) (5,2)
  EXPECT_EQ(g_.ShiftLos(), Ergebnis::Nichts);

  // Typed letters go into the cell under the cursor, which moves on.
  EXPECT_FALSE(g_.Zeichen('a'));
  // In teletext the codes 0x40 to 0x5F stay letters among mosaics, while 'a' (0x61) stands for a
  // pattern. The refused 'a' does not move the cursor; 'H' moves it one cell, two pixels, from
  // (5,2) to (7,2).
  EXPECT_TRUE(g_.Zeichen('H'));
  EXPECT_EQ(Zelle(0, 2).Zeichen, 'H');
  EXPECT_EQ(g_.Kursor(), (Pixel{7, 2}));
}

}  // namespace
}  // namespace kavro::teletext::editor
