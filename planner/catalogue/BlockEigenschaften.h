#pragma once
// The block dialog's work without a window: what it shows of a block (and
// of a placement of the week plan), storing only what changed, and stepping
// through the catalogue's blocks.
#include <cstdint>
#include <string>

#include "planner/TagesRaster.h"

namespace kavro::planner::catalogue {

class Katalog;

// What the dialog shows and what the operator left in it.
struct BlockAngaben {
  std::string Name;
  std::string Titel;         // EPG title, at most 40 characters
  std::string Untertitel;    // at most 160
  std::string Beschreibung;  // at most 3,500
  std::int32_t Farbe = -1;   // 0x00BBGGRR; -1: none
  std::int32_t Audiokanal = 0;  // the audio choice's code; 0: its first item
  bool NameGesperrt = false;    // a player's autostart block keeps its name
  // A placement (only while the dialog is opened on one).
  bool MitPlatzierung = false;
  std::int32_t Tag = 0;
  std::int32_t Zeit = 0;
  bool Wiederholen = false;
  std::int32_t StartTyp = 0;  // 0 at once, 1 after clip end, 2 after block end
};

inline constexpr int EPGTitelLaenge = 40;
inline constexpr int EPGUntertitelLaenge = 160;
inline constexpr int EPGBeschreibungLaenge = 3500;

class BlockEigenschaften {
 public:
  // Set by the caller before the dialog shows; they stay while it browses.
  std::int32_t iBlockID = 0;      // 0 or below: the autostart block of player -iBlockID
  std::int32_t iBlockZeitID = 0;  // the placement; 0 edits the block only
  std::int32_t iTag = 0;
  std::int32_t iZeit = 0;
  std::int32_t iGrid = 0;
  std::int32_t iZeile = 0;
  bool bWiederholenGesperrt = false;  // a placement of the helper line
  bool bAusEinstellungen = false;     // from the settings dialog's EPG list
  bool bNurName = false;
  bool PanelSichtbar = false;         // panelAusSendeplan: opened on a placement

  // The block (and placement) as the dialog shows it.
  BlockAngaben Anzeigen();
  // Stores what differs from the tables; false when nothing did (no write,
  // no snapshot). katalog: its block heading is recounted (may be null).
  bool Uebernehmen(const BlockAngaben& eingabe, Katalog* katalog);

  // Which browse buttons are enabled: on a placement or without a week
  // plan both; for a block of the catalogue only towards a neighbour.
  struct Freigabe {
    bool Zurueck = false;
    bool Vor = false;
  };
  Freigabe BlaetternFreigeben(const Katalog* katalog) const;
  // "<<" (vor false) or ">>" from the catalogue: the neighbouring heading
  // becomes the block shown and the only marked row of the block grid.
  // False at the first or last block (nothing changes).
  bool KatalogBlaettern(Katalog& katalog, bool vor);
  // "<<" or ">>" on a placement (the dialog opened from the plan): the next
  // stop of the day grids' ring becomes the block and placement shown and
  // the only marked cell of the plan; an empty plan cell shows its player's
  // autostart block at the time it begins. heute: today's weekday. False
  // when the grids hold no stop (nothing changes).
  bool PlanBlaettern(TagesRaster& raster, std::int32_t heute, bool vor);

 private:
  bool mitPlatzierung() const { return PanelSichtbar && iBlockZeitID != 0; }
};

}  // namespace kavro::planner::catalogue
