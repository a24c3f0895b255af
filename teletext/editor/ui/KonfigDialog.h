#pragma once
// TAltIDlg: the configuration dialog of the page editor (defaults of new
// pages, FLOF defaults, auto-repeat delays, undo depth, file opened at start,
// graphics keyboard options). It edits a KonfigWerte; the caller takes the
// confirmed values over (KonfigAnwenden).
#include <QDialog>
#include <functional>

#include "teletext/editor/KonfigWerte.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSpinBox;
class QTabWidget;

namespace kavro::teletext::editor {

class TAltIDlg : public QDialog {
  Q_OBJECT
 public:
  TAltIDlg(const EditorKonfig& konfig, const KavroPageSektion& sektion, bool flofAn, QWidget* parent = nullptr);

  // Runs the dialog modally; true when confirmed (the values in Werte()).
  bool Execute();
  const KonfigWerte& Werte() const { return werte_; }

  // Messages; replaceable so that tests need no message boxes.
  std::function<void(const QString&)> Fehler;
  std::function<bool(const QString&)> Frage;  // OK / Cancel

  // OK: equal colours keep the dialog open on the first tab; else the save
  // question, whose Cancel keeps it open too.
  void OkGeklickt();
  void StreifenGeklickt(QPoint p);
  QWidget* Streifen() const { return streifen_; }
  QTabWidget* Tabs() const { return tabs_; }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void FelderFuellen();
  void FelderLesen();
  void FarbenZeigen();
  void BalkenZeigen();

  KonfigWerte werte_;
  bool flofAn_;
  QTabWidget* tabs_ = nullptr;
  QSpinBox* rand_ = nullptr;
  QComboBox* sprache_ = nullptr;
  QWidget* vorder_ = nullptr;
  QWidget* hinter_ = nullptr;
  QWidget* streifen_ = nullptr;
  QLabel* paar_ = nullptr;
  QCheckBox* schwarz_ = nullptr;
  QComboBox* flofTlg_ = nullptr;
  QRadioButton* flofPM_ = nullptr;
  QRadioButton* flofMP_ = nullptr;
  QScrollBar* start_ = nullptr;
  QScrollBar* repeat_ = nullptr;
  QScrollBar* movie_ = nullptr;
  QPushButton* reset_ = nullptr;
  QSpinBox* undo_ = nullptr;
  QRadioButton* openNo_ = nullptr;
  QRadioButton* openLast_ = nullptr;
  QRadioButton* open1st_ = nullptr;
  QCheckBox* grafKey_ = nullptr;
  QCheckBox* owrGraf_ = nullptr;
  bool fuellen_ = false;
  int letzterTab_ = 0;
};

}  // namespace kavro::teletext::editor
