/*
 * Paints the FLOF row and turns mouse and key input into edits of the key labels or of one link
 * number. A single line edit serves the links in turn: slot_ tells which one it holds, and 0 means
 * that none is open. A link is opened by LinkOeffnen, stored by LinkSpeichern or by the focus-out
 * branch of the event filter, and ended by LinkSchliessen. While the box moves the focus itself,
 * verlassen_ keeps the filter from treating that as the user leaving the field.
 */
#include "teletext/editor/ui/FlofBox.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "teletext/editor/SeitenText.h"
#include "teletext/editor/SeitenEigenschaften.h"
#include "teletext/ui/ZtEdit.h"

namespace kavro::teletext::editor {

TFlofBox::TFlofBox(TEditor& editor, QWidget* parent) : QWidget(parent), ed_(editor) {
  setObjectName("FlofBox");
  setFocusPolicy(Qt::ClickFocus);
  Fehler = [this](const QString& t) { QMessageBox::critical(this, "KavroPage", t); };
  Frage = [this](const QString& t) {
    return QMessageBox::question(this, "KavroPage", t, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
  };
  nr_ = new QLineEdit(this);
  nr_->setObjectName("FlofNr");
  nr_->setMaxLength(4);
  nr_->hide();
  // The filter sees the field's keys and its loss of focus before the field does; LinkTaste and
  // the check on leaving depend on it.
  nr_->installEventFilter(this);
  connect(&ed_, &TEditor::seiteGeaendert, this, qOverload<>(&QWidget::update));
}

QSize TFlofBox::sizeHint() const { return {40 * ed_.Anzeige().CharW() + 2, 2 * ed_.Anzeige().CharH() + 1}; }

void TFlofBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  ed_.Anzeige().DrawFlofRow(0, 0, false, p);
  if (hasFocus()) {
    // The caret: one cell of the key row.
    const int w = ed_.Anzeige().CharW();
    // The division is in whole pixels and the added one keeps the bar visible in narrow cells.
    // With cells 12 wide and the cursor at 5, it starts at x 60 and is 3 wide.
    p.fillRect(QRect(ed_.Engine().FlofCursor * w, 0, w / 6 + 1, ed_.Anzeige().CharH()), Qt::white);
  }
}

void TFlofBox::TextBearbeiten() {
  // LinkSpeichern stands last because it can store and close the open link; a refused number stops
  // the switch to the labels.
  if (!ed_.DateiOffen() || ed_.MoviePageLocked() || !LinkSpeichern()) return;
  FlofZeileSicherstellen(ed_);
  ed_.Engine().FlofCursor = 0;
  setFocus();
  update();
}

void TFlofBox::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !ed_.DateiOffen() || ed_.MoviePageLocked()) return;
  if (!LinkSpeichern()) return;
  FlofZeileSicherstellen(ed_);
  const QPoint p = e->position().toPoint();
  if (p.y() < ed_.Anzeige().CharH()) {
    setFocus();
    ed_.Engine().SetFlofCursorAtX(p.x(), ed_.Anzeige().CharW());
    update();
  } else {
    // A negative argument means a pixel position. A click at x 0 would give 0, which is neither a
    // slot nor a position, so it is raised to 1 and passed as -1.
    LinkOeffnen(-std::max(p.x(), 1));
  }
}

// Overwrites slot_ without storing the link held before, so a caller with an open link saves it
// first, as mousePressEvent and LinkTaste do.
void TFlofBox::LinkOeffnen(int slotOderMinusX) {
  if (!ed_.DateiOffen() || ed_.MoviePageLocked()) return;
  FlofZeileSicherstellen(ed_);
  const auto platz = ed_.Anzeige().PlaceFlofLinkEdit(slotOderMinusX, 0);
  if (platz.slot == 0) return;
  slot_ = platz.slot;
  // The shift cancels the rectangle's own y, so the field's top lies at CharH + 2, in the lower
  // row, whatever y was returned.
  nr_->setGeometry(platz.rect.translated(0, ed_.Anzeige().CharH() + 2 - platz.rect.y()));
  nr_->setText(QString::fromStdString(platz.text));
  nr_->show();
  nr_->setFocus();
  nr_->selectAll();
}

bool TFlofBox::LinkSpeichern() {
  if (slot_ == 0) return true;
  if (auto r = FlofLinkSpeichern(ed_, slot_, nr_->text().toStdString()); !r) {
    // The error box takes the focus from the field: that is no leaving, so
    // the refusal is told once and the field keeps the focus afterwards.
    verlassen_ = true;
    if (Fehler) Fehler(QString::fromStdString(r.error().text));
    verlassen_ = false;
    if (nr_->isVisible()) nr_->setFocus();
    return false;
  }
  LinkSchliessen();
  return true;
}

void TFlofBox::LinkSchliessen() {
  // Cleared before the field is hidden: with slot 0 the filter ignores the focus loss and
  // LinkSpeichern has nothing to store.
  slot_ = 0;
  verlassen_ = true;  // hiding moves the focus: that is no leaving to check
  nr_->hide();
  verlassen_ = false;
  update();
}

bool TFlofBox::LinkTaste(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_PageDown:
    case Qt::Key_PageUp: {
      // Kept in a local because a successful LinkSpeichern resets slot_ to 0, and the neighbour is
      // worked out from the old slot.
      const int slot = slot_;
      // A refused number still consumes the key, and the field stays on the same link.
      if (!LinkSpeichern()) return true;
      LinkOeffnen(e->key() == Qt::Key_PageUp ? VorherigerLink(slot) : NaechsterLink(slot));
      return true;
    }
    case Qt::Key_Escape:
      nr_->clear();
      LinkSchliessen();
      emit zurSeite();
      return true;
    case Qt::Key_Up:
    case Qt::Key_Down: {
      // The field's left edge is handed on as the caret position, so editing continues in the key
      // row around the link just left.
      const int x = nr_->x();
      if (!LinkSpeichern()) return true;
      setFocus();
      ed_.Engine().SetFlofCursorAtX(x, ed_.Anzeige().CharW());
      update();
      return true;
    }
    default: return false;
  }
}

bool TFlofBox::eventFilter(QObject* o, QEvent* e) {
  if (o != nr_) return QWidget::eventFilter(o, e);
  if (e->type() == QEvent::KeyPress) return LinkTaste(static_cast<QKeyEvent*>(e));
  // A menu opening over the field is no leaving.
  if (e->type() == QEvent::FocusOut && slot_ != 0 && !verlassen_ &&
      static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason) {
    // Leaving with a number that is refused: OK edits on, Cancel drops it.
    if (ed_.Engine().StoreFlofLink(slot_, nr_->text().toStdString())) {
      emit ed_.seiteGeaendert();
      LinkSchliessen();
    } else if (Frage && Frage(UiText(textnr::FlofUngueltig))) {
      // The focus change is still under way inside this event, so taking the focus back waits
      // until the event loop runs again.
      QTimer::singleShot(0, nr_, [this] { nr_->setFocus(); });
    } else {
      LinkSchliessen();
    }
  }
  return QWidget::eventFilter(o, e);
}

bool TFlofBox::event(QEvent* e) {
  // Tab edits the row instead of moving the focus.
  if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Tab) {
    // QWidget::event would spend Tab on the focus chain before keyPressEvent saw it, hence the
    // direct call.
    keyPressEvent(static_cast<QKeyEvent*>(e));
    return true;
  }
  return QWidget::event(e);
}

void TFlofBox::keyPressEvent(QKeyEvent* e) {
  if (ed_.MoviePageLocked()) return;
  if (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) {
    // The cursor column becomes a pixel position; the added 1 keeps the argument below zero at
    // column 0. Column 5 with cells 12 wide gives -61.
    LinkOeffnen(-(ed_.Engine().FlofCursor * ed_.Anzeige().CharW() + 1));
    return;
  }
  std::uint16_t code = 0;
  if (e->key() == Qt::Key_Escape) {
    code = taste::Steuer(27);
  } else if (auto k = TZtEdit::KeyCode(*e)) {
    code = *k;
  } else {
    return QWidget::keyPressEvent(e);
  }
  // A non-zero result is announced as a page change; the repaint below happens either way, since a
  // key may just move the caret.
  if (ed_.Engine().FlofKey(code) != 0) emit ed_.seiteGeaendert();
  update();
}

}  // namespace kavro::teletext::editor
