#pragma once
// What the main window and the settings dialog need of the catalogue (Katalog): its panels, refreshes and dialogs.
// Members are std::function hooks wired at start-up by apps/KavroPlan; a
// member nobody wired logs "not wired: <name>" once and answers neutrally
// (exchange/NichtVerdrahtet.h). Each part adds a member when it calls across
// rooms, never before.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace kavro::planner {

struct KatalogDienste {
  // --- Start-up and shutdown of the main window, called in this order.
  // Shows the workstation folder, the folder tree's width and visibility of
  // [BlockForm] (the catalogue reads them through BenutzerEinstellungen).
  std::function<void()> ArbeitsplatzEinstellen;
  // The end of the main window's first show: the shortcut timer starts and
  // the FTP connection list is read.
  std::function<void()> StartAbschliessen;
  // Closes the catalogue window when it is shown.
  std::function<void()> FensterSchliessen;
  // Writes [BlockForm] at close.
  std::function<void()> EinstellungenSichern;
  // Writes [Abspielliste] (today's play-list window's place) at close.
  std::function<void()> AbspiellisteSichern;
  // Switches the workstation controls and drop targets off, so that nothing
  // uses them while the windows are destroyed.
  std::function<void()> ShellAbschalten;

  // --- The plan-session reset (the plan was closed or another opens): the
  // open/closed lists of headings forgotten, the block and file grids
  // emptied, the catalogue window hidden.
  std::function<void()> PlanZuruecksetzen;
  // --- Rebuilding the catalogue grids (after a plan was opened, the week
  // plan changed or the language changed).
  std::function<void()> BlockKatalogAktualisieren;
  std::function<void()> DateiKatalogAktualisieren;
  std::function<void()> KatalogeAktualisieren;
  // After undo or redo: every block's in-plan mark and its items' usage.
  std::function<void()> KatalogNachUndo;

  // --- The catalogue window's panels ("PanelKatalogBlock", "PanelKatalogDatei",
  // "PanelKatalogArbeitsplatz") for the main window's view area.
  // Docks the panel into host, filling it; nullptr puts it back into the
  // catalogue window.
  std::function<void(const std::string& panel, QWidget* host)> PanelAndocken;
  // Shows or hides one panel (in its host or in the catalogue window).
  std::function<void(const std::string& panel, bool sichtbar)> PanelZeigen;
  // A catalogue grid's panel is shown while a plan is open: its grid is
  // filled when nothing has filled it since the plan session began.
  std::function<void(const std::string& panel)> LeeresGridFuellen;
  // Shows the catalogue window on its own.
  std::function<void()> FensterZeigen;
  // The colour settings were read again.
  std::function<void()> FarbenAktualisieren;
  // A grid's panel ("PanelKatalogBlock", "PanelKatalogDatei") is shown in
  // view ansicht: the column widths stored for it are applied.
  std::function<void(const std::string& panel, char ansicht)> SpaltenBreitenLaden;

  // --- The settings dialog's send-plan page.
  // Shows the folder of external channels in the file catalogue when it is
  // missing.
  std::function<void()> SonderVerzeichnisLaden;
  // A renamed item's new name in the catalogue rows.
  std::function<void(std::int32_t datenID, const std::string& name)> DateiNameAnzeigen;
  // Clears the audio-channel marks of these blocks' rows in the block grid.
  std::function<void(const std::vector<std::int32_t>& bloecke)> AudioMarkenLoeschen;
  // The player logo of a switched-off channel: its folder row leaves the
  // file grid and the player logo is switched off.
  std::function<void()> PlayerLogoEntfernen;
  // The player-banner folder: shown (true) or its rows removed (false).
  std::function<void(bool zeigen)> PlayerBannerOrdner;
  // The block dialog, modal, on its EPG page with the send-plan panel hidden.
  std::function<void(std::int32_t blockID)> BlockEPGBearbeiten;

  // --- Files dropped into the plan and the channel-picture command.
  // Stores a new block of that name (selected, audio 0) and shows its
  // heading; its BlockID, 0 when none can be made (teletext-only device).
  std::function<std::int32_t(const std::string& name)> BlockNeu;
  // The name dialog of a new block, preset with name (which becomes the name
  // given): the BlockID, -2 cancelled, 0 none made.
  std::function<std::int32_t(std::string& name)> NeuerBlockERstellen;
  // --- Catalogue items dropped on the week plan make a new block there.
  // The marked rows of the grid the drag began in (the file grid:
  // dateiGrid) go onto the catalogue clipboard as a copy; then a new block
  // is made, named like the folder heading marked in the file grid, else
  // by the operator. Its BlockID; 0 or below when none was made.
  std::function<std::int32_t(bool dateiGrid)> NeuerBlockAusMarkierten;
  // The clipboard's items stored into that block, from its top.
  std::function<void(std::int32_t blockID, bool dateiGrid)> InNeuenBlockSpeichern;
  // The extensions the workstation panel's type filter allows, lower case
  // with their dot (".mpg").
  std::function<std::vector<std::string>()> FilterEndungen;
  // A new catalogue folder of that name is shown; its ID is given.
  std::function<void(std::int32_t verzeichnisID)> VerzeichnisAnzeigen;
  // --- The main window's "EPG bearbeiten": the BlockID of the first marked
  // block heading of the block grid, without a marked one the first block
  // heading from row 1 down (0: the grid holds none).
  std::function<std::int32_t()> EPGBlock;

  // --- The player buttons: the name of the catalogue's item with this
  // content number (a player's own item 100000 + SenderID, an external
  // channel's number); none when the catalogue has no such item.
  std::function<std::optional<std::string>(std::int32_t inhaltNr)> InhaltName;
  // The block grid marks and selects the heading of block blockID (the plan's
  // "Block bearbeiten ..." and double click on a plan entry).
  std::function<void(std::int32_t blockID)> BlockImKatalogZeigen;

  // --- The week-plan choice: an external channel's EPG plan has nothing to
  // start by hand, so the block catalogue's manual-start button goes off
  // while one is shown and on again for a player's plan.
  std::function<void(bool an)> ManuellerStartFreigeben;

  // --- Start and halt of play-out: the manual-start button imgStartKnopf.
  // false disables it (halt); true enables it when a block heading is marked
  // (start).
  std::function<void(bool an)> StartKnopfSetzen;

  // --- Deleting plan entries and the main window's hidden editing commands.
  // The file grid's usage marks of every item follow the plan.
  std::function<void()> AlleVerwendungenAnzeigen;
  // "Ausblenden" (Del) for the catalogue grid clicked last ("grdBlock",
  // "grdGrafik").
  std::function<void(const std::string& grid)> BlockEntfernen;
  // "Löschen" (Shift+Del): the marked blocks, or the file grid's folder,
  // deleted from the device memory too.
  std::function<void()> BlockAusGeraetLoeschen;
  std::function<void()> VerzeichnisAusGeraetLoeschen;
  // "Alles Markieren" (Ctrl+A) in a catalogue grid.
  std::function<void(const std::string& grid)> AllesMarkieren;
  // "Eigenschaften" (F2) on the block grid's row.
  std::function<void()> BlockEigenschaften;
};

// The hooks of this process.
KatalogDienste& Katalog();

}  // namespace kavro::planner
