#pragma once
// The pressed look of a picture button (QToolButton). A press while the
// button's "Tag" is 0 sets Tag 1, shows the pressed picture and moves the
// image to its pressed place; a release while Tag is 1 sets Tag 0, shows the
// released picture (asked at that moment: it may depend on the program's
// state) and moves the image back. The picture's name is the button's
// property "Bild", the image's place inside the button its property "Lage".
// A button whose property "BildFolgt" is true draws its named picture at
// "Lage" itself; the look then only sets the two properties.
#include <QPoint>
#include <QString>

#include <functional>

class QToolButton;

namespace kavro::common {

struct BildKnopfLook {
  QString gedrueckt;                      // picture while pressed
  std::function<QString()> losgelassen;  // picture after the release
  QPoint lageGedrueckt;                  // image place while pressed
  QPoint lageLos;                        // image place when released
  std::function<bool()> erlaubt;         // unset or true: presses show; false: they do nothing
};

// Installs the look on the button (it lives as long as the button).
void BildKnopfDruckAnbinden(QToolButton* knopf, BildKnopfLook look);
// A click restores the released look first when the button still counts
// as pressed (Tag 1); a button without the look is left alone.
void BildKnopfLoslassen(QToolButton* knopf);

}  // namespace kavro::common
