#pragma once
// TDatumPanel: the send-date panel of the header (valid-from, valid-to).
// Enter steps from the from-field to the to-field and on to OK; OK stores
// both dates in the page; the panel hides when the focus leaves it.
#include <QFrame>
#include <functional>

#include "teletext/editor/Editor.h"

class QLineEdit;
class QPushButton;

namespace kavro::teletext::editor {

class TDatumPanel : public QFrame {
  Q_OBJECT
 public:
  explicit TDatumPanel(TEditor& editor, QWidget* parent = nullptr);

  // Shows the page's dates and focuses the from-field.
  void Oeffnen();
  // OK: both fields parsed and stored; false (a beep, the field focused)
  // when one cannot be read.
  bool Speichern();
  // Enter in a date field: false when the date cannot be read.
  bool FeldBestaetigen(bool von);

  std::function<void()> Beep;

  QLineEdit* VonEdit() const { return von_; }
  QLineEdit* BisEdit() const { return bis_; }

 signals:
  void zurSeite();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  TEditor& ed_;
  QLineEdit* von_ = nullptr;
  QLineEdit* bis_ = nullptr;
  QPushButton* ok_ = nullptr;
};

}  // namespace kavro::teletext::editor
