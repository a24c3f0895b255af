#pragma once
// Resizing of pictures: a bitmap is stretched over its new size; JPEG
// thumbnails keep the size of their source.
class QImage;

namespace kavro::common {

void BitmapGroesseAendern(QImage& bild, int breite, int hoehe);
void JpegGroesseAendern(QImage& bild, int breite, int hoehe);

}  // namespace kavro::common
