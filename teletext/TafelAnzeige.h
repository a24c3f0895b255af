#pragma once
// TTafelAnzeige: the page-file object with everything needed to show a page.
//
// It reads the teletext font file "ZT.FON" (eight faces at four cell sizes),
// renders the decoded cells of the current page into two images (steady and
// flash phase), draws the FLOF key row, the margin ruler and the movie-row
// column, and draws a page at zoom 1 into any painter (printing, overview,
// picture export). It knows no widget: the edit control shows its images
// and drives the flash phase with a timer that calls FlashTimer().
#include <QColor>
#include <QImage>
#include <QPainter>
#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "teletext/TafelDatei.h"
#include "teletext/ZtFon.h"

namespace kavro::teletext {

// The faces of "ZT.FON", looked up by face name and pixel height.
class ZtFontSatz {
 public:
  // Reads the font file; false (and nothing loaded) when it is missing or broken.
  bool Laden(const std::filesystem::path& datei);
  bool Geladen() const { return !fonts_.empty(); }
  const FntFont* Font(const std::string& face, int hoehe) const;

 private:
  std::map<std::pair<std::string, int>, FntFont> fonts_;
};

// The message shown once per run when the font file is missing.
inline constexpr const char* kKeineZtFonts = "Kavro: No ZtFonts found";

// RGB of a teletext colour 0..7.
QColor ZtFarbe(int farbe);

class TTafelAnzeige : public TTafelDatei {
 public:
  // Flash states.
  static constexpr int KeinBlinken = 0;
  static constexpr int BlinkenNeu = 1;
  static constexpr int PhaseRuhig = 2;
  static constexpr int PhaseBlink = 3;

  // Loads the font file; without it all text is drawn in Courier New at zoom
  // 2 or more, and `meldung` is told kKeineZtFonts once per run.
  explicit TTafelAnzeige(const std::filesystem::path& fontDatei, Callback geaendert = {},
                         const std::function<void(const std::string&)>& meldung = {});

  bool FontFehlt() const { return fontFehlt_; }
  int Zoom() const { return zoom_; }
  int CharW() const { return charW_; }
  int CharH() const { return charH_; }

  // Zoom 1..4 (2..4 without the font file); with `groesse` the two images
  // take the size of 40 x 23 cells.
  void SetZoom(int zoom, bool groesse = true);
  // The cell height for a font height, when a program lays cells out in
  // other heights than its fonts have (unset: the font height). Takes effect
  // with the next SetZoom.
  std::function<int(int fontHoehe)> ZellHoehe;

  // Empties the page record and sets every cell to the default cell.
  void ClearPage();

  // Renders the steady phase into the steady image and resets the flash
  // state (BlinkenNeu when the page flashes).
  void Redraw(bool zeigeBlock = false);
  // One tick of the 800 ms flash timer: renders the flash phase once, then
  // alternates the phases. Returns true when the shown image changed.
  bool FlashTimer();
  // The image the page control shows now.
  const QImage& AktuellesBild() const { return flashState_ == PhaseBlink ? flashBild_ : ruhigBild_; }
  const QImage& GetBitmap() const { return ruhigBild_; }
  const QImage& FlashBitmap() const { return flashBild_; }
  int FlashState() const { return flashState_; }
  // While mosaic entry is on the page stays in the steady phase.
  bool MosaikEingabe = false;

  // Renders the page (rows 0..22) at x, y into `ziel`; with `druckFarben`
  // black text on white. Into another painter (eigenesBild false) conceal is
  // not shown and Tab fillers are blanks.
  void RenderPage(int x, int y, bool druckFarben, bool zeigeBlock, bool ruhigePhase, QPainter& ziel,
                  bool eigenesBild);
  // The page at zoom 1 into another painter, with the FLOF row below it when
  // FLOF rows are on.
  void DrawPageAt(int x, int y, bool druckFarben, QPainter& ziel);
  // The planning program's form: the zoom is set (images sized) and kept,
  // the page drawn in screen colours, then the FLOF row when FLOF rows are on.
  void DrawPageAtZoom(int x, int y, int zoom, QPainter& ziel);
  // Row 24: the FLOF key row, its field brackets and the link numbers.
  void DrawFlofRow(int x, int y, bool druckFarben, QPainter& ziel);
  // Where the link edit box goes: over link slot 1..4 (`slot`), or, with a
  // negative value -x, over the slot whose FLOF field holds pixel column x;
  // 4 characters wide, one row high; its text is the slot's page number
  // (empty when 99 or less). Slot 0 when no layout or no field is there.
  struct LinkEditPlatz {
    int slot = 0;
    QRect rect;
    std::string text;
  };
  LinkEditPlatz PlaceFlofLinkEdit(int slotOderMinusX, int linksVersatz) const;
  // The margin ruler: 17 "-", "<" at column 17, mark 28 at the margin column,
  // the margin number behind it.
  void DrawMarginRuler(QPainter& ziel);
  // "M " at the top, then per row 1..24 a blank or mark 30 from MovieZeilen.
  void DrawMovieRows(QPainter& ziel);
  void ToggleMovieRow(int zeile);
  void SetLeftMargin(int rand);
  void SetPageLanguage(int sprache) { Tafel.Sprache = static_cast<std::uint8_t>(sprache); }

  // Called with the painter after every render.
  std::function<void(QPainter&)> PostPaint;
  // Re-wraps the page after a margin change (the editing engine sets it).
  std::function<void()> ReflowPage;

  // Draws one run of cells with the face of (double height, mosaic) in a
  // colour over a background.
  void DrawTextRun(QImage& bild, int x, int y, QColor vorder, QColor hinter, bool mosaik, bool doppelt,
                   const std::string& text, int zoom);

 private:
  const FntFont* FontFuer(bool mosaik, bool doppelt, int zoom) const;
  std::uint8_t National(std::uint8_t c, bool mosaik) const;

  ZtFontSatz fonts_;
  bool fontFehlt_ = false;
  int zoom_ = 1;
  int charW_ = 10;
  int charH_ = 12;
  std::array<int, 4> breiten_{};
  QImage ruhigBild_;
  QImage flashBild_;
  int flashState_ = KeinBlinken;
  bool zeigeBlock_ = false;
};

}  // namespace kavro::teletext
