#pragma once
// TZtAuswahl: the page overview window. In file mode it stands beside the
// main window and shows the editor's own file: moving the list cursor loads
// that page, pages can be marked, and marked pages deleted or converted for
// iTV. In import mode it is a modal dialog over a source file in which the
// operator gives chosen source pages their target numbers.
//
// The rules live in AuswahlLogik; this window draws the rows and hands keys
// and the mouse to it.
#include <QDialog>
#include <functional>

#include "teletext/editor/AuswahlLogik.h"
#include "teletext/ui/ZtBrowser.h"

class QFrame;
class QLineEdit;
class QMenu;
class QPushButton;

namespace kavro::teletext::editor {

class TZtAuswahl : public QDialog {
  Q_OBJECT
 public:
  explicit TZtAuswahl(QWidget* parent = nullptr);

  AuswahlLogik& Logik() { return logik_; }
  TZtBrowser* Liste() const { return liste_; }
  QLineEdit* ZielEdit() const { return zielEdit_; }
  QMenu* Popup() const { return popup_; }

  // File mode over the editor's file.
  void ShowFile(TTafelDatei& datei);
  // Import mode over `quelle`, targets in `editor`.
  void ShowImportSource(TTafelDatei& quelle, TTafelDatei& editor);
  void RefreshList();

  // The print module for the marked pages (the Print button is enabled
  // only when it is set).
  std::function<void()> Drucken;
  // Channel pictures are on: the channel-picture mark is drawn.
  bool KanalbildAn = false;

 signals:
  // The file-mode window was closed.
  void geschlossen();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void ZeilenMalen(TZtBrowser& b, QPainter& p);
  bool TasteBehandeln(QKeyEvent* e);
  void MausBehandeln(QMouseEvent* e);
  void ZielBearbeiten();
  void ZielFertig(bool ok);
  void Anordnen();
  void KnoepfeSetzen();
  int TextHoehe() const;

  TZtBrowser* liste_ = nullptr;
  AuswahlLogik logik_;
  QPushButton* druckBtn_ = nullptr;
  QPushButton* loeschBtn_ = nullptr;
  QPushButton* itvBtn_ = nullptr;
  QPushButton* okBtn_ = nullptr;
  QPushButton* abbrechenBtn_ = nullptr;
  QPushButton* hilfeBtn_ = nullptr;
  QFrame* zielPanel_ = nullptr;
  QLineEdit* zielEdit_ = nullptr;
  QMenu* popup_ = nullptr;
  bool vergroessert_ = false;
  QSize vorher_;
};

}  // namespace kavro::teletext::editor
