#pragma once
// GrafikBedienung: what the operator does in graphics mode, free of windows.
// It holds the chosen tool, the running operation with its start, end and
// current pixel, the drawing shown over the page, the clip bitmap and the
// keyboard's pixel cursor. Button down (or Shift with a cursor key) starts an
// operation, moves draw the shape again, button up (or releasing Shift)
// pushes an undo snapshot and writes the drawing into the page.
#include <cstdint>
#include <functional>

#include "teletext/editor/GrafikModus.h"

namespace kavro::teletext::editor {

class TEditor;

// Tool codes; 0 is the text-mode button (no drawing tool).
namespace werkzeug {
inline constexpr int Keins = 0;
inline constexpr int Frei = 1;
inline constexpr int Linie = 2;
inline constexpr int Rechteck = 3;
inline constexpr int RundRechteck = 4;
inline constexpr int Ellipse = 5;
inline constexpr int Text = 6;
inline constexpr int Fuellen = 7;
inline constexpr int Radierer = 8;
inline constexpr int Markieren = 9;
inline constexpr int Einfuegen = 10;
}  // namespace werkzeug

// The commands of the region menu.
enum class RegionBefehl { Keiner, Kopieren, Ausschneiden, Loeschen };

class GrafikBedienung {
 public:
  explicit GrafikBedienung(TEditor& editor);

  // Draws the text tool's text with its top-left corner at a pixel (the
  // window renders it in the chosen font).
  std::function<void(GrafZeichnung&, Pixel)> TextZeichnen;

  // --- Modes ---
  bool Aktiv() const { return aktiv_; }
  // A tool button: 0 goes to text mode, 1..10 to graphics mode with that
  // tool. False when a generated movie page refuses graphics mode (the
  // locked-page message was shown; the mode stays text).
  bool WerkzeugWaehlen(int werkzeug, bool owrAfterGraf);
  int Werkzeug() const { return werkzeug_; }

  // --- Operations (pixels of the 80 x 69 canvas) ---
  // Button down; with the right button a running operation is cancelled.
  void Start(Pixel p, bool rechts = false);
  // The current pixel; true when it differs from the end pixel (the cursor
  // panel then shows it).
  bool Bewegen(Pixel p);
  enum class Ergebnis { Nichts, Angewandt, RegionMenu };
  // Button up: nothing when no operation runs; for the mark tool the region
  // menu is due; otherwise the drawing was written into the page.
  Ergebnis Anwenden();
  void Region(RegionBefehl befehl);
  // The paste tool may be used.
  bool KannEinfuegen() const { return clip_.HatPixel(); }

  int Laufend() const { return laufend_; }
  Pixel StartPixel() const { return start_; }
  Pixel EndPixel() const { return ende_; }
  Pixel AktPixel() const { return akt_; }
  const GrafZeichnung& Zeichnung() const { return zeichnung_; }
  const GrafClip& Clip() const { return clip_; }
  // The overlay shows the eraser's pixels in teal instead of silver.
  bool RadiererFarbe() const { return radiererFarbe_; }
  // Redraws the text tool's preview (text or font changed).
  void TextVorschau();

  // --- Keyboard mode ---
  // A cursor key (Qt-independent: see Richtung) moves the pixel cursor, with
  // Shift it runs an operation. False after a beep at an edge.
  enum class Richtung { Links, Rechts, Hoch, Runter, HochRechts, RunterRechts, RunterLinks, HochLinks };
  bool CursorTaste(Richtung r, bool shift);
  // Shift released: applies a running keyboard operation.
  Ergebnis ShiftLos();
  // A typed Windows character: a blank or a character that maps to 64..95
  // goes into the cell under the pixel cursor, which moves two pixels right.
  // False when the character is not taken.
  bool Zeichen(std::uint8_t windowsZeichen);
  bool KursorAktiv() const { return kursorAktiv_; }
  Pixel Kursor() const { return kursor_; }

 private:
  void Zeichnen();
  void SeiteNeuLaden();

  TEditor& editor_;
  bool aktiv_ = false;
  bool einfuegenVorher_ = true;
  int werkzeug_ = werkzeug::Keins;
  int laufend_ = 0;
  Pixel start_, ende_, akt_;
  GrafZeichnung zeichnung_;
  GrafClip clip_;
  bool radiererFarbe_ = false;
  bool kursorAktiv_ = false;
  bool tastenOperation_ = false;
  Pixel kursor_;
};

}  // namespace kavro::teletext::editor
