#pragma once
// TEditor: the editor's state for the run and its page and file commands,
// free of windows. It owns the one page display object, the editing engine
// and the undo stack, and tells every window through its signals when the
// current page, its header or the open file changed. Questions and messages
// go through replaceable services, so tests drive it without dialogs.
#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Result.h"
#include "teletext/TafelAnzeige.h"
#include "teletext/ZtEditor.h"
#include "teletext/editor/BlockMenuWerte.h"
#include "teletext/editor/EditorKonfig.h"
#include "teletext/editor/EditorOptionen.h"
#include "teletext/editor/SeitenImport.h"
#include "teletext/editor/SeitenRegeln.h"
#include "teletext/editor/UndoRing.h"

namespace kavro::teletext::editor {

// Text numbers of the editor's commands.
namespace textnr {
inline constexpr int Einfuegen = 1;
inline constexpr int Ueberschreiben = 2;
inline constexpr int AenderungenSpeichern = 3;
inline constexpr int PositionVon = 4;
inline constexpr int KeinText = 7;
inline constexpr int TafelLoeschen = 8;
inline constexpr int Tafel100Und999 = 9;
inline constexpr int ZuVieleTafeln = 10;
}  // namespace textnr

inline constexpr const char* kMovieGesperrt = " Erzeugte Movie-Tafeln sind nicht editierbar !";

class TEditor : public QObject {
  Q_OBJECT
 public:
  // The start folder holds the empty template; page files live in its
  // "KavroPage" folder.
  TEditor(const std::filesystem::path& fontDatei, const std::filesystem::path& startOrdner, QObject* parent = nullptr);
  ~TEditor() override;

  TTafelAnzeige& Anzeige() { return *anzeige_; }
  TZtEditEngine& Engine() { return *engine_; }
  UndoRing& Undo() { return undo_; }
  EditorKonfig Konfig;
  EditorOptionen Optionen;
  KavroPageSektion Sektion;

  const std::filesystem::path& StartOrdner() const { return startOrdner_; }
  std::filesystem::path SeitenOrdner() const { return startOrdner_ / "KavroPage"; }

  // --- Services (dialogs in the program, plain functions in tests) ---
  std::function<Antwort(const std::string& frage)> Frage;            // Yes / No / Cancel
  std::function<bool(const std::string& frage)> Bestaetigen;         // OK / Cancel
  std::function<void(const std::string& text, bool fehler)> Meldung;  // information or error
  std::function<void()> Beep;
  // Save as: asks for a name, copies the closed file `aktuell` there; the new
  // name without extension, empty when cancelled or failed.
  std::function<std::optional<std::string>(const std::filesystem::path& aktuell)> SpeichernAlsDialog;
  // The header fields give up the focus, so that what they hold is taken
  // before a file or page command (the main window sets it).
  std::function<void()> KopfVerlassen;

  // Shows what the display had to say while it was made (a missing font
  // file: "Kavro: No ZtFonts found"), once Meldung is in place.
  void StartMeldungenZeigen();

  // --- State ---
  bool DateiOffen() const { return anzeige_->AktEintrag > 0; }
  bool IstScratch() const;
  QString Titel() const { return titel_; }

  // --- Page state (ZtVar) ---
  // Key dispatcher of the page box: 0x2200 / 0x2100 step pages; anything else
  // edits unless the page is a generated movie page. False after a beep.
  bool PageBoxKey(std::uint16_t code);
  bool MoviePageLocked();
  void ChangeLeftMargin(int rand);
  void ReloadCurrentPage();
  void PageChanged();
  // The page's header fields go into its index entry; the extras window follows.
  void PageDataChanged();

  // --- Undo ---
  UndoBild Schnappschuss() const;
  void UndoPush() { undo_.Push(Schnappschuss()); emit undoGeaendert(); }
  void UndoClear() { undo_.Clear(); emit undoGeaendert(); }
  bool UndoAusfuehren();
  bool RedoAusfuehren();

  // --- Blocks and pastes ---
  void BlockAktion(const BlockWahl& wahl);
  void MarkAll();
  bool PastePuffer();
  bool PasteText(const std::string& text);

  // --- Files ---
  platform::Result<void> OeffnenName(const std::string& name);
  // After a file was opened (by name or by the file dialog): caption, page,
  // open-file state.
  void Geoeffnet();
  platform::Result<void> Neu();
  // False when the user cancelled (the file stays open).
  bool CloseCurrentFile();
  // The page file that CloseCurrentFile closed last, under the name it was
  // saved as (a scratch file saved on closing); empty when it closed none.
  // An open command whose dialog is cancelled opens it again.
  const std::filesystem::path& ZuletztGeschlossen() const { return zuletztGeschlossen_; }
  void ShowUntitled();
  platform::Result<void> SpeichernAls();
  // Before the scratch file is started anew (new file, import): pages left in
  // it by an editor that ended or was killed without closing it are opened
  // and go through the close question; an error or a cancel stops the command
  // (the left pages then stay open). The template's own content and what
  // this editor itself closed through the question are not asked again.
  platform::Result<void> ScratchRestKlaeren();

  // --- Pages ---
  // With a template entry its page is the new page's base.
  platform::Result<void> NeueTafel(PageKey key, const std::string& titel, int vorlage = 0);
  // Refusal text 9, question text 8; false when nothing was deleted.
  bool SeiteLoeschen();
  void SeiteNeuLesen();
  void SeiteSpeichern();
  void FlagUmschalten(std::uint8_t bit);

  // --- Imports and test pages (EditorImport.cpp) ---
  // File import: an older page file is converted, a ".ZTW" copied into the
  // scratch file, which is opened under the source's name as its alias.
  platform::Result<void> DateiImportieren(const std::filesystem::path& datei);
  // Page import with the overview's choices; the page shown afterwards is
  // the last one imported. The caller closes the source.
  ImportErgebnis SeitenImport(TTafelDatei& quelle, const std::vector<ImportZiel>& ziele);
  // The test-page generator; `angelegt` sees each page number. Pages added.
  int TestSeiten(const std::function<void(PageKey)>& angelegt = {});

 signals:
  void seiteGeaendert();    // page drawn anew: page box, ruler, FLOF row, overview
  void kopfGeaendert();     // header fields of the page
  void datenGeaendert();    // extras window, index entry
  void dateiZustand(bool offen);
  void titelGeaendert(const QString& titel);
  void undoGeaendert();

 private:
  void Restore(const UndoBild& bild);
  void NachOeffnen();
  void Melden(const platform::Error& e);
  void DoBeep();

  std::filesystem::path startOrdner_;
  std::unique_ptr<TTafelAnzeige> anzeige_;
  std::unique_ptr<TZtEditEngine> engine_;
  UndoRing undo_;
  QString titel_;
  std::vector<std::string> startMeldungen_;
  std::filesystem::path zuletztGeschlossen_;
  // Size and content hash of the scratch file as this editor last closed it
  // through the close question.
  std::optional<std::pair<std::uintmax_t, std::size_t>> scratchEntschieden_;
};

// Captions of the main window.
QString UntitledTitel();
QString DateiTitel(const std::string& name);

}  // namespace kavro::teletext::editor
