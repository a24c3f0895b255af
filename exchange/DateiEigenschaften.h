#pragma once
// The decisions of the file properties dialog (TDatei) without a window:
// what it shows for one catalogue item (name, display time, format, frame
// rate, logo, preview picture, conversion log, which fields are read-only),
// how it stores name and display time, and how it steps through the rows of
// the catalogue grid it was opened from. The catalogue is reached through
// the hooks of PlanDienste; the item, its block row and its thumbnails
// through the table classes of the open plan. Missing previews are made
// from the archive clip with the real converter (SnapshotErstellen).
#include <cstdint>
#include <optional>
#include <string>

namespace kavro::exchange {

// The display time is limited to this many times the item's own frame
// count; beyond it the time becomes kStandzeitGrenzwert.
inline constexpr std::int32_t kStandzeitFaktor = 65000;
inline constexpr std::int32_t kStandzeitGrenzwert = 1625000;
// Height of the large preview made from the archive clip.
inline constexpr std::int32_t kThumbnailHoeheGross = 350;
// Content numbers from here on (special items) keep their names.
inline constexpr std::int32_t kErsteFesteNameNr = 0xFE00;

// What the dialog shows for the current item.
struct DateiAnzeige {
  bool Schliessen = false;  // no item (DatenID 0): the dialog closes
  std::string Name;
  std::string FormatText;
  std::string FramerateText;  // empty for audio items
  double Framerate = 25.0;    // of the device memory entry (25 without one)
  bool NameNurLesen = false;
  bool ZeitNurLesen = false;  // the time entry and its buttons
  bool LogoSichtbar = false;  // opened from the block grid
  std::string LogoText;
  std::int32_t Frames = 0;  // display time in frames at 25 per second
  std::string Art;          // the archive clip's kind: "ts" or "mpg"
  std::optional<std::string> Bild;  // JPEG bytes of the preview shown
  bool BildGross = false;           // the large preview is shown
  bool DatenGeaendert = false;      // a preview was made and stored
  std::string Log;                  // the item's conversion log
  bool ZurueckMoeglich = false;     // "<<"
  bool VorMoeglich = false;         // ">>"
};

// Where the preview sits and how large the dialog becomes for a picture.
struct VorschauLayout {
  int DialogBreite = 0;
  int ClientHoehe = 0;
  int BildLinks = 0;  // picture's left edge inside the preview tab
  int BildOben = 0;
};
// A picture wider than 344 pixels widens the dialog to its width + 10; one
// higher than 240 pixels sets the client height to its height + both panels
// + the tab's top; a picture within both limits is centred in the tab of
// tabBreite x tabHoehe.
VorschauLayout VorschauAnordnen(int bildBreite, int bildHoehe, int dialogBreite, int clientHoehe, int panelHoehen,
                                int tabOben, int tabBreite, int tabHoehe);

// The logo of a block row as the dialog writes it: -1 the player's standard
// logo, 0 none, n the logo item n as "\"name\" (n)".
std::string LogoText(std::int32_t logoNr);

class DateiEigenschaften {
 public:
  // Set by the opener.
  std::int32_t DatenID = 0;
  bool AusBlockGrid = false;
  std::int32_t DatenBlockID = 0;

  // Reads the item and everything the dialog shows; makes missing previews.
  DateiAnzeige EigenschaftenAnzeigen();

  // Stores the name and the display time typed (frames at 25 per second).
  // Asks through a box when the time is beyond the limit. True when data
  // changed.
  bool DateiSpeichern(const std::string& name, std::int32_t frames);

  // The row richtung (+1, -1) away from the grid's current row holds an
  // item the dialog may step to: inside the grid, after row 1, no heading.
  bool SchrittMoeglich(int richtung) const;
  // Moves the catalogue's selection there and takes that row's item; false
  // (and nothing changes) when the step is not possible. The caller saves
  // first and shows the new item afterwards.
  bool Schritt(int richtung);

 private:
  std::string geladenerName_;
  std::int32_t geladeneZeit_ = 0;  // frames of the item's rate, as loaded
  std::int32_t angezeigteFrames_ = 0;  // the display time as shown
  double framerate_ = 25.0;
  bool nameNurLesen_ = false;
  bool geladen_ = false;
};

}  // namespace kavro::exchange
