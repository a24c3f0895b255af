#pragma once
// TGrafikSteuerung: wires graphics mode into the main window: the tool
// column, the mouse and keys on the page box while a drawing tool is
// chosen, the overlay painted over the page, the region menu "GrafPopUp",
// the mode label and the commands that are off in graphics mode. The
// operations themselves are GrafikBedienung's.
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>
#include <utility>
#include <vector>

#include "teletext/editor/GrafikBedienung.h"

class QEvent;
class QKeyEvent;
class QMainWindow;
class QMouseEvent;

namespace kavro::teletext {
class TZtEdit;
}

namespace kavro::teletext::editor {

class TEditor;
class TGrafikLeiste;

class TGrafikSteuerung : public QObject {
  Q_OBJECT
 public:
  TGrafikSteuerung(QMainWindow& fenster, TEditor& editor, TZtEdit& pageBox);
  ~TGrafikSteuerung() override;

  TGrafikLeiste* Leiste() const { return leiste_; }
  GrafikBedienung& Bedienung() { return g_; }
  bool Aktiv() const { return g_.Aktiv(); }

  // The region menu at a screen point; replaceable so that tests need no
  // modal menu.
  std::function<RegionBefehl(const QPoint& global)> RegionMenuAusfuehren;

  // A tool button was clicked (0 = text mode).
  void WerkzeugWaehlen(int werkzeug);
  // Mouse and key events of the page box in graphics mode; true when taken.
  bool Behandeln(QEvent* e);

 private:
  bool Maus(QMouseEvent* e);
  bool Taste(QKeyEvent* e);
  void Ergebnis(GrafikBedienung::Ergebnis r, const QPoint& maus);
  void Zeigen();
  void PositionZeigen();
  void GrafikBefehleSperren(bool grafik);

  QMainWindow& fenster_;
  TEditor& editor_;
  TZtEdit& pageBox_;
  GrafikBedienung g_;
  TGrafikLeiste* leiste_ = nullptr;
  // What graphics mode switched off, with whether it was on.
  std::vector<std::pair<QPointer<QObject>, bool>> gesperrt_;
};

}  // namespace kavro::teletext::editor
