/*
 * Shows a fixed-size message box that can be sent, ignored or left to run out, and reports the
 * outcome as the dialog's result code. Showing it clears both options and queues a first tick;
 * each tick refreshes the ignore button's caption and asks Warnung whether to go on, to count as
 * ignored or to close. The buttons end the box through the same result codes, so a caller can't
 * tell an ignore by click from one by tick by the code alone.
 */
#include "planner/catalogue/ui/TBlockNichtInPlaySCR.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "common/texts/Sprache.h"

namespace kavro::planner::catalogue::ui {

namespace {
QString text(int nr) { return QString::fromStdString(texts::GetTextSprache(nr)); }
}  // namespace

// Captions are looked up once, here. With eigenerTakt false, Timer1 is never started in this code
// and only the single first tick comes from the box itself.
TBlockNichtInPlaySCR::TBlockNichtInPlaySCR(QWidget* parent, bool eigenerTakt)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), eigenerTakt_(eigenerTakt) {
  setObjectName("BlockNichtInPlaySCR");
  setWindowTitle(text(55));
  setFixedSize(413, 160);
  lblText = new QLabel(this);
  lblText->setObjectName("lblText");
  lblText->setWordWrap(true);
  lblMeldung2 = new QLabel(this);
  lblMeldung2->setObjectName("lblMeldung2");
  lblMeldung2->setWordWrap(true);
  btnSenden = new QPushButton(text(58), this);
  btnSenden->setObjectName("btnSenden");
  btnIgnorieren = new QPushButton(text(739), this);
  btnIgnorieren->setObjectName("btnIgnorieren");
  // Return answers as the focused button does: "Ignorieren".
  btnIgnorieren->setDefault(true);
  chkSendenIgnorieren = new QCheckBox(text(829), this);
  chkSendenIgnorieren->setObjectName("chkSendenIgnorieren");
  chkAuoSenden = new QCheckBox(text(839), this);
  chkAuoSenden->setObjectName("chkAuoSenden");
  Timer1 = new QTimer(this);
  Timer1->setInterval(1000);
  ersterTakt_ = new QTimer(this);
  ersterTakt_->setSingleShot(true);
  ersterTakt_->setInterval(0);

  auto* knoepfe = new QHBoxLayout;
  knoepfe->addWidget(btnSenden);
  knoepfe->addWidget(btnIgnorieren);
  auto* optionen = new QHBoxLayout;
  optionen->addWidget(chkSendenIgnorieren);
  optionen->addWidget(chkAuoSenden);
  auto* spalte = new QVBoxLayout(this);
  spalte->addWidget(lblText);
  spalte->addWidget(lblMeldung2);
  spalte->addLayout(optionen);
  spalte->addLayout(knoepfe);

  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  connect(ersterTakt_, &QTimer::timeout, this, [this] { Timer1Timer(); });
  connect(btnSenden, &QPushButton::clicked, this, [this] { btnSendenClick(); });
  connect(btnIgnorieren, &QPushButton::clicked, this, [this] { btnIgnorierenClick(); });
  connect(chkAuoSenden, &QCheckBox::clicked, this, [this] { optionGeklickt(0); });
  connect(chkSendenIgnorieren, &QCheckBox::clicked, this, [this] { optionGeklickt(1); });
}

void TBlockNichtInPlaySCR::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Centred on the main window across, on the screen up and down.
  if (const QScreen* s = screen()) {
    const QRect bild = s->availableGeometry();
    const int mitteX = parentWidget() ? parentWidget()->window()->geometry().center().x() : bild.center().x();
    // With a main window centred at x = 960 the left edge is 960 - 206 = 754; on a screen area
    // 1040 high starting at 0 the top is (1040 - 160) / 2 = 440.
    move(mitteX - width() / 2, bild.top() + (bild.height() - height()) / 2);
  }
  chkSendenIgnorieren->setChecked(false);
  chkAuoSenden->setChecked(false);
  btnIgnorieren->setFocus();
  if (eigenerTakt_) Timer1->start();
  // The first tick comes once the box is on screen: a countdown already run
  // out closes the box, and closing it while it is still being shown would
  // leave its window mapped without a painted inside and without keys.
  ersterTakt_->start();
}

void TBlockNichtInPlaySCR::hideEvent(QHideEvent* e) {
  // Drops a first tick still pending when the box is hidden again at once.
  ersterTakt_->stop();
  QDialog::hideEvent(e);
}

void TBlockNichtInPlaySCR::closeEvent(QCloseEvent* e) {
  Timer1->stop();
  QDialog::closeEvent(e);
}

void TBlockNichtInPlaySCR::Timer1Timer() {
  // Timer1 may still run after a hide that bypassed closeEvent; such a tick must not advance
  // Warnung.
  if (!isVisible()) return;
  // Written before Tick(), so the caption shows the state this tick starts from.
  btnIgnorieren->setText(QString::fromStdString(Warnung.IgnorierenText()));
  switch (Warnung.Tick()) {
    case BlockWarnung::Takt::Ignoriert:
      Timer1->stop();
      done(ErgebnisIgnorieren);
      break;
    case BlockWarnung::Takt::Schliessen:
      Timer1->stop();
      reject();
      break;
    case BlockWarnung::Takt::Weiter:
      break;
  }
}

void TBlockNichtInPlaySCR::btnSendenClick() {
  Timer1->stop();
  accept();
}

void TBlockNichtInPlaySCR::btnIgnorierenClick() {
  if (!isVisible()) return;
  Timer1->stop();
  Warnung.Ignorieren();
  done(ErgebnisIgnorieren);
}

// geklickt is 0 for chkAuoSenden and 1 for chkSendenIgnorieren, the same order as the fields of
// Optionen.
void TBlockNichtInPlaySCR::optionGeklickt(int geklickt) {
  BlockWarnung::Optionen o{chkAuoSenden->isChecked(), chkSendenIgnorieren->isChecked()};
  BlockWarnung::OptionGeklickt(o, geklickt);
  // setChecked emits toggled but not clicked, so writing the result back does not call this method
  // again.
  chkAuoSenden->setChecked(o.AutomatischSenden);
  chkSendenIgnorieren->setChecked(o.SendenIgnorieren);
}

}  // namespace kavro::planner::catalogue::ui
