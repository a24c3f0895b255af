/*
 * Puts the model FtpPanel on screen as a grid that shows either the saved connections or, while
 * connected, the server's listing. Input handlers hand a row or column to Modell, then redraw
 * through Anzeigen or open the connection dialog, as the returned FtpAktion says. Rows are counted
 * from 1 in Modell, because its row 0 is the title, and from 0 in the grid, so each crossing adds
 * or takes off one. Before the model connects, opens a row or goes up a folder, the workstation
 * filter is copied into it. Dragging a row packs it as MIME data, and FtpAblegen turns the drop
 * into jobs.
 */
#include "planner/catalogue/ui/FtpPanelAnsicht.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDrag>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/texts/MsgBox.h"
#include "common/ui/FensterHelferUi.h"
#include "common/texts/Sprache.h"
#include "exchange/Auftragsliste.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlanZustand.h"
#include "exchange/ui/TFTPClient.h"
#include "planner/HauptfensterDienste.h"
#include "planner/TransferDienste.h"
#include "planner/catalogue/KatalogDrop.h"
#include "planner/catalogue/ui/KatalogBilder.h"
#include "planner/catalogue/ui/KatalogGridAnsicht.h"
#include "planner/catalogue/ui/ArbeitsplatzPanel.h"
#include "planner/catalogue/ui/TBlockHinzufuegen.h"

namespace kavro::planner::catalogue::ui {

namespace {

using texts::GetTextSprache;

QString q(const std::string& t) { return QString::fromStdString(t); }

// The hourglass while the GUI thread waits for the server.
struct Sanduhr {
  // Bound to a scope, so the cursor is also restored when the call throws. Override cursors stack,
  // so each one set needs exactly one restore.
  Sanduhr() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~Sanduhr() { QApplication::restoreOverrideCursor(); }
};

// The title row in the catalogue's colours, with the sort mark while
// connected (grdFTPDrawCell of row 0).
class FtpKopf : public QHeaderView {
 public:
  FtpKopf(FtpPanel& modell, QWidget* parent) : QHeaderView(Qt::Horizontal, parent), modell_(modell) {
    // A header created by hand is not clickable by default; without this, sectionClicked would not
    // arrive and sorting by title would not work.
    setSectionsClickable(true);
    setHighlightSections(false);
  }

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int spalte) const override {
    // Fetched at each painting, so changed colours show with the next repaint.
    const KatalogFarben farben =
        exchange::Rufen(Hauptfenster().Farben, "HauptfensterDienste.Farben", KatalogFarben{});
    TitelZeichnen(*painter, rect, modell_.TitelZelle(spalte, farben), font());
  }

 private:
  FtpPanel& modell_;
};

}  // namespace

FtpPanelAnsicht::FtpPanelAnsicht(TBlockHinzufuegen& f) : QObject(&f), fenster_(f) {
  Liste = &exchange::Auftraege();
  auto* layout = new QVBoxLayout(f.panFTP);
  layout->setContentsMargins(0, 0, 0, 0);
  grdFTP = new QTableWidget(f.panFTP);
  grdFTP->setObjectName("grdFTP");
  grdFTP->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdFTP->setSelectionMode(QAbstractItemView::SingleSelection);
  grdFTP->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdFTP->setFrameShape(QFrame::NoFrame);
  grdFTP->verticalHeader()->hide();
  grdFTP->setHorizontalHeader(new FtpKopf(Modell, grdFTP));
  grdFTP->setContextMenuPolicy(Qt::CustomContextMenu);
  ftpViewport_ = grdFTP->viewport();
  // Mouse presses in a table go to its viewport, not to the table itself, so the filter has to sit
  // there.
  ftpViewport_->installEventFilter(this);
  layout->addWidget(grdFTP);

  PopupFTP = new QMenu(grdFTP);
  PopupFTP->setObjectName("PopupFTP");
  // Creates an entry from its text number and ties it to its handler. The handlers take no row;
  // they read the selected one through aktuelleZeile.
  const auto eintrag = [this](const char* name, int nr, void (FtpPanelAnsicht::*slot)()) {
    QAction* a = PopupFTP->addAction(q(GetTextSprache(nr)));
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  popFTPEDit = eintrag("popFTPEDit", 565, &FtpPanelAnsicht::popFTPEDitClick);
  popFTPDelete = eintrag("popFTPDelete", 567, &FtpPanelAnsicht::popFTPDeleteClick);
  popFTPConnect = eintrag("popFTPConnect", 571, &FtpPanelAnsicht::popFTPConnectClick);
  popFTPTrennen = eintrag("popFTPTrennen", 573, &FtpPanelAnsicht::popFTPTrennenClick);

  // Opens the modal dialog for one connection. True means it was accepted, and the callers then
  // load the list again.
  DialogZeigen = [this](std::int32_t nr) {
    exchange::ui::TFTPClient dialog(grdFTP->window());
    dialog.EinstellungenLaden(exchange::FtpKontoWahl::Verbindung(nr));
    return dialog.exec() == QDialog::Accepted;
  };
  ZiehenStarten = [this](std::unique_ptr<QMimeData> daten) {
    auto* drag = new QDrag(grdFTP);
    // QDrag takes over the MIME data, hence release(). exec returns when the drag has ended.
    drag->setMimeData(daten.release());
    drag->exec(Qt::CopyAction);
  };

  connect(grdFTP, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    const QModelIndex i = grdFTP->indexAt(p);
    // A click beside the rows falls back to the current row. A click on a row selects it first, so
    // that the menu's handlers act on the row the menu was opened for.
    const int zeile = i.isValid() ? i.row() + 1 : aktuelleZeile();
    if (i.isValid()) grdFTP->selectRow(i.row());
    PopupFTPPopup(zeile);
    PopupFTP->popup(grdFTP->viewport()->mapToGlobal(p));
  });
  connect(grdFTP, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { grdFTPDblClick(r + 1); });
  connect(grdFTP->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int s) { grdFTPMouseUp(s); });

  // The views menu entry "FTP" switches between the PC's folders and this grid.
  f.popFTP->setCheckable(true);
  connect(f.popFTP, &QAction::triggered, this, [this] { popFTPClick(); });
  // The folder-up button acts as a double click on "..." while connected.
  connect(f.Image2, &QToolButton::clicked, this, [this] {
    // The button also serves the PC's folders, so this handler acts only while the grid is shown
    // and connected.
    if (!fenster_.panFTP->isHidden() && Modell.FTPVerbunden) {
      filterUebernehmen();
      const FtpAktion a = Modell.OrdnerHoch();
      // The row counts only if the action opens the dialog; 1 stands in, as no row was clicked.
      aktion(a, 1);
    }
  });
  // The workstation filter applies to the listing too.
  connect(f.cmbFilter, &QComboBox::currentTextChanged, this, [this] {
    // A change made while hidden or not connected is not lost: filterUebernehmen reads the box
    // again before the next connection.
    if (fenster_.panFTP->isHidden() || !Modell.FTPVerbunden) return;
    filterUebernehmen();
    Modell.FTPInhaltSortierenFiltern();
    Anzeigen();
  });
  // The connection list is read again whenever the window is shown.
  fenster_.installEventFilter(this);
  // Scrolling fits the columns again.
  for (QScrollBar* leiste : {grdFTP->verticalScrollBar(), grdFTP->horizontalScrollBar()})
    connect(leiste, &QScrollBar::valueChanged, this, [this] { grdFTPTopLeftChanged(); });
  // A job queued by a drop reads the dropped file's connection here.
  exchange::Dienste().KatalogFtpVerbindung = FtpDropVerbindung;
  // Comes last, because filling needs the grid, its header and the window reference.
  FTPLIsteLaden();
}

// The hook belongs to the whole program and not to this panel, so it is taken back with it.
FtpPanelAnsicht::~FtpPanelAnsicht() { exchange::Dienste().KatalogFtpVerbindung = nullptr; }

// Gives the row as Modell counts it: grid row 0 is 1. Without a current row it is also 1, the
// first row below the title.
int FtpPanelAnsicht::aktuelleZeile() const {
  const int r = grdFTP->currentRow();
  return r < 0 ? 1 : r + 1;
}

// Rebuilds the whole grid from Modell: size, titles, widths, cells, then the selection. Whenever
// there are columns, Zeilen[0] must exist, as the titles come from it.
void FtpPanelAnsicht::Anzeigen() {
  const int spalten = Modell.Spalten();
  grdFTP->clear();
  grdFTP->setColumnCount(spalten);
  // The title row is not a grid row: 5 entries in Zeilen give 4 rows. An empty list gives 0, not
  // -1.
  grdFTP->setRowCount(std::max(0, static_cast<int>(Modell.Zeilen.size()) - 1));
  QStringList titel;
  for (int s = 0; s < spalten; ++s) titel << q(Modell.Zeilen[0].Zellen[static_cast<std::size_t>(s)]);
  grdFTP->setHorizontalHeaderLabels(titel);
  for (int s = 0; s < spalten; ++s) {
    const int b = Modell.Breiten[static_cast<std::size_t>(s)];
    // Width 0 means hidden. The flag is set either way, so a column hidden in one listing comes
    // back in the next.
    grdFTP->setColumnHidden(s, b == 0);
    if (b > 0) grdFTP->setColumnWidth(s, b);
  }
  for (std::size_t z = 1; z < Modell.Zeilen.size(); ++z) {
    const FtpGridZeile& zeile = Modell.Zeilen[z];
    for (int s = 0; s < spalten; ++s) {
      auto* item = new QTableWidgetItem(q(zeile.Zellen[static_cast<std::size_t>(s)]));
      // Each cell carries the kind of its row, so it can be read from any column.
      item->setData(Qt::UserRole, static_cast<int>(zeile.Art));
      if (s == 1 && zeile.Art == FtpZeilenArt::Ordner) item->setIcon(QIcon(KatalogBild(Bildart::Ordner)));
      grdFTP->setItem(static_cast<int>(z) - 1, s, item);
    }
  }
  // The title row draws the sort mark itself.
  grdFTP->horizontalHeader()->viewport()->update();
  // Restores the model's row within the new bounds: Row 9 with 4 rows selects grid row 3. The
  // guard is needed because std::clamp must not be given an upper bound of -1.
  if (grdFTP->rowCount() > 0) grdFTP->selectRow(std::clamp(Modell.Row - 1, 0, grdFTP->rowCount() - 1));
  status();
}

// Shows a message once and clears it, so a later redraw does not put it over a newer text. An
// empty text leaves the status bar as it is.
void FtpPanelAnsicht::status() {
  if (Modell.StatusText.empty()) return;
  fenster_.StatusSetzen(fenster_.PanelKatalogArbeitsplatz, 0, Modell.StatusText);
  Modell.StatusText.clear();
}

void FtpPanelAnsicht::popFTPClick() {
  // The action has already switched its check mark when triggered arrives, so this is the new
  // state.
  const bool an = fenster_.popFTP->isChecked();
  fenster_.panFTP->setVisible(an);
  fenster_.panArbeitsplatz->setVisible(!an);
  if (an) {
    FTPLIsteLaden();
  } else if (Modell.FTPVerbunden) {
    // Leaving the grid ends the connection, so it does not stay open behind the PC's folders.
    popFTPTrennenClick();
  }
}

void FtpPanelAnsicht::SpracheNeu() {
  Modell.SpracheNeu();
  Anzeigen();
}

void FtpPanelAnsicht::FTPLIsteLaden() {
  Modell.FTPLIsteLaden();
  Anzeigen();
}

void FtpPanelAnsicht::PopupFTPPopup(int zeile) {
  // The model decides from the row and its connection state which entries apply; this only shows
  // or hides them.
  const FtpMenue m = Modell.PopupFTPPopup(zeile);
  popFTPEDit->setVisible(m.Bearbeiten);
  popFTPDelete->setVisible(m.Loeschen);
  popFTPConnect->setVisible(m.Verbinden);
  popFTPTrennen->setVisible(m.Trennen);
}

void FtpPanelAnsicht::popFTPEDitClick() {
  // While connected the rows are files and folders, not saved connections, so there is nothing to
  // edit.
  if (Modell.FTPVerbunden) return;
  if (DialogZeigen && DialogZeigen(Modell.BearbeitenNr(aktuelleZeile()))) FTPLIsteLaden();
}

void FtpPanelAnsicht::popFTPDeleteClick() {
  const int zeile = aktuelleZeile();
  // Number 0 marks a row without a saved connection; it is turned away before the question is
  // asked.
  if (Modell.FTPVerbunden || Modell.ZeilenNr(zeile) == 0) return;
  const int antwort = texts::MsgBox(GetTextSprache(1713), GetTextSprache(1714),
                                    texts::kMbYesNo | texts::kMbIconQuestion);
  if (antwort == texts::kIdNo) return;
  Modell.VerbindungLoeschen(zeile);
  status();
}

// Carries out what the model asked for. An accepted dialog redraws through FTPLIsteLaden; a
// cancelled one changes nothing. In the other cases the grid is redrawn, which also brings out a
// waiting status text.
void FtpPanelAnsicht::aktion(FtpAktion a, int zeile) {
  if (a == FtpAktion::DialogOeffnen) {
    if (DialogZeigen && DialogZeigen(Modell.BearbeitenNr(zeile))) FTPLIsteLaden();
    return;
  }
  Anzeigen();
}

// Copies both index and text, since the model keeps no link to the box. Call it before the model
// builds or sorts a listing.
void FtpPanelAnsicht::filterUebernehmen() {
  Modell.FilterIndex = fenster_.cmbFilter->currentIndex();
  Modell.FilterText = fenster_.cmbFilter->currentText().toStdString();
}

void FtpPanelAnsicht::popFTPConnectClick() {
  const int zeile = aktuelleZeile();
  FtpAktion a = FtpAktion::Nichts;
  {
    // The block ends before aktion runs, so the hourglass is gone when a dialog opens.
    Sanduhr s;
    filterUebernehmen();
    a = Modell.Verbinden(zeile);
  }
  aktion(a, zeile);
}

void FtpPanelAnsicht::popFTPTrennenClick() {
  Modell.Trennen();
  Anzeigen();
}

void FtpPanelAnsicht::grdFTPDblClick(int zeile) {
  // Remembered first, so that Anzeigen can select the row again if the listing stays.
  Modell.Row = zeile;
  FtpAktion a = FtpAktion::Nichts;
  {
    Sanduhr s;
    filterUebernehmen();
    a = Modell.Doppelklick(zeile);
  }
  aktion(a, zeile);
}

void FtpPanelAnsicht::grdFTPMouseDown(int zeile) {
  Modell.Row = zeile;
  const auto d = Modell.ZiehDaten(zeile, exchange::Plan().bPlanOffen);
  // Runs before the return, so a message left by the model also shows when no drag starts.
  status();
  if (!d) return;
  auto mime = std::make_unique<QMimeData>();
  const std::string bytes = FtpZiehenKodieren(*d);
  // The length is passed along, so the bytes are copied whole even if they contain a zero.
  mime->setData(QString::fromLatin1(kFtpMimeTyp), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  if (ZiehenStarten) ZiehenStarten(std::move(mime));
}

void FtpPanelAnsicht::grdFTPMouseUp(int spalte) {
  if (Modell.TitelKlick(spalte)) Anzeigen();
  // Runs even if the click changed no sorting, because a released title may also have ended a
  // change of column width.
  common::ui::GridSpaltenAnpassen(grdFTP);
}

void FtpPanelAnsicht::DropAnmelden(KatalogDrop& drop) {
  // The callback holds this object, so the drop handler must not call it after the panel is gone.
  drop.FtpDateiAblegen = [this](const FtpZiehDaten& d, const DropErgebnis& e) { return FtpAblegen(d, e); };
}

bool FtpPanelAnsicht::FtpAblegen(const FtpZiehDaten& d, const DropErgebnis& e) {
  if (!Liste) return false;
  // The decision already put "no row" as folder -1 and number 0, or block 0.
  const FtpDropZeile ziel{e.Ziel, e.ZielBlockGrid ? 0 : e.ZielBildNr};
  // The number of queued jobs; with 0 the drop counts as not taken and no window is raised.
  if (FtpDropEinreihen(*Liste, d, e.ZielBlockGrid, ziel) == 0) return false;
  // The transfer window comes to the front unless its panel is docked.
  if (!exchange::Rufen(exchange::Dienste().TransferPanelAn, "PlanDienste.TransferPanelAn", false))
    exchange::Rufen(Transfer().FensterZeigen, "TransferDienste.FensterZeigen");
  return true;
}

void FtpPanelAnsicht::grdFTPTopLeftChanged() { common::ui::GridSpaltenAnpassen(grdFTP); }

bool FtpPanelAnsicht::eventFilter(QObject* ziel, QEvent* e) {
  // Only the objects noted at creation are compared: while the window is
  // destroyed, the grid may already be gone when its children still send
  // events.
  if (ziel == &fenster_ && e->type() == QEvent::Show) {
    // An open connection keeps its listing: the connection list would stand
    // under a panel that still counts as connected.
    if (!Modell.FTPVerbunden) FTPLIsteLaden();
    // False lets the event go on, so the window still handles its own showing.
    return false;
  }
  // The noted pointer turns null when the viewport is destroyed, so the comparison then fails
  // without touching the grid.
  if (ziel == ftpViewport_.data() && e->type() == QEvent::MouseButtonPress) {
    auto* m = static_cast<QMouseEvent*>(e);
    const QModelIndex i = grdFTP->indexAt(m->position().toPoint());
    if (m->button() == Qt::LeftButton && i.isValid()) {
      grdFTP->selectRow(i.row());
      // The drag begins on the press itself. Grid row 0 is passed as 1, and the press goes on to
      // the grid afterwards.
      grdFTPMouseDown(i.row() + 1);
    }
  }
  return QObject::eventFilter(ziel, e);
}

}  // namespace kavro::planner::catalogue::ui
