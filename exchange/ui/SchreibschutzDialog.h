#pragma once
// The window of the device-in-use question: the message box of the given
// icon, 400 pixels wide, its text wrapped at 320 pixels in the label font,
// and the buttons "force" (46), "read-only" (45, button set 3 only) and
// "cancel" (2).
#include "common/texts/MsgBox.h"

class QWidget;

namespace kavro::exchange::ui {

texts::BoxAntwort SchreibschutzDialogZeigen(QWidget* parent, const texts::BoxAnfrage& anfrage);

// Hands the presenter's device-in-use questions to this window.
void SchreibschutzDialogInstallieren();

}  // namespace kavro::exchange::ui
