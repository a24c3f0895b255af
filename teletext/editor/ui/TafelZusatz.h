#pragma once
// TTafelZusatz: the page-extras window. It shows and edits what the header
// has no room for: number, title, page language, left margin, the subtitle,
// channel-picture and HTML flags, the FLOF layout and the send dates. Every
// change applies to the current page at once. It is a tool window kept in
// step with the page, or a modal dialog opened from the header's button.
#include <QDialog>
#include <functional>

#include "teletext/editor/Editor.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace kavro::teletext::editor {

class TTafelZusatz : public QDialog {
  Q_OBJECT
 public:
  explicit TTafelZusatz(TEditor& editor, QWidget* parent = nullptr);

  // Shows the current page (valid-to dates before valid-from are dropped).
  void ShowPage();
  // Modal from the header's extras button: the reset button reads
  // "&Abbruch" meanwhile.
  void Modal();

  // Messages; replaceable so that tests need no message boxes.
  std::function<void(const QString&)> Fehler;
  std::function<void()> Beep;

  // Leaving the fields (also run by focus changes); false when the field
  // keeps the focus.
  bool NummerVerlassen();
  bool DatumVerlassen(bool von);
  // Today's date into a date field (double click).
  void HeuteEinsetzen(bool von);

  QLineEdit* NrEdit() const { return nr_; }
  QLineEdit* TitelEdit() const { return titel_; }
  QLineEdit* VonEdit() const { return von_; }
  QLineEdit* BisEdit() const { return bis_; }

 signals:
  // The tool window was closed (the menu check follows).
  void geschlossen();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void FokusWeg(QWidget* feld);

  TEditor& ed_;
  QLineEdit* nr_ = nullptr;
  QLineEdit* titel_ = nullptr;
  QComboBox* sprache_ = nullptr;
  QSpinBox* rand_ = nullptr;
  QCheckBox* untertitel_ = nullptr;
  QCheckBox* kanalbild_ = nullptr;
  QCheckBox* html_ = nullptr;
  QComboBox* flof_ = nullptr;
  QLineEdit* von_ = nullptr;
  QLineEdit* bis_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* reset_ = nullptr;
  bool zeigen_ = false;
  bool pruefen_ = false;
};

}  // namespace kavro::teletext::editor
