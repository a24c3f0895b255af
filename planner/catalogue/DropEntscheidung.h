#pragma once
// What a drag inside the catalogue may do over a target: one decision used
// by the drag-move handlers (accept and the status text) and by the drop
// handlers (which action, into what). It reads the target grid and the
// situation only and changes nothing.
#include <cstdint>
#include <string>

#include "planner/catalogue/FtpZiehen.h"
#include "planner/catalogue/KatalogGrid.h"

namespace kavro::planner::catalogue {

// Where the drag comes from. FtpDatei is a file of the FTP panel's list:
// its drop (the transfer job with the FTP mark) belongs to the FTP panel.
enum class ZiehQuellArt { BlockGrid, DateiGrid, FtpDatei };
enum class ZielGridArt { BlockGrid, DateiGrid };

// The dragged rows: the row where the drag started and what it holds.
struct ZiehQuelle {
  ZiehQuellArt Art = ZiehQuellArt::BlockGrid;
  int StartZeile = 0;              // the grid row where the drag started
  bool Kopf = false;               // it started on a heading
  bool RechteTaste = false;        // the right mouse button was held
  std::int32_t QuellID = 0;        // the start row's block or folder (-2: a logo is dragged)
  std::int32_t DatenBlockID = 0;   // block grid item: the start row's DatenBlockID
  std::int32_t BildNr = 0;         // the start row's file number (a logo's)
  std::string Name;                // the start row's name
  FtpZiehDaten Ftp;                // FtpDatei: the connection, folder and file
};

// What the drop depends on besides the rows.
struct DropLage {
  bool SendeplanBearbeiten = false;  // the device may edit its send plan
  bool SendeplanVerfuegbar = false;  // and its send plan is available
  bool HatWochenplan = false;        // the device has a player week plan
  bool PlayerLogo = false;           // the chosen player's [Encoder] PlayerLogo is set
  bool PlayerBanner = false;         // the chosen player's [Encoder] PlayerBanner is set
  bool LogoFirmware = false;         // the firmware reaches the logo threshold
  // The marking record of the source grid: a title click, or the button
  // no longer held, ends the drag.
  bool TitelKlick = false;
  bool MausGedrueckt = true;
};

enum class DropAktion {
  Keine,
  BlockAlsVerzeichnis,    // block grid heading -> file grid, no row: the block becomes a folder
  BlockInVerzeichnis,     // block grid -> folder: copied through the clipboard
  NeuesVerzeichnis,       // file grid -> file grid, no row: a folder named like the start row
  InVerzeichnis,          // file grid -> a folder
  NeuerBlockAusDateien,   // file grid -> block grid, no row
  InBlock,                // file or block grid -> a block (at the top or after a row)
  LogoSetzen,             // a logo onto a block heading or item
  NeuerBlockKopie,        // block heading -> block grid, no cell: a copy of the block
  KopierenVerschiebenMenue,  // right-button drag inside the block grid
  FtpDatei,               // an FTP file: queued in the transfer window (the FTP panel's drop)
};

struct DropErgebnis {
  bool Akzeptiert = false;
  std::string Status;        // panel 0 of the status bar
  DropAktion Aktion = DropAktion::Keine;
  std::int32_t Ziel = 0;     // the target block or folder (0: none; FTP file on no row: -1 folder)
  std::int32_t Nach = 0;     // InBlock: the DatenBlockID after which the rows go, 0 at the top
  bool Verschieben = false;  // InBlock: move instead of copy
  bool ZielKopf = false;     // the drop is on a heading
  bool ZielMarkiert = false; // LogoSetzen: the item row dropped on is marked
  std::int32_t ZielBildNr = 0;  // FTP file on the file grid: the row's file number
  bool ZielBlockGrid = false;   // FTP file: dropped on the block grid
  bool DragBeenden = false;  // the drag is over (dropped nowhere)
  bool BlockMoveVerbergen = false;  // the week plan's move box is hidden meanwhile
};

// zeile: the target grid's row under the pointer; 0 or less, or past the
// last row, is "over no row" (the title row, below the rows, column 0 of
// the block grid).
DropErgebnis dropDecision(const ZiehQuelle& quelle, ZielGridArt ziel, const KatalogGrid& grid, int zeile,
                          const DropLage& lage);

}  // namespace kavro::planner::catalogue
