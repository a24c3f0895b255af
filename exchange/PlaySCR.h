#pragma once
// The device plays what its play script says. For every player of the open
// plan this unit writes "PlaySCR.dat" (player n >= 2: "PlaySCR_n.dat") into
// the per-PC working folder: header, configuration lines, instant commands,
// the autostart block and the week plan with one start line per plan entry
// followed by the item lines of its block. It sends the script as
// "@PlaySCR[_n].dat" and makes the device load it (the device keeps it as
// "@PlaySCR[_n].act"). Scripts are CP1252 text with CR LF line ends, written
// crash-safe. Also: the EPG-banner script of the encoders, and setting the
// device clock while stripping pending instant commands.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/Records.h"

namespace kavro::devicelink {
class LinkView;
}

namespace kavro::exchange {

// The file suffix of a player index (0-based): "" for player 1, else "_n".
std::string PlaySCRSuffix(std::int32_t player);
// The local script of a player index in the per-PC working folder.
std::filesystem::path PlaySCRDatei(std::int32_t player);

// The seven header lines of a player's script.
std::vector<std::string> PlaySCRKopf(std::int32_t player);

// The item lines of one block for one player (0-based index); made once per
// block and player script (cached until the next script begins).
std::vector<std::string> BlockZeilenErstellen(std::int32_t blockID, std::int32_t player);
// Empties the block-lines cache.
void BlockZeilenVergessen();

// The lines the week plan of player's script (0-based) holds for the plan
// entry id as the writer would write them now: its start line, then the
// item lines of its block and of the entries chained to it. Blocks are read
// afresh (the block-lines cache is emptied). Empty for an unknown entry.
std::vector<std::string> EintragSkriptZeilen(std::int32_t id, std::int32_t player);

struct PlaySCRAuftrag {
  std::string sBackup;         // folder that gets a copy of each script ("" = none)
  bool bPlaySCRSend = true;    // send to the device (and load)
  bool bSofort = false;        // an instant script (start or halt at once)
  bool bGeraetLeeren = false;  // no autostart block and no kept week plan
  bool bPlaySCRLad = true;     // kept for the callers; every script sent is loaded
  std::string sInstant;        // instant lines, written as they are
  bool bNeuBerechnen = true;   // write the week plan from the plan table
  bool bHalt = false;          // halt: no autostart, no week plan
  devicelink::LinkView* oGauge = nullptr;
  // Told of each script that could not be written (the file and the reason),
  // so that a caller can name it where its operator looks; unset: the log only.
  std::function<void(const std::filesystem::path& datei, const std::string& grund)> beiSchreibFehler;
};

// Writes (and sends) the scripts of every player whose number is iPlayer + 1,
// or of all players for iPlayer -1; player 1's script is rewritten without
// the halt when player 1 was not among them. The result of the last script.
bool PlaySCRAlleErstellen(const PlaySCRAuftrag& auftrag, std::int32_t iPlayer);

// The main window's script send: status text 1428 while PlaySCRAlleErstellen
// runs, then (when it succeeded) the program version the scripts carry is
// the device's current script version; the status text is cleared. The
// writer's result.
bool SendeListeErstellen(const PlaySCRAuftrag& auftrag, std::int32_t iPlayer);

// One player's script (index 0-based): true when written and, as asked,
// sent and loaded.
bool PlaySCRErstellen(const PlaySCRAuftrag& auftrag, std::int32_t player, common::TPlayerTyp typ);
// The text of one player's script as PlaySCRErstellen writes it (lines
// without their ends). Assigns missing ScriptIDs first.
std::vector<std::string> PlaySCRText(const PlaySCRAuftrag& auftrag, std::int32_t player, common::TPlayerTyp typ);

// Copies, sends and loads one script. False when the send or the load
// failed, or when there is no connection while the device is not offline.
bool SendPlaySCR(std::int32_t iPlayer, const std::string& sPlaySCR, const std::string& sBackup, bool bPlaySCRSend,
                 bool bPlaySCRLad, devicelink::LinkView* oGauge = nullptr);

// The EPG-banner script in player 1's file; true when there is nothing to
// write. A script it could not write is told to auftrag's beiSchreibFehler.
bool PlaySCREPGBannerErstellen(const std::string& sBackup, devicelink::LinkView* oGauge = nullptr,
                               const PlaySCRAuftrag* auftrag = nullptr);
// Its text; empty without EPG-banner encoders.
std::vector<std::string> PlaySCREPGBannerText();
// The device has players, creates EPG ([EPG] CreateEPG) and an EPG-banner
// encoder's plan is among the plan choices.
bool EPGBannerImPlan();

// Sets the device clock to the PC's now plus iZeitVariable seconds, strips
// every "#INSTANT" block from the players' scripts, re-sends the changed
// ones and reloads every player. With bZeitHolen the device clock is read
// back into GeraeteZeit.
void PlaySCRInstant(bool bZeitHolen, std::int32_t iZeitVariable);

// Script text helpers (shared with the tests and the manual start).
// Lines of a script file (CR LF, LF or CR ends).
std::vector<std::string> SkriptZeilen(const std::string& inhalt);
// Drops every line holding "#INSTANT" and the lines after it up to the next
// line that begins with "#"; true when anything was dropped.
bool InstantBloeckeEntfernen(std::vector<std::string>& zeilen);
// The lines after the first line beginning "#PLAY" (without case) up to the
// first line beginning "#END"; a script without "#END" ends at its end.
std::vector<std::string> WochenplanKoerper(const std::vector<std::string>& zeilen);

}  // namespace kavro::exchange
