#pragma once
// Whether a text input has the keyboard focus: an edit, a text or number
// field, or an editable combo box. Menu keys (Ctrl+C, Del, F2 ...) must then
// reach the field instead of a window's commands.
class QWidget;

namespace kavro::common::ui {

bool IstEingabeFeld(const QWidget* w);
// Marks a control that only keeps the focus out of sight (a window's focus
// sink): the operator types nothing into it, so it counts as no text input
// and the window's keys work while it has the focus.
void FokusablageMarkieren(QWidget* w);
// The application's focus widget is a text input.
bool EingabeHatFokus();

}  // namespace kavro::common::ui
