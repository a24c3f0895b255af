#pragma once
// The transfer window's grid model over the job list: the cell texts, the
// state pictures, thumbnails, the grey of cells a job cannot use, alignment
// and the status hint. One row per job; one invisible row while the list is
// empty.
#include <QPixmap>
#include <QAbstractTableModel>
#include <QImage>

#include "common/Records.h"
#include "exchange/Auftragsliste.h"
#include "exchange/AuftragslisteBedienung.h"

namespace kavro::exchange::ui {

class AuftragslisteModell : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit AuftragslisteModell(Auftragsliste& liste, QObject* parent = nullptr);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // The list changed its rows, or one row.
  void neuAufbauen();
  void zeileAktualisieren(int zeile);

  // The job of a grid index, nullptr for the empty row.
  const common::TObj* auftrag(const QModelIndex& index) const;

 private:
  Auftragsliste& liste_;
};

// The job's thumbnail; a null image when it has none.
QImage VorschauBild(const common::TObj& a);

// The 16 px state pictures of the transfer window (check, empty box, ...),
// also the check pictures of the slave and batch grids.
QPixmap ZustandsbildPixmap(Zustandsbild bild);

}  // namespace kavro::exchange::ui
