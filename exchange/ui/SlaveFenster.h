#pragma once
// The two redundancy windows of the planning program, made once and kept:
// the slave reconcile dialog and the batch send. The batch send's runs are
// taken over by the slave dialog's polling timer, so the batch window starts
// that timer (the slave dialog is made for it, unshown, when it does not
// exist yet).
#include "exchange/SlaveDialog.h"
#include "exchange/StapelSenden.h"

#include <QPointer>

class QWidget;

namespace kavro::exchange::ui {

class TRedundanzAbgleichen;
class TStapelsenden;

class SlaveFenster {
 public:
  // eltern: the main window; both dialogs are its children. The two
  // Umgebung values replace outside calls of the dialogs (tests).
  explicit SlaveFenster(QWidget* eltern, SlaveDialog::Umgebung slaveUmgebung = {},
                        StapelSenden::Umgebung stapelUmgebung = {});
  // The dialogs go with it: the batch window calls back into this object.
  ~SlaveFenster();
  SlaveFenster(const SlaveFenster&) = delete;
  SlaveFenster& operator=(const SlaveFenster&) = delete;

  // "Slave abgleichen": the slave reconcile dialog, shown and in front.
  void SlaveAbgleichZeigen();
  // "Stapel-Senden...": the batch send, shown and in front.
  void StapelSendenZeigen();

  // The dialogs as made so far (null until first needed).
  TRedundanzAbgleichen* SlaveDialog() const;
  TStapelsenden* Stapel() const;

 private:
  TRedundanzAbgleichen* slaveDialogHolen();

  QPointer<QWidget> eltern_;
  SlaveDialog::Umgebung slaveUmgebung_;
  StapelSenden::Umgebung stapelUmgebung_;
  QPointer<TRedundanzAbgleichen> slaveDialog_;
  QPointer<TStapelsenden> stapel_;
};

}  // namespace kavro::exchange::ui
