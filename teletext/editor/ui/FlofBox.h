#pragma once
// TFlofBox: the FLOF row below the page box. Its upper half edits the key
// labels of row 24 (the editing engine's FlofKey), its lower half the four
// link page numbers through a small edit laid over the link (FlofNr).
#include <QWidget>
#include <functional>

#include "teletext/editor/Editor.h"

class QLineEdit;

namespace kavro::teletext::editor {

class TFlofBox : public QWidget {
  Q_OBJECT
 public:
  explicit TFlofBox(TEditor& editor, QWidget* parent = nullptr);
  QSize sizeHint() const override;

  // Messages; replaceable so that tests need no message boxes.
  std::function<void(const QString&)> Fehler;
  std::function<bool(const QString&)> Frage;  // OK / Cancel

  // "Flof - Text": the key labels from their start.
  void TextBearbeiten();
  // The link edit over slot 1..4, or with -x over the slot under pixel x.
  void LinkOeffnen(int slotOderMinusX);
  // Commits the link being edited; false (with text 12) when refused.
  bool LinkSpeichern();
  int LinkSlot() const { return slot_; }
  QLineEdit* LinkEdit() const { return nr_; }

 signals:
  void zurSeite();

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void LinkSchliessen();
  bool LinkTaste(QKeyEvent* e);

  TEditor& ed_;
  QLineEdit* nr_ = nullptr;
  int slot_ = 0;
  bool verlassen_ = false;
};

}  // namespace kavro::teletext::editor
