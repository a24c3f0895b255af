#pragma once
// The dialog "Manueller Blockstart": when the block starts (at once, after
// the running file, after the running block), repeat, and the audio choice;
// the start picture starts it. Esc closes it. What a start does lives in
// planner/catalogue/ManuellerStart.h; the dialog hands its choices to
// Starten.
#include <QDialog>

#include <cstdint>
#include <functional>
#include <vector>

#include "common/Records.h"
#include "planner/catalogue/BlockStartAuswahl.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace kavro::planner::catalogue::ui {

// The pressed look of a start picture (the dialog's and panStart's).
void StartKnopfLookAnbinden(QToolButton* knopf);

class TBlockStarten : public QDialog {
  Q_OBJECT
 public:
  explicit TBlockStarten(QWidget* parent = nullptr);

  // Set by the opener before showing: the block and its own audio choice.
  void BlockSetzen(std::int32_t blockID, const std::string& name, std::int32_t audioVorwahl);
  // The start (BlockID, mode, repeat, shuffle, audio number).
  std::function<void(std::int32_t, common::TBlockStart, bool, bool, std::int32_t)> Starten;
  // A restore runs: starting does nothing.
  std::function<bool()> Wiederherstellung;

  QLabel* Label1 = nullptr;
  QLabel* lblBlock = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QRadioButton* optStartSofort = nullptr;
  QRadioButton* optStartClipende = nullptr;
  QRadioButton* optStartBlockende = nullptr;
  QCheckBox* chkWiederholen = nullptr;
  QCheckBox* chkZufall = nullptr;
  QComboBox* cmbAudio = nullptr;
  QToolButton* imgStartKnopf = nullptr;
  QPushButton* btnStartSofort = nullptr;
  std::vector<AudioEintrag> AudioListe;

  void SprachTexte();

 public slots:
  void btnStartSofortClick();
  void btnStartClipEndeClick();
  void btnStartBlockEndeClick();

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void starten(common::TBlockStart modus);
  std::int32_t blockID_ = 0;
  std::int32_t audioVorwahl_ = 0;
};

}  // namespace kavro::planner::catalogue::ui
