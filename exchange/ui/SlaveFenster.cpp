/*
 * Makes each window on first use and afterwards brings the same one to the front. The pointers
 * turn null when a dialog is destroyed elsewhere, for instance with its parent window, so the next
 * call makes a new one and the destructor deletes nothing twice.
 */
#include "exchange/ui/SlaveFenster.h"

#include "exchange/ui/TRedundanzAbgleichen.h"
#include "exchange/ui/TStapelsenden.h"

#include <QWidget>

namespace kavro::exchange::ui {

SlaveFenster::SlaveFenster(QWidget* eltern, SlaveDialog::Umgebung slaveUmgebung,
                           StapelSenden::Umgebung stapelUmgebung)
    : eltern_(eltern), slaveUmgebung_(std::move(slaveUmgebung)), stapelUmgebung_(std::move(stapelUmgebung)) {}

SlaveFenster::~SlaveFenster() {
  delete stapel_.data();
  delete slaveDialog_.data();
}

TRedundanzAbgleichen* SlaveFenster::SlaveDialog() const { return slaveDialog_.data(); }
TStapelsenden* SlaveFenster::Stapel() const { return stapel_.data(); }

TRedundanzAbgleichen* SlaveFenster::slaveDialogHolen() {
  if (!slaveDialog_) slaveDialog_ = new TRedundanzAbgleichen(eltern_, slaveUmgebung_);
  return slaveDialog_;
}

void SlaveFenster::SlaveAbgleichZeigen() {
  TRedundanzAbgleichen* d = slaveDialogHolen();
  d->show();
  d->raise();
  d->activateWindow();
}

void SlaveFenster::StapelSendenZeigen() {
  if (!stapel_) {
    // A copy, so the stored settings stay as given. The callback set on it looks the slave dialog
    // up at each call and holds no pointer to it.
    StapelSenden::Umgebung u = stapelUmgebung_;
    // Results of the batch runs come back through the slave dialog's timer.
    u.timerStarten = [this] { slaveDialogHolen()->TimerStarten(); };
    stapel_ = new TStapelsenden(eltern_, std::move(u));
  }
  stapel_->show();
  stapel_->raise();
  stapel_->activateWindow();
}

}  // namespace kavro::exchange::ui
