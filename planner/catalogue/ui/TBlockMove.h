#pragma once
// The move box: stands for a block while it is dragged from the block grid
// into the week plan. It takes the block's colours and size, follows the
// cursor with the time under it and the block's name, and is transparent
// for input: the drag never lands on it, so the day grid under the cursor
// keeps receiving it.
#include <QWidget>
#include <cstdint>
#include <string>

#include "planner/KatalogZiehen.h"
#include "planner/catalogue/VerschiebeBox.h"

class QLabel;

namespace kavro::planner::catalogue::ui {

class TBlockMove : public QWidget {
  Q_OBJECT
 public:
  explicit TBlockMove(QWidget* parent = nullptr);

  // Fills the box; its text is cut at the box's edge, the text never widens it.
  QLabel* lblBLockMoveLabel;
  // What the drop inserts.
  std::int32_t BlockID = 0;
  std::int32_t Dauer = 0;  // frames at 25/s
  std::string sName;

  // Takes the dragged block's ID, duration and name, and the box's size and
  // colours (VerschiebeBoxBestimmen).
  void Vorbereiten(const KatalogZiehDaten& d, const VerschiebeBoxAussehen& aussehen);
  // Places the box with its centre on the cursor's x and its top 10 pixels
  // below it, showing "<time> <name>", and shows it.
  void Platzieren(const QPoint& cursorGlobal, const QString& zeit);
  // End of the drag: hidden, the name cleared.
  void Beenden();

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void aussehenSetzen(const VerschiebeBoxAussehen& a);
};

}  // namespace kavro::planner::catalogue::ui
