#pragma once
// The time-mark dialog's work without a window: moving a placement of the
// week plan to another weekday and start, placing a block once, or placing
// it as a series at a fixed interval (a number of times, or up to an end
// weekday and time). The dialog fills the parameters and the choices, calls
// Speichern and closes with its answer.
#include <cstdint>
#include <functional>
#include <string>

namespace kavro::planner::catalogue {

// A plan start lies before this frame (24 hours at 25/s).
inline constexpr std::int32_t TagesendeFrames = 2'160'000;

// What the operator chose in the dialog.
struct ZeitmarkeWahl {
  std::int32_t Zeit = 0;  // start, frames
  std::int32_t Tag = 1;   // 1 Monday .. 7 Sunday
  bool Wiederholen = false;
  std::int32_t StartTyp = 0;   // 0 at once, 1 after clip end, 2 after block end
  std::int32_t Audiokanal = 0; // the audio choice's code; 0: its first item (no audio)
  bool Ersetzen = false;       // "Vorhandene Zeitmarken ersetzen"
  // The series part (only while it is shown).
  bool Serie = false;
  std::int32_t Abstand = 0;  // interval, frames
  bool NachAnzahl = false;   // "Anzahl:"
  bool NachEnde = false;     // "Endzeitpunkt:"
  std::string Anzahl;        // the count as typed
  std::int32_t EndeTag = 0;  // 0: no end weekday chosen
  std::int32_t EndeZeit = 0;
};

// How the dialog ends.
enum class ZeitmarkeErgebnis {
  Ok,        // done (also when a refused slot stored nothing)
  Abbruch,   // a placement left as it was: nothing stored
  Bleibt,    // a series check stopped it (said so, or a count of 0): the dialog stays open
};

// What the dialog shows first for a placement or a block.
struct ZeitmarkeVorgabe {
  std::int32_t Tag = 1;
  std::int32_t Zeit = 0;
  bool Wiederholen = false;
  std::int32_t StartTyp = 0;
  std::int32_t Audiokanal = 0;
};

class Zeitmarke {
 public:
  // Set by the caller.
  std::int32_t iBlockZeitID = 0;  // the placement to move; 0 places the block anew
  std::int32_t iBlockID = 0;
  std::int32_t iTag = 1;
  std::int32_t iZeit = 0;
  std::int32_t iDauer = 0;
  bool bMitUnterbloecken = false;  // chained entries go with every new placement
  // The week plan placed into (the main window's choice when OK is pressed).
  std::int32_t iSenderID = 0;
  // The device's default start (1 after clip end, 2 after block end, else at
  // once) for a block placed anew.
  std::int32_t iStartStandard = 0;
  // A block placed anew starts with repeating ticked.
  bool bWiederholen = false;

  // "Abbrechen" between two passes of a series.
  bool bSerieAbbrechen = false;
  // Runs between passes so that "Abbrechen" can be clicked.
  std::function<void()> NachrichtenVerarbeiten;
  // The block's row in the catalogue after a change.
  std::function<void(std::int32_t blockID)> BlockImPlanAktualisieren;

  // What the dialog shows on opening.
  ZeitmarkeVorgabe Vorgabe() const;
  // Stores the choice: a move, one placement or a series.
  ZeitmarkeErgebnis Speichern(const ZeitmarkeWahl& wahl);
  // Placements written by the last Speichern (moved or new).
  int Gespeichert() const { return gespeichert_; }

 private:
  bool slotFrei(std::int32_t tag, std::int32_t zeit, bool ersetzen);
  int gespeichert_ = 0;
  bool geloescht_ = false;
};

}  // namespace kavro::planner::catalogue
