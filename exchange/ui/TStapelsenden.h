#pragma once
// The batch send "Stapel-Senden": the masters remembered for the batch, each
// followed by its slaves, with check pictures; "Senden" starts one slave
// reconcile per checked slave. The decisions live in exchange::StapelSenden;
// this window draws the rows and forwards clicks.
#include "exchange/StapelSenden.h"

#include <QDialog>

class QPushButton;
class QTableWidget;

namespace kavro::exchange::ui {

class TStapelsenden : public QDialog {
  Q_OBJECT
 public:
  // umgebung: outside calls the caller wants to replace (tests); timerStarten
  // should start the slave dialog's polling timer.
  explicit TStapelsenden(QWidget* parent = nullptr, StapelSenden::Umgebung umgebung = {});

  QTableWidget* grdStapelSenden = nullptr;
  QPushButton* btnSenden = nullptr;
  QPushButton* btnAdd = nullptr;
  QPushButton* btnDel = nullptr;

  StapelSenden& Logik() { return logik_; }

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void GitterFuellen();
  void ZelleSetzen(int zeile, int spalte, const QString& text);
  void AuswahlGeaendert();
  void btnAddClick();
  void btnDelClick();

  StapelSenden logik_;
};

}  // namespace kavro::exchange::ui
