#pragma once
// The dialog "Zeitmarke setzen": moves a placement of the week plan, places
// a block once, or with its series part many times at a fixed interval.
#include <QDialog>
#include <utility>
#include <vector>

#include "planner/catalogue/Zeitmarke.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace kavro::planner::catalogue::ui {

class TZeitEingabe;

class TZeitmarke : public QDialog {
  Q_OBJECT
 public:
  // The modal result when a placement was left as it was.
  static constexpr int ErgebnisAbbruch = 3;

  explicit TZeitmarke(QWidget* parent = nullptr);

  // The parameters (iBlockZeitID, iBlockID, iTag, iZeit, iDauer, ...).
  Zeitmarke Parameter;
  // The audio choice's items with their codes (the catalogue's list).
  std::vector<std::pair<QString, std::int32_t>> AudioListe;

  QComboBox* cmbWochentag;
  TZeitEingabe* oZeitEingabe;
  QCheckBox* chkWiederholen;
  QComboBox* cmbAudio;
  QComboBox* cmbStart;
  QCheckBox* chkZeitmarkeersetzen;
  QPushButton* btnOK;
  QPushButton* btnAbbruch;
  QPushButton* btnSerien;
  QWidget* panSerie;
  TZeitEingabe* oZeitAbstand;
  QRadioButton* optSerieAnzahl;
  QLineEdit* edtSerieAnzahl;
  QRadioButton* optSerieEnde;
  QComboBox* cmbSerieWochentag;
  TZeitEingabe* oSerieEnde;

  void btnOKClick();
  void btnSerienClick();
  void btnAbbruchClick();
  bool SerieSichtbar() const;

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
};

}  // namespace kavro::planner::catalogue::ui
