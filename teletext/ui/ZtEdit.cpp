/*
 * Turns key and mouse input into engine operations and shows the rendered page. A key runs through
 * KeyCode, the engine and Refresh before the edited signal goes out, so listeners find the page
 * already rendered. Display and engine are held by reference and must outlive the widget; code
 * that changes the page from outside has to call Refresh, which brings image, widget size and
 * flash timer into line.
 */
#include "teletext/ui/ZtEdit.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "platform/TextCodec.h"

namespace kavro::teletext {

TZtEdit::TZtEdit(TTafelAnzeige& anzeige, TZtEditEngine& engine, QWidget* parent)
    : QWidget(parent), anzeige_(anzeige), engine_(engine) {
  setFocusPolicy(Qt::StrongFocus);
  // The widget is fixed to the size of the page image, so Qt need not erase the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  flash_.setInterval(800);
  connect(&flash_, &QTimer::timeout, this, [this] {
    // The display gets the engine's current mosaic mode before each phase change; a repaint
    // follows only if FlashTimer asks for it.
    anzeige_.MosaikEingabe = engine_.MosaikEingabe;
    if (anzeige_.FlashTimer()) update();
  });
  Refresh();
}

void TZtEdit::Refresh() {
  // Stopped first, so a page without flashing leaves it off and a flashing one starts with a full
  // interval.
  flash_.stop();
  anzeige_.Redraw(true);
  setFixedSize(anzeige_.GetBitmap().size());
  if (anzeige_.FlashState() != TTafelAnzeige::KeinBlinken && !engine_.MosaikEingabe) flash_.start();
  update();
}

std::optional<std::uint16_t> TZtEdit::KeyCode(const QKeyEvent& event) {
  const bool ctrl = event.modifiers() & Qt::ControlModifier;
  const std::uint8_t shift = static_cast<std::uint8_t>((ctrl ? taste::ShiftCtrl : 0) |
                                                       ((event.modifiers() & Qt::ShiftModifier) ? taste::ShiftShift : 0));
  switch (event.key()) {
    case Qt::Key_Left: return taste::Virtuell(taste::VkLeft, shift);
    case Qt::Key_Right: return taste::Virtuell(taste::VkRight, shift);
    case Qt::Key_Up: return taste::Virtuell(taste::VkUp, shift);
    case Qt::Key_Down: return taste::Virtuell(taste::VkDown, shift);
    case Qt::Key_Home: return taste::Virtuell(taste::VkHome, shift);
    case Qt::Key_End: return taste::Virtuell(taste::VkEnd, shift);
    case Qt::Key_Insert: return taste::Virtuell(taste::VkInsert, shift);
    case Qt::Key_PageUp: return taste::Virtuell(taste::VkPrior, shift);
    case Qt::Key_PageDown: return taste::Virtuell(taste::VkNext, shift);
    // From here on the codes carry no shift state, unlike the cursor keys above.
    case Qt::Key_Delete: return taste::Steuer(taste::Entf);
    case Qt::Key_Backspace: return taste::Steuer(taste::Backspace);
    case Qt::Key_Tab: return taste::Steuer(taste::Tab);
    case Qt::Key_Return:
    case Qt::Key_Enter: return taste::Steuer(taste::Enter);
    case Qt::Key_Y:
      if (ctrl) return taste::Steuer(taste::CtrlY);
      break;
    default: break;
  }
  // Other Ctrl combinations are not text; keyPressEvent hands them to the base class.
  if (ctrl) return std::nullopt;
  const QString text = event.text();
  // Exactly one UTF-16 unit from 32 up passes; Escape (27) and keys without text do not.
  if (text.size() != 1 || text.at(0).unicode() < 32) return std::nullopt;
  // "ä" is two bytes in UTF-8 but one in the Western code page. Characters that do not end up as a
  // single byte are refused.
  auto bytes = platform::encodeFromUtf8(text.toStdString(), SeitenCodePage());
  if (!bytes || bytes.value().size() != 1) return std::nullopt;
  return taste::Zeichen(static_cast<std::uint8_t>(bytes.value()[0]));
}

void TZtEdit::keyPressEvent(QKeyEvent* event) {
  const auto code = KeyCode(*event);
  if (!code) {
    QWidget::keyPressEvent(event);
    return;
  }
  const int result = engine_.HandleKey(*code);
  Refresh();
  emit edited(result);
}

void TZtEdit::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  const int zeile = std::clamp(p.y() / anzeige_.CharH(), 0, kTextZeilen - 1);
  const int spalte = std::clamp(p.x() / anzeige_.CharW(), 0, kSpalten - 1);
  // CursorZeile is the offset of the row's start, not its number: with 40 columns, row 3 gives
  // 120.
  engine_.CursorZeile = zeile * kSpalten;
  engine_.CursorSpalte = spalte;
  engine_.FixCursor();
  setFocus();
  // The page itself is unchanged, so moving the caret needs no Refresh.
  update();
}

bool TZtEdit::focusNextPrevChild(bool) { return false; }  // Tab is a key of the page

void TZtEdit::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, anzeige_.AktuellesBild());
  if (hasFocus()) {
    // The caret: a bar under the cursor cell.
    const int x = std::min(engine_.CursorSpalte, kSpalten) * anzeige_.CharW();
    const int y = (engine_.CursorZeile / kSpalten) * anzeige_.CharH();
    p.fillRect(QRect(x, y + anzeige_.CharH() - 2, anzeige_.CharW(), 2), Qt::white);
  }
}

}  // namespace kavro::teletext
