#pragma once
// The clip-send hand-off of a content send, as plain rules: whether a device
// gets its clip through KavroSync's clip-send mode, the arguments KavroSync
// is started with, and what its answer file means.
//
// The answer file KavroSync leaves (CR LF between lines):
//   success  "ClipSend:OK" / "Size=<size figure>" / "Frames=<frames>"
//   failure  "Fehler beim Senden von "<file>" <message> ErrorCode=<n> (0x<hh>)";
//            the message may hold "Error: <link error number>"
//   anything else (argument errors) carries no "ErrorCode=".
#include "exchange/DateiSendenStatus.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kavro::exchange {

// The text of an answer that says nothing (or of a missing answer file).
inline constexpr const char* kUebergabeOhneErgebnis = "Fehler beim Senden... Abgleichen.exe wurde abgebrochen";

// The device takes clips through KavroSync: a device of the newer family
// and a KavroSync program in the App folder or on the PATH. (The suite ships
// as one, so a KavroSync that is there is one that has the clip-send mode.)
bool UebergabeNutzen(std::int32_t devCode, const std::filesystem::path& app);

// One argument per key, values as they stand (no quotes: each is an
// argument of its own).
struct UebergabeAuftrag {
  std::filesystem::path antwortDatei;
  std::int32_t indexIni = 0;    // the device's section in the device list
  std::string datei;
  std::int32_t clipNr = 0;      // the target number
  std::uint16_t dateiNr = 0;    // sub number, format and rate code
  std::string name;             // already cut for the device
  // The window system's id of the planning program's main window (0: none):
  // KavroSync's window stands with it, never over another program's.
  std::uint64_t elternFenster = 0;
};
std::vector<std::string> UebergabeArgumente(const UebergabeAuftrag& auftrag);

struct UebergabeAntwort {
  TDateiUebertragenError code = TDateiUebertragenError::OhneErgebnis;
  std::optional<std::int32_t> geraeteCode;  // the device's result code, when the answer named one
  std::int64_t groesse = 0;
  std::int32_t frames = 0;
  std::string text;  // the answer in one line; the fixed text when it said nothing
};
// The answer file's content (nothing: the file was missing).
UebergabeAntwort UebergabeAntwortAuswerten(const std::optional<std::string>& inhalt);

// A name for the answer file in the private work folder that no other send
// of this or another program uses (a name by the second alone could).
std::filesystem::path UebergabeAntwortDatei();

}  // namespace kavro::exchange
