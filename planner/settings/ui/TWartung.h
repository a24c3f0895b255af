#pragma once
// The maintenance dialog "Wartung": restarting the device, deleting its
// editorial or teletext files, and initialising it. The operations live in
// planner/settings/Wartung; this window enables the buttons and shows the
// clearing window. The archive and backup groups are kept hidden; their
// handlers stay wired to the settings dialog and the main window.
#include <QDialog>
#include <QTimer>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace kavro::exchange::ui {
class TLoeschen;
}

namespace kavro::planner::settings {
class GeraeteTab;
}

namespace kavro::planner::settings::ui {

// What the dialog calls in the settings dialog.
struct WartungHaken {
  // The settings dialog's export and import (bXML: with the XML tables and
  // device settings) and "Archiv auf Gerät".
  std::function<void()> btnExportClick;
  std::function<void(bool bXML)> Importieren;
  std::function<void()> ArchivAufGeraet;
  // Closes the settings dialog once the device was initialised.
  std::function<void()> EinstellungenSchliessen;
};

class TWartung : public QDialog
{
    Q_OBJECT
public:
    TWartung(GeraeteTab& tab, QWidget* parent = nullptr);

    WartungHaken Haken;
    // Program-wide: the dialog is shown (set on show, cleared when an
    // operation closes it).
    static bool Offen();

    void FormShow();
    void btnResetClick();
    void chkXMLMouseUp();
    void btnSteuerdatenDelClick();
    void btnGeraetLeerenClick();
    void btnGeraetLeerenOpenClick();
    void btnGEraetLeerenCloseClick();
    void Timer1Timer();
    void btnExportClick();
    void btnRuecksichernClick();
    void btnImportClick();
    void btnArchivAufGeraetiClick();
    void menRedSichernClick();
    void btnRedWiederherstellenClick();

    QGroupBox* grpReset;
    QPushButton* btnReset;
    QGroupBox* grpDaten;
    QCheckBox* chkXML;
    QCheckBox* chkZTW;
    QPushButton* btnSteuerdatenDel;
    QGroupBox* grpGeraetLeeren;
    QLabel* lblGeraetLeeren;
    QPushButton* btnGeraetLeeren;
    QGroupBox* grpArchiv;
    QPushButton* btnExport;
    QPushButton* btnRuecksichern;
    QPushButton* btnImport;
    QPushButton* btnArchivAufGeraeti;
    QLabel* lblGeraeteNr;
    QLabel* lblImportStatus;
    QGroupBox* grpSicherung;
    QPushButton* menRedSichern;
    QPushButton* btnRedWiederherstellen;
    QPushButton* btnClose;
    QTimer Timer1;  // 100 ms: closes both dialogs once the clearing window is done
    // The clearing window, made on first use.
    exchange::ui::TLoeschen* Loeschen();

protected:
    void showEvent(QShowEvent* ereignis) override;

private:
    void schliessen();
    bool leerenMoeglich() const;

    GeraeteTab& m_tab;
    exchange::ui::TLoeschen* m_loeschen = nullptr;
};

}  // namespace kavro::planner::settings::ui
