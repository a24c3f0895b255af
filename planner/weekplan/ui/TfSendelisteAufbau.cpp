// The controls, menus and timers of the main window, as its form holds them.
#include "planner/weekplan/ui/TfSendeliste.h"

#include "common/texts/Sprache.h"
#include "common/texts/ui/TextTag.h"
#include "common/ui/EingabeFokus.h"
#include "planner/weekplan/ui/Knopfbilder.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kavro::planner::weekplan::ui {

namespace {

using kavro::texts::ui::textTagSetzen;

// Builds the main window's object tree: its timers, its widgets and its menus. The helpers below
// each create one named object, and those for labels, menus and entries also attach the text
// number and set the current text. The three member functions use them and keep the results in
// members of TfSendeliste. Qt parenthood owns what is created with new, so nothing is deleted
// here. Widgets and menus must exist before bearbeitenVerdrahten runs, because it uses imgUndo,
// menUndo and popEinfg without checking them.
template <class W>
W* anlegen(QWidget* eltern, const char* name)
{
    auto* w = new W(eltern);
    w->setObjectName(name);
    return w;
}

// The container comes without a layout. A caller that wants one constructs it with the panel as
// parent, which installs it; without that, children must be placed by hand.
QWidget* panel(QWidget* eltern, const char* name)
{
    return anlegen<QWidget>(eltern, name);
}

// A picture button in a panel of its own, as the bars hold them.
QToolButton* bildKnopf(QWidget* eltern, const char* panelName, const char* name, QWidget** panelAusgabe = nullptr)
{
    QWidget* rahmen = panel(eltern, panelName);
    auto* layout = new QHBoxLayout(rahmen);
    layout->setContentsMargins(1, 1, 1, 1);
    auto* knopf = anlegen<QToolButton>(rahmen, name);
    layout->addWidget(knopf);
    // The frame is placed only if the parent already has its layout. Callers therefore create the
    // layout first; otherwise the button would be a child that no layout positions.
    if (eltern->layout())
        eltern->layout()->addWidget(rahmen);
    // Callers pass panelAusgabe only where the frame itself is kept in a member, such as
    // panelSenden. Other frames, such as PanelHolen, can be reached just through their object
    // name.
    if (panelAusgabe)
        *panelAusgabe = rahmen;
    return knopf;
}

QLabel* beschriftung(QWidget* eltern, const char* name, int tag)
{
    auto* label = anlegen<QLabel>(eltern, name);
    textTagSetzen(label, tag);
    label->setText(QString::fromStdString(kavro::texts::GetTextSprache(tag)));
    return label;
}

// A menu entry with its text number. A hidden entry is no menu item but an
// action of the window, so its key works while it is enabled.
QAction* eintrag(QMenu* menue, QWidget* fenster, const char* name, int tag, const QKeySequence& taste = {},
                 bool versteckt = false, bool gesperrt = false)
{
    // The window is the parent even for entries shown in a menu, because QMenu::addAction does not
    // take ownership of an existing action.
    auto* aktion = new QAction(fenster);
    aktion->setObjectName(name);
    textTagSetzen(aktion, tag);
    aktion->setText(QString::fromStdString(kavro::texts::GetTextSprache(tag)));
    if (!taste.isEmpty())
        aktion->setShortcut(taste);
    // A disabled action ignores its shortcut too, so a locked entry with a key stays silent until
    // something enables it.
    aktion->setEnabled(!gesperrt);
    // The action must be attached to some widget in either case: Qt fires a shortcut only for an
    // action that belongs to a widget or menu of the window.
    if (versteckt)
        fenster->addAction(aktion);
    else
        menue->addAction(aktion);
    return aktion;
}

// The menu is only created here. It appears in the menu bar when the caller adds it with addMenu,
// which menueAnlegen leaves out for menTest.
QMenu* menue(QWidget* eltern, const char* name, int tag)
{
    auto* m = new QMenu(eltern);
    m->setObjectName(name);
    textTagSetzen(m, tag);
    m->setTitle(QString::fromStdString(kavro::texts::GetTextSprache(tag)));
    return m;
}

// The separator carries a text number like the other entries but gets no text.
void trenner(QMenu* m, int tag)
{
    QAction* linie = m->addSeparator();
    textTagSetzen(linie, tag);
}

}  // namespace

// Sets up the timers from one table, so a new timer needs one row with its member, name, interval
// and handler. Call it once: a second call would connect every handler again and run it twice per
// timeout.
void TfSendeliste::timerAnlegen()
{
    struct TimerArt
    {
        QTimer* timer;
        const char* name;
        // Milliseconds, as QTimer counts them: 100 means about ten calls a second, 1000 one call a
        // second.
        int intervall;
        void (TfSendeliste::*handler)();
    };
    const TimerArt timer[] = {
        {&timbSendeDaten, "timbSendeDaten", 100, &TfSendeliste::timbSendeDatenTimer},
        {&timRootSichern, "timRootSichern", 1000, &TfSendeliste::timRootSichernTimer},
        {&timBlock, "timBlock", 1000, &TfSendeliste::timBlockTimer},
        {&timPlayList, "timPlayList", 1000, &TfSendeliste::timPlayListTimer},
        {&timHilfslinie, "timHilfslinie", 1000, &TfSendeliste::timHilfslinieTimer},
        {&timDateien, "timDateien", 100, &TfSendeliste::timDateienTimer},
        {&timDateienSchliessen, "timDateienSchliessen", 1000, &TfSendeliste::timDateienSchliessenTimer},
        {&timDateienErsetzen, "timDateienErsetzen", 1000, &TfSendeliste::timDateienErsetzenTimer},
        {&timVideoText, "timVideoText", 1000, &TfSendeliste::timVideoTextTimer},
    };
    for (const TimerArt& t : timer) {
        // The timers are members of the window, not heap objects. Parenting them is still sound:
        // members are destroyed before the QObject base deletes its children, and each timer takes
        // itself off the parent's list as it goes.
        t.timer->setParent(this);
        t.timer->setObjectName(t.name);
        t.timer->setInterval(t.intervall);
        connect(t.timer, &QTimer::timeout, this, t.handler);
    }
    // Only this timer runs from the start. The other eight are configured and connected here but
    // stay idle until they are started.
    timbSendeDaten.start();
}

// Builds the window from top to bottom; the order of the addWidget calls on hauptLayout is the
// order on screen: top bar, middle row, message strip. Call it once, since TagesTitel and
// StatusBar1 are appended to and a second run would double them.
void TfSendeliste::steuerelementeAnlegen()
{
    setObjectName("fSendeliste");
    auto* mitte = panel(this, "Hauptbereich");
    auto* hauptLayout = new QVBoxLayout(mitte);
    hauptLayout->setContentsMargins(0, 0, 0, 0);
    hauptLayout->setSpacing(0);
    setCentralWidget(mitte);

    // Top bar: device choice, week plan, picture buttons, clip display, players.
    pTop = panel(mitte, "pTop");
    // Must stand before the bildKnopf calls on pTop, which add their frames to this layout.
    auto* topLayout = new QHBoxLayout(pTop);
    topLayout->setContentsMargins(2, 2, 2, 2);
    pTopLeft = panel(pTop, "pTopLeft");
    auto* linksLayout = new QHBoxLayout(pTopLeft);
    linksLayout->setContentsMargins(0, 0, 0, 0);
    Label7 = beschriftung(pTopLeft, "Label7", 80);
    cmbKundenNr = anlegen<QComboBox>(pTopLeft, "cmbKundenNr");
    cmbKundenNr->setMinimumWidth(220);
    // The week-plan choice is the model of the player buttons: the operator
    // chooses with the buttons, the box itself is never shown.
    cmbWochenplan = anlegen<QComboBox>(pTopLeft, "cmbWochenplan");
    cmbWochenplan->hide();
    // Hidden but still in the layout below; a hidden widget takes no room there.
    edtIP = anlegen<QLineEdit>(pTopLeft, "edtIP");
    edtIP->hide();
    Edit2 = anlegen<QLineEdit>(this, "Edit2");
    // Moves the field out of sight instead of hiding it, because a hidden widget cannot hold the
    // keyboard focus. At x = -200 and 20 pixels wide it ends at -180, left of the window's edge.
    Edit2->setGeometry(-200, -200, 20, 20);
    common::ui::FokusablageMarkieren(Edit2);  // the menu keys stay the window's while it holds the focus
    // The casts give the braced list a single element type; with mixed pointer types the loop
    // would not compile.
    for (QWidget* w : {static_cast<QWidget*>(Label7), static_cast<QWidget*>(cmbKundenNr),
                       static_cast<QWidget*>(cmbWochenplan), static_cast<QWidget*>(edtIP)})
        linksLayout->addWidget(w);
    topLayout->addWidget(pTopLeft);
    imgHolen = bildKnopf(pTop, "PanelHolen", "imgHolen");
    imgSenden = bildKnopf(pTop, "panelSenden", "imgSenden", &panelSenden);
    imgVirtuell = bildKnopf(pTop, "panelVirtuell", "imgVirtuell", &panelVirtuell);
    // These two panels get a place in the bar but no layout and no content here.
    PanelRedaktion = panel(pTop, "PanelRedaktion");
    PanelIndividuell = panel(pTop, "PanelIndividuell");
    topLayout->addWidget(PanelRedaktion);
    topLayout->addWidget(PanelIndividuell);
    KnopfbildFolgen(imgHolen, QStringLiteral("imgHolen"));
    KnopfbildFolgen(imgSenden, QStringLiteral("imgSenden"));
    // The picture name is given separately from the object name, so a button can start with a
    // picture that is not called after it, as here.
    KnopfbildFolgen(imgVirtuell, QStringLiteral("imgvirtuellvirtuellinaktiv"));
    ScrollBox3 = anlegen<QScrollArea>(pTop, "ScrollBox3");
    auto* clipAnzeige = panel(ScrollBox3, "ClipAnzeige");
    auto* clipLayout = new QVBoxLayout(clipAnzeige);
    lblDateiJetzt = anlegen<QLabel>(clipAnzeige, "lblDateiJetzt");
    lblDateiAnstehend = anlegen<QLabel>(clipAnzeige, "lblDateiAnstehend");
    clipLayout->addWidget(lblDateiJetzt);
    clipLayout->addWidget(lblDateiAnstehend);
    ScrollBox3->setWidget(clipAnzeige);
    // Lets the content follow the size of the scroll area. Without it the panel would keep its own
    // size and not use the width that the stretch factor gives the area.
    ScrollBox3->setWidgetResizable(true);
    ScrollBox3->setMaximumHeight(48);
    topLayout->addWidget(ScrollBox3, 1);
    pPlayer = panel(pTop, "pPlayer");
    // The constructor installs the layout on pPlayer, so the pointer need not be kept. The panel
    // is still empty at this point.
    new QHBoxLayout(pPlayer);
    topLayout->addWidget(pPlayer);
    hauptLayout->addWidget(pTop);

    // Plan area and right bar.
    auto* mittelZeile = panel(mitte, "Mittelzeile");
    auto* mittelLayout = new QHBoxLayout(mittelZeile);
    mittelLayout->setContentsMargins(0, 0, 0, 0);
    ScrollBox1 = anlegen<QScrollArea>(mittelZeile, "ScrollBox1");
    ScrollBox1->setWidgetResizable(true);
    // The view area: its views are placed by PanelsAnordnen, not by a layout.
    Panel123 = panel(ScrollBox1, "Panel123");
    // Panel123 has no layout, so this panel and PanelSendePlan get their position and size from
    // code, while their own contents are laid out normally.
    PanelSendeStatus = panel(Panel123, "PanelSendeStatus");
    auto* statusLayout = new QVBoxLayout(PanelSendeStatus);
    auto* statusKopf = panel(PanelSendeStatus, "Panel1Sendeliste");
    auto* statusKopfLayout = new QHBoxLayout(statusKopf);
    lblBlockJetzt = anlegen<QLabel>(statusKopf, "lblBlockJetzt");
    btnSendeStatusClose = anlegen<QToolButton>(statusKopf, "btnSendeStatusClose");
    textTagSetzen(btnSendeStatusClose, 1181);
    btnSendeStatusClose->setText(QString::fromStdString(kavro::texts::GetTextSprache(1181)));
    // The panel is narrow (150 pixels by default): the title wraps after
    // "Senderegister:" rather than losing the block's name.
    statusLayout->setContentsMargins(2, 2, 2, 2);
    statusKopfLayout->setContentsMargins(4, 2, 2, 2);
    statusKopfLayout->setSpacing(2);
    lblBlockJetzt->setWordWrap(true);
    lblBlockJetzt->setMinimumWidth(0);
    statusKopfLayout->addWidget(lblBlockJetzt, 1);
    // Keeps the close button beside the first line when the title wraps to several lines.
    statusKopfLayout->addWidget(btnSendeStatusClose, 0, Qt::AlignTop);
    grdDateienAktuell = anlegen<QTableWidget>(PanelSendeStatus, "grdDateienAktuell");
    statusLayout->addWidget(statusKopf);
    statusLayout->addWidget(grdDateienAktuell, 1);

    PanelSendePlan = panel(Panel123, "PanelSendePlan");
    auto* sendePlanLayout = new QVBoxLayout(PanelSendePlan);
    sendePlanLayout->setContentsMargins(0, 0, 0, 0);
    PanelSendePlanTop = panel(PanelSendePlan, "PanelSendePlanTop");
    auto* kopfLayout = new QHBoxLayout(PanelSendePlanTop);
    Label9 = anlegen<QLabel>(PanelSendePlanTop, "Label9");
    Label9->setText(QStringLiteral("Wochenplan"));
    textTagSetzen(Label9, 8960);  // "Wochenplan" / "Weekly plan"
    imgZoomMinus = anlegen<QToolButton>(PanelSendePlanTop, "imgZoomMinus");
    cmbZoom = anlegen<QComboBox>(PanelSendePlanTop, "cmbZoom");
    // The entries are the numbers 1 to 10, so the index is one less than the stage: stage 5 is at
    // index 4.
    for (int stufe = 1; stufe <= 10; ++stufe)
        cmbZoom->addItem(QString::number(stufe));
    imgZoomPlus = anlegen<QToolButton>(PanelSendePlanTop, "imgZoomPlus");
    imgUndo = anlegen<QToolButton>(PanelSendePlanTop, "imgUndo");
    imgRedo = anlegen<QToolButton>(PanelSendePlanTop, "imgRedo");
    imgAnsichtSendeplan = anlegen<QToolButton>(PanelSendePlanTop, "imgAnsichtSendeplan");
    btnSendeplanClose = anlegen<QToolButton>(PanelSendePlanTop, "btnSendeplanClose");
    textTagSetzen(btnSendeplanClose, 1178);
    btnSendeplanClose->setText(QString::fromStdString(kavro::texts::GetTextSprache(1178)));
    // Here the picture name is the object name, so renaming one of these buttons also changes the
    // picture it asks for. btnSendeplanClose is left out because it shows a text.
    for (QToolButton* knopf : {imgZoomMinus, imgZoomPlus, imgUndo, imgRedo, imgAnsichtSendeplan})
        KnopfbildFolgen(knopf, knopf->objectName(), QSize(20, 20));
    for (QWidget* w : std::initializer_list<QWidget*>{Label9, imgZoomMinus, cmbZoom, imgZoomPlus, imgUndo, imgRedo,
                                                      imgAnsichtSendeplan, btnSendeplanClose})
        kopfLayout->addWidget(w);
    auto* tage = panel(PanelSendePlanTop, "Tageskoepfe");
    // The panel has no layout and thus no size of its own to ask for; the minimum keeps the header
    // row from collapsing around it.
    tage->setMinimumHeight(40);
    kopfLayout->addWidget(tage, 1);
    // Creates eight titles, one more than the days of a week. The names count from 1 but the
    // vector from 0, so TagesTitel[0] is named "TagesTitel1".
    for (int i = 1; i <= 8; ++i) {
        auto* titel = anlegen<QLabel>(tage, "TagesTitel");
        titel->setObjectName(QStringLiteral("TagesTitel%1").arg(i));
        QFont schrift = titel->font();
        schrift.setBold(true);
        titel->setFont(schrift);
        TagesTitel.push_back(titel);
    }
    PanelSendePlanRest = panel(PanelSendePlan, "PanelSendePlanRest");
    auto* restLayout = new QHBoxLayout(PanelSendePlanRest);
    restLayout->setContentsMargins(0, 0, 0, 0);
    grdZeit = anlegen<QTableWidget>(PanelSendePlanRest, "grdZeit");
    grdZeit->horizontalHeader()->hide();
    grdZeit->verticalHeader()->hide();
    // The time column is for display only: no headers, no scroll bars of its own, no selection and
    // no editing.
    grdZeit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdZeit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdZeit->setSelectionMode(QAbstractItemView::NoSelection);
    grdZeit->setEditTriggers(QAbstractItemView::NoEditTriggers);
    restLayout->addWidget(grdZeit);
    auto* hilfslinien = panel(PanelSendePlanRest, "panBlock");
    auto* linienLayout = new QVBoxLayout(hilfslinien);
    plHilfslinie = anlegen<QFrame>(hilfslinien, "plHilfslinie");
    plHilfslinieBlockVor = anlegen<QFrame>(hilfslinien, "plHilfslinieBlockVor");
    plHilfslinieBlockNach = anlegen<QFrame>(hilfslinien, "plHilfslinieBlockNach");
    for (QFrame* linie : {plHilfslinie, plHilfslinieBlockVor, plHilfslinieBlockNach}) {
        // A plain child widget lets its parent's background show through. Filling it makes the
        // line visible in its own palette colour.
        linie->setAutoFillBackground(true);
        linienLayout->addWidget(linie);
    }
    // The stretch takes the remaining height and keeps the three lines at the top.
    linienLayout->addStretch(1);
    restLayout->addWidget(hilfslinien, 1);
    ScrollBar1 = anlegen<QScrollBar>(PanelSendePlanRest, "ScrollBar1");
    ScrollBar1->setOrientation(Qt::Vertical);
    ScrollBar1->hide();
    restLayout->addWidget(ScrollBar1);
    sendePlanLayout->addWidget(PanelSendePlanTop);
    sendePlanLayout->addWidget(PanelSendePlanRest, 1);
    ScrollBox1->setWidget(Panel123);
    mittelLayout->addWidget(ScrollBox1, 1);

    pRight = panel(mittelZeile, "pRight");
    auto* rechtsLayout = new QVBoxLayout(pRight);
    Image4 = bildKnopf(pRight, "PanelBlock", "Image4");
    imgEPG = bildKnopf(pRight, "panelEPG", "imgEPG", &panelEPG);
    imgVideoText = bildKnopf(pRight, "PanelVideoText", "imgVideoText", &PanelVideoText);
    Image1 = bildKnopf(pRight, "PanelKanalBildErzeugen", "Image1", &PanelKanalBildErzeugen);
    Image2 = bildKnopf(pRight, "Panel1", "Image2");
    // Divides the bar: the picture buttons stay at the top, and the panel with imgStart and
    // imgHalt is pushed to the bottom.
    rechtsLayout->addStretch(1);
    auto* rechtsUnten = panel(pRight, "pRightStatus");
    rechtsLayout->addWidget(rechtsUnten);
    // Needed before the next two calls, for bildKnopf stacks its frames only in a layout that
    // already exists.
    new QVBoxLayout(rechtsUnten);
    imgStart = bildKnopf(rechtsUnten, "PanelStart", "imgStart", &PanelStart);
    imgHalt = bildKnopf(rechtsUnten, "PanelHalt", "imgHalt", &PanelHalt);
    // Pairs each button with its starting picture. imgEPG, imgStart and imgHalt begin with a
    // deactivated or inactive one, so the picture cannot be taken from the object name.
    const std::pair<QToolButton*, const char*> rechteBilder[] = {
        {Image4, "Image4"},   {imgEPG, "imgEPGDeaktiviert"}, {imgVideoText, "imgVideoTextAktiviert"},
        {Image1, "Image1"},   {Image2, "Image2"},            {imgStart, "imgStartInaktiv"},
        {imgHalt, "imgHaltInaktiv"}};
    for (const auto& [knopf, bild] : rechteBilder)
        KnopfbildFolgen(knopf, QString::fromLatin1(bild), QSize(32, 32));
    mittelLayout->addWidget(pRight);
    hauptLayout->addWidget(mittelZeile, 1);

    // Message strip, then the status bar's four panels.
    ScrollBox2 = anlegen<QScrollArea>(mitte, "ScrollBox2");
    auto* meldungen = panel(ScrollBox2, "Meldungen");
    auto* meldungsLayout = new QHBoxLayout(meldungen);
    meldungsLayout->setContentsMargins(2, 0, 2, 0);
    lblMsg = anlegen<QLabel>(meldungen, "lblMsg");
    lblMessage = anlegen<QLabel>(meldungen, "lblMessage");
    meldungsLayout->addWidget(lblMsg);
    meldungsLayout->addWidget(lblMessage, 1);
    // lblMsg lies under lblMessage and holds the same progress texts: one
    // label shows them, or every text would stand twice in the strip.
    lblMsg->hide();
    ScrollBox2->setWidget(meldungen);
    ScrollBox2->setWidgetResizable(true);
    ScrollBox2->setMaximumHeight(24);
    hauptLayout->addWidget(ScrollBox2);
    statusBar()->setObjectName("StatusBar1");
    for (int breite : {400, 100, 75, 50}) {
        auto* feld = new QLabel(statusBar());
        // The size is read before the push_back, so the names run from StatusBar1Panel0 to
        // StatusBar1Panel3 and match the vector index. The status callback in bearbeitenVerdrahten
        // addresses the fields by that index: panel 0 is the one 400 pixels wide.
        feld->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(StatusBar1.size()));
        feld->setMinimumWidth(breite);
        // Permanent widgets are not covered by the status bar's temporary messages.
        statusBar()->addPermanentWidget(feld);
        StatusBar1.push_back(feld);
    }
}

// Creates the menus and their actions. Visible entries and separators appear in the order of the
// calls; hidden entries take no place in the menu. Apart from Beenden1, nothing is connected here,
// so the other entries do nothing until they are wired.
void TfSendeliste::menueAnlegen()
{
    QMenuBar* leiste = menuBar();
    leiste->setObjectName("MainMenu1");

    menProgramm = menue(this, "Programm1", 289);
    menVerbinden = eintrag(menProgramm, this, "menVerbinden", 302, Qt::Key_F8, true);
    menSenden = eintrag(menProgramm, this, "menSenden", 301, Qt::Key_F9, true);
    // Both redundancy entries are in the menu: without a key they could not
    // be reached otherwise.
    menSlaveAbgleichen = eintrag(menProgramm, this, "menSlaveAbgleichen", 1681, {}, false, true);
    menStapelSenden = eintrag(menProgramm, this, "menStapelSenden", 1829, {}, false, true);
    trenner(menProgramm, 299);
    // Starts locked, so Ctrl+F4 has no effect until the entry is enabled. The plain F4 of
    // menVideotext is a different key sequence and does not collide with it.
    menVerbindungTrennen =
        eintrag(menProgramm, this, "menVerbindungTrennen", 300, QKeySequence(Qt::CTRL | Qt::Key_F4), false, true);
    // As set up here, this entry and the next have neither a menu place nor a key, so they can be
    // triggered only from code; this one is also disabled at first.
    menDatenSichern = eintrag(menProgramm, this, "menDatenSichern", 290, {}, true, true);
    menDatenWiederherstellen = eintrag(menProgramm, this, "menDatenWiederherstellen", 297, {}, true);
    trenner(menProgramm, 296);
    Beenden1 = eintrag(menProgramm, this, "Beenden1", 306);
    // Delete and Shift+Delete are separate sequences for Qt, so this entry and the next never
    // answer the same key press.
    Entfernen1 = eintrag(menProgramm, this, "Entfernen1", 1830, Qt::Key_Delete, true);
    Lschen1 = eintrag(menProgramm, this, "Lschen1", 1831, QKeySequence(Qt::SHIFT | Qt::Key_Delete), true);
    Dateienbertragen1 = eintrag(menProgramm, this, "Dateienbertragen1", 1832, Qt::Key_F10, true);
    bertragungabbrechen1 = eintrag(menProgramm, this, "bertragungabbrechen1", 1833, Qt::Key_Escape, true);
    Blocksofortstarten1 =
        eintrag(menProgramm, this, "Blocksofortstarten1", 1834, QKeySequence(Qt::CTRL | Qt::Key_S), true);
    AllesMarkieren1 = eintrag(menProgramm, this, "AllesMarkieren1", 1835, QKeySequence(Qt::CTRL | Qt::Key_A), true);
    Eigenschaften1 = eintrag(menProgramm, this, "Eigenschaften1", 2352, Qt::Key_F2, true);
    leiste->addMenu(menProgramm);

    menBearbeiten = menue(this, "Bearbeiten1", 305);
    // Undo and redo start locked; bearbeitenVerdrahten hands the undo stack a callback that
    // switches them together with imgUndo and imgRedo.
    menUndo = eintrag(menBearbeiten, this, "menUndo", 330, QKeySequence(Qt::CTRL | Qt::Key_Z), false, true);
    menRedo = eintrag(menBearbeiten, this, "menRedo", 329, QKeySequence(Qt::CTRL | Qt::Key_Y), false, true);
    trenner(menBearbeiten, 303);
    menVideotext = eintrag(menBearbeiten, this, "menVideotext", 1182, Qt::Key_F4);
    menKanalbildErzeugen = eintrag(menBearbeiten, this, "menKanalbildErzeugen", 1183, {}, false, true);
    menEPGbearbeiten = eintrag(menBearbeiten, this, "menEPGbearbeiten", 2269, {}, false, true);
    menGeraetKonfiguration = eintrag(menBearbeiten, this, "menGeraetKonfiguration", 295);
    menBlock = eintrag(menBearbeiten, this, "menBlock", 304, {}, true);
    NeuesGert1 = eintrag(menBearbeiten, this, "NeuesGert1", 2575);
    leiste->addMenu(menBearbeiten);

    menAnzeige = menue(this, "Anzeige1", 1184);
    // A QActionGroup is exclusive by default: checking one view unchecks the other two. None is
    // checked here, so the starting view has to be set elsewhere.
    Ansichten = new QActionGroup(this);
    menAnsichtImport = eintrag(menAnzeige, this, "menAnsichtImport", 1186, Qt::Key_F5, true);
    menAnsichtRedaktion = eintrag(menAnzeige, this, "menAnsichtRedaktion", 1185, Qt::Key_F6, true);
    menAnsichtIndividuell = eintrag(menAnzeige, this, "menAnsichtIndividuell", 1180, Qt::Key_F7, true);
    for (QAction* ansicht : {menAnsichtImport, menAnsichtRedaktion, menAnsichtIndividuell}) {
        ansicht->setCheckable(true);
        Ansichten->addAction(ansicht);
    }
    trenner(menAnzeige, 1164);
    const struct
    {
        const char* name;
        int tag;
        QKeySequence taste;
    } panels[] = {{"Arbeitsplatz1", 1165, {}},       {"DateiKatalog1", 1159, {}}, {"BlockKatalog1", 1160, {}},
                  {"Sendeplan1", 1161, {}},          {"Sendestatus1", 1162, Qt::Key_F12},
                  {"Dateibertragung1", 1163, {}}};
    // The order of the table fixes the indexes in PanelAnsichten, and other code relies on them:
    // BlockImKatalog in bearbeitenVerdrahten triggers PanelAnsichten[2], which is BlockKatalog1.
    // Add new rows at the end or adjust that index.
    for (const auto& p : panels) {
        QAction* a = eintrag(menAnzeige, this, p.name, p.tag, p.taste);
        // Checkable but outside the action group, so the panels can be switched on and off
        // independently of each other.
        a->setCheckable(true);
        PanelAnsichten.push_back(a);
    }
    menSendeListe = eintrag(menAnzeige, this, "menSendeListe", 293);
    leiste->addMenu(menAnzeige);

    // The developer menu is hidden and its entries have no keys.
    menTest = menue(this, "Test1", 311);
    const std::pair<const char*, int> testEintraege[] = {
        {"PlayListeAktualisieren1", 310}, {"TestForm1", 309},     {"GridsNeuLaden1", 307},
        {"GeraetespeicherAnzeigen1", 1049}, {"Register1", 0},     {"Gridsaktualisieren1", 1158},
        {"ListeFehlermeldung1", 1166},    {"Fehlermeldung1", 1167}, {"Linenumbers1", 1821}};
    // The returned pointers are not kept. The actions are children of the window, so they can
    // still be found by object name.
    for (const auto& [name, tag] : testEintraege)
        eintrag(menTest, this, name, tag);

    menHilfe = menue(this, "Hilfe2", 272);
    Hilfe1 = eintrag(menHilfe, this, "Hilfe1", 482, Qt::Key_F1);
    eletextHilfe1 = eintrag(menHilfe, this, "eletextHilfe1", 1485);
    est2 = eintrag(menHilfe, this, "est2", 271, {}, true);
    Info1 = eintrag(menHilfe, this, "Info1", 270);
    leiste->addMenu(menHilfe);

    // The pop-ups are created empty and belong to no menu bar. bearbeitenVerdrahten adds the paste
    // entries to popEinfg and hands popBlock to PlanSchwebe, so they must exist by then.
    popBlock = new QMenu(this);
    popBlock->setObjectName("popBlock");
    popEinfg = new QMenu(this);
    popEinfg->setObjectName("popEinfg");
    popDateienAktuell = new QMenu(this);
    popDateienAktuell->setObjectName("popDateienAktuell");
    popSendeplan = new QMenu(this);
    popSendeplan->setObjectName("popSendeplan");
    popUebertragen = new QMenu(this);
    popUebertragen->setObjectName("popUebertragen");

    // Goes through QWidget::close, so leaving by the menu takes the same path through the close
    // event as the window's own close button.
    connect(Beenden1, &QAction::triggered, this, &QWidget::close);
}

}  // namespace kavro::planner::weekplan::ui
