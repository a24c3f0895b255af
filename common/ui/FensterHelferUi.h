#pragma once
// Window helpers on Qt widgets: appending coloured text to a rich edit,
// fitting a table's last column, drawing the highlight frame, keeping a
// window on the screens, and the menu notices for the active window.
#include <QColor>
#include <QRect>
#include <QString>

class QPainter;
class QTableView;
class QTextEdit;
class QWidget;

namespace kavro::common::ui {

// Notices sent to the active window while popup menus open and close (as
// QEvent types): a popup menu closed, a menu loop starts, a menu loop ends.
inline constexpr int kMenueGeschlossen = 46057;
inline constexpr int kMenueSchleifeBeginn = 46058;
inline constexpr int kMenueSchleifeEnde = 46059;

// Installs the watcher that sends those notices (once per application).
void MenueHinweiseInstallieren();

// Puts the caret at the end and inserts the text in the colour, 8 points, "Tahoma".
void RichEditTextAnhaengen(QTextEdit* edit, const QString& text, const QColor& farbe);

// Gives the last column the rest of the width and chooses the scroll bars.
void GridSpaltenAnpassen(QTableView* grid);

// The highlight frame of width w around a cell rectangle / a whole widget.
void RahmenZeichnen(QPainter& painter, const QRect& zelle, int w);
void RahmenZeichnenPaintBox(QPainter& painter, const QWidget* box, int w);

// Keeps a window of that size on the screens (see FensterPositionPruefen).
void FensterPositionPruefen(int breite, int hoehe, int& links, int& oben);

// The room of a title bar beside its text (icon and buttons).
inline constexpr int kTitelRand = 130;

// The narrowest width at which the window's title shows uncut in its title
// bar: a small dialog is at least that wide.
int TitelMindestBreite(const QWidget* fenster);

}  // namespace kavro::common::ui
