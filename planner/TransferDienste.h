#pragma once
// What the main window needs of the transfer window (TDateienTabelle).
// Members are std::function hooks wired at start-up by apps/KavroPlan; a
// member nobody wired logs "not wired: <name>" once and answers neutrally
// (exchange/NichtVerdrahtet.h). Each part adds a member when it calls across
// rooms, never before.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "exchange/Kanalbilder.h"

class QWidget;

namespace kavro::devicelink {
class LinkView;
}

namespace kavro::planner {

struct TransferDienste {
  // --- Start-up and shutdown of the main window.
  // Start state: replacing files unticked, the settings panel open as
  // [DateienHinzufuegen] EinstellungenVisible says.
  std::function<void()> StartVorbereiten;
  // Writes [DateienHinzufuegen] Top, Left, Width, Height, EinstellungenVisible.
  std::function<void()> EinstellungenSichern;

  // --- The view menu entry "Datei-Übertragung" (Dateibertragung1Click).
  // Docks the transfer panel into host, filling it; nullptr puts it back
  // into its own window.
  std::function<void(QWidget* host)> PanelAndocken;
  // Shows the transfer window (its panel not docked).
  std::function<void()> FensterZeigen;

  // --- The catalogue: blocks or folders changed, the per-row choices of the
  // job list are made anew.
  std::function<void()> BlockKombosFreigeben;
  std::function<void()> VerzeichnisKombosFreigeben;
  // --- The language switch: the status line (a run's result, the pending
  // jobs) is said again in the new language.
  std::function<void()> StatusSpracheNeu;

  // --- The send-data timer: finished slave reconciles are taken over into
  // their rows and the run ends when none is left.
  std::function<void()> SlaveThreadsUebernehmen;

  // --- The block timer: a changed block falls due unsent, everything
  // pending is sent at once (the load button, btnLadenClick).
  std::function<void()> AllesSenden;

  // --- The main window's hidden key Esc ("Übertragung abbrechen"): the
  // button "Abbrechen" (btnAbbrechenClick): a running transfer is asked to
  // stop, outside a run the waiting jobs are dropped. F10 ("Dateien
  // übertragen") runs AllesSenden.
  std::function<void()> Abbrechen;
  // --- The plan-session reset (the plan was closed or another opens): the
  // work is cancelled as by Abbrechen, the free space cleared and the
  // per-row block and folder choices freed.
  std::function<void()> PlanZuruecksetzen;
  // --- The UI-state tick: the window exists, and its load button.
  std::function<bool()> Vorhanden;
  std::function<bool()> LadenFreigegeben;
  std::function<void(bool an)> LadenFreigeben;
  // The transfer window's send picture mirrors the main window's: active
  // while plan data or a changed page file wait to be sent.
  std::function<void(bool aktiv)> SendenBildZeigen;
  // --- The catalogue deleted content from the device: the free space the
  // device reports now (edtDiskFree).
  std::function<void(std::uint32_t frei)> FreierPlatzAnzeigen;

  // --- The catalogue's "Kanalbilder aktualisieren": each picture drawn is
  // sent through the transfer window's send, its status line and step bar
  // showing the progress. Unwired: a sender that sends nothing.
  std::function<exchange::KanalbildSender()> KanalbildSender;

  // --- The colour settings were read: the job list's fixed colour (Farbe2).
  std::function<void(std::int32_t farbe2)> FarbenAktualisieren;

  // --- Picture settings mirrored into the transfer window: its panels whose
  // fields carry the settings dialog's names ("FramesEingabe1",
  // "chkThumbnailSpeichern", "chkCheckIgnore").
  std::function<std::vector<QWidget*>()> EinstellungsFelder;

  // --- Files dropped into the plan: queued as jobs into the block (0 none)
  // at its top, in the device memory folder.
  std::function<void(const std::vector<std::string>& dateien, std::int32_t blockID)> DateienInBlockLaden;
  // "Kanalbilder erzeugen": the job list emptied and loaded in channel-picture
  // mode for the folder and the block (0 none: the folder only).
  std::function<void(std::int32_t verzeichnisID, std::int32_t blockID)> KanalbilderVorbereiten;

  // --- Play scripts sent outside a run (start and halt of play-out, manual
  // block starts): the transfer window's gauge shows the upload. nullptr
  // when unwired.
  std::function<devicelink::LinkView*()> Gauge;
};

// The hooks of this process.
TransferDienste& Transfer();

}  // namespace kavro::planner
