#pragma once
// The dialog "Gerätespeicher abgleichen": the differences the device memory
// comparison found between the device and the catalogue, one row each with
// its reason and an action to choose ("Übernehmen", "Löschen", "Keine
// Aktion"), the proposal preselected. "OK" applies the chosen actions while
// the dialog shows how far it got, and "Abbrechen" then stops after the row
// at hand; before, "Abbrechen" leaves device, catalogue and blocks as they
// are. The opening of a plan and the settings dialog's button show it after
// their comparison.
#include <QDialog>

#include "planner/settings/GeraeteSpeicherAbgleich.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace kavro::planner::settings::ui {

class TGeraeteSpeicherAblgeichen : public QDialog
{
    Q_OBJECT
public:
    explicit TGeraeteSpeicherAblgeichen(QWidget* parent = nullptr);

    // Shows the comparison's list modally and applies the choices on OK.
    // Without entries nothing is shown. The list keeps what was done with
    // each entry ("no action" for all after "Abbrechen").
    AbgleichErgebnis Zeigen();

    // The action choice of a table row (1 = the first entry).
    QComboBox* Aktionswahl(int zeile) const;

    QTableWidget* grdGeraetespeicherabgleich;
    QLabel* lblStatus;
    QPushButton* btnOK;
    QPushButton* btnAbbrechen;

protected:
    void reject() override;

private:
    void tabelleFuellen();
    // Column widths and the dialog's width: all columns without scrolling
    // sideways, the dialog within the screen.
    void spaltenEinpassen();
    void btnOKClick();

    AbgleichErgebnis m_ergebnis;
    bool m_laeuft = false;
    bool m_halt = false;
};

}  // namespace kavro::planner::settings::ui
