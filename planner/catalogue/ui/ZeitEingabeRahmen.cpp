/*
 * Lays out caption, up arrows, masked edit and down arrows, and carries each change through the
 * derived control. Typing asks normalisiert and an arrow asks geschritten; both answers go back
 * through textSchreiben. schreibt_ keeps that writing from being handled as typing. The
 * constructor sets neither text nor hint, so the derived constructors do it.
 */
#include "planner/catalogue/ui/ZeitEingabeRahmen.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "common/texts/Sprache.h"
#include "common/texts/ui/TextTag.h"

namespace kavro::planner::catalogue::ui {

namespace {
// Indexed by ZeitTeil, so the order must follow that enum.
constexpr const char* kHochNamen[] = {"upStd", "upMin", "upSek", "UpFr"};
constexpr const char* kRunterNamen[] = {"DownStd", "DownMin", "DownSek", "DownFr"};
constexpr int kPfeilHoehe = 9;

QToolButton* pfeilKnopf(QWidget* parent, const char* name, Qt::ArrowType richtung) {
  auto* k = new QToolButton(parent);
  k->setObjectName(name);
  k->setArrowType(richtung);
  k->setAutoRaise(true);
  // A click on an arrow does not take the focus from the edit.
  k->setFocusPolicy(Qt::NoFocus);
  k->setFixedHeight(kPfeilHoehe);
  return k;
}
}  // namespace

ZeitEingabeRahmen::ZeitEingabeRahmen(int teile, int textNr, const char* maske, QWidget* parent) : QFrame(parent) {
  auto* raster = new QGridLayout(this);
  raster->setContentsMargins(0, 0, 0, 0);
  raster->setHorizontalSpacing(0);
  raster->setVerticalSpacing(0);

  Label2 = new QLabel(QString::fromStdString(texts::GetTextSprache(textNr)), this);
  Label2->setObjectName("Label2");
  texts::ui::textTagSetzen(Label2, textNr);
  raster->addWidget(Label2, 0, 0, 1, teile);

  edtZeit = new QLineEdit(this);
  edtZeit->setObjectName("edtZeit");
  edtZeit->setInputMask(QString::fromLatin1(maske));
  // Two digits per part plus the colons between: 4 parts give 11 characters, 3 give 8.
  edtZeit->setMaxLength(teile * 3 - 1);
  edtZeit->setFrame(false);
  edtZeit->installEventFilter(this);
  raster->addWidget(edtZeit, 2, 0, 1, teile);

  // With three parts, index 3 of both arrays stays nullptr.
  for (int i = 0; i < teile; ++i) {
    const auto t = static_cast<ZeitTeil>(i);
    hoch_[static_cast<std::size_t>(i)] = pfeilKnopf(this, kHochNamen[i], Qt::UpArrow);
    runter_[static_cast<std::size_t>(i)] = pfeilKnopf(this, kRunterNamen[i], Qt::DownArrow);
    raster->addWidget(hoch_[static_cast<std::size_t>(i)], 1, i);
    raster->addWidget(runter_[static_cast<std::size_t>(i)], 3, i);
    connect(hoch_[static_cast<std::size_t>(i)], &QToolButton::clicked, this, [this, t] { pfeil(t, +1); });
    connect(runter_[static_cast<std::size_t>(i)], &QToolButton::clicked, this, [this, t] { pfeil(t, -1); });
  }
  connect(edtZeit, &QLineEdit::textChanged, this, [this] { edtZeitChange(); });
}

// displayText() keeps blanks, so each part stays at its fixed position: a single typed 1 reads "1
// :  :  ", where text() would give "1::".
std::string ZeitEingabeRahmen::editText() const { return edtZeit->displayText().toStdString(); }

void ZeitEingabeRahmen::textSchreiben(const std::string& text) {
  const QString neu = QString::fromStdString(text);
  if (edtZeit->text() == neu) return;
  // The caret stays where the operator types.
  const int stelle = edtZeit->cursorPosition();
  // setText sends textChanged before it returns; without the flag edtZeitChange would run again
  // from inside this write.
  schreibt_ = true;
  edtZeit->setText(neu);
  schreibt_ = false;
  edtZeit->setCursorPosition(stelle);
}

void ZeitEingabeRahmen::edtZeitChange() {
  if (schreibt_) return;
  textSchreiben(normalisiert(editText()));
}

void ZeitEingabeRahmen::pfeil(ZeitTeil t, int richtung) {
  int start = 0;
  textSchreiben(geschritten(editText(), t, richtung, start));
  edtZeit->setFocus(Qt::OtherFocusReason);
  // Selects the two digits of the stepped part, after the focus is set: start 3 in "12:34:56"
  // marks "34".
  edtZeit->setSelection(start, 2);
}

bool ZeitEingabeRahmen::eventFilter(QObject* ziel, QEvent* e) {
  // The hint follows the language at the moment it is shown.
  if (ziel == edtZeit && e->type() == QEvent::ToolTip) edtZeit->setToolTip(QString::fromStdString(hinweis()));
  return QFrame::eventFilter(ziel, e);
}

// Children follow the frame in both directions, so an arrow disabled on its own is enabled again
// with the frame.
void ZeitEingabeRahmen::changeEvent(QEvent* e) {
  // Enabling the frame reaches every child, arrows and edit alike.
  if (e->type() == QEvent::EnabledChange)
    for (QWidget* kind : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) kind->setEnabled(isEnabled());
  QFrame::changeEvent(e);
}

}  // namespace kavro::planner::catalogue::ui
