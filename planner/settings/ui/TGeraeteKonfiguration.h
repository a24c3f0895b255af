#pragma once
// The settings dialog "Einstellungen" of KavroPlan: six pages (devices,
// send plan, channel pictures, teletext, NIT, program settings) over the one
// device list, which moves onto the active page except the program settings
// page. Created once at start and shown modally; closing hides it.
//
// The decisions live in the room's plain classes: the device tab's saving and
// state (GeraeteTab), which groups a loaded device may use (Freigaben), the
// device type choices (GeraeteTypWahl), the program settings
// (ProgrammEinstellungen) and the NIT columns (NitSpalten). This class wires
// them to the controls.
#include <QColor>
#include <QDialog>
#include <QTimer>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "planner/settings/Freigaben.h"
#include "planner/settings/GeraeteTab.h"
#include "planner/settings/GeraeteUhr.h"
#include "planner/settings/ProgrammEinstellungen.h"
#include "planner/settings/SprachHinweise.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QVBoxLayout;

namespace kavro::planner::settings::ui {

class FarbMusterFeld;
class KanalbildSeite;
class NitSeite;
class SendeplanSeite;
class VideotextTab;
class VorschauGruppe;
class TWartung;

// What later pages hand in; unwired they log "not wired" once and accept.
struct DialogHaken {
  // Saves the teletext page; false keeps the dialog open.
  std::function<bool()> btnVTSpeichernClick;
  // Saves a pending encoder name of the send-plan page.
  std::function<void()> EncoderSpeichern;
  // The colour chooser; nothing when cancelled.
  std::function<std::optional<QColor>(const QColor& start)> FarbeWaehlen;
  // The folder chooser; empty when cancelled.
  std::function<QString(const QString& start)> OrdnerWaehlen;
  // The device memory reconciliation in its automatic mode: applies every
  // proposal of the main window's comparison at once.
  std::function<void(const std::vector<common::RGeraeteSpeicherAbgleichen>& zeilen)> GeraeteSpeicherAbgleichen;
};

class TGeraeteKonfiguration : public QDialog
{
    Q_OBJECT
public:
    enum Seite { SeiteGeraet = 0, SeiteSendeplan, SeiteKanalbilder, SeiteVideotext, SeiteNit, SeiteFarben };

    explicit TGeraeteKonfiguration(QWidget* parent = nullptr);
    ~TGeraeteKonfiguration() override;

    GeraeteTab Geraete;
    ProgrammEinstellungen Programm;
    DialogHaken Haken;
    // The hints of the controls in the current language; kept, never shown.
    std::vector<TSpracheHints> Hinweise;

    // --- Frame.
    void FormCreate();
    void FormShow();
    void PageControl1Change(int seite);
    bool FormCloseQuery();
    void FormClose();
    void FormDeactivate();
    // The activation: the teletext page shows what the open plan allows.
    // The main window runs it again after its page-file watch while this
    // dialog is the active window.
    void FormActivate();
    // Shows the dialog modally, at a page (-1: as left) with a control focused.
    void Zeigen(int seite, const std::string& feld);
    // Where the dialog goes on show (client area): its size, made no larger
    // than the screen less the title bar; across centred on the main window
    // (the screen without one), up and down on the screen; wholly on it.
    static QRect FensterLage(const QSize& gewuenscht, int titelHoehe, const QRect& haupt, const QRect& bildschirm);

    // --- Device page.
    void GeraetKlick();
    void btnNeuClick();
    void btnLoeschenClick();
    bool btnSpeichernClick();
    void btnGeraeteTypClick();
    void chkVirtuellClick();
    void optMasterClick();
    void cmbMasterDevicesChange();
    void chkVideotextDatenaustauschMouseUp();
    void chkSendeplanDatenaustauschMouseUp();
    void RadioButton3Click();
    // The fields as typed.
    GeraeteEingaben Eingaben() const;
    // The groups as the last load decided.
    const Freigaben& AktuelleFreigaben() const { return m_freigaben; }
    // Runs the device type dialog (a test may answer it).
    std::function<void(class TGeraeteTyp& dialog)> TypDialogZeigen;

    // --- Device actions (clocks, free space, archive folder, maintenance,
    // memory reconciliation).
    void Timer1Timer();
    void btnZeitSetzenClick();
    void btnDiskFreeClick();
    void btnArchivClick();
    void btnWartungClick();
    void btnGeraeteSpeicherAbgleichClick();
    void chkGeraeteSpeicherabgleichMouseDown();
    GeraeteUhr Uhr;
    // The maintenance dialog, created with this dialog.
    TWartung* Wartung = nullptr;
    // Shows the maintenance dialog modally (a test may answer it).
    std::function<void(TWartung& dialog)> WartungZeigen;

    // --- Program settings page.
    void cmbSchemaChange(int schema);
    void btnFarbeClick(const std::string& schluessel);
    void btnFarbeMarkeClick();
    void UpDown1Click(int groesse);
    void btnFarbeHilfslinClick();
    void upHilfslinieClick(int hoehe);
    void RadioButton1Click();
    void RadioButton2Click();
    void SpracheAnzeigen(int index);  // ticks the choice without switching
    void btnSicherungPfadClick();
    void btnPfadNeuClick();
    void edtSicherungAnzahlExit();
    void chkSicherungNachfrageClick();
    void chkLoeschenNachfragenMouseUp();
    void FarbenAnzeigen();

    // --- Groups as a whole; the device list is always left alone.
    void BoxAktivieren(QWidget* box, bool b, bool bSelf = true);
    void BoxSichtbar(QWidget* box, bool b);
    void TabAktivieren(QWidget* seite, bool b);

    // --- Controls.
    QTabWidget* PageControl1;
    QWidget* tabGeraeteKonfiguration;
    QWidget* tabSendeplan;
    QWidget* tabKanalbilder;
    QWidget* tabVideoText;
    QWidget* tabNIT;
    QWidget* tabFarben;
    QPushButton* Button1;  // "Schließen"
    QListWidget* lstGeraete;
    QPushButton* btnNeu;
    QPushButton* btnLoeschen;

    QGroupBox* grpGeraet;
    QLineEdit* edtName;
    QLineEdit* edtNr;
    QRadioButton* optIPAuto;
    QRadioButton* optIP;
    QLineEdit* edtIP;
    QLineEdit* edtTimeOut;
    QComboBox* cmbPort;
    QLineEdit* edtSendeDauer;
    QCheckBox* chkVirtuell;
    QRadioButton* optMaster;
    QRadioButton* optSlave;
    QComboBox* cmbMasterDevices;
    QCheckBox* chkGeraetespeicherAbgleich;
    QGroupBox* grpInfo;
    QLineEdit* edtTyp;
    QPushButton* btnGeraeteTyp;
    QLineEdit* edtFreierSpeicher;
    QPushButton* btnFreierSpeicher;
    QLineEdit* edtFirmware;
    QGroupBox* grpUhr;
    QLineEdit* edtZeitVariable;
    QCheckBox* chkZeitAuto;
    QPushButton* btnUhrSetzen;
    QGroupBox* grpArchiv;
    QLineEdit* edtArchiv;
    QPushButton* btnArchiv;
    QLabel* lblPCZeit;
    QLabel* lblGeraeteZeit;
    QGroupBox* grpWartung;
    QPushButton* btnWartung;
    QPushButton* btnGeraeteSpeicherAbgleich;
    QGroupBox* grpBearbeiten;
    QCheckBox* chkSendeplanBearbeiten;
    QRadioButton* RadioButton3;  // teletext editing on
    QRadioButton* optVideotextAus;
    QGroupBox* grpDatenaustausch;
    QCheckBox* chkVideotextDatenaustausch;
    QCheckBox* chkSendeplanDatenaustausch;
    QPushButton* btnSpeichern;
    QLabel* lblMappedChannel;

    SendeplanSeite* Sendeplan;  // the grids of the send-plan page
    VorschauGruppe* Vorschau;   // the preview group of the send-plan page
    KanalbildSeite* Kanalbilder;  // the channel-picture page
    QGroupBox* grpUndo;
    QLineEdit* edtUndoAnzahl;
    QTableWidget* grdNIT;
    NitSeite* Nit;              // address, refresh and editing of the NIT grid
    VideotextTab* Videotext;    // the teletext page's controls

    QComboBox* cmbSchema;
    std::vector<FarbMusterFeld*> FarbMuster;  // per row of FarbZeilen()
    QSpinBox* UpDown1;                          // time mark size
    QSpinBox* upHilfslinie;                     // helper line height (hidden)
    QRadioButton* RadioButton1;  // "Deutsch"
    QRadioButton* RadioButton2;  // "English"
    QLineEdit* edtSicherungPfad;
    QPushButton* btnSicherungPfad;
    QPushButton* btnPfadNeu;
    QLineEdit* edtSicherungAnzahl;
    QCheckBox* chkSicherungNachfrage;
    QCheckBox* chkLoeschenNachfragen;

    QTimer Timer2;  // 100 ms: the Save button follows the pending change
    QTimer Timer1;  // 1 s: the clocks, while the dialog is visible

protected:
    void showEvent(QShowEvent* ereignis) override;
    void changeEvent(QEvent* ereignis) override;
    bool eventFilter(QObject* ziel, QEvent* ereignis) override;
    // Every way of closing (the close button, Esc, "Schließen") asks first.
    void done(int ergebnis) override;

private:
    void seitenAnlegen();
    void aktionenAnlegen();
    QWidget* geraeteSeiteAnlegen();
    QWidget* sendeplanSeiteAnlegen();
    QWidget* nitSeiteAnlegen();
    QWidget* farbenSeiteAnlegen();
    void tabFolgeSetzen();
    // The items of the choices that carry texts, in the current language.
    void auswahlTexteSetzen();
    void listeVerschieben(int seite);
    // Widens the dialog as far as its widest page needs (no page scrolling
    // sideways) where the screen has the room; again after a language
    // switch, whose longer captions need more.
    // nurWachsen: only when it must grow (the dialog stays where it is otherwise).
    void breiteAnpassen(bool nurWachsen = false);
    // Makes a page the active one without the saving of a page change.
    void seiteZeigen(int seite);
    void listeFuellen();
    void feldGeaendert();
    // schliessen: the dialog is closing (a refused edit can be given up).
    bool geraetSpeichern(bool schliessen = false);
    void fokusNach(GeraeteFeld feld);
    void felderLeeren(const NeuesGeraetVorlage& vorlage);
    void geraetLaden(int index);
    void nachPlanOeffnung(bool planVorher);
    void freigabenAnwenden(const Freigaben& f);
    bool ipTaste(QObject* ziel, int taste);
    std::optional<QColor> farbeWaehlen(const QColor& start);

    std::vector<QVBoxLayout*> m_listenPlatz;  // per page; nullptr for the program settings page
    int m_vorherigeSeite = -1;
    bool m_schliessenFertig = false;
    bool m_schliesst = false;
    bool m_vtAbgelehnt = false;  // the last teletext save refused a value
    bool m_farbenZeigen = false;  // the page shows stored values: no writes
    bool m_zeigt = false;         // Zeigen runs its modal loop
    std::vector<std::int32_t> m_masterSektionen;  // per item of cmbMasterDevices
    Freigaben m_freigaben;
};

}  // namespace kavro::planner::settings::ui
