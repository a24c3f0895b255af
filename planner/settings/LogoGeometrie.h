#pragma once
// Where a logo or EPG banner sits on the television picture, in the device
// pixels of a frame format and on the 655 x 369 preview of the logo dialog
// (TLogo). Everything the dialog decides about position and size lives here:
// the frame formats, device <-> screen conversion, typed values with the
// pixel budget, the refit after a format change, the drag handles, resizing,
// moving and the keyboard. The dialog only shows what this holds.
//
// Screen coordinates are preview pixels with 0, 0 at the picture's top left
// corner. For the SD 4:3 format two black bars of 82 pixels cover the
// picture's edges; device x 0 then lies at the inner edge of the left bar.
// Results round to the nearest integer.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace kavro::planner::settings {

inline constexpr int kVorschauBreite = 655;
inline constexpr int kVorschauHoehe = 369;
inline constexpr int kBalkenBreite = 82;
inline constexpr int kGriffRand = 5;     // hover zone of the handles, screen pixels
inline constexpr int kMindestGroesse = 20;  // device pixels
inline constexpr int kSchutzOben = 46;   // top of the safe-area frame, screen pixels

// One entry of the format combo box.
struct LogoFormat {
  int Code = 0;          // stored frame format code
  int TextNr = 0;        // the combo text
  int Breite = 0;        // frame width and height in device pixels
  int Hoehe = 0;
  int Budget = 0;        // largest logo area (width x height); doubled with zoom
  bool Balken = false;   // pillarbox bars on the preview
  int Schutzrand = 0;    // inset of the safe-area frame; 0: none shown
};

// The combo's items in their fixed order.
inline constexpr std::array<LogoFormat, 4> kLogoFormate = {{
    {0, 1340, 1280, 720, 32768, false, 0},
    {3, 2458, 1920, 1080, 32768, false, 0},
    {1, 1341, 1024, 576, 46602, false, 30},
    {2, 1342, 768, 576, 34952, true, 112},
}};

// The combo item of a format code; none for an unknown code.
std::optional<int> FormatIndex(int code);
// The format of a combo item; -1 and anything out of range give item 0.
const LogoFormat& FormatAusIndex(int index);

struct Rechteck {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rechteck&) const = default;
};

// The drag handles; the order is the order of precedence (later ones win).
enum class Griff { Keiner, ObenLinks, ObenRechts, UntenLinks, UntenRechts, Unten, Rechts };

// The handle under point x, y inside a box of width w and height h. The
// bottom and right edges are handles only for a banner.
Griff GriffAn(int x, int y, int w, int h, bool banner);

// The edit fields of the dialog as texts: what the operator typed, and what
// the model shows back.
struct LogoFelder {
  std::string Links, Oben, Hoehe, Breite;
  bool operator==(const LogoFelder&) const = default;
};

class LogoGeometrie {
 public:
  // --- Settings the dialog hands in.
  bool Banner = false;
  // Width / height of the picture (banner: of the box in device pixels).
  float Aspekt = 1.0f;

  LogoFelder Felder;
  // The logo image (banner: the box) on the preview.
  Rechteck Bild;

  // The frame format: combo item, zoom, and what follows from them.
  int Index() const { return index_; }
  const LogoFormat& Format() const { return FormatAusIndex(index_); }
  int Budget() const { return Format().Budget * (zoom_ ? 2 : 1); }
  bool Zoom() const { return zoom_; }
  bool BalkenSichtbar() const { return balken_; }
  // The safe-area frame on the preview; none for the HD formats.
  std::optional<Rechteck> Schutzrahmen() const;

  // --- Conversion (KoordinatenUmrechnen).
  int XZuGeraet(int xScr) const;
  int YZuGeraet(int yScr) const;
  int BreiteZuGeraet(int wScr) const;
  int HoeheZuGeraet(int hScr) const { return YZuGeraet(hScr); }
  int XZuBildschirm(int xDev) const;
  int YZuBildschirm(int yDev) const;
  int BreiteZuBildschirm(int wDev) const;
  int HoeheZuBildschirm(int hDev) const { return YZuBildschirm(hDev); }

  // Places the image at device values: position, height, width from the
  // aspect ratio (banner: the device width given).
  void Platzieren(int links, int oben, int hoehe, std::optional<int> breite = std::nullopt);

  // The format combo changed (cmbLogoFormatChange): frame and budget; with
  // mitSender also the bars and, when the code differs from the last one
  // fitted, the refit of the image into the new format.
  void FormatWaehlen(int index, bool mitSender);
  // "digitaler Zoom": the budget doubles or not; ticked by the operator
  // (mitSender) the image is fitted again.
  void ZoomSetzen(bool zoom, bool mitSender = true);
  // Forgets the last fitted format (a refit follows the next change); a
  // code to mark as fitted without a refit.
  void ZuletztAngepasstSetzen(int code) { zuletzt_ = code; }
  int ZuletztAngepasst() const { return zuletzt_; }

  // Applies the edit fields (EingabenUebernehmen): integers only, negatives
  // to 0, the height cut down to the budget, the position kept inside the
  // frame. The fields show what was changed.
  void EingabenUebernehmen();

  // --- Mouse and keyboard.
  // Mouse down on the image at preview point x, y: the handle (from the
  // frame's hover zones) decides resizing or moving.
  void Ziehen(Griff griff, int x, int y);
  Griff Zug() const { return zug_; }
  bool ZiehtGerade() const { return ziehen_; }
  // Mouse moved to preview point x, y while dragging. False when a resize
  // step was refused (nothing changed).
  bool ZiehenBewegen(int x, int y);
  void ZiehenBeenden() { ziehen_ = false; zug_ = Griff::Keiner; }

  // Resizes with a handle; mx, my relative to the image's top left corner.
  // False when refused: below 20 device pixels or over the budget.
  bool GroesseAendern(Griff griff, int mx, int my);
  // Moves the image to the preview point, clamped to the frame.
  void Bewegen(int x, int y);
  // Arrow keys: one screen pixel.
  void Verschieben(int dx, int dy) { Bewegen(Bild.x + dx, Bild.y + dy); }
  // "+" and "-": the height by one screen pixel, the top left corner fixed.
  bool HoeheSchritt(int delta) { return GroesseAendern(Griff::UntenRechts, Bild.w, Bild.h + delta); }

  // The device values that closing stores: the fields' integers; a field
  // that is not one falls back to the image's position (height 0).
  int LinksFuerVorgabe() const;
  int ObenFuerVorgabe() const;
  int HoeheFuerVorgabe() const;

 private:
  // Left edge and width of the 4:3 area or the whole picture: the format
  // decides, also while its bars are not shown yet.
  int flaecheLinks() const { return Format().Balken ? kBalkenBreite : 0; }
  int flaecheBreite() const { return kVorschauBreite - 2 * flaecheLinks(); }
  void felderZeigen(int links, int oben, int hoehe);

  int index_ = 0;
  bool zoom_ = false;
  bool balken_ = false;
  int zuletzt_ = 0;
  // Device values as last applied.
  int links_ = 0, oben_ = 0, hoehe_ = 0;
  // Drag state: handle, point and image at mouse down.
  bool ziehen_ = false;
  Griff zug_ = Griff::Keiner;
  int startX_ = 0, startY_ = 0;
  Rechteck startBild_;
};

// An integer field (blanks around it allowed); none for anything else.
std::optional<int> FeldZahl(const std::string& text);
// Round to nearest, halves away from zero.
int Runden(double wert);

}  // namespace kavro::planner::settings
