/*
 * Shows the slave rows held by SlaveDialog and turns clicks into calls on it. The constructor
 * builds the widgets and hands the logic a set of callbacks for timer, cells, messages and
 * closing; after a change GitterFuellen redraws the whole grid from Zeilen(). Runs on other
 * threads report through the anzeige callback, which queues the change to the window's thread,
 * while timThread lets the logic look after its runs once a second. Grid rows and list indices
 * differ by kSlaveErsteZeile, and each handler converts between them.
 */
#include "exchange/ui/TRedundanzAbgleichen.h"
#include "exchange/ui/WartenMitEreignissen.h"

#include "common/Records.h"
#include "common/texts/Sprache.h"
#include "common/texts/ui/TextTag.h"
#include "common/ui/TextDateiZeigen.h"
#include "exchange/ui/AuftragslisteModell.h"
#include "exchange/ui/TRedundanzgeraete.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace kavro::exchange::ui {

namespace {

QString text(int nr) { return QString::fromStdString(texts::GetTextSprache(nr)); }

constexpr int kTextSlaveAbgleich = 1378;  // "Slave-Abgleich"
constexpr int kTextHinzufuegen = 8984;
constexpr int kTextEntfernen = 1830;
constexpr int kTextDatenSenden = 424;
QString q(const std::string& s) { return QString::fromStdString(s); }

const QColor kKopfFarbe(0xF0, 0xF0, 0xF0);


}  // namespace

// Completes the caller's environment. The first four callbacks are filled in only where the caller
// left them empty; timer, cell and display callbacks are always replaced, because they act on this
// window's own widgets.
SlaveDialog::Umgebung TRedundanzAbgleichen::verdrahten(TRedundanzAbgleichen* f, SlaveDialog::Umgebung u) {
  if (!u.pause) u.pause = WartenMitEreignissen;
  if (!u.protokollOeffnen) {
    // The desktop's viewer for the protocol file (no shell in between), or
    // our own text window on a desktop without one.
    u.protokollOeffnen = [f](const std::filesystem::path& datei) { common::ui::TextDateiZeigen(datei, f); };
  }
  if (!u.protokollFehlt) {
    u.protokollFehlt = [f](const std::string& titel, const std::string& text) {
      common::ui::TextZeigen(q(titel), q(text), f);
    };
  }
  if (!u.schliessen) u.schliessen = [f] { f->close(); };
  // Reaches timThread through the window at call time, so the timer must exist before the logic
  // can use this callback.
  u.timerSchalten = [f](bool an) {
    if (an) {
      f->timThread->start();
    } else {
      f->timThread->stop();
    }
  };
  // Runs keep this callback for their result cell and may outlive the window.
  QPointer<TRedundanzAbgleichen> fenster(f);
  // Runs directly in the calling thread, unlike the display callback below, which queues. The row
  // is a grid row, not a list index.
  u.zelleSetzen = [fenster](int zeile, int spalte, const std::string& t) {
    if (fenster) fenster->ZelleSetzen(zeile, spalte, q(t));
  };
  // Called on a run's thread: the display change is carried out on this
  // window's thread, and not at all once the window is gone.
  u.anzeige = [fenster](const SlaveThreadAnzeige& a) {
    if (!fenster) return;
    // The message is captured by value, because the caller's object may be gone by the time the
    // queued call runs.
    QMetaObject::invokeMethod(
        fenster.data(),
        [fenster, a] {
          if (fenster) fenster->Anzeigen(a);
        },
        Qt::QueuedConnection);
  };
  return u;
}

TRedundanzAbgleichen::TRedundanzAbgleichen(QWidget* parent, SlaveDialog::Umgebung umgebung)
    : QDialog(parent), logik_(SlaveDialog::Umgebung{}) {
  setObjectName("RedundanzAbgleichen");
  texts::ui::textTagSetzen(this, kTextSlaveAbgleich);
  setWindowTitle(text(kTextSlaveAbgleich));
  setMinimumSize(kMinBreite, kMinHoehe);

  timThread = new QTimer(this);
  timThread->setInterval(1000);
  Timer2 = new QTimer(this);
  Timer2->setInterval(1000);
  // One check for each showing of the window, not a repeating one.
  Timer2->setSingleShot(true);
  // Replaces the empty placeholder from the initialiser list. This comes after the timers are
  // created, as the callbacks use them, and before the signals are connected to the logic.
  logik_ = SlaveDialog(verdrahten(this, std::move(umgebung)));

  edtMaster = new QLineEdit(this);
  edtMaster->setObjectName("edtMaster");
  edtMaster->setReadOnly(true);
  edtMasterStatus = new QLineEdit(this);
  edtMasterStatus->setObjectName("edtMasterStatus");
  edtMasterStatus->setReadOnly(true);

  // Row 0 holds the column titles as ordinary cells, which is why both headers of the table are
  // hidden. Handlers must therefore treat a click on row 0 separately.
  grdSlave = new QTableWidget(2, kSlaveSpalten, this);
  grdSlave->setObjectName("grdSlave");
  grdSlave->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdSlave->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdSlave->setSelectionMode(QAbstractItemView::SingleSelection);
  grdSlave->verticalHeader()->hide();
  grdSlave->horizontalHeader()->hide();
  // Without tracking, cellEntered would come only while a mouse button is held, and the hint would
  // not follow the pointer.
  grdSlave->setMouseTracking(true);
  for (int s = 0; s < kSlaveSpalten; ++s) grdSlave->setColumnWidth(s, kSlaveSpaltenBreiten[s]);
  grdSlave->setColumnHidden(kSlaveSpalten - 1, true);
  grdRedundanz = new QTableWidget(0, 5, this);
  grdRedundanz->setObjectName("grdRedundanz");
  grdRedundanz->hide();

  // A non-zero tag takes the text from the language table and registers the tag on the button;
  // with 0 the literal text is used.
  auto knopf = [this](const char* name, const QString& t, int tag) {
    auto* b = new QPushButton(tag ? text(tag) : t, this);
    b->setObjectName(name);
    if (tag) texts::ui::textTagSetzen(b, tag);
    return b;
  };
  // The visible buttons speak the session's language (and follow a switch).
  btnSlaveAdd = knopf("btnSlaveAdd", {}, kTextHinzufuegen);
  btnSlaveDel = knopf("btnSlaveDel", {}, kTextEntfernen);
  btnRedundanzStart = knopf("btnRedundanzStart", {}, kTextDatenSenden);
  btnMasterPruefen = knopf("btnMasterPruefen", "Master prüfen", 0);
  btnMasterAbgleichen = knopf("btnMasterAbgleichen", "Master abgleichen", 0);
  btnClose = knopf("btnClose", "Schließen", 0);
  chkMasterAbgleichen = new QCheckBox("Master vor dem Slave-Abgleich prüfen", this);
  chkMasterAbgleichen->setObjectName("chkMasterAbgleichen");
  // Hidden but fully connected, so code can still use them. The check box stays unticked unless
  // code sets it, and its state goes along with each send.
  for (QWidget* w : {static_cast<QWidget*>(btnMasterPruefen), static_cast<QWidget*>(btnMasterAbgleichen),
                     static_cast<QWidget*>(btnClose), static_cast<QWidget*>(chkMasterAbgleichen)})
    w->setVisible(false);
  btnSlaveDel->setEnabled(false);

  panSlaveLeeren = new QLabel(this);
  panSlaveLeeren->setObjectName("panSlaveLeeren");
  QStringList hinweis;
  // Counts down, so text 1809 becomes the top line and 1805 the bottom line of the five.
  for (int t = 1809; t >= 1805; --t) hinweis << text(t);
  panSlaveLeeren->setText(hinweis.join("\n"));
  panSlaveLeeren->setFrameShape(QFrame::Box);
  panSlaveLeeren->setAutoFillBackground(true);
  panSlaveLeeren->hide();

  auto* oben = new QHBoxLayout;
  oben->addWidget(new QLabel("Master:", this));
  oben->addWidget(edtMaster);
  oben->addWidget(edtMasterStatus, 1);
  auto* unten = new QHBoxLayout;
  unten->addWidget(btnSlaveAdd);
  unten->addWidget(btnSlaveDel);
  unten->addWidget(chkMasterAbgleichen);
  unten->addWidget(btnMasterPruefen);
  unten->addWidget(btnMasterAbgleichen);
  unten->addStretch();
  unten->addWidget(btnRedundanzStart);
  unten->addWidget(btnClose);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(oben);
  layout->addWidget(grdSlave, 1);
  layout->addLayout(unten);
  resize(kMinBreite, 320);

  connect(timThread, &QTimer::timeout, this, [this] { logik_.TimerTick(); });
  connect(Timer2, &QTimer::timeout, this, [this] {
    // Closes the window if the first connection is still not marked as made one second after
    // showing.
    if (!common::Zustand().oKavro.ErstverbindungHergestellt) close();
  });
  connect(grdSlave, &QTableWidget::cellClicked, this, &TRedundanzAbgleichen::grdSlaveClick);
  connect(grdSlave, &QTableWidget::cellEntered, this, &TRedundanzAbgleichen::grdSlaveEntered);
  connect(btnSlaveAdd, &QPushButton::clicked, this, &TRedundanzAbgleichen::btnSlaveAddClick);
  connect(btnSlaveDel, &QPushButton::clicked, this, &TRedundanzAbgleichen::btnSlaveDelClick);
  connect(btnRedundanzStart, &QPushButton::clicked, this,
          [this] {
            // The grid is redrawn only when the logic reports true; otherwise the cells stay as
            // they are.
            if (logik_.DatenSenden(true, chkMasterAbgleichen->isChecked())) GitterFuellen();
          });
  connect(btnMasterPruefen, &QPushButton::clicked, this, [this] { logik_.MasterPruefenStarten(); });
  connect(btnMasterAbgleichen, &QPushButton::clicked, this, [this] { logik_.MasterAbgleichenStarten(); });
  connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
  // The polling timer runs from the start, as the list may hold runs of the
  // batch send.
  timThread->start();
}

void TRedundanzAbgleichen::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  edtMasterStatus->clear();
  grdRedundanz->setRowCount(0);
  // The logic must refresh its rows first, since GitterFuellen only copies what Zeilen() holds.
  logik_.Anzeigen();
  GitterFuellen();
  btnSlaveDel->setEnabled(false);
  // Starting again restarts the full second, so each showing gets its own check.
  Timer2->start();
}

// Rebuilds the grid from scratch. clearContents deletes the old items and resets the selection, so
// no item pointer may be kept across a call, and a caller that needs a selected row must select it
// again.
void TRedundanzAbgleichen::GitterFuellen() {
  const auto& zeilen = logik_.Zeilen();
  grdSlave->clearContents();
  grdSlave->setRowCount(kSlaveErsteZeile + static_cast<int>(zeilen.size()));
  // Six titles for the columns; kSlaveSpalten must not exceed this count, because the loop below
  // reads one entry per column.
  const QStringList kopf = {QString(), text(457), text(1356), text(944), text(1682), QString()};
  QFont fett = grdSlave->font();
  fett.setBold(true);
  for (int s = 0; s < kSlaveSpalten; ++s) {
    auto* item = new QTableWidgetItem(kopf[s]);
    item->setFont(fett);
    item->setBackground(kKopfFarbe);
    item->setFlags(Qt::ItemIsEnabled);
    grdSlave->setItem(0, s, item);
  }
  // Row 1 is collapsed to height 0 but still counts in the row numbers.
  grdSlave->setRowHeight(1, 0);
  for (std::size_t i = 0; i < zeilen.size(); ++i) {
    const SlaveZeile& z = zeilen[i];
    const int r = static_cast<int>(i) + kSlaveErsteZeile;
    auto* haken = new QTableWidgetItem;
    haken->setIcon(ZustandsbildPixmap(z.Ausgewaehlt ? Zustandsbild::Haken : Zustandsbild::Leer));
    // Keeps the tick as readable data beside the picture, as an icon alone cannot be queried.
    haken->setData(Qt::UserRole, z.Ausgewaehlt);
    grdSlave->setItem(r, kSlaveSpalteHaken, haken);
    grdSlave->setItem(r, kSlaveSpalteNr, new QTableWidgetItem(q(z.Nr)));
    grdSlave->setItem(r, kSlaveSpalteName, new QTableWidgetItem(q(z.Name)));
    auto* status = new QTableWidgetItem(q(z.Status));
    if (z.Rot) status->setForeground(Qt::red);
    grdSlave->setItem(r, kSlaveSpalteStatus, status);
    grdSlave->setItem(r, kSlaveSpalteAuto, new QTableWidgetItem(q(z.AutoText)));
  }
  edtMaster->setText(QString::number(logik_.MasterNummer()));
  // The button states come from the logic at each refill and replace what Anzeigen set in between.
  btnRedundanzStart->setEnabled(logik_.DatenSendenAn());
  btnMasterPruefen->setEnabled(logik_.MasterKnoepfeAn());
  btnMasterAbgleichen->setEnabled(logik_.MasterKnoepfeAn());
}

void TRedundanzAbgleichen::ZelleSetzen(int zeile, int spalte, const QString& t) {
  // A run may report to a row the grid no longer has, for instance after a slave was removed; such
  // a text is dropped.
  if (zeile < 0 || spalte < 0 || spalte >= kSlaveSpalten) return;
  if (zeile >= grdSlave->rowCount()) return;
  QTableWidgetItem* item = grdSlave->item(zeile, spalte);
  // A cell without an item returns null, so one is created on first use and then belongs to the
  // grid.
  if (!item) {
    item = new QTableWidgetItem;
    grdSlave->setItem(zeile, spalte, item);
  }
  item->setText(t);
  // The first text in a narrow column widens it to 300 and makes the cell current. Later texts
  // find the width reached and leave the user's current row alone.
  if (spalte == kSlaveSpalteAuto && grdSlave->columnWidth(spalte) < 300) {
    grdSlave->setColumnWidth(spalte, 300);
    grdSlave->setCurrentCell(zeile, spalte);
  }
}

// Each field is optional: an empty one leaves its widget untouched, while a contained false really
// disables the button or removes the wait cursor. One message can thus change a single thing.
void TRedundanzAbgleichen::Anzeigen(const SlaveThreadAnzeige& a) {
  if (a.status) edtMasterStatus->setText(q(*a.status));
  if (a.datenSendenAn) btnRedundanzStart->setEnabled(*a.datenSendenAn);
  if (a.masterAbgleichenAn) btnMasterAbgleichen->setEnabled(*a.masterAbgleichenAn);
  if (a.sanduhr) {
    if (*a.sanduhr) {
      setCursor(Qt::WaitCursor);
    } else {
      unsetCursor();
    }
  }
}

void TRedundanzAbgleichen::grdSlaveClick(int zeile, int spalte) {
  panSlaveLeeren->hide();
  if (zeile == 0) {
    grdSlave->clearSelection();
    btnSlaveDel->setEnabled(false);
    return;
  }
  const int i = zeile - kSlaveErsteZeile;
  // Ignores rows that lie before the first slave or past the end of the list.
  if (i < 0 || static_cast<std::size_t>(i) >= logik_.Zeilen().size()) return;
  btnSlaveDel->setEnabled(true);
  if (spalte == kSlaveSpalteHaken) {
    logik_.HakenUmschalten(static_cast<std::size_t>(i));
    GitterFuellen();
  } else if (spalte == kSlaveSpalteAuto) {
    logik_.AutoSendenUmschalten(static_cast<std::size_t>(i));
    GitterFuellen();
  }
  // Ticking a cell refills the grid and loses the selection. Selecting the row again restores the
  // current row that btnSlaveDelClick reads.
  grdSlave->selectRow(zeile);
}

void TRedundanzAbgleichen::grdSlaveEntered(int zeile, int spalte) {
  const int i = zeile - kSlaveErsteZeile;
  // The index is checked before the row is read, since the pointer also crosses the title cells.
  // Only the auto-send cell of a red row counts; any other cell hides the hint.
  const bool rot = i >= 0 && static_cast<std::size_t>(i) < logik_.Zeilen().size() &&
                   logik_.Zeilen()[static_cast<std::size_t>(i)].Rot && spalte == kSlaveSpalteAuto;
  if (!rot) {
    panSlaveLeeren->hide();
    return;
  }
  // Next to the pointed-at hint of a slave that must be emptied.
  const QRect zelle = grdSlave->visualItemRect(grdSlave->item(zeile, spalte));
  panSlaveLeeren->adjustSize();
  // The cell rectangle is in viewport coordinates, while the label is a child of the dialog, so
  // the point has to be converted.
  panSlaveLeeren->move(grdSlave->viewport()->mapTo(this, zelle.bottomLeft()));
  panSlaveLeeren->raise();
  panSlaveLeeren->show();
}

void TRedundanzAbgleichen::btnSlaveAddClick() {
  TRedundanzgeraete dialog(true, false, {}, this);
  dialog.exec();
  // The list is read again whatever the dialog returned, so a cancelled pick also leads to a
  // refresh.
  logik_.SlaveListeAnzeigen();
  GitterFuellen();
}

void TRedundanzAbgleichen::btnSlaveDelClick() {
  const int i = grdSlave->currentRow() - kSlaveErsteZeile;
  // Without a current row currentRow() is -1, so the index is negative and nothing is removed.
  if (i < 0) return;
  if (logik_.Entfernen(static_cast<std::size_t>(i))) GitterFuellen();
  // Disabled whether or not a slave was removed; the next click on a slave row enables it again.
  btnSlaveDel->setEnabled(false);
}

}  // namespace kavro::exchange::ui
