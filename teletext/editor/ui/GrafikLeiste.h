#pragma once
// TGrafikLeiste: the tool column of graphics mode ("ToolBox"): the text-mode
// button and the ten drawing tools in one group, and the text tool's panel
// with the text to draw and its font button. Also the drawing of the
// graphics-mode overlay and of the text tool's text into the drawing.
#include <QFont>
#include <QWidget>
#include <array>

#include "teletext/editor/GrafikBedienung.h"

class QAbstractButton;
class QButtonGroup;
class QLineEdit;
class QPainter;
class QToolButton;

namespace kavro::teletext::editor {

class TGrafikLeiste : public QWidget {
  Q_OBJECT
 public:
  explicit TGrafikLeiste(QWidget* parent = nullptr);

  // The button of a tool code (0 = text mode).
  QAbstractButton* Knopf(int werkzeug) const;
  // Presses a tool's button without reporting it.
  void Druecken(int werkzeug);
  int Gedrueckt() const;
  QLineEdit* TextEdit() const { return txtEdit_; }
  const QFont& TextFont() const { return font_; }
  void SetTextFont(const QFont& f);
  // The text tool's panel is usable only while the text tool is chosen.
  void TextPanelFreigeben(bool an);

 signals:
  void werkzeugGewaehlt(int werkzeug);
  void textGeaendert();

 private:
  QButtonGroup* gruppe_ = nullptr;
  QLineEdit* txtEdit_ = nullptr;
  QToolButton* fontBtn_ = nullptr;
  QFont font_;
};

// The text drawn black into the drawing with its top-left corner at a pixel.
void TextInZeichnung(GrafZeichnung& z, Pixel bei, const QString& text, const QFont& font);

// The overlay over the rendered page at the cell size: the marked region as
// a silver frame (mark tool), else every cell with drawn pixels as its six
// sextants in silver (teal while the eraser runs); the keyboard's pixel
// cursor as its one-sextant cell in yellow on grey.
void GrafikUeberlagerung(QPainter& p, const GrafikBedienung& g, int zellBreite, int zellHoehe);

}  // namespace kavro::teletext::editor
