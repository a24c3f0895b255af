#pragma once
// The controls of the settings dialog's teletext page over its plain model
// (VideotextSeite): the fields, the one-line mixing formula with its
// colouring and length label, the page file list, the page-date options and
// the empty page file button. The keyboard order of the page follows the
// room's tab table.
#include <QWidget>

#include <functional>

#include "planner/settings/VideotextSeite.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QTextEdit;

namespace kavro::planner::settings::ui {

class TMischformel;

class VideotextTab : public QWidget
{
    Q_OBJECT
public:
    explicit VideotextTab(QWidget* parent = nullptr);

    VideotextSeite Modell;
    // Shows the mixing-formula dialog modally (a test may answer it).
    std::function<void(TMischformel& dialog)> MischformelZeigen;
    // Brings the teletext page to the front (the dialog wires it).
    std::function<void()> SeiteAktivieren;

    void VideotextEinstellungenLaden(bool laden);
    // What the main window read from the opened device: the page count
    // (editable only when editierbar), the page-date option and its time.
    void GeraetWerteSetzen(int seiten, bool editierbar, Tafeldatum datum, const std::string& zeit);
    VTSpeichernErgebnis btnVTSpeichernClick(bool aktiv, bool vonSteuerelement);
    // Refreshes the page when the dialog is activated: enabled as given,
    // the page file list read, the formula coloured.
    void FormActivate(bool aktiv);

    void lstVTMischformelDblClick(QListWidgetItem* eintrag);
    void edtVTMischformelChange();
    void FormelFaerben();
    void SpeedButton1Click();  // refresh the page file list
    void SpeedButton2Click();  // empty the formula
    void optTafelDatumSendenClick();
    void btnZTWLeerClick();

    QComboBox* cmbVTMaxTafeln;
    QCheckBox* chkVTFLOF;
    QLineEdit* edtVTKopfzeile;
    QLineEdit* edtVTSenderkennung;
    QLineEdit* edtVTStandzeit;
    QTextEdit* edtVTMischformel;
    QPushButton* SpeedButton2;
    QListWidget* lstVTMischformel;
    QPushButton* SpeedButton1;
    QPushButton* btnZTWLeer;
    QLabel* lblVTFehler;
    QGroupBox* grpTafeldatum;
    QRadioButton* optTafelDatumSenden;
    QRadioButton* optTafelDatumCoder;
    QLineEdit* edtTafelDatumZeit;
    QRadioButton* optTafeldatumIgnorieren;

protected:
    bool eventFilter(QObject* ziel, QEvent* ereignis) override;

private:
    void felderLesen();
    void felderZeigen();
    void listeZeigen();
    bool m_faerbt = false;
    bool m_speichert = false;
};

}  // namespace kavro::planner::settings::ui
