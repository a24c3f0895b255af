/*
 * Edits the valid-from and valid-to dates of the current page in two masked fields. Opening loads
 * both from the page; Enter checks the field it is pressed in and moves the focus on, through an
 * event filter on the widgets. The page changes only when Speichern has read both fields, so
 * hiding the panel by the cancel button or by a focus change drops what was typed.
 */
#include "teletext/editor/ui/DatumPanel.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "teletext/editor/SeitenText.h"
#include "teletext/editor/SeitenEigenschaften.h"

namespace kavro::teletext::editor {

namespace {

QString Maske(std::uint16_t datum) { return QString::fromStdString(DosDateToMaskEdit(datum)); }

}  // namespace

TDatumPanel::TDatumPanel(TEditor& editor, QWidget* parent) : QFrame(parent), ed_(editor) {
  setObjectName("DatePanel");
  setFrameShape(QFrame::Panel);
  setAutoFillBackground(true);
  Beep = [] { QApplication::beep(); };
  auto* zeile = new QHBoxLayout(this);
  von_ = new QLineEdit(this);
  von_->setObjectName("VonEdit");
  bis_ = new QLineEdit(this);
  bis_->setObjectName("BisEdit");
  ok_ = new QPushButton("OK", this);
  ok_->setObjectName("PgOKBtn");
  auto* esc = new QPushButton(UiText(1001), this);
  esc->setObjectName("PgESCBtn");
  zeile->addWidget(new QLabel(UiText(87), this));
  zeile->addWidget(von_);
  zeile->addWidget(new QLabel(UiText(88), this));
  zeile->addWidget(bis_);
  zeile->addWidget(ok_);
  zeile->addWidget(esc);
  // The focused widget gets the key before the panel does, so Enter is caught by a filter on each
  // of the three widgets.
  ok_->installEventFilter(this);
  for (QLineEdit* d : {von_, bis_}) {
    // Each 9 stands for a required digit and blanks show as underscores. The dots stay in text(),
    // so the parsers get them too, and an empty field reads "..", not an empty string.
    d->setInputMask("99.99.9999;_");
    d->installEventFilter(this);
  }
  connect(ok_, &QPushButton::clicked, this, [this] {
    if (Speichern()) emit zurSeite();
  });
  connect(esc, &QPushButton::clicked, this, [this] {
    hide();
    emit zurSeite();
  });
  // The panel goes when the focus leaves it.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* jetzt) {
    // jetzt is null when the whole application loses the focus, so switching to another program
    // hides the panel too.
    if (isVisible() && (!jetzt || !isAncestorOf(jetzt))) hide();
  });
  hide();
}

void TDatumPanel::Oeffnen() {
  const TafelSatz& t = ed_.Anzeige().Tafel;
  von_->setText(Maske(t.DatumVon));
  bis_->setText(Maske(t.DatumBis));
  show();
  raise();
  von_->setFocus();
  // Typing starts at the first digit: behind the mask's last place a typed
  // date would go nowhere.
  von_->setCursorPosition(0);
}

bool TDatumPanel::FeldBestaetigen(bool von) {
  QLineEdit* feld = von ? von_ : bis_;
  const std::string text = feld->text().toStdString();
  const auto d = von ? VonDatumLesen(text) : BisDatumLesen(text);
  if (!d) {
    if (Beep) Beep();
    feld->setFocus();
    return false;
  }
  // Writes the date back as it was understood, so the user sees the stored form before moving on.
  feld->setText(Maske(*d));
  if (von) {
    // The to-date takes typing at its first digit at once, as the from-date
    // does when the panel opens (behind the mask's last place it would go nowhere).
    bis_->setFocus();
    bis_->setCursorPosition(0);
  } else {
    ok_->setFocus();
  }
  return true;
}

bool TDatumPanel::Speichern() {
  const auto von = VonDatumLesen(von_->text().toStdString());
  const auto bis = BisDatumLesen(bis_->text().toStdString());
  // Both dates are checked before either is set: a bad to-date leaves the from-date of the page
  // unchanged as well. If both are bad, the from-field gets the focus.
  if (!von || !bis) {
    if (Beep) Beep();
    (von ? bis_ : von_)->setFocus();
    return false;
  }
  VonDatumSetzen(ed_, *von);
  BisDatumSetzen(ed_, *bis);
  hide();
  return true;
}

bool TDatumPanel::eventFilter(QObject* o, QEvent* e) {
  if (o == ok_ && e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      ok_->click();  // Enter on OK stores, as in a dialog
      return true;
    }
  }
  // Other events of the OK button also end here: the cast gives null for it, and the base class
  // takes them.
  auto* feld = qobject_cast<QLineEdit*>(o);
  if (!feld || (feld != von_ && feld != bis_)) return QFrame::eventFilter(o, e);
  // A double click fills in today's date; consuming the event keeps the line edit from selecting
  // text instead.
  if (e->type() == QEvent::MouseButtonDblClick) {
    feld->setText(Maske(Heute()));
    return true;
  }
  if (e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // The result isn't needed: a failed check has already beeped and kept the focus, and the key
      // is consumed either way.
      FeldBestaetigen(feld == von_);
      return true;
    }
  }
  return QFrame::eventFilter(o, e);
}

}  // namespace kavro::teletext::editor
