#pragma once
// The device pick dialog "Geräte": a grid of devices to pick (column 1) with
// an auto-send switch (column 2, redundancy mode only). Picked rows are green
// with white text. The decisions live in exchange::RedundanzAuswahl; this
// window shows them and forwards clicks. Modal; the caller sets the mode.
#include "exchange/RedundanzAuswahl.h"

#include <QDialog>

class QPushButton;
class QTableWidget;

namespace kavro::exchange::ui {

class TRedundanzgeraete : public QDialog {
  Q_OBJECT
 public:
  // stapelHinzufuegen: batch mode only, adds a picked device to the batch list.
  TRedundanzgeraete(bool redundanzModus, bool stapelHatZeilen,
                    RedundanzAuswahl::StapelHinzufuegen stapelHinzufuegen = {}, QWidget* parent = nullptr);

  static constexpr int kBreiteGeraet = 200;
  static constexpr int kBreiteAuto = 85;

  QTableWidget* grdGeraete = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnAbbrechen = nullptr;

  const RedundanzAuswahl& Auswahl() const { return auswahl_; }

 private:
  void grdGeraeteClick(int zeile, int spalte);
  void btnOKClick();
  void ZeileZeigen(int zeile);

  RedundanzAuswahl auswahl_;
  RedundanzAuswahl::StapelHinzufuegen stapelHinzufuegen_;
};

}  // namespace kavro::exchange::ui
