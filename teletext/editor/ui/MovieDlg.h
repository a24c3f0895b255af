#pragma once
// TMovieDlg: generates a movie group from the current page (create mode) or
// plays an existing group on the screen (show mode: first, previous, next,
// last, the automatic run and stepping while a button is held). Generating
// and the steps of the show are the plain functions of MovieSeiten.h.
#include <QDialog>
#include <functional>

#include "teletext/editor/Editor.h"
#include "teletext/editor/MovieSeiten.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace kavro::teletext::editor {

class TMovieDlg : public QDialog {
  Q_OBJECT
 public:
  explicit TMovieDlg(TEditor& editor, QWidget* parent = nullptr);
  ~TMovieDlg() override;

  // Runs the dialog for the editor's current page.
  void Execute();
  // The steps around the modal run: choosing the mode and filling the
  // controls; after it, loading the entry that was current (show mode) or
  // refreshing after a generated group (create mode, result Accepted).
  void Vorbereiten();
  void Abschliessen(int ergebnis);

  // Told when a group was generated (the page overview refreshes its list).
  std::function<void()> ListeAktualisieren;

  bool ShowModus() const { return showModus_; }
  std::uint16_t Ziel() const { return ziel_; }
  // Run modes of the show.
  enum Lauf { Ruhe = 0, Automatik = 1, VorHalten = 2, ZurueckHalten = 3 };
  Lauf LaufModus() const { return lauf_; }
  // The wait before the next timed step, in 20-ms steps.
  int Warten() const { return warten_; }
  // One timed step of the run (what the run timer calls when the wait is over).
  void RunMessage();
  // Show mode steps; false (after a beep) when there is no such page.
  bool Zeigen(MovieSchritt schritt);

  // Controls, named as designed.
  QWidget* CreatePanel = nullptr;
  QRadioButton* BildBtn = nullptr;
  QRadioButton* LaufBtn = nullptr;
  QRadioButton* FlashBtn = nullptr;
  QLineEdit* DstEdit = nullptr;
  QLineEdit* DelayEdit = nullptr;
  QLabel* DelayLabel = nullptr;
  QLabel* SrcLabel = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* HelpBtn = nullptr;
  QLabel* ZtPageBox = nullptr;
  QWidget* MovieBox = nullptr;
  QLabel* FlofBox = nullptr;
  QWidget* ShowPanel = nullptr;
  QPushButton* PrevBtn = nullptr;
  QPushButton* NextBtn = nullptr;
  QPushButton* FirstBtn = nullptr;
  QPushButton* LastBtn = nullptr;
  QPushButton* AutoBtn = nullptr;
  QPushButton* EndBtn = nullptr;
  QLabel* MovNr = nullptr;
  QLabel* MovTitle = nullptr;
  QLabel* DelayLb = nullptr;
  QLabel* TimeLb = nullptr;

  void done(int r) override;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void FormShow();
  void FlashBtnClick();
  void OKBtnClick();
  void AutoBtnClick();
  void FirstBtnClick();
  void LastBtnClick();
  void EndBtnClick();
  void NextBtnMouseDown();
  void PrevBtnMouseDown();
  void PrevBtnMouseUp();
  void SchrittHalten(Lauf modus);
  void LaufStoppen();
  void ShowCurrentPage(bool mitZiel = false);
  void MovieBoxMouseDown(int y);
  MovieArt Art() const;

  TEditor& editor_;
  bool showModus_ = false;
  std::uint16_t ziel_ = 0;
  int gemerkt_ = 0;
  Lauf lauf_ = Ruhe;
  int warten_ = 0;
  int autoWarten_ = 0;
  bool ersterSchritt_ = false;
  bool amErzeugen_ = false;  // a group is being generated
  QTimer* laufTimer_ = nullptr;
};

}  // namespace kavro::teletext::editor

namespace kavro::teletext::editor {

// The editor's movie command: the dialog for the current page;
// `listeAktualisieren` is told when a group was generated.
void MovieDialogAusfuehren(TEditor& editor, QWidget* parent, std::function<void()> listeAktualisieren = {});

}  // namespace kavro::teletext::editor
