#pragma once
// What a cell of a catalogue grid shows, apart from any widget: background,
// text, colours, pictures and their places, the sort mark of the title row,
// the mark frame, and the hint an item row gets while it is drawn. The
// window's delegate paints what this says; tests read it directly.
//
// Colours are Windows colour values (0x00BBGGRR), as the plan tables and
// the colour settings store them.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/Records.h"
#include "planner/HauptfensterDienste.h"
#include "planner/catalogue/KatalogGrid.h"

namespace kavro::planner::catalogue {

enum class GridArt { Block, Datei };

inline constexpr std::int32_t kWeiss = 0xFFFFFF;
inline constexpr std::int32_t kSchwarz = 0x000000;
inline constexpr std::int32_t kGrau = 0x808080;
inline constexpr std::int32_t kRot = 0x0000FF;
inline constexpr std::int32_t kBlau = 0xFF0000;
inline constexpr std::int32_t kGruen = 0x008000;

// Item numbers at and above this are special items without a thumbnail, and
// the hints are rebuilt only below the first temporary file number.
inline constexpr std::int32_t kErsteTemporaereNr = 8000;

// What the cells depend on besides their row: the chosen device and player,
// the colour settings and the thumbnail switch of the grid.
struct ZellKontext {
  KatalogFarben Farben;
  bool Thumbs = false;                 // thumbnails shown in this grid
  std::uint8_t PlayerTyp = 0;          // the chosen player's type
  std::int32_t GeraeteFormat = 768;    // the device's picture format word
  bool FormatPruefen = true;           // false: no valid week plan chosen, or banner mode
  std::int32_t StandardBildNr = 0;     // the device's standard picture
  bool PlayerLogoAktiv = false;        // the chosen player has a logo and the firmware shows logos
  std::int32_t PlayerLogo = 0;         // that logo's file number
  // Archive comparison of the file grid: 0 equal, 1 in the archive only,
  // 2 different. Folder 0 asks by file number, folders -2 and -3 by DatenID.
  std::function<std::int32_t(std::int32_t)> ArchivVergleichBildNr;
  std::function<std::int32_t(std::int32_t)> ArchivVergleichDatei;
  // The item is left out of the device memory reconciliation.
  std::function<bool(std::int32_t datenID)> NichtAbgleichen;
};

enum class Bildart {
  Plus,
  Minus,
  Achtung,       // the player cannot play the format
  BlockBild,     // heading of a block
  AudioBild,     // heading of a block with an audio track
  OrdnerGeraet,  // heading of the device memory folder
  OrdnerModule,  // heading of the provided modules
  Ordner,        // heading of any other folder
  Logo,          // logo picture of LogoNr (placed by LogoBildY)
};

struct BildPlatz {
  Bildart Art = Bildart::Plus;
  int X = 0;
  int Y = 0;
  std::int32_t LogoNr = 0;  // Logo: the logo number (file number + 1)
};

enum class SortMarke { Keine, Aufsteigend, Absteigend };

struct Zellbild {
  std::int32_t Hintergrund = kWeiss;
  std::int32_t TextFarbe = kSchwarz;
  bool Fett = false;
  std::string Text;
  bool Zentriert = false;  // text centred horizontally
  int TextX = 0;           // offsets from the cell's top-left corner
  int TextY = 0;
  std::vector<BildPlatz> Bilder;  // drawn in order, under the text
  SortMarke Marke = SortMarke::Keine;
  std::int32_t MarkeFarbe = 0;
  bool Miniatur = false;  // the row's thumbnail at (5, 5), text after it
  bool Rahmen = false;    // the mark frame
  bool Eigen = false;     // no row object: the grid's own drawing
  // Item rows: the hint rebuilt by this draw (written back into the row).
  bool HintNeu = false;
  std::string Hint;
};

// A title cell: colour 2 with its text colour, bold; an active sort object
// adds its mark in colour 1 and moves the text past it. No sort object (or
// none given): the text at the left.
Zellbild TitelZellbild(const std::string& text, const TSortieren* sortierung, const KatalogFarben& farben);

// The look of cell (spalte, zeile) of a catalogue grid.
Zellbild CellLook(const KatalogGrid& grid, GridArt art, int zeile, int spalte, const ZellKontext& k);

// The format label of a format word (code x 256): "UHD" and "HD" in blue,
// "16:9" and "4:3" in green; empty for any other word.
struct FormatLabel {
  std::string Text;
  std::int32_t Farbe = kSchwarz;
};
FormatLabel FormatLabelText(std::int32_t formatWort);

// The player cannot play an item's format: only checked when k.FormatPruefen.
bool FormatNichtSpielbar(const common::TTabObjekt& o, const ZellKontext& k);

// The row gets the warning picture and the hint: its player cannot play it
// (real file numbers of the block grid, of real folders and the device
// memory folder in the file grid).
bool NichtSpielbarMitWarnung(const common::TTabObjekt& o, GridArt art, const ZellKontext& k);

// The rebuilt hint of an item row and its text colour (grey, red or black).
struct ZeilenHint {
  std::string Hint;
  std::int32_t TextFarbe = kSchwarz;
};
ZeilenHint HintErmitteln(const common::TTabObjekt& o, GridArt art, const ZellKontext& k);

// Width of a logo picture scaled into a row: picture width / height x (row
// height - 20 with thumbnails, - 10 without), at most the column width.
int LogoBreite(int bildBreite, int bildHoehe, int zeilenHoehe, bool thumbs, int spaltenBreite);
// Its top within the cell: row height - picture height - 5 with thumbnails, else 1.
int LogoBildY(int zeilenHoehe, int bildHoehe, bool thumbs);

// An item row without thumbnail is a picture when it lasts 25 frames or
// less, else a clip (when it is neither yet).
void ArtOhneMiniatur(common::TTabObjekt& o);

}  // namespace kavro::planner::catalogue
