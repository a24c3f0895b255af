#pragma once
// TZtEdit: the edit control on which the editor shows and edits a page.
//
// A thin widget over the display object (TTafelAnzeige) and the editing
// engine (TZtEditEngine): it paints the rendered page image and a caret,
// drives the 800 ms flash phase, and maps Qt key events to the engine's key
// codes. Typed characters go through the installation's code page (Western,
// Eastern or Cyrillic, by Zeichensatz) and then the teletext mapping.
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <optional>

#include "teletext/TafelAnzeige.h"
#include "teletext/ZtEditor.h"

namespace kavro::teletext {

class TZtEdit : public QWidget {
  Q_OBJECT
 public:
  TZtEdit(TTafelAnzeige& anzeige, TZtEditEngine& engine, QWidget* parent = nullptr);

  // The engine key code of a Qt key event; empty for keys the engine does
  // not take.
  static std::optional<std::uint16_t> KeyCode(const QKeyEvent& event);

  // Renders the page again (after a load or an edit).
  void Refresh();

 signals:
  // After every key the engine took (the editor refreshes its windows).
  void edited(int result);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  TTafelAnzeige& anzeige_;
  TZtEditEngine& engine_;
  QTimer flash_;
};

}  // namespace kavro::teletext
