#pragma once
// Today's play list without a window: what a player's play script plays on
// one weekday, one row per block start with rows of the auto block wherever
// nothing is scheduled, from 00:00:00:00 (whatever runs over midnight) to
// 24:00:00:00. A block row opens into one row per item with computed start,
// duration and end, including the real start of a block that waits for the
// running clip or block to end. Times are frames at 25 per second; weekday
// digits count as in the script (0 Sunday, 1 Monday .. 6 Saturday).
//
// Everything reads the script lines and a lookup of the catalogue tables,
// so the loader runs over fixtures in tests and over the tables in the
// program alike.
#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kavro::planner::catalogue {

inline constexpr std::int32_t kAbspielSpalten = 12;
inline constexpr std::int64_t kTagFrames = 2160000;

// One row of the list (the grid's data rows).
struct AbspielZeile {
  std::array<std::string, kAbspielSpalten> Zellen;
  bool block = false;
  bool Plus = false, Minus = false;
  std::string Name;
  std::int32_t id = 0;       // "/ID:" number; -1 auto block
  std::int32_t blockid = 0;  // -1 auto block, 0 none
  std::int32_t BildNr = 0;   // item rows
  std::int32_t DatenID = 0;
  std::int32_t Wochentag = 0;
  std::int64_t Beginn = 0;
  std::int64_t Zeit = 0;
  bool Wiederholen = false, Zufall = false, NachClipEnde = false, NachBlockEnde = false;
  bool Audio = false;
  std::int32_t AudioNr = 0;
  bool Auto = false;
  std::int32_t Farbe = -1, SchriftFarbe = -1;
  bool Aktuell = false;
};

// A plan entry as the list needs it.
struct AbspielEintrag {
  std::int32_t BlockID = 0;
};
struct AbspielBlock {
  std::int32_t BlockID = 0;
  std::string Name;
  std::int32_t Farbe = -1;
};
struct AbspielInhalt {
  std::string Name;
  std::int32_t Zeit = 0;  // the item's own duration in frames
};

// What the list looks up in the tables and the device memory list.
struct AbspielNachschlag {
  std::function<std::optional<AbspielInhalt>(std::int32_t datenID)> Inhalt;
  // Frames of one picture or clip of a number (FramesAusBildNR; 1 for 0).
  std::function<std::int32_t(std::int32_t bildNr)> FramesAusBildNr;
  // Frames of an item in the device memory list (for the start simulation).
  std::function<std::int32_t(std::int32_t bildNr)> GeraeteFrames;
  std::function<std::optional<AbspielEintrag>(std::int32_t id)> EintragNachID;
  std::function<std::optional<AbspielEintrag>(std::int32_t scriptID)> EintragNachScriptID;
  std::function<std::optional<AbspielBlock>(std::int32_t blockID)> Block;
  // The autostart block of a player (1-based).
  std::function<std::optional<AbspielBlock>(std::int32_t player)> AutostartBlock;
  // Text colour readable on a background.
  std::function<std::int32_t(std::int32_t farbe)> SchriftFarbe;
  std::int32_t Standardbild = 0;   // the player's standard picture number
  bool AudioSchalter = true;       // the device reads " /U" switches
  std::int32_t ScriptVersion = 0;  // from 8000510 entries are found by ScriptID
  std::array<std::string, 7> Tagesnamen{"Sonntag", "Montag", "Dienstag", "Mittwoch",
                                        "Donnerstag", "Freitag", "Samstag"};  // by digit
  std::string AutostartName = "Autostart";
  std::string GeloeschterBlock = "Gelöschter Block";
  std::string Zufallszeichen = "S";
  std::string Abgebrochen = "Clip wird abgebrochen";
};

// One entry of the auto block.
struct AutoEintrag {
  std::string Text;
  std::int32_t Nr = 0;
  std::int64_t Dauer = 0;
  std::int32_t Standzeit = 0;  // seconds, 0 none
};

// The list of one weekday and what opening its rows needs.
struct Abspielliste {
  std::vector<AbspielZeile> Zeilen;
  std::vector<std::string> Skript;  // the lines of the last load
  std::vector<AutoEintrag> AutoListe;
  std::string AutoText;
  std::int32_t Tag = 1;  // weekday digit of the chosen day
  bool Bereit = false;   // a load has finished
};

// The script file of a week plan: "PlaySCR.dat", or "PlaySCR_<SenderID + 1>.dat"
// for SenderID 1 .. 9,999 (as the send path names them).
std::string AbspielSkriptName(std::int32_t senderID);

// Reads a play script's lines; a missing or unreadable file gives the
// message box's text and caption instead.
struct AbspielFehler {
  std::string Text;
  std::string Titel;
};
std::optional<std::vector<std::string>> AbspielSkriptLesen(const std::filesystem::path& datei, AbspielFehler& fehler);

// Frames of an item list ("," separated); an entry that never ends makes
// endlos true and gives -1.
std::int64_t ListenDauer(const std::string& liste, bool& endlos, const AbspielNachschlag& n);

// Builds the block rows of weekday intTag (1 Monday .. 7 Sunday). stop is
// polled between rows: when it is set the list stays as far as it got and
// is not ready.
void AbspiellisteLaden_1(Abspielliste& liste, const std::vector<std::string>& skript, std::int32_t intTag,
                         const AbspielNachschlag& n, const std::atomic<bool>* stop = nullptr);

// Opens a closed block row into its item rows, or closes an open one.
// False when nothing was done (not ready, not a block row).
bool BlockZeileUmschalten(Abspielliste& liste, std::size_t zeile, const AbspielNachschlag& n,
                          const std::atomic<bool>* stop = nullptr);

// Marks the item row that plays at jetzt (frames of the day) on weekday
// digit heute; the index of the marked row, or -1.
int AktuellMarkieren(Abspielliste& liste, std::int64_t jetzt, std::int32_t heute);

}  // namespace kavro::planner::catalogue
