#pragma once
// TKopfListe: a pick list that the header opens over the page (page
// languages, FLOF layouts). The item under the mouse is selected; releasing
// the mouse on it or Enter picks it; Tab, Esc and losing the focus hide it.
#include <QListWidget>

namespace kavro::teletext::editor {

class TKopfListe : public QListWidget {
  Q_OBJECT
 public:
  explicit TKopfListe(QWidget* parent = nullptr);
  // Shown under `anker` and focused; a second use hides it again.
  // True when it is shown now.
  bool Umschalten(QWidget* anker);

 signals:
  void gewaehlt(int zeile);
  void versteckt();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  void Verstecken();
};

}  // namespace kavro::teletext::editor
