#pragma once
// Picture buttons: an image whose parent frame acts as its bevel. The frame's
// property "Tag" holds the pressed state (1 pressed, 0 released).
class QLabel;
class QStatusBar;

namespace kavro::common {

void KnopfPanelDruecken(QLabel* bild);
void KnopfPanelLoslassen(QLabel* bild);
// Raises the frame when it is not pressed and shows the image's hint in the
// status bar's first panel.
void KnopfPanelUeberfahren(QLabel* bild, QStatusBar* status = nullptr);

}  // namespace kavro::common
