#pragma once
// The product logo at the top right of the wizard: drawn, so the installer
// carries no picture file and needs no image plugin.
#include <QPixmap>

namespace kavro::install {

QPixmap ProduktLogo(int breite, int hoehe, qreal pixelVerhaeltnis = 1.0);

}  // namespace kavro::install
