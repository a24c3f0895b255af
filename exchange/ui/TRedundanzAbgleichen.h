#pragma once
// The slave reconcile dialog "Slave-Abgleich": the slaves of the current
// master in a grid (check, number, name, status, auto send) and "Daten
// Senden". The decisions live in exchange::SlaveDialog; this window shows
// its rows, forwards clicks and runs its two timers.
#include "exchange/SlaveDialog.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;

namespace kavro::exchange::ui {

class TRedundanzAbgleichen : public QDialog {
  Q_OBJECT
 public:
  // umgebung: outside calls the caller wants to replace (tests); the rest
  // is wired here.
  explicit TRedundanzAbgleichen(QWidget* parent = nullptr, SlaveDialog::Umgebung umgebung = {});

  static constexpr int kMinBreite = 720;
  static constexpr int kMinHoehe = 240;

  QLineEdit* edtMaster = nullptr;
  QLineEdit* edtMasterStatus = nullptr;
  QTableWidget* grdSlave = nullptr;
  QTableWidget* grdRedundanz = nullptr;
  QPushButton* btnSlaveAdd = nullptr;
  QPushButton* btnSlaveDel = nullptr;
  QPushButton* btnRedundanzStart = nullptr;
  QPushButton* btnMasterPruefen = nullptr;
  QPushButton* btnMasterAbgleichen = nullptr;
  QCheckBox* chkMasterAbgleichen = nullptr;
  QPushButton* btnClose = nullptr;
  QLabel* panSlaveLeeren = nullptr;
  QTimer* timThread = nullptr;
  QTimer* Timer2 = nullptr;

  SlaveDialog& Logik() { return logik_; }
  // The polling timer, also started by the batch send.
  void TimerStarten() { logik_.TimerStarten(); }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  static SlaveDialog::Umgebung verdrahten(TRedundanzAbgleichen* f, SlaveDialog::Umgebung u);
  void GitterFuellen();
  void ZelleSetzen(int zeile, int spalte, const QString& text);
  void Anzeigen(const SlaveThreadAnzeige& a);
  void grdSlaveClick(int zeile, int spalte);
  void grdSlaveEntered(int zeile, int spalte);
  void btnSlaveAddClick();
  void btnSlaveDelClick();

  SlaveDialog logik_;
};

}  // namespace kavro::exchange::ui
