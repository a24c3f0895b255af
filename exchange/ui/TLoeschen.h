#pragma once
// The small progress box with a cancel button that long operations show
// while they run (deleting the device memory, thumbnail refresh, device
// initialisation, plan updates of the catalogue). Not modal: the caller sets
// the caption and the button's text, shows the box, writes its progress into
// lblText and polls AbbruchAngefordert(). It opens centred on its window
// (or the screen) and stays inside the screen as its text grows; Return and
// Enter press its button while it is enabled.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

namespace kavro::exchange::ui {

class TLoeschen : public QWidget {
  Q_OBJECT
 public:
  // The box is at least this wide (client width).
  static constexpr int kMindestBreite = 280;

  explicit TLoeschen(QWidget* parent = nullptr);

  // Program-wide: the button was pressed.
  static bool AbbruchAngefordert();
  static void AbbruchSetzen(bool wert);
  // Program-wide: while set the box does not push itself to the front (a
  // caller sets it around its own message boxes).
  static bool ImHintergrund();
  static void ImHintergrundSetzen(bool wert);

  QLabel* lblText = nullptr;
  QPushButton* btnAbbrechen = nullptr;
  QTimer* Timer1 = nullptr;

  // One tick of Timer1: to the front unless kept behind, size after the
  // text (at least kMindestBreite wide, the button below it), button
  // centred, the whole box on the screen.
  void Timer1Timer();

  // Where a box of this size goes: centred on the reference (the screen
  // when there is none), moved into the screen as far as it fits.
  static QPoint Lage(const QSize& groesse, const QRect& bezug, const QRect& bildschirm);
  // Keeps a box already placed inside the screen.
  static QPoint ImBildschirm(const QRect& box, const QRect& bildschirm);

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void btnAbbrechenClick();
  QRect bildschirm() const;
};

}  // namespace kavro::exchange::ui
