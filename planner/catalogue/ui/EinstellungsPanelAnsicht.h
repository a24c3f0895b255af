#pragma once
// The add-files panel panEinstellungen under the workstation panel's title
// row: the files to add, how they are named, the file number of a single
// file, the default stand time and the folder choice cmbVerzeichnis (which
// also takes drops). Decisions live in EinstellungsPanel; this widget shows
// them and forwards input.
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "planner/catalogue/EinstellungsPanel.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kavro::planner::catalogue {
struct VerzeichnisWahl;
}

namespace kavro::planner::catalogue::ui {

class EinstellungsPanelAnsicht : public QWidget {
 public:
  // wahl: the catalogue's folder choice, which the combo shows and sets.
  EinstellungsPanelAnsicht(VerzeichnisWahl& wahl, QWidget* parent = nullptr);

  EinstellungsPanel Modell;
  QLineEdit* edtGrafik = nullptr;
  QPushButton* btnGrafik = nullptr;
  QRadioButton* optBezeichnung0 = nullptr;
  QRadioButton* optBezeichnung1 = nullptr;
  QLineEdit* edtBezeichnung = nullptr;
  QLineEdit* edtBildNr = nullptr;
  QLineEdit* edtStandZeit = nullptr;
  QPushButton* btnOK = nullptr;
  QComboBox* cmbVerzeichnis = nullptr;

  // The file chooser dlgGrafik (several files); tests script it.
  std::function<std::vector<std::string>()> DateienWaehlen;
  // "Speichern": the chosen files go to the job list.
  std::function<void(const std::vector<std::string>& dateien)> Speichern;

  // Image3Click / btnCloseClick: shown when hidden, hidden when shown.
  void Umschalten();
  // After a drop or paste took over: the files are cleared and the panel
  // closed.
  void Schliessen();
  // The folder choice read again from the catalogue (after folder changes).
  void VerzeichnisseZeigen();
  // edtBildNr during a drag shows the proposed or replaced number.
  void BildNrZeigen(std::int32_t nr);

  void btnGrafikClick();
  void edtStandZeitChange();

 private:
  void zustandZeigen();
  VerzeichnisWahl& wahl_;
};

}  // namespace kavro::planner::catalogue::ui
