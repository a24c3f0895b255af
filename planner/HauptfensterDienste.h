#pragma once
// The one door onto the main window (TfSendeliste) for the catalogue, the settings dialog and the transfer window.
// Members are std::function hooks wired at start-up by apps/KavroPlan; a
// member nobody wired logs "not wired: <name>" once and answers neutrally
// (exchange/NichtVerdrahtet.h). Each part adds a member when it calls across
// rooms, never before.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include <utility>

#include "common/Records.h"
#include "planner/TagesRaster.h"

namespace kavro::planner {

// The week-plan and player choice of the main window as the catalogue reads
// it (cmbWochenplan and its parallel lists).
struct Wochenplanwahl {
  std::vector<std::int32_t> iWochenplanArray;  // SenderID of each entry
  std::int32_t Index = -1;                     // the chosen entry; -1 none
  std::vector<std::int32_t> iPlayerArray;      // the device's players, 1 to 4
  std::vector<std::int32_t> EPGListe;          // EPG-capable player and channel numbers
  std::vector<bool> BannerFlags;               // per player in list order
  // SenderID of the chosen entry, -1 when none is chosen.
  std::int32_t Gewaehlt() const {
    return Index >= 0 && Index < static_cast<std::int32_t>(iWochenplanArray.size()) ? iWochenplanArray[Index] : -1;
  }
};

// Colour 1 and colour 2 of the colour settings with their text colours.
struct KatalogFarben {
  std::int32_t Farbe1 = 0xFFFFFF;
  std::int32_t FontFarbe1 = 0;
  std::int32_t Farbe2 = 0xBFFFBF;
  std::int32_t FontFarbe2 = 0;
};

// One new plan entry as the plan's BlockzeitAnlegen writes it.
struct NeueBlockzeit {
  std::int32_t BlockID = 0;
  std::int32_t Tag = 0;   // 1 Monday .. 7 Sunday; 0 for a chained entry
  std::int32_t Zeit = 0;  // frames at 25/s
  std::int32_t SenderID = 0;
  std::int32_t HauptBlockID = 0;
  std::int32_t Zeile = 0;
  std::int32_t Wiederholen = 0;  // 0 or -1
  bool Zufall = false;
  std::int32_t StartTyp = 0;  // 0 at the time, 1 after clip end, 2 after block end
  bool AudioAn = false;
  std::int32_t Audiokanal = 0;
};

// One block the catalogue puts on the helper line.
struct HilfslinienEintrag {
  std::int32_t BlockID = 0;
  std::string Name;
  bool Audio = false;
  std::int32_t AudioNr = 0;
};

struct HauptfensterDienste {
  // --- Start-up and shutdown of the main window.
  // The language switch of the settings dialog's language choice: offset 0
  // German, 10000 English; re-captions every window.
  std::function<void(int offset)> SprachEinstellung;
  // Runs the device choice again (new-device dialog, settings dialog after
  // saving a device): opens the plan of the chosen device.
  std::function<void()> cmbKundenNrChange;
  // "Daten holen" of the main window: opens the chosen device's plan (the
  // new-device dialog after adding a device).
  std::function<void()> DatenHolen;
  // A progress text in the main window's message strip.
  std::function<void(const std::string& text)> StatusMessage;

  // --- The settings dialog's device tab.
  // Called by the settings dialog's device tab after the device list changed.
  // Refills the device choice from the device array, keeping the selection.
  std::function<void()> GeraeteListeAnzeigen;
  // Selects entry i of the device choice (an index into the device array;
  // -1 selects nothing) without opening that device's plan.
  std::function<void(int)> GeraeteAuswahlSetzen;
  // Switches between virtual and real device mode after the session's
  // virtual state changed.
  std::function<void()> VirtuellChange;
  // Enables or disables the plan menus.
  std::function<void(bool)> MenuesFreigeben;

  // --- The settings dialog's program settings page.
  // Repaints the week plan with its colours: lesen true reads them from the
  // per-PC settings first, false uses those in memory.
  std::function<void(bool lesen)> FarbenLaden;
  // The time mark's colour (0x00BBGGRR) and size in pixels.
  std::function<void(std::int32_t farbe, std::int32_t groesse)> MarkeEinstellen;
  // The helper line and its two block-position copies: colour and height.
  std::function<void(std::int32_t farbe, std::int32_t hoehe)> HilfslinieSetzen;
  // The depth of the plan's undo stack.
  std::function<void(std::int32_t anzahl)> UndoAnzahlSetzen;
  // The settings dialog closed while no plan is open: the session of the
  // current device starts afresh from the device list.
  std::function<void()> oKavroZuruecksetzen;

  // --- The catalogue's rows and their loading.
  // The session's plan-available flag and the device's [EPG] CreateEPG, as
  // the main window read them when the plan was opened.
  std::function<bool()> SendeplanVerfuegbar;
  std::function<bool()> CreateEPG;
  // The week-plan choice (cmbWochenplan with its lists).
  std::function<Wochenplanwahl()> WochenplanWahl;
  // The view menu's ticks "Block-Katalog" and "Datei-Katalog".
  std::function<bool()> BlockKatalogAngezeigt;
  std::function<bool()> DateiKatalogAngezeigt;
  // The colour settings as applied.
  std::function<KatalogFarben()> Farben;
  // Refills the audio choices after the file catalogue was rebuilt.
  std::function<void()> AudioListeLaden;
  // --- The device actions of the settings dialog and the maintenance dialog.
  // Connects to the chosen device as a first connection (the device set up
  // first); true on success.
  std::function<bool()> Verbinden;
  // Connects for a command on the open plan (no first connection: the
  // device's state and the open plan stay as they are), with messages; true
  // on success.
  std::function<bool()> PlanVerbinden;
  // Ends a device operation: disconnects, clears the message line and gauge.
  std::function<void()> Trennen;
  // Writes a play script holding only the instant line and sends it; true
  // on success.
  std::function<bool(const std::string& instant)> SendeListeErstellen;
  // Compares the device memory with the catalogue: the proposals, one per
  // differing entry.
  std::function<std::vector<common::RGeraeteSpeicherAbgleichen>()> GeraetespeicherVergleichen;
  // Enables the "Daten holen" menu entry again after a clearing.
  std::function<void()> DatenHolenFreigeben;
  // After a reset of the open plan's device: play-status values cleared,
  // current block, helper line, "Sendestatus" list and today's week-plan
  // day refreshed, the undo stack emptied, the status poll as the view says.
  std::function<void()> NachResetAktualisieren;
  // The maintenance dialog restarted the open plan's device: the status
  // display polls once a second until a poll reaches it again.
  std::function<void()> ResetGeraetWarten;
  // "Daten sichern" and "Daten wiederherstellen" of the main menu.
  std::function<void()> menDatenSichernClick;
  std::function<void()> menDatenWiederherstellenClick;
  // A picture setting of the current device changed in the settings dialog:
  // the transfer window's fields of that name take the value (as
  // WertInBoxenSetzen writes it).
  std::function<void(const std::string& name, int wert)> TransferFelderSetzen;
  // A backup was restored into the working tables: the week plan grids and
  // both catalogues rebuilt, the audio choices and device functions
  // refreshed, the plan menus enabled ("Daten holen" disabled), the caption
  // set. ohneVerbindung: the restored-backup mode, in which the page editor
  // starts with the restored device INI (empty when the backup had none).
  std::function<void(const std::string& caption, const std::string& geraeteIni, bool ohneVerbindung)>
      Wiederhergestellt;

  // --- The catalogue window.
  // A text in panel 0..3 of the main window's status bar (docked catalogue
  // panels explain their cells there).
  std::function<void(int panel, const std::string& text)> StatusText;
  // What panel 0..3 of the main window's status bar reads now.
  std::function<std::string(int panel)> StatusTextLesen;
  // The main window is the active window.
  std::function<bool()> IstAktiv;
  // A catalogue panel's close button: the view menu entry is unticked and the
  // panel hidden, the docked panels are laid out again.
  std::function<void(const std::string& panel)> PanelSchliessen;
  // The width of the plan's day grids and the height of one hour in pixels
  // (29 x zoom): the move box of a dragged block takes them.
  std::function<int()> TagesSpaltenBreite;
  std::function<int()> StundenPixel;
  // The ticked view: 'R' Redaktion, 'I' Import, 'M' Individuell (the
  // catalogue's column widths are stored per view).
  std::function<char()> AktuelleAnsicht;
  // A catalogue grid ("grdBlock", "grdGrafik") was clicked last.
  std::function<void(const std::string& grid)> LetztesGridSetzen;
  // The audio choice selects the entry of a block's audio number.
  std::function<void(std::uint8_t audioNr)> AudioWaehlen;

  // --- The settings dialog's send-plan page, after it changed [Encoder] or
  // [EPG] of the open device.
  // Reloads the logo and banner settings of the plan.
  std::function<void()> BannerLaden;
  // Refills the week-plan choice.
  std::function<void()> cmbWochenplanLaden;
  // Shows or hides the second player button: hidden while an EPG banner is
  // planned.
  std::function<void(bool epgBannerImPlan)> PlayerButtonProof;
  // Repaints the device functions (logo, banner and player switches).
  std::function<void()> GeraeteFunktionenAnzeigen;
  // Redraws the week plan's days (1 Monday .. 7 Sunday) after plan entries
  // lost their audio channel.
  std::function<void(const std::vector<std::int32_t>& tage)> TageNeuZeichnen;
  // EPG of the open device on or off: the menu "EPG bearbeiten" (only with
  // a connection), the EPG panel and its picture follow.
  std::function<void(bool an)> EPGAnzeigen;

  // --- The week plan model.
  // Empties the plan's undo stack (a full rebuild of the week plan).
  std::function<void()> UndoZuruecksetzen;

  // --- Block composition and inline editing in the catalogue.
  // Notes a day (1..7, 0 ignored) of a week plan for rebuild (ZeichnenListe).
  std::function<void(std::int32_t tag, std::int32_t senderID)> BlockArrayAdd;
  // Notes the following days that show the continuation of the day's last
  // repeating block.
  std::function<void(std::int32_t tag, bool flag)> FolgetageMerken;
  // Notes the days an entry reaches beyond its own day.
  std::function<std::int32_t(std::int32_t id)> BlockzeitTageMerken;
  // Rebuilds the noted days.
  std::function<void()> BlockArrayZeichnen;
  // Deletes a plan entry (running manual starts and chained entries
  // included); false when it could not be deleted.
  std::function<bool(std::int32_t id)> BlockzeitLoeschen;
  // Drops a plan entry from the plan selection.
  std::function<void(std::int32_t id)> SelektionEntfernen;
  // Removes the block's objects from the helper line.
  std::function<void(std::int32_t blockID)> HilfslinieBlockEntfernen;
  // The plan entry of the block playing now and of today's script's current
  // block; 0 when there is none.
  std::function<std::int32_t()> LaufendeEintragID;
  std::function<std::int32_t()> AktuelleEintragID;
  // An external item of a block turned from endless to timed (read when the
  // plan notes the days an entry reaches).
  std::function<void()> EndlosWirdZeitlichSetzen;
  // The day grids and the helper line, resized in place; nullptr while no
  // plan is shown.
  std::function<TagesRaster*()> Tagesraster;

  // --- Block commands and removals in the catalogue.
  // The block, or a block chained to it, is playing now or is today's
  // script's current block: it may be neither emptied nor deleted.
  std::function<bool(std::int32_t blockID)> BlockIstAktuell;
  // A snapshot of the plan tables goes onto the undo stack.
  std::function<void()> DataSetUndoAdd;
  // A renamed block's cells in the day grids take its new name.
  std::function<void(std::int32_t blockID)> BlockAnzeigeAktualisieren;
  // The text the message strip shows now (a failed deletion's reason when
  // no other is known).
  std::function<std::string()> StatusMessageText;
  // --- Manual block start from the catalogue.
  // One play-status poll on the open connection (no connection of its own).
  std::function<void()> PlayListAnzeigen;
  // Operator work that connects to the device: run now, or as soon as the
  // program's own status poll let go of the device (name: what it is).
  std::function<void(const std::string&, std::function<void()>)> NachStatusAbfrage;
  // Today's current block from the script, and the helper line's boxes.
  std::function<void()> AktuellerBlockAktualisieren;
  std::function<void()> HilfslinieAktualisieren;
  // The play-status view ("Sendestatus") is switched on.
  std::function<bool()> SendestatusAngezeigt;
  // Rebuilds the day grid of the day shown.
  std::function<void()> WochenplanLaden;
  // Hides and frees the helper line's boxes (its queue is emptied by the caller).
  std::function<void()> HilfslinieLeeren;
  // Queues blocks on the helper line ("an Hilfslinie setzen", Ctrl+H).
  std::function<void(const std::vector<HilfslinienEintrag>& bloecke)> BloeckeAnHilfsLinieInsert;

  // --- Time marks, the block dialog and the warning box.
  // May a main entry of the chosen week plan start at day tag (1..7), frame
  // zeit; grund gets the reason of a refusal.
  std::function<bool(std::int32_t tag, std::int32_t zeit, std::string& grund)> BlockEinfuegenErlaubt;
  // Writes one plan entry, notes its day for redraw; the new entry's ID.
  std::function<std::int32_t(const NeueBlockzeit& neu)> BlockzeitAnlegen;
  // Rebuilds the day grid of weekday tag (1..7) of the chosen week plan.
  std::function<void(std::int32_t tag)> WochenplanTagLaden;
  // Asks for a repaint of all day grids (carried out by the send-data tick).
  std::function<void()> GridsNeuZeichnen;
  // The audio choice the main window made for the chosen week plan: text
  // and code of each entry, in order.
  std::function<std::vector<std::pair<std::string, std::int32_t>>()> AudioAuswahl;

  // --- The block dialog browsing the day grids.
  // Clears the plan's selection.
  std::function<void()> SelektionAufheben;
  // Marks plan entry id shown in row zeile of day grid raster (no chain).
  std::function<void(std::int32_t id, int raster, int zeile)> BlockSelektieren;
  // --- Deleting placements.
  // Deletes the marked plan entries (the catalogue's "Ausblenden" with a day
  // grid clicked last).
  std::function<void()> popBlockloeschenClick;
};

// The hooks of this process.
HauptfensterDienste& Hauptfenster();

}  // namespace kavro::planner
