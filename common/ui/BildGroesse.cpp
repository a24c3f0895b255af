#include "common/ui/BildGroesse.h"

#include <QImage>

namespace kavro::common {

void BitmapGroesseAendern(QImage& bild, int breite, int hoehe) {
  if (bild.width() == breite && bild.height() == hoehe) return;
  bild = bild.scaled(breite, hoehe, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void JpegGroesseAendern(QImage&, int, int) {
  // Thumbnails are stored at the size of their source picture.
}

}  // namespace kavro::common
