#pragma once
// The FTP grid grdFTP in the workstation panel's panFTP, with its context
// menu PopupFTP. The rows and every decision come from
// planner/catalogue/FtpPanel; this widget shows them, forwards clicks and
// starts the drag. Its drops arrive through the catalogue's own drop road
// (KatalogDropZiel, dropDecision, KatalogDrop), which hands the file back
// here to be queued by FtpDropEinreihen.
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

#include "planner/catalogue/FtpPanel.h"

class QAction;
class QMenu;
class QMimeData;
class QTableWidget;

namespace kavro::exchange {
class Auftragsliste;
}

namespace kavro::planner::catalogue {
class KatalogDrop;
struct DropErgebnis;
}  // namespace kavro::planner::catalogue

namespace kavro::planner::catalogue::ui {

class TBlockHinzufuegen;

class FtpPanelAnsicht : public QObject {
  Q_OBJECT
 public:
  // Builds the grid into fenster.panFTP and hooks the views menu entry
  // "FTP", the folder-up button, the type filter and the window's show.
  explicit FtpPanelAnsicht(TBlockHinzufuegen& fenster);
  ~FtpPanelAnsicht() override;

  FtpPanel Modell;
  QTableWidget* grdFTP = nullptr;
  QMenu* PopupFTP = nullptr;
  QAction* popFTPEDit = nullptr;
  QAction* popFTPDelete = nullptr;
  QAction* popFTPConnect = nullptr;
  QAction* popFTPTrennen = nullptr;

  // The account dialog for connection nr (0: new), modal; true after OK.
  // Tests script it; the default shows exchange::ui::TFTPClient.
  std::function<bool(std::int32_t nr)> DialogZeigen;
  // Starts the drag of a file row; the default runs QDrag::exec.
  std::function<void(std::unique_ptr<QMimeData>)> ZiehenStarten;
  // The job list a drop queues into (the program's: Auftraege()).
  exchange::Auftragsliste* Liste = nullptr;

  // The handlers, named as the form names them.
  void popFTPClick();
  void FTPLIsteLaden();
  void PopupFTPPopup(int zeile);
  void popFTPEDitClick();
  void popFTPDeleteClick();
  void popFTPConnectClick();
  void popFTPTrennenClick();
  void grdFTPDblClick(int zeile);
  void grdFTPMouseDown(int zeile);
  void grdFTPMouseUp(int spalte);  // a title cell (column) was clicked
  // The catalogue's drops hand dropped FTP files to FtpAblegen.
  void DropAnmelden(KatalogDrop& drop);
  // Queues a dropped FTP file where the drop decision says (folder and
  // file number, or block); true when a job was queued.
  bool FtpAblegen(const FtpZiehDaten& datei, const DropErgebnis& e);
  // grdFTPTopLeftChanged: a scrolled grid fits its columns again.
  void grdFTPTopLeftChanged();
  // Shows the model's rows.
  void Anzeigen();
  // After a language switch: the titles and the panel's own texts anew.
  void SpracheNeu();

 protected:
  bool eventFilter(QObject* ziel, QEvent* e) override;

 private:
  void aktion(FtpAktion a, int zeile);
  // The workstation filter as cmbFilter shows it now.
  void filterUebernehmen();
  void status();
  int aktuelleZeile() const;

  TBlockHinzufuegen& fenster_;
  QPointer<QWidget> ftpViewport_;
};

}  // namespace kavro::planner::catalogue::ui
