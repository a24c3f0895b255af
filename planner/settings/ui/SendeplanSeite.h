#pragma once
// The grids of the settings dialog's send-plan page: the modules for
// broadcast scheduling (encoder grid with check marks and the in-place name
// field), logo/banner with its per-row choices, the EPG with its per-row
// choice and static-text button, and the send options of near-term changes.
// The contents come from SendeplanTabellen and every action goes through
// SendeplanAenderungen; this widget only shows them and forwards input.
//
// The per-row controls are cell widgets made when a grid is refilled and
// dropped on the next refill. Scrolling hides them; the next paint shows
// them again at their new cells.
#include <QWidget>

#include <string>
#include <vector>

#include "planner/settings/SendeplanAenderungen.h"
#include "planner/settings/SendeplanTabellen.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace kavro::planner::settings::ui {

class SendeplanSeite : public QWidget
{
    Q_OBJECT
public:
    explicit SendeplanSeite(QWidget* parent = nullptr);

    SendeplanTabellen Tabellen;

    // Loads the page for the device of the dialog's list: sektion is its
    // device-list section ("Geraet<n>"), offen whether it is the device whose
    // plan is open (only then are the grids filled and editable).
    void Laden(const std::string& sektion, bool offen, bool automatischSenden, bool sendenIgnorieren);
    // Refreshes the logo and EPG grids (after the EPG was edited elsewhere).
    void EPGLogoNeuLaden();
    // Saves a name typed into the in-place field (EncoderSpeichern).
    void EncoderSpeichern();

    // --- Handlers, public for the dialog's tests.
    void grdEncoderMouseUp(int zeile, int spalte);
    void grdLogoMouseUp(int zeile, int spalte);
    void cmbLogoChange(int zeile, int index);
    void cmbLogoIDChange(int zeile, bool fehlerLogo, int index);
    void optLogoMouseUp(int zeile, int index);
    void btnButtonBannerClick(int zeile);
    void cmbEPGChange(int zeile, int index);
    void grdEPGMouseDown(QObject* knopf);
    void chkSendenAutoClick();
    void chkSendenIgnorierenMouseUp();
    // The grid row a static-EPG button belongs to.
    static int EPGKnopfZeile(const QObject* knopf);

    QGroupBox* BoxExterneKanaele;
    QTableWidget* grdEncoder;
    QLineEdit* edtEncoder;
    QGroupBox* panellogo;
    QCheckBox* chkLogo;
    QTableWidget* grdLogo;
    QGroupBox* BoxEPG;
    QTableWidget* grdEPG;
    QGroupBox* grpSendenAenderungen;
    QCheckBox* chkSendenIgnorieren;
    QCheckBox* chkSendenAuto;
    QLineEdit* edtSendevorhalt;

protected:
    bool eventFilter(QObject* ziel, QEvent* ereignis) override;

private:
    void encoderZeigen();
    void logoZeigen();
    void epgZeigen();
    void logoSteuerelementeAnlegen();
    void epgSteuerelementeAnlegen();
    void steuerelementeVerstecken(QTableWidget* grid);
    void steuerelementeZeigen(QTableWidget* grid);
    void nachScrollen(QTableWidget* grid);
    void namensfeldPlatzieren(int zeile);
    bool zeileEditierbar(int zeile) const;
    void sendeOptionGeklickt(int geklickt);

    SendeplanAenderungen m_aenderungen{Tabellen};
    std::string m_sektion;
    bool m_offen = false;
    int m_editZeile = -1;
    std::vector<QWidget*> m_logoSteuer;
    std::vector<QWidget*> m_epgSteuer;
};

}  // namespace kavro::planner::settings::ui
