#pragma once
// The small progress box with a cancel button that long operations show
// while they run (deleting the device memory, thumbnail refresh, device
// initialisation, plan updates of the catalogue). Not modal: the caller sets
// the caption and the button's text, shows the box, writes its progress into
// lblText and polls AbbruchAngefordert().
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

  // One tick of Timer1: to the front unless kept behind, width after the
  // text (at least kMindestBreite), button centred.
  void Timer1Timer();

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void btnAbbrechenClick();
};

}  // namespace kavro::exchange::ui
