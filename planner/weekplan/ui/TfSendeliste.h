#pragma once
// The main window of KavroPlan (form "fSendeliste"): the device choice and
// the picture buttons at the top, the plan area with the status panel and
// the week plan, the right bar, the status bar and message strip, the main
// menu and the pop-ups, and the nine timers.
//
// Creating the window is its FormCreate (settings read, no data set touched:
// the data form comes after it); the first show is FormShow (the checks that
// end a start, language, layout; timRootSichern opens the first plan a
// second later); a close asks FormCloseQuery and then runs FormClose once
// (timers off, session ended, settings written, INI files released). The
// decisions live in SendelisteStart.h; the neighbours are reached through
// the seams at planner/'s top and SendelisteAnbindung.
#include <QMainWindow>
#include <QTimer>

#include <cstdint>
#include <string>
#include <vector>

class QAction;
class QActionGroup;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QScrollArea;
class QScrollBar;
class QSplitter;
class QTableWidget;
class QToolButton;
class QKeyEvent;

namespace kavro::planner::weekplan::ui {

class TfSendeliste : public QMainWindow
{
    Q_OBJECT
public:
    // Builds the controls and runs FormCreate. The program's folders
    // (Zustand().pfad) are set up before.
    explicit TfSendeliste(QWidget* parent = nullptr);
    ~TfSendeliste() override;

    // --- Start-up and shutdown.
    void FormCreate();
    void FormShow();
    void timRootSichernTimer();
    // True when the program may close; sets bProgrammBeenden (cleared again
    // when closing is refused).
    bool FormCloseQuery();
    void FormClose();

    // The start gave up (a check of FormShow failed): the program ends with
    // this code (1), else 0.
    int beendenCode() const { return m_beendenCode; }

    // Progress text in the message strip; the event queue runs once.
    void StatusMessage(const std::string& text);
    // Refills the device choice from the device list, keeping the choice.
    void GeraeteListeAnzeigen();
    // The device choice: with an empty device list the new-device dialog,
    // else the closing check of the open plan; opening the chosen device's
    // plan follows here.
    void cmbKundenNrChange();
    // Applies a language (offset 0 German, 10000 English) to every window.
    void SprachEinstellung(int offset);
    // "Daten holen" (button and menu, F8): pending jobs first, then the plan
    // of the device chosen in the device choice.
    void imgHolenClick();

    // A text input of any window has the focus (menu shortcuts keep off then).
    static bool EingabeHatFokus();

    // --- Timer handlers; each returns at once while the program closes.
    void timbSendeDatenTimer();
    void timBlockTimer();
    void timPlayListTimer();
    void timHilfslinieTimer();
    void timDateienTimer();
    void timDateienSchliessenTimer();
    void timDateienErsetzenTimer();
    void timVideoTextTimer();

    // Keys of every control of the window come here first; true when used.
    bool FormKeyDown(QKeyEvent* taste);

    // --- State of the window.
    std::int32_t iZoom = 1;
    std::int32_t iUndoAnzahl = 10;
    std::int32_t iFarbeMarke = 0xFF0000;
    std::int32_t iMarkeGroesse = 25;
    char AktuelleAnsicht = 'I';
    int iSprachIndex = 0;

    // --- Timers (interval ms): 100 on from the start; the others off.
    QTimer timbSendeDaten;
    QTimer timRootSichern;
    QTimer timBlock;
    QTimer timPlayList;
    QTimer timHilfslinie;
    QTimer timDateien;
    QTimer timDateienSchliessen;
    QTimer timDateienErsetzen;
    QTimer timVideoText;

    // --- Controls that the later parts of the window use.
    QWidget* pTop = nullptr;
    QWidget* pTopLeft = nullptr;
    QLabel* Label7 = nullptr;
    QComboBox* cmbKundenNr = nullptr;
    QComboBox* cmbWochenplan = nullptr;
    QLineEdit* edtIP = nullptr;
    QToolButton* imgHolen = nullptr;
    QToolButton* imgSenden = nullptr;
    QWidget* panelSenden = nullptr;
    QToolButton* imgVirtuell = nullptr;
    QWidget* PanelRedaktion = nullptr;
    QWidget* PanelIndividuell = nullptr;
    QScrollArea* ScrollBox3 = nullptr;
    QLabel* lblDateiJetzt = nullptr;
    QLabel* lblDateiAnstehend = nullptr;
    QWidget* pPlayer = nullptr;

    QScrollArea* ScrollBox1 = nullptr;
    QWidget* Panel123 = nullptr;
    QWidget* PanelSendeStatus = nullptr;
    QLabel* lblBlockJetzt = nullptr;
    QToolButton* btnSendeStatusClose = nullptr;
    QTableWidget* grdDateienAktuell = nullptr;
    QSplitter* Splitter1 = nullptr;
    QWidget* PanelSendePlan = nullptr;
    QWidget* PanelSendePlanTop = nullptr;
    QLabel* Label9 = nullptr;
    QToolButton* imgZoomMinus = nullptr;
    QComboBox* cmbZoom = nullptr;
    QToolButton* imgZoomPlus = nullptr;
    QToolButton* imgUndo = nullptr;
    QToolButton* imgRedo = nullptr;
    QToolButton* imgAnsichtSendeplan = nullptr;
    QToolButton* btnSendeplanClose = nullptr;
    QWidget* PanelSendePlanRest = nullptr;
    QTableWidget* grdZeit = nullptr;
    QFrame* plHilfslinie = nullptr;
    QFrame* plHilfslinieBlockVor = nullptr;
    QFrame* plHilfslinieBlockNach = nullptr;
    QScrollBar* ScrollBar1 = nullptr;
    std::vector<QLabel*> TagesTitel;  // the eight day headers

    QWidget* pRight = nullptr;
    QToolButton* Image4 = nullptr;
    QToolButton* imgEPG = nullptr;
    QToolButton* imgVideoText = nullptr;
    QToolButton* Image1 = nullptr;
    QToolButton* Image2 = nullptr;
    QToolButton* imgStart = nullptr;
    QToolButton* imgHalt = nullptr;

    // StatusBar1's four panels (400, 100, 75, 50 pixels).
    std::vector<QLabel*> StatusBar1;
    QScrollArea* ScrollBox2 = nullptr;
    QLabel* lblMsg = nullptr;
    QLabel* lblMessage = nullptr;

    // Main menu and pop-ups.
    QMenu* menProgramm = nullptr;
    QMenu* menBearbeiten = nullptr;
    QMenu* menAnzeige = nullptr;
    QMenu* menTest = nullptr;
    QMenu* menHilfe = nullptr;
    QAction* menVerbinden = nullptr;
    QAction* menSenden = nullptr;
    QAction* menSlaveAbgleichen = nullptr;
    QAction* menStapelSenden = nullptr;
    QAction* menVerbindungTrennen = nullptr;
    QAction* menDatenSichern = nullptr;
    QAction* menDatenWiederherstellen = nullptr;
    QAction* Beenden1 = nullptr;
    QAction* Entfernen1 = nullptr;
    QAction* Lschen1 = nullptr;
    QAction* Dateienbertragen1 = nullptr;
    QAction* bertragungabbrechen1 = nullptr;
    QAction* Blocksofortstarten1 = nullptr;
    QAction* AllesMarkieren1 = nullptr;
    QAction* Eigenschaften1 = nullptr;
    QAction* menUndo = nullptr;
    QAction* menRedo = nullptr;
    QAction* menVideotext = nullptr;
    QAction* menKanalbildErzeugen = nullptr;
    QAction* menEPGbearbeiten = nullptr;
    QAction* menGeraetKonfiguration = nullptr;
    QAction* menBlock = nullptr;
    QAction* NeuesGert1 = nullptr;
    QActionGroup* Ansichten = nullptr;
    QAction* menAnsichtImport = nullptr;
    QAction* menAnsichtRedaktion = nullptr;
    QAction* menAnsichtIndividuell = nullptr;
    std::vector<QAction*> PanelAnsichten;  // Arbeitsplatz1 .. Dateibertragung1
    QAction* menSendeListe = nullptr;
    QAction* Hilfe1 = nullptr;
    QAction* eletextHilfe1 = nullptr;
    QAction* est2 = nullptr;
    QAction* Info1 = nullptr;
    QMenu* popBlock = nullptr;
    QMenu* popEinfg = nullptr;
    QMenu* popDateienAktuell = nullptr;
    QMenu* popSendeplan = nullptr;
    QMenu* popUebertragen = nullptr;

protected:
    void showEvent(QShowEvent* ereignis) override;
    void closeEvent(QCloseEvent* ereignis) override;
    bool eventFilter(QObject* ziel, QEvent* ereignis) override;
    // Tab and the other dialog keys never move the focus between controls.
    bool focusNextPrevChild(bool next) override;

private:
    // The hooks of opening a plan that this window answers, and their removal.
    void holenVerdrahten();
    void holenEntdrahten();
    void steuerelementeAnlegen();
    void menueAnlegen();
    void timerAnlegen();
    void planBereichAnordnen();
    void tageskoepfeAnordnen();
    // Stops the start: the box was shown; the window closes without saving.
    void startAbbrechen();

    bool m_datenNichtSchreibbar = false;  // FormCreate stopped before opening the INI files
    bool m_gezeigt = false;
    int m_beendenCode = 0;
    bool m_sanduhr = false;  // the busy cursor of "Daten holen" is up
};

}  // namespace kavro::planner::weekplan::ui
