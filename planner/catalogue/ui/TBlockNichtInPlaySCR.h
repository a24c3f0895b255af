#pragma once
// The warning box "Warnung": a changed placement is due before it was sent.
// "Abarbeiten" has the changes sent (result OK), "Ignorieren" or the
// countdown ignores them (result Ignore); the two check boxes set the send
// options of the device at once.
#include <QDialog>

#include "planner/catalogue/BlockWarnung.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;

namespace kavro::planner::catalogue::ui {

class TBlockNichtInPlaySCR : public QDialog {
  Q_OBJECT
 public:
  // The modal result of "Ignorieren" and of the countdown.
  static constexpr int ErgebnisIgnorieren = 5;

  // eigenerTakt false: nobody starts Timer1; the caller ticks (tests).
  explicit TBlockNichtInPlaySCR(QWidget* parent = nullptr, bool eigenerTakt = true);

  BlockWarnung Warnung;
  QLabel* lblText;
  QLabel* lblMeldung2;
  QPushButton* btnSenden;
  QPushButton* btnIgnorieren;
  QCheckBox* chkSendenIgnorieren;
  QCheckBox* chkAuoSenden;
  QTimer* Timer1;

  void Timer1Timer();
  void btnSendenClick();
  void btnIgnorierenClick();

 protected:
  // The countdown's first tick is queued: it comes once the box is shown.
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void optionGeklickt(int geklickt);
  bool eigenerTakt_;
  QTimer* ersterTakt_;
};

}  // namespace kavro::planner::catalogue::ui
