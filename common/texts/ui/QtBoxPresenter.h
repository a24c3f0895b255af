#pragma once
// Shows the boxes of the message-box service as real windows.
class QWidget;

namespace kavro::texts::ui {

// Installs the presenter that shows standard boxes as QMessageBox and the own
// box as TEigeneBox; hauptfenster (may be null) is their parent.
void QtBoxPresenterInstallieren(QWidget* hauptfenster);

}  // namespace kavro::texts::ui
