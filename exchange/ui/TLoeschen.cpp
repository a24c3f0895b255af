/*
 * Shows a running operation's text and passes a cancel request back through a program-wide flag.
 * Showing the box places it, clears the text and both flags and starts a 100 ms timer, so a caller
 * writes its text and sets flags after the show. Each tick fits the box to the label and handles
 * waiting events, which lets the button react during the work. Pressing the button sets the flag
 * and closes the box; the operation ends only when its own code polls the flag.
 */
#include "exchange/ui/TLoeschen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <atomic>

#include "common/texts/Sprache.h"
#include "common/texts/ui/TextTag.h"

namespace kavro::exchange::ui {

namespace {

// Both flags belong to the program, not to one box, and are atomic so that a worker thread can
// poll them while the window thread writes.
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
  // First layout with the empty label. The timer is not running yet, so the early exit for a
  // hidden box is not taken.
  Timer1Timer();
}

QPoint TLoeschen::ImBildschirm(const QRect& box, const QRect& bildschirm) {
  if (!bildschirm.isValid()) return box.topLeft();
  // Right and bottom edges first: a box larger than the screen keeps its
  // top left corner (caption and text) visible.
  int x = std::min(box.x(), bildschirm.right() + 1 - box.width());
  // QRect::bottom() and right() are one less than the edge, hence the + 1. On a screen 0 to 1919
  // wide, a box 280 wide at x = 1800 moves to 1920 - 280 = 1640; on a screen only 200 wide, -80 is
  // lifted back to 0.
  int y = std::min(box.y(), bildschirm.bottom() + 1 - box.height());
  x = std::max(x, bildschirm.left());
  y = std::max(y, bildschirm.top());
  return {x, y};
}

QPoint TLoeschen::Lage(const QSize& groesse, const QRect& bezug, const QRect& bildschirm) {
  const QRect mitte = bezug.isValid() ? bezug : bildschirm;
  if (!mitte.isValid()) return {};
  // Example: a 280 x 74 box on an 800 x 600 reference at (100, 100) goes to (360, 363).
  const QPoint links(mitte.x() + (mitte.width() - groesse.width()) / 2,
                     mitte.y() + (mitte.height() - groesse.height()) / 2);
  return ImBildschirm(QRect(links, groesse), bildschirm);
}

QRect TLoeschen::bildschirm() const {
  const QScreen* s = screen();
  // The parent's window decides the screen, so the box opens where the user is working. With no
  // screen the empty rectangle makes ImBildschirm leave the position alone.
  if (parentWidget() && parentWidget()->window()->screen()) s = parentWidget()->window()->screen();
  return s ? s->availableGeometry() : QRect();
}

void TLoeschen::showEvent(QShowEvent* e) {
  Timer1Timer();
  const QWidget* fenster = parentWidget() ? parentWidget()->window() : nullptr;
  const QRect bezug = fenster && fenster->isVisible() ? fenster->frameGeometry() : QRect();
  move(Lage(frameGeometry().size(), bezug, bildschirm()));
  QWidget::showEvent(e);
  hintergrund = false;
  lblText->clear();
  btnAbbrechen->setEnabled(true);
  // Clears a cancel left from the previous run, which would otherwise stop the new operation at
  // its first poll.
  abbruch = false;
  Timer1->start();
  QApplication::processEvents();
}

void TLoeschen::closeEvent(QCloseEvent* e) {
  Timer1->stop();
  QWidget::closeEvent(e);
}

void TLoeschen::keyPressEvent(QKeyEvent* e) {
  const bool bestaetigen = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
  if (bestaetigen && btnAbbrechen->isEnabled()) {
    btnAbbrechen->click();
    return;
  }
  QWidget::keyPressEvent(e);
}

void TLoeschen::btnAbbrechenClick() {
  // Set before closing, so the request already stands when the window disappears.
  abbruch = true;
  close();
}

void TLoeschen::Timer1Timer() {
  // Covers a box hidden without a close event: the timer then stops itself at the next tick.
  if (!isVisible() && Timer1->isActive()) {
    Timer1->stop();
    return;
  }
  if (isVisible() && !hintergrund) raise();
  lblText->adjustSize();
  const int breite = std::max(lblText->width() + 2 * lblText->x(), kMindestBreite);
  const int knopfOben = lblText->y() + std::max(lblText->height(), kTastenHoehe) + kRand;
  btnAbbrechen->move((breite - btnAbbrechen->width()) / 2, knopfOben);
  // Every line of the text and the button below it stay in the box.
  resize(breite, knopfOben + btnAbbrechen->height() + kRand);
  if (isVisible()) {
    const QRect rahmen = frameGeometry();
    const QPoint lage = ImBildschirm(rahmen, bildschirm());
    if (lage != rahmen.topLeft()) move(lage);
    QApplication::processEvents();
  }
}

}  // namespace kavro::exchange::ui
