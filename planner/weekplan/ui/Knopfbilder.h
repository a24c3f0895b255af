#pragma once
// The pictures of the main window's buttons and of the plan's marks: icons
// of the desktop's icon theme where one fits, else the program's own
// drawings (a resource of this library). A picture button follows the
// picture name in its property "Bild", drawn at its property "Lage" (the
// pressed look moves it) when that is set.
#include <QIcon>
#include <QSize>
#include <QString>

class QAbstractButton;

namespace kavro::planner::weekplan::ui {

// The picture of a picture name; null for a name without one. Inactive and
// switched-off states come greyed.
QIcon Knopfbild(const QString& bildName);

// The button shows the picture of its "Bild" from now on, at size groesse.
void KnopfbildFolgen(QAbstractButton* knopf, const QString& bildName, QSize groesse = QSize(24, 24));

}  // namespace kavro::planner::weekplan::ui
