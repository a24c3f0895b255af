/*
 * Draws the batch rows held by logik_ in a table whose row 0 is a hand-made header, and hands
 * mouse clicks and button presses back to that logic. Showing the window, a click that changed
 * something, adding and removing all end in GitterFuellen, which rebuilds the cells from
 * logik_.Zeilen(). Between rebuilds a run writes single cells through ZelleSetzen. The logic is
 * given table row numbers, header included, not indexes into its rows.
 */
#include "exchange/ui/TStapelsenden.h"
#include "exchange/ui/WartenMitEreignissen.h"

#include "common/texts/Sprache.h"
#include "common/texts/ui/TextTag.h"
#include "exchange/ui/AuftragslisteModell.h"
#include "exchange/ui/TRedundanzgeraete.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>

namespace kavro::exchange::ui {

namespace {

QString text(int nr) { return QString::fromStdString(texts::GetTextSprache(nr)); }

constexpr int kTextStapelSenden = 1733;  // "Stapel-Senden"
constexpr int kTextSenden = 8985;
constexpr int kTextHinzufuegen = 8984;
constexpr int kTextEntfernen = 1830;
QString q(const std::string& s) { return QString::fromStdString(s); }

const QColor kKopfFarbe(0xF0, 0xF0, 0xF0);
constexpr int kSlaveEinzug = 10;


}  // namespace

TStapelsenden::TStapelsenden(QWidget* parent, StapelSenden::Umgebung umgebung)
    : QDialog(parent), logik_([this, &umgebung] {
        // Only an empty pause is filled in, so a caller's own one stays in force.
        if (!umgebung.pause) umgebung.pause = WartenMitEreignissen;
        // The runs keep this callback for their status cell and may outlive
        // the window.
        umgebung.zelleSetzen = [fenster = QPointer<TStapelsenden>(this)](int zeile, int spalte,
                                                                        const std::string& t) {
          // The QPointer turns null when the window is destroyed, so a late status text is
          // dropped.
          if (fenster) fenster->ZelleSetzen(zeile, spalte, q(t));
        };
        return umgebung;
      }()) {
  setObjectName("Stapelsenden");
  texts::ui::textTagSetzen(this, kTextStapelSenden);
  setWindowTitle(text(kTextStapelSenden));

  grdStapelSenden = new QTableWidget(1, kStapelSpalten, this);
  grdStapelSenden->setObjectName("grdStapelSenden");
  grdStapelSenden->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdStapelSenden->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdStapelSenden->setSelectionMode(QAbstractItemView::SingleSelection);
  grdStapelSenden->verticalHeader()->hide();
  // Row 0 of the table serves as the header, so Qt's own is hidden.
  grdStapelSenden->horizontalHeader()->hide();
  for (int s = 0; s < kStapelSpalten; ++s) {
    // A negative width marks a column that is hidden but still filled.
    if (kStapelSpaltenBreiten[s] < 0) {
      grdStapelSenden->setColumnHidden(s, true);
    } else {
      grdStapelSenden->setColumnWidth(s, kStapelSpaltenBreiten[s]);
    }
  }
  // Mouse events of a table arrive at its viewport, so a filter on the table itself would miss
  // them.
  grdStapelSenden->viewport()->installEventFilter(this);

  // The buttons speak the session's language (and follow a switch).
  const auto knopf = [this](const char* name, int tag) {
    auto* b = new QPushButton(text(tag), this);
    b->setObjectName(name);
    texts::ui::textTagSetzen(b, tag);
    return b;
  };
  btnSenden = knopf("btnSenden", kTextSenden);
  btnAdd = knopf("btnAdd", kTextHinzufuegen);
  btnDel = knopf("btnDel", kTextEntfernen);
  btnDel->setEnabled(false);

  auto* knoepfe = new QHBoxLayout;
  knoepfe->addWidget(btnAdd);
  knoepfe->addWidget(btnDel);
  knoepfe->addStretch();
  knoepfe->addWidget(btnSenden);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(grdStapelSenden, 1);
  layout->addLayout(knoepfe);
  resize(600, 360);

  connect(btnSenden, &QPushButton::clicked, this, [this] { logik_.Senden(); });
  connect(btnAdd, &QPushButton::clicked, this, &TStapelsenden::btnAddClick);
  connect(btnDel, &QPushButton::clicked, this, &TStapelsenden::btnDelClick);
  // Catches moves by keyboard too, which the mouse filter does not see.
  connect(grdStapelSenden, &QTableWidget::currentCellChanged, this, [this] { AuswahlGeaendert(); });
}

void TStapelsenden::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  logik_.Anzeigen();
  GitterFuellen();
  grdStapelSenden->clearSelection();
  // clearSelection leaves the current row as it was, so asking AuswahlGeaendert here could enable
  // the button with nothing marked.
  btnDel->setEnabled(false);
}

void TStapelsenden::GitterFuellen() {
  const auto& zeilen = logik_.Zeilen();
  grdStapelSenden->clearContents();
  // Without rows an empty hidden row stays below the header.
  grdStapelSenden->setRowCount(kStapelErsteZeile + std::max<int>(1, static_cast<int>(zeilen.size())));
  // The same call shows the row again once there is data; the hidden state would otherwise outlast
  // the empty batch.
  grdStapelSenden->setRowHidden(kStapelErsteZeile, zeilen.empty());
  QFont fett = grdStapelSenden->font();
  fett.setBold(true);
  // This list and werte below each hold nine texts in column order and are indexed up to
  // kStapelSpalten, so a further column needs an entry in both.
  const QStringList kopf = {QString(), text(904), text(1356), "1", QString(), QString(), text(944), QString(), QString()};
  for (int s = 0; s < kStapelSpalten; ++s) {
    auto* item = new QTableWidgetItem(kopf[s]);
    item->setFont(fett);
    item->setBackground(kKopfFarbe);
    grdStapelSenden->setItem(0, s, item);
  }
  // Starts false without rows, so an empty batch shows an unchecked header. With rows, a single
  // unchecked one is enough: true, true, false gives Leer.
  bool alle = !zeilen.empty();
  for (const StapelZeile& z : zeilen) alle = alle && z.Haken;
  grdStapelSenden->item(0, kStapelSpalteName)->setIcon(ZustandsbildPixmap(alle ? Zustandsbild::Haken : Zustandsbild::Leer));
  for (std::size_t i = 0; i < zeilen.size(); ++i) {
    const StapelZeile& z = zeilen[i];
    const int r = static_cast<int>(i) + kStapelErsteZeile;
    const QStringList werte = {QString::number(z.Nr), q(z.Text), q(z.Name), z.Haken ? "1" : "0",
                               z.Master ? "Master" : "Slave", q(z.Archiv), q(z.Status), QString(),
                               QString::number(z.Sektion)};
    for (int s = 0; s < kStapelSpalten; ++s) grdStapelSenden->setItem(r, s, new QTableWidgetItem(werte[s]));
    QTableWidgetItem* name = grdStapelSenden->item(r, kStapelSpalteName);
    name->setIcon(ZustandsbildPixmap(z.Haken ? Zustandsbild::Haken : Zustandsbild::Leer));
    if (z.Master) {
      name->setFont(fett);
    } else {
      // Slaves sit further in, so their picture is clear of the master's.
      name->setData(Qt::UserRole, kSlaveEinzug);
      name->setText(QString(2, QChar(' ')) + name->text());
    }
  }
}

// Changes the table only; the next GitterFuellen overwrites the text with what the logic's row
// holds. Positions outside the table are ignored, since a run may report a row that a rebuild has
// dropped.
void TStapelsenden::ZelleSetzen(int zeile, int spalte, const QString& t) {
  if (zeile < 0 || zeile >= grdStapelSenden->rowCount() || spalte < 0 || spalte >= kStapelSpalten) return;
  QTableWidgetItem* item = grdStapelSenden->item(zeile, spalte);
  if (!item) {
    item = new QTableWidgetItem;
    // The table takes ownership of the new item.
    grdStapelSenden->setItem(zeile, spalte, item);
  }
  item->setText(t);
}

bool TStapelsenden::eventFilter(QObject* o, QEvent* e) {
  if (o == grdStapelSenden->viewport() && e->type() == QEvent::MouseButtonRelease) {
    auto* m = static_cast<QMouseEvent*>(e);
    const QPoint p = m->position().toPoint();
    const int zeile = grdStapelSenden->rowAt(p.y());
    const int spalte = grdStapelSenden->columnAt(p.x());
    // rowAt gives -1 below the last row. Row 0 passes, so clicks on the header's picture reach the
    // logic as well.
    if (zeile >= 0 && spalte == kStapelSpalteName) {
      // Makes x relative to the column's left edge, also when scrolled: a click at 52 in a column
      // starting at 40 gives 12.
      const int x = p.x() - grdStapelSenden->columnViewportPosition(spalte);
      if (logik_.Klicken(zeile, x)) {
        // The current row is noted before the rebuild and set again after it, so the click does
        // not lose the user's place.
        const int aktuell = grdStapelSenden->currentRow();
        GitterFuellen();
        grdStapelSenden->setCurrentCell(aktuell, kStapelSpalteName);
      }
    }
    AuswahlGeaendert();
  }
  return QDialog::eventFilter(o, e);
}

void TStapelsenden::AuswahlGeaendert() { btnDel->setEnabled(logik_.EntfernenMoeglich(grdStapelSenden->currentRow())); }

// The dialog may add several devices through the callback while it is open; the table is rebuilt
// once, after it closes, however it was closed.
void TStapelsenden::btnAddClick() {
  TRedundanzgeraete dialog(false, !logik_.Zeilen().empty(),
                           [this](std::int32_t geraeteIndex, std::int32_t sektion) {
                             logik_.GeraetHinzufuegen(geraeteIndex, sektion);
                           },
                           this);
  dialog.exec();
  GitterFuellen();
}

void TStapelsenden::btnDelClick() {
  const int zeile = grdStapelSenden->currentRow();
  if (!logik_.Entfernen(zeile)) return;
  GitterFuellen();
  // The rows have moved up, so whether removal is possible is asked again for the row that is
  // current now.
  AuswahlGeaendert();
}

}  // namespace kavro::exchange::ui
