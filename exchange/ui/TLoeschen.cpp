#include "exchange/ui/TLoeschen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <atomic>

#include "common/texts/Sprache.h"
#include "common/texts/ui/TextTag.h"

namespace kavro::exchange::ui {

namespace {

std::atomic<bool> abbruch{false};
std::atomic<bool> hintergrund{false};

constexpr int kRand = 8;  // left margin of the text; the box keeps it on both sides
constexpr int kTastenBreite = 75;
constexpr int kTastenHoehe = 25;

}  // namespace

bool TLoeschen::AbbruchAngefordert() { return abbruch; }
void TLoeschen::AbbruchSetzen(bool wert) { abbruch = wert; }
bool TLoeschen::ImHintergrund() { return hintergrund; }
void TLoeschen::ImHintergrundSetzen(bool wert) { hintergrund = wert; }

TLoeschen::TLoeschen(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName("Loeschen");
  texts::ui::textTagSetzen(this, 1586);
  setWindowTitle(QString::fromStdString(texts::GetTextSprache(1586)));
  lblText = new QLabel(this);
  lblText->setObjectName("lblText");
  lblText->move(kRand, kRand);
  btnAbbrechen = new QPushButton(QString::fromStdString(texts::GetTextSprache(1588)), this);
  btnAbbrechen->setObjectName("btnAbbrechen");
  texts::ui::textTagSetzen(btnAbbrechen, 1588);
  btnAbbrechen->resize(kTastenBreite, kTastenHoehe);
  connect(btnAbbrechen, &QPushButton::clicked, this, &TLoeschen::btnAbbrechenClick);
  Timer1 = new QTimer(this);
  Timer1->setInterval(100);
  connect(Timer1, &QTimer::timeout, this, &TLoeschen::Timer1Timer);
  resize(kMindestBreite, kRand * 3 + 2 * kTastenHoehe);
  Timer1Timer();
}

void TLoeschen::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  hintergrund = false;
  lblText->clear();
  btnAbbrechen->setEnabled(true);
  abbruch = false;
  Timer1->start();
  QApplication::processEvents();
}

void TLoeschen::closeEvent(QCloseEvent* e) {
  Timer1->stop();
  QWidget::closeEvent(e);
}

void TLoeschen::btnAbbrechenClick() {
  abbruch = true;
  close();
}

void TLoeschen::Timer1Timer() {
  if (!isVisible() && Timer1->isActive()) {
    Timer1->stop();
    return;
  }
  if (isVisible() && !hintergrund) raise();
  lblText->adjustSize();
  const int breite = std::max(lblText->width() + 2 * lblText->x(), kMindestBreite);
  resize(breite, height());
  btnAbbrechen->move((breite - btnAbbrechen->width()) / 2, lblText->y() + std::max(lblText->height(), kTastenHoehe) + kRand);
  if (isVisible()) QApplication::processEvents();
}

}  // namespace kavro::exchange::ui
