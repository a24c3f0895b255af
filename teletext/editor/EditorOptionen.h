#pragma once
// The editor's settings for the run: the command line, the options of the
// page model (from the INI given with "/I:", else the built-in answers of an
// absent manager program), and the section `KavroPage` of the program INI
// that holds window places, menu checks, folders and the undo depth.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/IniFile.h"
#include "platform/Result.h"

namespace kavro::teletext::editor {

inline constexpr const char* kProgrammTitel = "KavroPage";
inline constexpr const char* kProgrammVersion = "7.13";
inline constexpr const char* kSektion = "KavroPage";
inline constexpr int kSektionVersion = 713;
inline constexpr int kUndoMax = 32;

struct Kommandozeile {
  std::optional<std::string> Ini;      // "/I:"
  std::optional<std::string> Oeffnen;  // "/O:", extension already ".ZTW"
  std::optional<std::string> Manager;  // "/H:", at most 20 characters
};

// Each argument is matched by its first three characters without case; the
// rest (at most 255 characters) is its value; a later argument wins.
Kommandozeile KommandozeileLesen(const std::vector<std::string>& argumente);

// The page file "/O:" names: the extension becomes ".ZTW".
std::string ZtwName(const std::string& name);

// Options of the page model and the editor for the run.
struct EditorOptionen {
  int PgCnt = 1024;
  bool Flof = true;
  bool Kanalbild = true;
  bool Html = false;
  bool AltExportAus = false;
  int Zeichensatz = 0;
  bool Tafel19x = false;
  int UiSprache = 0;
};

// With "/I:": section EDITOR of that file (PgCnt 200, FLOF 1, ChnPic 0,
// HTML 0, Language 0) and the merge formula of [Transmit] Senden.
EditorOptionen OptionenAusIni(const platform::IniFile& ini, std::string& mischFormel);
// Without "/I:": [Manager] Language of the program INI; no manager program
// answers on this platform, so its flags word is -1: old-format export off
// and HTML on, the rest built in.
EditorOptionen OptionenOhneManager(const platform::IniFile& programmIni);

// Section `KavroPage`.
enum Fenster { WMain, WBlock, WZus, WAltI, WAusw, WMovie, WPrn, kFensterAnzahl };
inline constexpr std::array<const char*, kFensterAnzahl> kFensterSchluessel{"WMain", "WBlock", "WZus", "WAltI",
                                                                           "WAusw", "WMovie", "WPrn"};

struct KavroPageSektion {
  std::array<int, kFensterAnzahl> Positionen{};  // left high 16 bits, top low
  bool Zusatz = false;
  bool Auswahl = false;
  bool SonderZ = false;
  bool BlockMode = true;
  bool Hint = true;
  int AuswahlSize = 0;
  std::string ImpPath = "KavroPage/";
  std::string ExpPath = "KavroPage/";
  std::string Save2Path = "KavroPage/";
  std::string AsciiPath = "KavroPage/";
  int PgImpPos = 0;
  int PgImpDim = 0;
  int OpenMode = 1;
  std::string AutoOpen;
  bool GrafKey = false;
  bool OwrAfterGraf = true;
  int PrnSize = 2;
  int PrnLPP = 72;
  std::string PrnFnt;
  int ImpFilter = 2;
  int UndoSize = 8;          // 1..32
  int AutoRepeat = 0x0F0201;  // start delay bits 16-23, repeat 8-15, movie 0-7
  int WinSize = 1;           // 1..4

  int StartDelay() const { return (AutoRepeat >> 16) & 0xFF; }
  int RepeatDelay() const { return (AutoRepeat >> 8) & 0xFF; }
};

KavroPageSektion SektionLesen(const platform::IniFile& ini);
// `fontFehlt`: SonderZ is not written without the teletext font. The first
// failing write is returned ("WriteError " + the INI path).
platform::Result<void> SektionSchreiben(platform::IniFile& ini, const KavroPageSektion& s, bool fontFehlt);
// With "/I:": the FLOF defaults of new pages go to [Transmit] of that file.
platform::Result<void> FlofDefaultsSchreiben(platform::IniFile& ini, int layout, int order);

struct Punkt {
  int x = 0;
  int y = 0;
};
// A stored place of 0, or one beyond the screen, gives one eighth of the
// screen width and height.
Punkt FensterPosition(int gespeichert, int bildschirmBreite, int bildschirmHoehe);
inline int PositionWert(int x, int y) {
  return static_cast<int>((static_cast<std::uint32_t>(x & 0xFFFF) << 16) | static_cast<std::uint32_t>(y & 0xFFFF));
}
// 0 keeps the current step, above 4 gives 4.
int WindowSizeStep(int gewuenscht, int aktuell);

}  // namespace kavro::teletext::editor
