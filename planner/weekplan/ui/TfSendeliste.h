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
#include <QPoint>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "exchange/SitzungsAnzeige.h"
#include "exchange/Verbinden.h"
#include "planner/HauptfensterDienste.h"
#include "planner/weekplan/GeraeteFaehigkeiten.h"
#include "planner/weekplan/ui/AbfrageAbwarten.h"
#include "planner/weekplan/HilfslinieEinreihen.h"
#include "planner/weekplan/NaheAenderung.h"
#include "planner/weekplan/SendeDatenTakt.h"
#include "planner/weekplan/PlanFarbwerte.h"
#include "planner/weekplan/PlayerWahl.h"
#include "planner/weekplan/PlanEigenschaften.h"
#include "planner/weekplan/PlanLoeschen.h"
#include "planner/weekplan/PlanTasten.h"

class QAction;
class QActionGroup;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QScrollArea;
class QScrollBar;
class QTableWidget;
class QToolButton;
class QKeyEvent;

namespace kavro::planner::weekplan::ui {

class PlanGitter;
class PlanMaus;
class PlanSchwebe;
class PlayerLeiste;
class PlayoutAnzeige;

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

    // --- The current device (TfSendelisteGeraet.cpp).
    // Resets the current device and makes the chosen one current.
    bool oKavroSetzen(bool MeldungAnzeigen);
    void oKavroZuruecksetzen();
    // Connects to the current device and sets the caption; true on success.
    bool Verbinden(bool ErstVerbindung, bool MeldungAnzeigen, bool MeldungVerbindungErzwingen = true,
                   bool bSchreibschutzKnopf = true);
    // The play-status poll's connect on the message line: no box, no
    // question, and a device another PC or program holds is left alone.
    exchange::StatusVerbindung VerbindenFuerStatus();
    void Trennen();
    // After a plan opening's connect: what the device can do.
    void GeraeteEinstellungenLesen();
    void GeraeteFunktionenAnzeigen();
    // "Daten Senden" (F9, the send picture): the open plan saved and sent.
    // While the program's own status poll holds the device, the send waits
    // until the poll let go (it is never refused as if another user held
    // the device); a key pressed again meanwhile adds nothing.
    void DatenSendenBedienen();
    // Operator work that connects to the device (the device choice, "Daten
    // holen", F10, closing the plan or the program, a manual start, a time
    // mark ...): run now, or, when it came in while the program's own
    // status poll holds the device, as soon as the poll is done; asked for
    // again meanwhile, it adds nothing.
    void NachStatusAbfrage(const std::string& name, std::function<void()> arbeit);
    // EPG of the device on or off (the settings' send-plan page): the menu
    // "EPG bearbeiten", the EPG panel and its picture.
    void EPGAnzeigen(bool an);
    void MenuesFreigeben(bool Value);
    void StartHaltAktualisieren();
    // Switches virtual and real work (the mode picture).
    void imgVirtuellClick();
    void VirtuellChange();
    void NeuesGert1Click();
    void menVerbindungTrennenClick();
    // The hidden keys F10 and Esc: the transfer window's "Dateien übertragen"
    // and "Abbrechen".
    void Dateienbertragen1Click();
    void bertragungabbrechen1Click();
    const GeraeteFaehigkeiten& Faehigkeiten() const { return m_faehigkeiten; }
    // The status panel with start and halt (PlayoutAnzeige.cpp).
    PlayoutAnzeige& Playout() { return *m_playout; }

    // --- The view area (TfSendelistePanels.cpp): six dockable views, view
    // modes, splitters.
    struct RPanelArray {
        std::string Name;
        int zeile = 0;              // 0 top row, 1 the transfer view
        QWidget* panel = nullptr;   // the view, or the host a neighbour docks into
        bool vorhanden = false;     // a neighbour's view docked; an absent one stays hidden
        bool visible = false;
    };
    std::vector<RPanelArray> PanelArray;
    void AnsichtAnwenden(char buchstabe);
    void PanelAnzeigen(int eintrag, bool anzeigen);
    void PanelsAnordnen();
    void btnSendeplanCloseClick();
    // The block-plan view button (the calendar picture, and "Kataloge"): the
    // catalogues docked in the view Individuell; pressed again, every view.
    void Image4Click();
    // A docked neighbour's close button: its view entry is unticked.
    void PanelSchliessen(const std::string& name);
    void btnSendeStatusCloseClick();
    // The popup of the week-plan menu button opens here (screen position).
    QPoint imgAnsichtSendeplanPopupPunkt() const;
    void imgAnsichtSendeplanMouseDown(Qt::MouseButtons tasten);
    // The narrowest width at which view `eintrag` shows its title row and
    // contents whole.
    int PanelMindestBreite(int eintrag) const;
    // A splitter released d pixels from its origin.
    void APanelSplitterMouseUp(int eintrag, bool senkrecht, int d);
    // The splitters PanelsAnordnen made, in the order it made them.
    std::vector<QWidget*> PanelSplitter() const { return m_splitter; }

    // --- Language and audio choices (TfSendelisteSprache.cpp).
    // A day header of this width is narrower than the longest day name.
    bool KurzeTagesnamen(int breite) const;
    void AudioListeVorbelegen();
    void AudioListeLaden();
    std::vector<std::string> AudioTexte;  // the catalogue's audio choice
    std::vector<std::int32_t> iAudioArray;
    // The audio choice takes the entry of audio number nr (the first entry
    // when none has it); the chosen entry's number.
    void AudioWaehlen(std::int32_t nr);
    std::int32_t AudioGewaehlt() const;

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

    // --- The plan area and the week-plan choice (TfSendelistePlan.cpp).
    // Reads the plan colours (lesen; a PC without them gets scheme 1) and
    // applies them to the plan, its headers, the message strip and splitters;
    // with weitergeben also to the catalogue, the transfer window and the
    // restore dialog.
    void FarbenLaden(bool lesen, bool weitergeben = true);
    // The start-up's colours: FarbenLaden(true) once the headers exist; the
    // other windows do not exist yet, the program's start-up hands the
    // colours on to them once they are wired (HauptfensterDienste.FarbenLaden).
    void ThreadFarbenStarten();
    void edtZoomExit();
    void imgZoomPlusClick();
    void imgZoomMinusClick();
    void AWochenTagVisible(int i, bool sichtbar, bool ohneSpalte8);
    // The weekday names of the day headers and of the plan menu's weekday
    // entries in the current language.
    void TagesnamenAnwenden();
    void menAnzeigenWocheClick();
    void menAnzeigeHeuteClick();
    void cmbWochenplanLaden();
    void BannerLaden();
    void panPlayer1MouseUp(int knopf);
    void cmbWochenplanChange();
    void PlayerButtonProof(bool epgBannerImPlan);
    // The closed plan's week plans and players go: no choice, no buttons,
    // and the strips a player's button coloured take the window's colours.
    void PlayerWahlLeeren();
    PlanGitter* Plangitter = nullptr;
    // The mouse, drops and paste entries of the plan editing (TfSendelisteBearbeiten.cpp).
    PlanMaus* Planmaus = nullptr;
    // The hover panel, its drag and the block menu; its Haken take the
    // entries other parts carry out (TfSendelisteBearbeiten.cpp).
    PlanSchwebe* Schwebe = nullptr;
    PlayerLeiste* PlayerKnoepfe = nullptr;
    PlanAnzeigeFarben Farben;

    // --- Helper line (TfSendelisteTimer.cpp): Ctrl+H and the catalogue's
    // "an Hilfslinie setzen" queue blocks; its boxes follow the clock.
    void popBlockHilfslinieClick();
    // The helper line's colour (0x00BBGGRR) and thickness in pixels: the
    // time line of the plan area and its two insertion-line copies.
    void HilfslinieSetzen(std::int32_t farbe, std::int32_t hoehe);
    void BloeckeAnHilfsLinieInsert(const std::vector<HilfslinienBlock>& bloecke);
    void HilfslinieLeeren();
    // Keeps the manual-start entries and ManuellerBlock in step with the
    // device (status poll, start and halt, manual start, reset).
    void HilfslinieAktualisieren();
    // "Starten ..." (Ctrl+S) on a plan cell: the block-start dialog of the
    // catalogue for its block.
    void popBlockStartClick();
    QAction* popBlockStart = nullptr;
    // A click on a guide line: the time line follows the mouse or stays.
    void plHilfslinieClick();
    // "Dateien des Blocks anzeigen": the files window of the pop-up's cell,
    // placed under the menu (above the plan near the screen's bottom).
    void DateienFensterZeigen();
    // The day grids' mouse move: an open files window closes a second later.
    void DateienSchliessenVormerken();
    int iPopupY = 0;  // screen y where the plan's block menu opened last
    // The cell of today's grid that today's script runs now.
    TabellenObjekt HervorgehobeneZelle() const { return m_hervorgehoben; }
    // The block timer's near-term check and its hooks.
    BlockTakt BlockPruefung;
    // A repaint of the day grids was asked for; the UI-state tick does it.
    bool bGridsNeuZeichnen = false;
    QLabel* lblZeit = nullptr;     // device date and time
    QLabel* lblNurZeit = nullptr;  // device time
    const std::vector<QWidget*>& HilfslinienBoxen() const { return m_hilfslinienBoxen; }
    // Box of helper-line object index takes a new height (pixels).
    void HilfslinienBoxHoeheSetzen(int index, std::int32_t pixel);

    // Keys of every control of the window come here first; true when used.
    bool FormKeyDown(QKeyEvent* taste);

    // --- Deleting placements, their properties, time mark and one-minute
    // shift, and the keys that reach them (TfSendelisteLoeschen.cpp).
    void popBlockloeschenClick();
    void popEigenschaftenClick();
    void popZeitmarkeClick();
    void BlockVorNach1Minute(bool bolVor);
    // A key on the block panel's key sink (and on a day grid, which has the
    // focus while no block panel covers it); true when it was used.
    bool Edit1KeyDown(QKeyEvent* taste);
    // The commands behind the keys; the block menu of the block panel
    // (Bearbeiten, Enter) is set by whoever builds that menu.
    PlanBefehle TastenBefehle;
    // The block panel's "..." opened the menu for one entry (caption 809):
    // the delete question names it. Unset: the question on the marked ones.
    std::function<bool()> popBlockloeschenEinzeln;
    // Hides the block panel; set by whoever builds it.
    std::function<void()> PanBlockVerstecken;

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
    QWidget* panelVirtuell = nullptr;
    QLineEdit* Edit2 = nullptr;  // off-screen: takes the focus from the device choice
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
    QWidget* panelEPG = nullptr;
    QWidget* PanelVideoText = nullptr;
    QWidget* PanelKanalBildErzeugen = nullptr;
    QWidget* PanelStart = nullptr;
    QWidget* PanelHalt = nullptr;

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
    // FormResize: the place of a normal window goes to [Sendeplan] at once.
    void resizeEvent(QResizeEvent* ereignis) override;
    void closeEvent(QCloseEvent* ereignis) override;
    bool eventFilter(QObject* ziel, QEvent* ereignis) override;
    // Tab and the other dialog keys never move the focus between controls.
    bool focusNextPrevChild(bool next) override;

private:
    // The hooks of opening a plan that this window answers, and their removal.
    void holenVerdrahten();
    void holenEntdrahten();
    void geraetVerdrahten();
    void panelsVerdrahten();
    void PanelArrayAnlegen();
    // The mode picture: its picture name, hint text and state (1 virtual, else real).
    void virtuellBildSetzen(const char* bild, int hinweis, int zustand);
    void steuerelementeAnlegen();
    void menueAnlegen();
    void timerAnlegen();
    void planBereichAnordnen();
    void planAnlegen();
    void planVerdrahten();
    void planEntdrahten();
    void timerVerdrahten();
    SendeDatenTaktZustand m_sendeTakt;
    bool m_zeitVersatzBekannt = false;  // the device clock was read after connecting
    // The local clock's offset from UTC at the last block tick: a change to or
    // from summer time moves "now" by an hour at once.
    std::optional<std::int32_t> m_uhrVersatz;
    bool m_blockplanGedrueckt = false;  // the block-plan view button was pressed
    std::vector<QWidget*> m_hilfslinienBoxen;
    TabellenObjekt m_hervorgehoben;
    // The block timer's steps after the clock (TfSendelisteTimer.cpp).
    bool blockTaktLokal(std::int32_t heute, std::int32_t jetzt);
    bool blockTaktHeuteGrid(std::int32_t heute, std::int32_t jetzt);
    void blockTaktHervorheben(std::int32_t heute);
    void bearbeitenVerdrahten();
    void bearbeitenEntdrahten();
    void loeschenVerdrahten();
    void loeschenEntdrahten();
    std::unique_ptr<PlanLoeschen> m_loeschen;
    std::unique_ptr<PlanEigenschaften> m_eigenschaften;
    void wochentagHakenSetzen();
    void laufendAktualisieren();
    PlayerWahlEingaben playerWahlEingaben() const;
    void BannerLaden(const PlayerWahlEingaben& e);
    std::string geraeteSektion() const;
    PlayerWahlErgebnis m_playerWahl;
    Wochenplanwahl m_wahl;
    std::vector<QAction*> m_wochentage;
    void tageskoepfeAnordnen();
    // Stops the start: the box was shown; the window closes without saving.
    void startAbbrechen();

    bool m_datenNichtSchreibbar = false;  // FormCreate stopped before opening the INI files
    bool m_gezeigt = false;
    int m_beendenCode = 0;
    bool m_sanduhr = false;  // the busy cursor of "Daten holen" is up
    int m_gewaehlterIndex = -1;  // the device choice before the operator changed it
    bool m_menuesAn = false;     // what MenuesFreigeben was last given
    GeraeteFaehigkeiten m_faehigkeiten;
    std::vector<QWidget*> m_splitter;
    QAction* m_startAnsicht = nullptr;  // the mode entry ticked at start
    int m_audioAuswahl = 0;
    std::unique_ptr<exchange::SitzungsAnzeige> m_anzeige;  // message line of device work
    std::unique_ptr<PlayoutAnzeige> m_playout;  // status panel, start and halt
    std::unique_ptr<AbfrageAbwarten> m_abfrageAbwarten;  // operator work waiting for the status poll
};

}  // namespace kavro::planner::weekplan::ui
