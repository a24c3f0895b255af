#pragma once
// The values the configuration dialog edits: the defaults of new pages
// ("KavroPage.CNF") and the run settings of the section `KavroPage`
// (auto-repeat delays, undo depth, file opened at start, graphics keyboard
// options). The dialog loads them, changes them by the operator's clicks
// and, when confirmed, hands them back to the editor, which takes them over
// and writes the settings file at once.
#include <cstdint>
#include <filesystem>

#include "platform/Result.h"
#include "teletext/editor/Editor.h"

namespace kavro::teletext::editor {

namespace textnr {
inline constexpr int KonfigTitel = 1400;
inline constexpr int KonfigTafeln = 1410;
inline constexpr int FarbenGleich = 141;
inline constexpr int KonfigSpeichern = 142;
inline constexpr int FarbAuf = 140;
}  // namespace textnr

// Delays of a fresh installation ("Setze  Standard"), in steps of 20 ms.
inline constexpr int kStartStandard = 15;
inline constexpr int kRepeatStandard = 2;
inline constexpr int kMovieStandard = 1;

// A click on the colour strip (x across eight fields in strip order; the
// lower half picks a background, the upper half a foreground).
struct StreifenWahl {
  int Farbe = 0;
  bool Hintergrund = false;
};
StreifenWahl StreifenKlick(int x, int y, int breite, int hoehe);

struct KonfigWerte {
  // Pages
  int Rand = 3;
  int Sprache = 0;
  int Vordergrund = 3;
  int Hintergrund = 4;
  bool SchwarzErlaubt = true;
  // FLOF
  int FlofIndex = 0;  // list index: layout - 1
  int FlofFolge = 1;
  // Editor I: the bars and the delays in use (what "Reset" goes back to)
  int Start = kStartStandard, Repeat = kRepeatStandard, Movie = kMovieStandard;
  int AktStart = kStartStandard, AktRepeat = kRepeatStandard, AktMovie = kMovieStandard;
  bool ResetAktiv = false;
  // Editor II
  int UndoSize = 8;
  int OpenMode = 1;  // -1 none, 0 the last file, 1 the merge formula's first
  bool GrafKey = false;
  bool OwrAfterGraf = true;

  static KonfigWerte Laden(const EditorKonfig& k, const KavroPageSektion& s);

  // The colour strip: true when taken; a foreground of black without
  // "black allowed" is not taken. `gleich` is set when both samples now
  // show one colour (the dialog beeps).
  bool FarbeWaehlen(const StreifenWahl& w, bool& gleich);
  std::string PaarText() const;

  // Ctrl+R on the FLOF tab: the key order toggles.
  void FlofFolgeUmschalten() { FlofFolge = FlofFolge ? 0 : 1; }

  // Delay bars
  void BalkenBewegt(int start, int repeat, int movie);
  void Zuruecksetzen();
  void Standard();

  // OK: error 141 when foreground and background are the same.
  platform::Result<void> Pruefen() const;
  // Into the settings record and the section.
  void Uebernehmen(EditorKonfig& k, KavroPageSektion& s) const;
};

// The editor takes confirmed values over: settings, FLOF defaults of new
// pages, a new undo depth (the stack is emptied) and the FLOF row repainted;
// then "KavroPage.CNF" in the start folder is written ("WriteError
// KavroPage.CNF" when that fails).
platform::Result<void> KonfigAnwenden(TEditor& ed, const KonfigWerte& w);

}  // namespace kavro::teletext::editor
