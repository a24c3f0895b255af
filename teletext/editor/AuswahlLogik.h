#pragma once
// The page overview's rules, apart from its window: which rows the list
// shows, the list cursor, marks and Shift ranges, loading the cursor's page,
// deleting and converting marked pages, and in import mode the target page
// number each chosen source page gets in the editor's file.
//
// The window (ui/ZtAuswahl) draws the rows, turns keys and the mouse into
// these calls and shows the questions through the services below.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "teletext/TafelDatei.h"
#include "teletext/ZtBrowserModell.h"
#include "teletext/editor/SeitenRegeln.h"
#include "teletext/editor/UebersichtZeilen.h"

namespace kavro::teletext::editor {

// Text numbers of the overview.
namespace textnr {
inline constexpr int AuswahlTitel = 180;
inline constexpr int EinfuegenAusTitel = 181;
inline constexpr int QuelleIstMovie = 188;
inline constexpr int MarkierteLoeschen = 189;
inline constexpr int ZielVergeben = 190;
inline constexpr int ZielGruppeMovie = 191;
inline constexpr int ZielUeberschreiben = 192;
inline constexpr int MarkierteItv = 193;
// The file-mode buttons, named by what they do (wide and narrow window).
inline constexpr int DruckenKnopf = 194;
inline constexpr int LoeschenKnopf = 195;
inline constexpr int DruckenKurz = 196;
inline constexpr int LoeschenKurz = 197;
inline constexpr int MenuMarkieren = 1251;
}  // namespace textnr

// Where a chosen source page goes in the editor's file.
struct ImportZiel {
  enum class Art { Keins, Neu, Ueberschreiben };
  Art Wahl = Art::Keins;
  PageKey Key = 0;  // Neu: the new page number and sub-page
  int Eintrag = 0;  // Ueberschreiben: the editor's entry
  friend bool operator==(const ImportZiel&, const ImportZiel&) = default;
};

class AuswahlLogik {
 public:
  enum class Modus { Frei = 0, Datei = 1, Import = 2 };
  enum class Taste { Enter, Hoch, Runter, Links, Rechts, BildHoch, BildRunter, Pos1, Ende, Einfg, Entf, StrgA, StrgZ };

  // `liste` is the list control's model: rows shown, top row, cursors.
  explicit AuswahlLogik(ZtBrowserModell& liste);

  // --- Services ---
  std::function<void()> Beep;
  std::function<bool(const std::string& frage)> Bestaetigen;  // OK / Cancel
  std::function<Antwort(const std::string& frage)> Frage;     // Yes / No
  std::function<void(const std::string& text)> Fehler;        // error box
  // File mode: before the cursor loads another page (the editor drops its undo).
  std::function<void()> VorLaden;
  // File mode: converts the marked pages for iTV (the editing engine).
  std::function<void()> ItvKonvertieren;

  // --- Binding ---
  // The editor's own file.
  void ShowFile(TTafelDatei& datei);
  // A source file to import from into the editor's file; marks and targets
  // start empty.
  void ShowImportSource(TTafelDatei& quelle, TTafelDatei& editor);
  // Rebuilds the rows and puts the cursor on the current entry, keeping its
  // screen row.
  void RefreshList();

  Modus Art() const { return modus_; }
  TTafelDatei* Datei() const { return datei_; }
  const UebersichtListe& Liste() const { return liste_; }
  int Zeilen() const { return static_cast<int>(liste_.Zeilen.size()); }
  int Markiert() const { return liste_.Markiert; }
  int Anker() const { return anker_; }
  int CursorZeile() const { return modell_.Cursor1Pos(); }
  // The entry a row stands for (0 outside the list).
  int EintragDerZeile(int zeile) const;
  bool IstMarkiert(int eintrag) const { return datei_ && datei_->IsMarked(eintrag); }

  // --- Cursor and marks ---
  // False after a beep (a move beyond the ends, nothing to do).
  bool TasteDruecken(Taste t);
  // A left click on a row (clamped into the list): Shift marks the range
  // from the anchor, Ctrl toggles the row's mark; then the row is loaded.
  void Klick(int zeile, bool shift, bool ctrl);
  // File mode: toggles the mark of the cursor row's entry.
  void MarkeUmschalten();
  void Markieren();    // Insert: marks the cursor row's entry, loads it
  void Entmarkieren();  // Delete: unmarks it, loads it
  void AlleMarkieren(bool an);
  // The scroll bar moved the cursor to `zeile` without loading.
  void CursorOhneLaden(int zeile);
  // The mouse wheel: the shown rows move by `zeilen` (negative: up), the
  // cursor stays.
  void Rollen(int zeilen);

  // --- File mode commands ---
  // Text 189 / 193 are asked first; false when cancelled or nothing marked.
  bool MarkierteLoeschen();
  bool MarkierteFuerItv();

  // --- Import mode ---
  const std::vector<ImportZiel>& Ziele() const { return ziele_; }
  // The selection text of a row's entry: ten dots, the new number, or the
  // overwritten page's number followed by " <".
  std::string ZielText(int eintrag) const;
  // Opens the target edit for the cursor row: the text to show, or empty
  // after text 188 (movie source page).
  std::optional<std::string> ZielOeffnen();
  bool ZielOffen() const { return zielEintrag_ > 0; }
  // Enter in the target edit: true when the target was taken (the edit
  // closes and the cursor moves on), false keeps the edit open.
  bool ZielEingabe(const std::string& text);
  // Esc: the edit closes, the entry stays unmarked.
  void ZielAbbrechen() { zielEintrag_ = 0; }

 private:
  void Laden(int eintrag);
  void CursorSetzen(int zeile);
  void DoBeep();
  void Melden(int textNr, const std::string& arg = {});
  PageKey ZielKey(const ImportZiel& z) const;

  ZtBrowserModell& modell_;
  Modus modus_ = Modus::Frei;
  TTafelDatei* datei_ = nullptr;
  TTafelDatei* editor_ = nullptr;
  UebersichtListe liste_;
  int anker_ = 1;
  std::vector<ImportZiel> ziele_;
  int zielEintrag_ = 0;
};

}  // namespace kavro::teletext::editor
