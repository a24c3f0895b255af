/*
 * Decides whether the keyboard focus is in a field that takes typed text, judging by widget type,
 * with a property to exempt single widgets.
 */
#include "common/ui/EingabeFokus.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace kavro::common::ui {

namespace {
constexpr const char* kFokusablage = "kavroFokusablage";
}  // namespace

void FokusablageMarkieren(QWidget* w) {
  if (w) w->setProperty(kFokusablage, true);
}

bool IstEingabeFeld(const QWidget* w) {
  // The mark is checked before the type, so a marked QLineEdit does not count; neither does null,
  // when nothing has the focus.
  if (!w || w->property(kFokusablage).toBool()) return false;
  if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
      qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w))
    return true;
  const auto* auswahl = qobject_cast<const QComboBox*>(w);
  return auswahl && auswahl->isEditable();
}

bool EingabeHatFokus() { return IstEingabeFeld(QApplication::focusWidget()); }

}  // namespace kavro::common::ui
