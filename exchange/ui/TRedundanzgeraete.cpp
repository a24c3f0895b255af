/*
 * Lets the user pick devices in a coloured grid and hands the choice over on OK. Each click goes
 * to auswahl_, which decides what changes, and ZeileZeigen then repaints that row from its state,
 * so the grid itself holds no decision. Until OK the choice lives in auswahl_ alone; cancelling
 * skips the handover.
 */
#include "exchange/ui/TRedundanzgeraete.h"

#include "common/texts/Sprache.h"
#include "common/texts/ui/TextTag.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kavro::exchange::ui {

namespace {

QString text(int nr) { return QString::fromStdString(texts::GetTextSprache(nr)); }

const QColor kGewaehlt(0, 128, 0);  // picked rows: green with white text

}  // namespace

// auswahl_ is built in the initialiser list, so its rows already exist when the grid is sized from
// them. The batch callback is kept until OK and may be empty.
TRedundanzgeraete::TRedundanzgeraete(bool redundanzModus, bool stapelHatZeilen,
                                     RedundanzAuswahl::StapelHinzufuegen stapelHinzufuegen, QWidget* parent)
    : QDialog(parent), auswahl_(redundanzModus, stapelHatZeilen), stapelHinzufuegen_(std::move(stapelHinzufuegen)) {
  setObjectName("Redundanzgeraete");
  setModal(true);
  texts::ui::textTagSetzen(this, 1385);
  setWindowTitle(text(1385));

  grdGeraete = new QTableWidget(static_cast<int>(auswahl_.Zeilen().size()), 3, this);
  grdGeraete->setObjectName("grdGeraete");
  grdGeraete->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Picked rows are shown by cell colours alone; the view's own selection would paint over them
  // and could disagree with auswahl_.
  grdGeraete->setSelectionMode(QAbstractItemView::NoSelection);
  grdGeraete->verticalHeader()->hide();
  grdGeraete->setColumnHidden(0, true);
  grdGeraete->setColumnWidth(1, kBreiteGeraet);
  grdGeraete->setColumnWidth(2, kBreiteAuto);
  grdGeraete->setHorizontalHeaderLabels({QString(), text(604), redundanzModus ? text(1621) : QString()});
  QFont fett = grdGeraete->horizontalHeader()->font();
  fett.setBold(true);
  grdGeraete->horizontalHeader()->setFont(fett);
  // Needs the grid at its full row count, since each call places items into an existing row.
  for (int i = 0; i < grdGeraete->rowCount(); ++i) ZeileZeigen(i);
  connect(grdGeraete, &QTableWidget::cellClicked, this, &TRedundanzgeraete::grdGeraeteClick);

  btnOK = new QPushButton(text(1373), this);
  btnOK->setObjectName("btnOK");
  texts::ui::textTagSetzen(btnOK, 1373);
  btnAbbrechen = new QPushButton(text(1588), this);
  btnAbbrechen->setObjectName("btnAbbrechen");
  texts::ui::textTagSetzen(btnAbbrechen, 1588);
  connect(btnOK, &QPushButton::clicked, this, &TRedundanzgeraete::btnOKClick);
  connect(btnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);

  auto* knoepfe = new QHBoxLayout;
  knoepfe->addStretch();
  knoepfe->addWidget(btnOK);
  knoepfe->addWidget(btnAbbrechen);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(grdGeraete);
  layout->addLayout(knoepfe);
  resize(kBreiteGeraet + kBreiteAuto + 60, 320);
}

// Serves both the first fill and the refresh after a click: missing cells are created, existing
// ones are recoloured and rewritten.
void TRedundanzgeraete::ZeileZeigen(int zeile) {
  const AuswahlZeile& z = auswahl_.Zeilen()[static_cast<std::size_t>(zeile)];
  const QColor hinten = z.Ausgewaehlt ? kGewaehlt : QColor(Qt::white);
  const QColor vorne = z.Ausgewaehlt ? QColor(Qt::white) : QColor(Qt::black);
  auto zelle = [&](int spalte) {
    QTableWidgetItem* item = grdGeraete->item(zeile, spalte);
    if (!item) {
      item = new QTableWidgetItem;
      // Enabled but not user-checkable, so Qt does not toggle the check mark itself and the state
      // changes only through auswahl_.
      item->setFlags(Qt::ItemIsEnabled);
      grdGeraete->setItem(zeile, spalte, item);
    }
    item->setBackground(hinten);
    item->setForeground(vorne);
    return item;
  };
  zelle(0)->setText(QString::number(z.Nr));
  zelle(1)->setText(QString::fromStdString(z.Text));
  QTableWidgetItem* autoZelle = zelle(2);
  // Outside redundancy mode column 2 gets no check state and so shows no box. Inside it, a row
  // with AutoSenden set but not picked still appears unchecked.
  if (auswahl_.RedundanzModus()) {
    // The check picture: set when the picked row sends automatically.
    autoZelle->setData(Qt::CheckStateRole, z.Ausgewaehlt && z.AutoSenden ? Qt::Checked : Qt::Unchecked);
  }
}

void TRedundanzgeraete::grdGeraeteClick(int zeile, int spalte) {
  if (zeile < 0 || zeile >= grdGeraete->rowCount()) return;
  const auto i = static_cast<std::size_t>(zeile);
  const AuswahlZeile& z = auswahl_.Zeilen()[i];
  // Column 2 of a row not picked yet works as its check box.
  if (auswahl_.RedundanzModus() && spalte == 2 && !z.Ausgewaehlt) {
    auswahl_.HakenSetzen(i, true);
  } else {
    auswahl_.Klicken(i, spalte);
  }
  ZeileZeigen(zeile);
}

void TRedundanzgeraete::btnOKClick() {
  // Must come before accept(), because the caller continues after exec() and expects the choice to
  // be in place, as the slave dialog does when it reads its list again.
  auswahl_.Uebernehmen(stapelHinzufuegen_);
  accept();
}

}  // namespace kavro::exchange::ui
