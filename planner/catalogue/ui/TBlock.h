#pragma once
// The block dialog "Block": a block's name, colour, audio track and EPG
// texts, and, opened on a placement of the week plan, its repeat and start
// mode. "<<", ">>" and OK store what changed first.
#include <QColor>
#include <QDialog>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "planner/catalogue/BlockEigenschaften.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

namespace kavro::planner::catalogue::ui {

class TBlock : public QDialog {
  Q_OBJECT
 public:
  // katalog: the catalogue whose blocks ">>" and "<<" step through.
  explicit TBlock(Katalog* katalog, QWidget* parent = nullptr);

  // The parameters (iBlockID, iBlockZeitID, ...), set before showing.
  BlockEigenschaften Parameter;
  // The audio choice's items with their codes (the catalogue's list).
  std::vector<std::pair<QString, std::int32_t>> AudioListe;
  // Opens a colour dialog on a colour; nothing when it was cancelled. Tests
  // replace it.
  std::function<std::optional<QColor>(const QColor&)> FarbeWaehlen;
  // Runs after every store (a step, OK): the catalogue's view shows the
  // block's new name and colour while the dialog is still open.
  std::function<void()> Gespeichert;

  QWidget* panelAusSendeplan;
  QLineEdit* edtTag;
  QLineEdit* edtZeit;
  QTabWidget* tabBlock;
  QWidget* tabEigenschaften;
  QWidget* tabEPG;
  QLineEdit* edtBlock;
  QLabel* lblFarbe;
  QPushButton* btnFarbe;
  QComboBox* cmbAudio;
  QLabel* Label9;
  QLabel* Label10;
  QCheckBox* chkWiederholen;
  QRadioButton* optStartSofort;
  QRadioButton* optStartClipende;
  QRadioButton* optStartBlockende;
  QLineEdit* edtTitel;
  QLineEdit* edtUntertitel;
  QPlainTextEdit* edtBeschreibung;
  QPushButton* btnPrev;
  QPushButton* btnNext;
  QPushButton* btnOK;

  // What is shown now (after BlockAnzeigen).
  void BlockAnzeigen();
  // Stores the dialog's values where they differ; true when it stored.
  bool Uebernehmen();
  void btnOKClick();
  void btnNextClick();
  void btnPrevClick();
  void btnFarbeClick();

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void farbeZeigen(std::int32_t farbe);
  void blaettern(bool vor);
  Katalog* katalog_;
  BlockAngaben angezeigt_;
  std::int32_t farbe_ = -1;
};

}  // namespace kavro::planner::catalogue::ui
