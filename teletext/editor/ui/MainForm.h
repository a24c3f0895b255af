#pragma once
// TMainForm: the main window of the page editor. It shows the current page
// of the open page file with its header and a status bar, and wires menus,
// keys and the mouse to the editor (TEditor): file and page commands, block
// marking with Shift or the mouse, the block menus, undo and redo, pastes.
#include <QMainWindow>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "teletext/editor/Editor.h"
#include "teletext/ui/DateiDlg.h"
#include "teletext/ui/ZtEdit.h"

class QAction;
class QLabel;
class QMenu;
class QTimer;

namespace kavro::teletext::editor {

class TFlofBox;
class TGrafikSteuerung;
class TRandLineal;
class TSeitenKopf;
class TSonderzeichenLeiste;
class TTafelZusatz;
class TZtAuswahl;

class TMainForm : public QMainWindow {
  Q_OBJECT
 public:
  TMainForm(TEditor& editor, QWidget* parent = nullptr);
  ~TMainForm() override;

  TEditor& Editor() { return editor_; }
  TZtEdit* PageBox() const { return pageBox_; }
  TGrafikSteuerung* Grafik() const { return grafik_; }
  TSeitenKopf* Kopf() const { return kopf_; }
  TRandLineal* Lineal() const { return lineal_; }
  TFlofBox* FlofZeile() const { return flofBox_; }
  TTafelZusatz* Zusatz() const { return zusatz_; }
  QAction* Aktion(const QString& name) const;

  // The block menu step; replaceable so that tests need no modal menu.
  std::function<BlockWahl(bool kurz)> BlockMenuAusfuehren;
  // The new-page question: page key and title, empty when cancelled.
  std::function<std::optional<std::pair<PageKey, std::string>>()> NeueSeiteFragen;

  // The save dialog of the exports: title (text 125 or 127), filter and the
  // offered file; the chosen file, empty when cancelled. Unset: a file dialog.
  std::function<std::optional<std::filesystem::path>(const QString& titel, const QString& filter,
                                                     const std::filesystem::path& vorschlag)>
      ExportDateiFragen;
  // The save dialog of "save to": the chosen file, empty when cancelled.
  // Unset: a file dialog.
  std::function<std::optional<std::filesystem::path>()> SpeichernNachFragen;
  // Text 104 about a target that exists, in the session's language: Yes
  // replaces it, No asks for another name, Cancel writes nothing.
  static Antwort UeberschreibenFrage(QWidget* parent, const std::filesystem::path& ziel);
  // The messages of the page-file dialogs the window opens (reorganise,
  // delete); unset, they show message boxes.
  TDateiDlg::Meldung DateiMeldung;

  // Applies the settings read at start (window places, checks, size step).
  void EinstellungenAnwenden();
  // Window size step 1..4 (0 keeps the current one).
  void SetWindowSize(int n);
  int WindowSize() const { return winSize_; }
  void EnableFileControls(bool offen);
  void ShowPageHeader();
  // Runs the block menu for the marked block and applies its result.
  void BlockMenuSchritt();
  // Called once the window closes: the INI section and settings file are
  // written by the start-up through this hook.
  std::function<void()> BeimSchliessen;

  // --- Page overview, imports, test pages, special characters
  //     (MainFormUebersicht.cpp) ---
  TZtAuswahl* Auswahl() const { return auswahl_; }
  TSonderzeichenLeiste* Sonderzeichen() const { return sonderz_; }
  // Replaceable dialogs: the file to import (empty when cancelled), the
  // source file of a page import, and running the import overview (true on OK).
  std::function<std::optional<std::filesystem::path>()> ImportDateiFragen;
  std::function<bool(TTafelDatei& quelle)> ImportQuelleOeffnen;
  std::function<bool(TZtAuswahl& dlg)> ImportDialogAusfuehren;
  void DateiImport();
  void SeitenImport();
  void TestSeitenErzeugen();

  // --- Wiring between the windows (MainFormVerdrahtung.cpp) ---
  // The page box's right-click menu and the test commands' menu (right
  // click on the header's extras button).
  QMenu* SeitenPopup() const { return seitenPopup_; }
  QMenu* TestMenu() const { return testMenu_; }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void MenusAnlegen();
  // The button bar of the file and page commands.
  void KnopfLeisteAnlegen();
  // True for a hint of a window whose hints are switched off.
  bool HinweisZurueckhalten(QObject* ziel) const;
  QAction* Neu(QMenu* menu, const QString& name, const QString& text, const QKeySequence& taste,
               std::function<void()> tat);
  bool TasteBehandeln(QKeyEvent* e);
  bool MausBehandeln(QMouseEvent* e);
  void BlockEndeSetzen(int spalte, int zeile);
  void Neuzeichnen();
  // Places ruler, page box and FLOF panel for the current cell size.
  void SeitenSpalteAnordnen();
  void Oeffnen();
  void SpeichernNach();
  void SeiteAlsTextKopieren();
  void SeiteAlsBildKopieren(bool farbig);
  void PasteWindows();
  void HtmlExport();
  void Exportieren(bool ascii);
  void SchrittStarten(std::uint16_t richtung);
  // The controls around the page box, their menu items and query mode.
  void SeitenRahmenVerbinden();
  void SeitenRahmenMenus(QMenu* tafel);
  void SeitenRahmenAktivieren(bool offen);
  void AbfrageModus(bool an);
  bool AbfrageMaus(QEvent* e);
  void ZusatzZeigen(bool an);
  void Konfigurieren();

  void UebersichtAnlegen(QMenu* datei, QMenu* tafel, QMenu* optionen);
  void UebersichtEinstellungen(bool lesen);
  void VerdrahtungAnlegen(QMenu* tafel);
  void ListeNachMovie();
  QMenu* seitenPopup_ = nullptr;
  QMenu* testMenu_ = nullptr;

  TEditor& editor_;
  TZtAuswahl* auswahl_ = nullptr;
  TSonderzeichenLeiste* sonderz_ = nullptr;
  TZtEdit* pageBox_ = nullptr;
  QWidget* seitenPanel_ = nullptr;
  TGrafikSteuerung* grafik_ = nullptr;
  // The controls around the page box (SeitenRahmen.cpp).
  TSeitenKopf* kopf_ = nullptr;
  TRandLineal* lineal_ = nullptr;
  TFlofBox* flofBox_ = nullptr;
  TTafelZusatz* zusatz_ = nullptr;
  bool abfrage_ = false;
  int abfrageZelle_ = -1;
  QLabel* insPanel_ = nullptr;
  QLabel* cursorPanel_ = nullptr;
  QLabel* posPanel_ = nullptr;
  QLabel* modus_ = nullptr;
  QTimer* wiederholung_ = nullptr;
  std::uint16_t richtung_ = 0;
  bool markieren_ = false;
  int winSize_ = 1;
};

}  // namespace kavro::teletext::editor
