#pragma once
// Shows the boxes of the message-box service as real windows.
#include "common/texts/MsgBox.h"

#include <functional>

class QWidget;

namespace kavro::texts::ui {

// Installs the presenter that shows standard boxes as QMessageBox and the own
// box as TEigeneBox; hauptfenster (may be null) is their parent.
void QtBoxPresenterInstallieren(QWidget* hauptfenster);

// A box of another kind whose window lives in another library (the
// device-in-use question of the device operations): the presenter hands
// requests of that kind to it.
using BoxFenster = std::function<BoxAntwort(QWidget* parent, const BoxAnfrage& anfrage)>;
void BoxFensterSetzen(BoxAnfrage::Art art, BoxFenster fenster);

}  // namespace kavro::texts::ui
