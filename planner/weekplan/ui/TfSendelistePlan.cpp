// The main window's plan area and week-plan choice: the plan grids drawn
// from the week model, zoom box and pictures, weekday menu, plan colours
// (FarbenLaden) and the player buttons (cmbWochenplanLaden,
// panPlayer1MouseUp, cmbWochenplanChange).
#include "planner/weekplan/ui/TfSendeliste.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QResizeEvent>
#include <QTimer>
#include <QToolButton>

#include <map>
#include <optional>

#include "common/FirmwareGrenzen.h"
#include "common/GeraeteIni.h"
#include "common/Log.h"
#include "common/Records.h"
#include "common/Zeitfunktionen.h"
#include "common/texts/Sprache.h"
#include "common/ui/FarbWert.h"
#include "exchange/BenutzerEinstellungen.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlanZustand.h"
#include "exchange/PlaySCR.h"
#include "planner/EinstellungsDienste.h"
#include "planner/FarbSchema.h"
#include "planner/Fensterfabrik.h"
#include "planner/HauptfensterDienste.h"
#include "planner/KatalogDienste.h"
#include "planner/TransferDienste.h"
#include "planner/weekplan/Ansichten.h"
#include "planner/weekplan/PlanBearbeitung.h"
#include "planner/weekplan/PlanZoom.h"
#include "planner/weekplan/WochenplanTabellen.h"
#include "planner/weekplan/ui/PlanGitter.h"
#include "planner/weekplan/ui/PlayerLeiste.h"
#include "planner/weekplan/ui/PlayoutAnzeige.h"
#include "planner/weekplan/ui/TagesGridAnzeige.h"
#include "platform/IniFile.h"

namespace kavro::planner::weekplan::ui {
namespace {

QString qtext(int nr) { return QString::fromStdString(texts::GetTextSprache(nr)); }

constexpr int kTextSenderegister = 967;
constexpr int kTextUhrzeit = 975;
// Base of a run of text numbers: TagesnamenAnwenden and the weekday menu add a day index from 0 to
// 6, so 934 to 940 are read here and 1610 to 1616 for the short names. The runs must stay
// consecutive and start with the same day.
constexpr int kTextMontag = 934;
constexpr int kTextMo = 1610;

// Copies the whole section into a map, so later writes to the ini do not show in the result.
// Without an ini the map is empty, which callers cannot tell from an empty section.
std::map<std::string, std::string> sektionLesen(const std::shared_ptr<platform::IniFile>& ini, const char* sektion)
{
    std::map<std::string, std::string> werte;
    if (ini)
        for (const std::string& schluessel : ini->readSection(sektion))
            werte[schluessel] = ini->readString(sektion, schluessel);
    return werte;
}

// Accepts a null widget, so callers need not test for optional panels. The automatic fill is
// switched on because a plain child widget does not paint its Window colour by itself.
void farbeSetzen(QWidget* w, std::int32_t hintergrund, std::int32_t text)
{
    if (!w)
        return;
    QPalette p = w->palette();
    p.setColor(QPalette::Window, common::ui::FarbeAusWert(static_cast<std::uint32_t>(hintergrund)));
    p.setColor(QPalette::WindowText, common::ui::FarbeAusWert(static_cast<std::uint32_t>(text)));
    w->setPalette(p);
    w->setAutoFillBackground(true);
    w->update();
}

}  // namespace

// Builds the plan area once and hooks its callbacks. A second call would add a second set of
// weekday entries to the menu and to m_wochentage. Names and ticks are applied at the end, when
// both the grid and the menu entries exist.
void TfSendeliste::planAnlegen()
{
    // The drawn plan area takes the place of the placeholders of the plan panel.
    Plangitter = new PlanGitter(PanelSendePlanRest);
    // The grid goes in at index 0 with stretch 1, so it takes the spare room. The loop starts at 1
    // to leave that stretch alone while it takes it from everything else in the layout.
    if (auto* layout = qobject_cast<QBoxLayout*>(PanelSendePlanRest->layout())) {
        layout->insertWidget(0, Plangitter, 1);
        // The helper-line panel beside it keeps only the room it needs.
        for (int i = 1; i < layout->count(); ++i)
            layout->setStretch(i, 0);
    }
    // The old widgets are only hidden, not deleted, so the members pointing to them stay valid.
    grdZeit->hide();
    ScrollBar1->hide();
    if (auto* koepfe = PanelSendePlanTop->findChild<QWidget*>(QStringLiteral("Tageskoepfe")))
        koepfe->hide();
    Plangitter->setMinimumHeight(120);

    // The player bar lives in pPlayer where that exists and falls back to pTop. Only the first
    // case adds it to a layout.
    PlayerKnoepfe = new PlayerLeiste(pPlayer ? pPlayer : pTop);
    if (pPlayer && pPlayer->layout())
        pPlayer->layout()->addWidget(PlayerKnoepfe);
    // A click takes the same path that cmbWochenplanLaden uses to press the start button, so
    // choice, colours and week change together.
    PlayerKnoepfe->Gewaehlt = [this](int i) { panPlayer1MouseUp(i); };

    cmbZoom->clear();
    for (std::int32_t stufe : kZoomStufen)
        cmbZoom->addItem(QString::number(stufe));
    cmbZoom->setEditable(true);
    cmbZoom->setMaximumWidth(70);
    if (auto* kopf = qobject_cast<QBoxLayout*>(PanelSendePlanTop->layout()))
        kopf->insertStretch(1, 1);  // the day headers moved into the plan area
    // Picking a step and pressing Enter on a typed value both end in edtZoomExit, so the two
    // follow the same rules for what counts as a zoom.
    connect(cmbZoom, &QComboBox::activated, this, [this](int) { edtZoomExit(); });
    if (cmbZoom->lineEdit())
        connect(cmbZoom->lineEdit(), &QLineEdit::returnPressed, this, [this] { edtZoomExit(); });
    connect(imgZoomPlus, &QToolButton::clicked, this, [this] { imgZoomPlusClick(); });
    connect(imgZoomMinus, &QToolButton::clicked, this, [this] { imgZoomMinusClick(); });

    // Mirrors a zoom that the grid has already taken over. Setting the text from code does not
    // emit activated or returnPressed, so this does not come back through edtZoomExit.
    Plangitter->ZoomGeaendert = [this](std::int32_t zoom) {
        iZoom = zoom;
        cmbZoom->setCurrentText(QString::number(zoom));
    };
    Plangitter->TextUhrzeit = qtext(kTextUhrzeit);
    Plangitter->HeuteSetzen(common::WochentagHeute());
    // Handed over as a function and not as a value, because the time moves on between two
    // paintings.
    Plangitter->JetztFrames = [] { return common::GeraeteZeitInFrames(); };
    // Reads the model's selection anew at each call. Empty entries in the list are skipped, so the
    // result can be shorter than the selection.
    Plangitter->SelektierteZeiten = [] {
        std::vector<std::int32_t> zeiten;
        for (const TabellenObjekt& o : WochenplanModell().SelektierteObjekte)
            if (o)
                zeiten.push_back(o->Zeit);
        return zeiten;
    };
    // The hint goes into the middle one of the first three status panels. The two beside it are
    // emptied so that an older message does not stand next to it.
    Plangitter->ZeitHinweis = [this](const QString& hinweis) {
        if (StatusBar1.size() > 2) {
            StatusBar1[0]->clear();
            StatusBar1[1]->setText(hinweis);
            StatusBar1[2]->clear();
        }
    };
    // Two different views meet here: the free function Ansicht() is the state shared with the
    // model, Plangitter->Ansicht() is the grid's own. Zoom and ticks are copied from the grid's
    // side to the shared one before the model loads. With no grids built there is nothing to
    // rebuild, but the copied values stay for the next load.
    Plangitter->Neuaufbau = [this](std::int32_t zoom, int spalte) {
        iZoom = zoom;
        Ansicht().Zoom = zoom;
        Ansicht().TagSichtbar = Plangitter->Ansicht().Ticks();
        Wochenplan& modell = WochenplanModell();
        if (modell.Grids.empty())
            return;
        // Columns count from 1 and the model's list from 0: column 3 marks Grids[2] as visible.
        // Column 0 or one beyond the list marks none, and the load below still runs with the
        // number as given.
        if (spalte >= 1 && spalte <= 8 && static_cast<std::size_t>(spalte) <= modell.Grids.size())
            modell.Grids[static_cast<std::size_t>(spalte - 1)]->Sichtbar = true;
        modell.WochenplanLaden(false, spalte, false);
    };
    // Called from the shared view state once the model has built its grids. The running block is
    // set before the grids are handed over, so they are not drawn with the marks of the previous
    // state. The callback captures the window, which is why planEntdrahten clears it.
    Ansicht().Gebaut = [this](bool) {
        if (!Plangitter)
            return;
        laufendAktualisieren();
        Plangitter->GridsSetzen(WochenplanModell().Grids);
    };
    // Cells the catalogue resized in place are painted without a rebuild.
    WochenplanModell().GridNeuzeichnen = [this](int) {
        if (Plangitter)
            Plangitter->GridsSetzen(WochenplanModell().Grids);
    };
    Plangitter->MausLos = [this](Qt::MouseButton knopf, QPoint global, TTabellenObject* objekt, int) {
        // Context menus open on release; their entries belong to the plan editing.
        if (knopf != Qt::RightButton || !objekt)
            return;
        const Wochenplan& modell = WochenplanModell();
        const bool listen = !modell.SelektierteObjekte.empty() || !modell.KopierteObjekte.empty() ||
                            !modell.AusgeschnitteneObjekte.empty();
        // With something selected, copied or cut, an empty cell offers inserting. The return
        // stands outside the menu test, so the block menu does not open on such a cell even when
        // the insert menu is missing or has no entries.
        if (listen && (objekt->bLeer || objekt->iGridZeile == -1)) {
            if (popEinfg && !popEinfg->isEmpty())
                popEinfg->popup(global);
            return;
        }
        const ZellenLage& lage = Plangitter->Lage();
        // Zero means that no script is running. Without that test, a cell whose ScriptID is 0
        // would count as running whenever nothing plays. With 17 running, a cell with ScriptID 17
        // gets no block menu.
        const bool laeuft = lage.LaufendScriptNr != 0 && objekt->ScriptID == lage.LaufendScriptNr;
        if (objekt->ID > 0 && !laeuft && !objekt->bManuellerStart && popBlock && !popBlock->isEmpty()) {
            // The menu's commands work on this cell; the files window opens
            // where the menu did.
            iPopupY = global.y();
            // The callback delivers a bare pointer, while the selection takes the pointer object
            // held by the grid's row. The rows are therefore searched for the entry that holds
            // this very object. This must happen before the menu opens, since its commands read
            // PopupObjekt. If the grid is already gone, PopupObjekt keeps its former value.
            if (const auto grid = objekt->oGrid.lock())
                for (const GridZeile& z : grid->Zeilen)
                    if (z.Objekt.get() == objekt)
                        PlanBearbeitungModell().Selektion.PopupObjekt = z.Objekt;
            popBlock->popup(global);
        }
    };

    // The weekday entries of the plan's pop-up menu.
    if (popSendeplan) {
        // The index i ties three things together: the text number, the place in m_wochentage and
        // the day passed to AWochenTagVisible. The entries react to triggered, which setChecked
        // does not emit, so ticks set from code do not switch a day again.
        for (int i = 0; i < 7; ++i) {
            QAction* tag = popSendeplan->addAction(qtext(kTextMontag + i));
            tag->setCheckable(true);
            tag->setChecked(true);
            tag->setObjectName(QStringLiteral("menWochentag%1").arg(i));
            m_wochentage.push_back(tag);
            connect(tag, &QAction::triggered, this, [this, i](bool an) { AWochenTagVisible(i, an, false); });
        }
        QAction* woche = popSendeplan->addAction(QStringLiteral("Ganze Woche anzeigen"));
        woche->setObjectName(QStringLiteral("menAnzeigenWoche"));
        connect(woche, &QAction::triggered, this, [this] { menAnzeigenWocheClick(); });
        QAction* heute = popSendeplan->addAction(QStringLiteral("Nur Heute anzeigen"));
        heute->setObjectName(QStringLiteral("menAnzeigeHeute"));
        connect(heute, &QAction::triggered, this, [this] { menAnzeigeHeuteClick(); });
    }
    TagesnamenAnwenden();
}

// Can be called again whenever the texts change: it rereads the names and renews both the grid's
// headers and the menu entries. While the menu entries have not been created, the last loop does
// nothing.
void TfSendeliste::TagesnamenAnwenden()
{
    std::array<QString, 7> lang, kurz;
    for (int i = 0; i < 7; ++i) {
        lang[static_cast<std::size_t>(i)] = qtext(kTextMontag + i);
        kurz[static_cast<std::size_t>(i)] = qtext(kTextMo + i);
    }
    if (Plangitter)
        Plangitter->TagesnamenSetzen(lang, kurz);
    for (std::size_t i = 0; i < m_wochentage.size() && i < lang.size(); ++i)
        m_wochentage[i]->setText(lang[i]);
}

// Publishes the window's functions to other parts of the program through callable slots. The
// rebuild of the plan choice is offered both here and in PlanDienste, and both lead to the same
// method.
void TfSendeliste::planVerdrahten()
{
    HauptfensterDienste& tuer = Hauptfenster();
    tuer.FarbenLaden = [this](bool lesen) { FarbenLaden(lesen); };
    tuer.WochenplanWahl = [this] { return m_wahl; };
    tuer.Farben = [this] { return KatalogFarben{Farben.Farbe1, Farben.FontFarbe1, Farben.Farbe2, Farben.FontFarbe2}; };
    tuer.cmbWochenplanLaden = [this] { cmbWochenplanLaden(); };
    tuer.BannerLaden = [this] { BannerLaden(); };
    tuer.PlayerButtonProof = [this](bool banner) { PlayerButtonProof(banner); };
    tuer.MarkeEinstellen = [this](std::int32_t farbe, std::int32_t groesse) {
        // The block timer draws the time mark; one tick shows the new one at once.
        iFarbeMarke = farbe;
        iMarkeGroesse = groesse;
        timBlockTimer();
    };
    tuer.HilfslinieSetzen = [this](std::int32_t farbe, std::int32_t hoehe) { HilfslinieSetzen(farbe, hoehe); };
    exchange::Dienste().cmbWochenplanLaden = [this] { cmbWochenplanLaden(); };
}

// These slots belong to objects that are reached through free functions and not to the window.
// Those filled in planAnlegen and planVerdrahten capture this, so a plan load after the window's
// end must no longer find them.
void TfSendeliste::planEntdrahten()
{
    exchange::Dienste().cmbWochenplanLaden = nullptr;
    Ansicht().Gebaut = nullptr;
    WochenplanModell().GridNeuzeichnen = nullptr;
    WochenplanModell().HilfslinienBoxHoehe = nullptr;
}

// Despite its name it starts no thread: the colours are loaded on the caller's thread before it
// returns. The second argument keeps catalogue, transfer and restore window from being told.
void TfSendeliste::ThreadFarbenStarten()
{
    // The colours need the day headers, which exist now, and must be in place
    // before the first plan is shown: they are applied at once, before the
    // first show starts the timers.
    FarbenLaden(true, false);
}

// With lesen set, missing colours may be created; without it they are only looked up. The result
// goes to the plan grid, the surrounding widgets, on request the neighbours, and last the shared
// view state from which an open plan is reloaded.
void TfSendeliste::FarbenLaden(bool lesen, bool weitergeben)
{
    exchange::BenutzerEinstellungen ini = exchange::BenutzerEinstellungen::Offen();
    std::optional<PlanAnzeigeFarben> gelesen = PlanFarbenLesen(ini);
    if (!gelesen && lesen) {
        // A PC without colours gets scheme 1: through the settings dialog
        // when it is at hand, else its keys are written from the one table.
        if (Einstellungen().cmbSchemaChange)
            Einstellungen().cmbSchemaChange(0);
        // The settings are read again after the dialog's attempt, and the table is used only if
        // that brought nothing. Index 0 is scheme 1. Writing needs an existing settings file, and
        // a failed write leaves gelesen empty.
        gelesen = PlanFarbenLesen(ini);
        if (!gelesen && ini.vorhanden() && SchemaSchreiben(ini, *FarbSchema(0)))
            gelesen = PlanFarbenLesen(ini);
    }
    // If nothing could be read, the colours already held by the window stay in force and are
    // applied below all the same.
    if (gelesen)
        Farben = *gelesen;
    if (!Plangitter)
        return;
    Plangitter->HeuteSetzen(common::WochentagHeute());
    Plangitter->FarbenSetzen(Farben);
    farbeSetzen(ScrollBox2, Farben.Farbe2, Farben.FontFarbe2);
    if (lblMessage) {
        const std::int32_t text = lblMessage->palette().color(QPalette::WindowText) == QColor(Qt::red)
                                      ? 0x0000FF
                                      : Farben.FontFarbe2;
        farbeSetzen(lblMessage, Farben.Farbe2, text);
    }
    // Reaches only the bars standing at this moment. PanelsAnordnen replaces them at each layout
    // and colours the new ones itself.
    for (QWidget* splitter : m_splitter)
        farbeSetzen(splitter, Farben.Farbe2, Farben.FontFarbe2);
    if (weitergeben) {
        exchange::Rufen(Katalog().FarbenAktualisieren, "KatalogDienste.FarbenAktualisieren");
        exchange::Rufen(Transfer().FarbenAktualisieren, "TransferDienste.FarbenAktualisieren", Farben.Farbe2);
        exchange::Rufen(Fenster().DatenWiederherstellenFarben, "Fensterfabrik.DatenWiederherstellenFarben",
                        Farben.Farbe2);
    }

    WochenplanAnsicht& ansicht = Ansicht();
    ansicht.Farben.FarbeHintergrund = Farben.FarbeHintergrund;
    ansicht.Farben.FarbeAktuell = Farben.FarbeAktuell;
    ansicht.Farben.FarbeManuellStart = Farben.FarbeManuellStart;
    ansicht.Farben.FontFarbeManuellStart = Farben.FontFarbeManuellStart;
    // A closed plan or a hidden plan panel is not reloaded here. The view state has its new
    // colours already, so a later load can use them.
    if (exchange::Plan().bPlanOffen && PanelSendePlan->isVisible()) {
        // A new colour is no change of the plan: the play script's mark stays.
        exchange::PlanZustand& plan = exchange::Plan();
        const bool veraltet = plan.bPlaySCRVeraltet;
        WochenplanModell().WochenplanLaden(true, 0);
        plan.bPlaySCRVeraltet = veraltet;
    }
}

// Stores the window's place only while it is shown in its normal state. A maximised or minimised
// window would otherwise overwrite the size to which it is to return, and resizes during start or
// shutdown are not the user's.
void TfSendeliste::resizeEvent(QResizeEvent* ereignis)
{
    QMainWindow::resizeEvent(ereignis);
    const exchange::PlanZustand& plan = exchange::Plan();
    if (plan.bProgrammStart || plan.bProgrammBeenden || !isVisible())
        return;
    if (windowState() == Qt::WindowNoState) {
        exchange::BenutzerEinstellungen ini = exchange::BenutzerEinstellungen::Offen();
        const QRect platz = geometry();
        ini.FensterSchreiben(exchange::ini::SendeplanSektion, {platz.left(), platz.top(), platz.width(), platz.height()});
    }
}

// The grid decides what the typed text means and returns the zoom that applies. Writing that value
// back replaces whatever was typed, so box, iZoom and grid agree afterwards.
void TfSendeliste::edtZoomExit()
{
    const std::int32_t z = Plangitter->ZoomEingabe(cmbZoom->currentText());
    iZoom = z;
    cmbZoom->setCurrentText(QString::number(z));
}

// The box's current text goes along with the direction, so a value typed but not yet confirmed
// also reaches the grid. The minus button does the same with -1.
void TfSendeliste::imgZoomPlusClick()
{
    iZoom = Plangitter->ZoomKnopf(cmbZoom->currentText(), 1);
    cmbZoom->setCurrentText(QString::number(iZoom));
}

void TfSendeliste::imgZoomMinusClick()
{
    iZoom = Plangitter->ZoomKnopf(cmbZoom->currentText(), -1);
    cmbZoom->setCurrentText(QString::number(iZoom));
}

// Qt has already flipped the entry's tick when this runs. The grid has the last word: the ticks
// are set again from its state, which also corrects an entry whose change it did not take over.
void TfSendeliste::AWochenTagVisible(int i, bool sichtbar, bool ohneSpalte8)
{
    Plangitter->AWochenTagVisible(i, sichtbar, ohneSpalte8);
    wochentagHakenSetzen();
}

void TfSendeliste::menAnzeigenWocheClick()
{
    Plangitter->HeuteSetzen(common::WochentagHeute());
    Plangitter->GanzeWoche();
    wochentagHakenSetzen();
}

void TfSendeliste::menAnzeigeHeuteClick()
{
    // Today is determined anew before the choice, because the program may have run past midnight
    // since the grid last learned the weekday.
    Plangitter->HeuteSetzen(common::WochentagHeute());
    Plangitter->NurHeute();
    wochentagHakenSetzen();
}

// The grid's ticks are the source; the shared view state and the menu are copies. Call it after
// each change of the visible days, or the next load works with the old ones.
void TfSendeliste::wochentagHakenSetzen()
{
    Ansicht().TagSichtbar = Plangitter->Ansicht().Ticks();
    for (std::size_t i = 0; i < m_wochentage.size(); ++i)
        m_wochentage[i]->setChecked(Plangitter->Ansicht().Tick(static_cast<int>(i)));
}

// Gathers what the choice of plans depends on from the device state, the settings service, the ini
// sections and the catalogue. It changes nothing itself, so cmbWochenplanLaden and BannerLaden can
// both start from a fresh picture.
PlayerWahlEingaben TfSendeliste::playerWahlEingaben() const
{
    const common::KavroZustand& z = common::Zustand();
    PlayerWahlEingaben e;
    e.PlanVerfuegbar = exchange::Rufen(Hauptfenster().SendeplanVerfuegbar, "HauptfensterDienste.SendeplanVerfuegbar", false);
    for (const common::RPlayer& p : z.Player)
        e.Player.push_back({p.Nr, common::PlayerTypInString(static_cast<std::uint8_t>(p.Typ))});
    e.Offline = common::GeraetVirtuell();
    e.Betriebsart = m_faehigkeiten.EPGBearbeiten ? 1 : 0;  // operating modes 0 and 3 carry no EPG
    e.ControlerArt = z.oKavro.ControlerArt;
    // The external channels and their encoder modes, as the settings
    // dialog's encoder grid reads them from the device.
    const ExterneKanalLage kanaele =
        exchange::Rufen(Einstellungen().ExterneKanaele, "EinstellungsDienste.ExterneKanaele", ExterneKanalLage{});
    e.ExterneKanaele = kanaele.Frei;
    e.EncoderModus = kanaele.EncoderModus;
    e.Epg = sektionLesen(z.iniGeraeteNr, "EPG");
    e.Encoder = sektionLesen(z.iniGeraeteNr, "Encoder");
    // A button takes the name of the catalogue's item of its player or channel.
    e.KatalogName = [](std::int32_t inhaltNr) {
        return exchange::Rufen(Katalog().InhaltName, "KatalogDienste.InhaltName", std::optional<std::string>(),
                               inhaltNr);
    };
    return e;
}

// Rebuilds the choice from the ground up: gather the inputs, build entries and buttons, publish
// them to m_wahl and the plan state, then press the start button. That press loads the week, so
// the plan state has to be complete before it.
void TfSendeliste::cmbWochenplanLaden()
{
    const PlayerWahlEingaben e = playerWahlEingaben();
    m_playerWahl = PlayerWahlBauen(e);
    // Keys that the build reports as new are stored with the value P. The copy in e was read
    // earlier and does not contain them; a later call of playerWahlEingaben reads them from the
    // ini.
    for (const std::string& schluessel : m_playerWahl.EpgNeu)
        common::GEraetNrIniWritestring("EPG", schluessel, "P");

    cmbWochenplan->clear();
    for (const std::string& eintrag : m_playerWahl.Eintraege)
        cmbWochenplan->addItem(QString::fromStdString(eintrag));
    m_wahl = Wochenplanwahl{};
    m_wahl.iWochenplanArray = m_playerWahl.iWochenplanArray;
    for (const PlayerAngabe& p : e.Player)
        m_wahl.iPlayerArray.push_back(p.Nummer);
    m_wahl.EPGListe = m_playerWahl.EPGListe;
    m_wahl.BannerFlags = m_playerWahl.BannerFlags;
    exchange::PlanZustand& plan = exchange::Plan();
    plan.PlanWahlen = m_playerWahl.iWochenplanArray;
    // The plan send's EPG file, EPG banners and play scripts read the
    // choice's sources and players from the plan state.
    EPGQuellenUebernehmen(m_playerWahl.EPGListe, plan);
    {
        const common::KavroZustand& z = common::Zustand();
        std::vector<PlanPlayer> spieler;
        // The list of stopped players may be shorter than the list of players. A missing entry
        // counts as not stopped: with three players and two flags, the third gets false.
        for (std::size_t i = 0; i < z.Player.size(); ++i)
            spieler.push_back({z.Player[i].Nr, z.Player[i].Typ,
                               i < z.oKavro.PlayerAngehalten.size() && z.oKavro.PlayerAngehalten[i]});
        PlayerUebernehmen(spieler, e.Encoder, plan);
    }
    PlayerKnoepfe->Anzeigen(m_playerWahl.Knoepfe);

    // With nothing to choose, the model releases its day grids and the drawing gets an empty list,
    // so no cells of the former plan stay on the screen. No button is pressed and LastPlayer keeps
    // its value.
    if (m_playerWahl.iWochenplanArray.empty()) {
        WochenplanModell().TagesGridsFreigeben();
        Plangitter->GridsSetzen({});
        return;
    }
    try {
        const common::KavroZustand& z = common::Zustand();
        // LastPlayer holds the SenderID that panPlayer1MouseUp wrote, not a button number.
        // StartKnopf turns it into a button of the present choice, which may have changed since.
        // Without the ini the value is 0.
        const std::int32_t last = z.iniKavroDeck
                                      ? z.iniKavroDeck->readInteger(geraeteSektion(), "LastPlayer", 0)
                                      : 0;
        const StartWahl wahl = StartKnopf(m_playerWahl.iWochenplanArray, last, exchange::EPGBannerImPlan());
        // Set before the press because panPlayer1MouseUp returns at once for a button number out
        // of range; the choice then still points at its first entry.
        m_wahl.Index = 0;
        PlayerKnoepfe->ErsterSichtbar(!wahl.ErsterVersteckt);
        panPlayer1MouseUp(wahl.Knopf);
    } catch (const std::exception& fehler) {
        // The buttons stay as built; the week is not rebuilt.
        common::LogSchreiben(std::string("cmbWochenplanLaden: ") + fehler.what());
    }
}

void TfSendeliste::BannerLaden()
{
    BannerLaden(playerWahlEingaben());
}

// Refreshes the banner flags and the button captions in place. The flags are copied to m_wahl
// because WochenplanWahl hands out that object. The chosen index and the loaded week stay as they
// are.
void TfSendeliste::BannerLaden(const PlayerWahlEingaben& e)
{
    weekplan::BannerLaden(e, m_playerWahl);
    m_wahl.BannerFlags = m_playerWahl.BannerFlags;
    PlayerKnoepfe->Beschriften(m_playerWahl.Knoepfe);
}

// If the first button is pressed and there is another, button 1 is pressed through the same path
// as a click, so its week is loaded too. A lone button stays pressed.
void TfSendeliste::PlayerButtonProof(bool epgBannerImPlan)
{
    PlayerKnoepfe->ErsterSichtbar(!epgBannerImPlan);
    if (PlayerKnoepfe->Gedrueckt() == 0 && PlayerKnoepfe->Anzahl() > 1)
        panPlayer1MouseUp(1);
}

// Section 3 gives "Geraet3". LastPlayer is read and written under this name, so each device
// section remembers its own player.
std::string TfSendeliste::geraeteSektion() const
{
    return "Geraet" + std::to_string(common::Zustand().oKavro.oGeraet.Sektion);
}

void TfSendeliste::laufendAktualisieren()
{
    // What the device plays, what the script schedules and the running
    // manual start, as the play-status poll left them.
    const exchange::PlanZustand& plan = exchange::Plan();
    const common::KavroZustand& z = common::Zustand();
    // Zero stands for no manual start, so a negative script number is passed as 0 as well. Without
    // the device's ini the helper-line flag is false.
    Plangitter->LaufendSetzen(plan.AktuellerBlock.ScriptNr, plan.LaufenderBlock.ScriptNr,
                              plan.ManuellerBlock.ScriptNr > 0 ? plan.ManuellerBlock.ScriptNr : 0,
                              z.iniGeraeteNr && z.iniGeraeteNr->readInteger("ManuellerBlockstart", "Hilfslinie", 0) != 0);
}

// Takes back what cmbWochenplanLaden and a pressed button left: entries, choice, buttons and the
// button's colours on the two panels. An empty palette lets them inherit their colours again. The
// model's day grids are not touched here.
void TfSendeliste::PlayerWahlLeeren()
{
    cmbWochenplan->clear();
    m_playerWahl = PlayerWahlErgebnis{};
    m_wahl = Wochenplanwahl{};
    exchange::Plan().PlanWahlen.clear();
    PlayerKnoepfe->Anzeigen({});
    for (QWidget* w : {PanelSendePlanTop, PanelSendeStatus}) {
        if (w) {
            w->setPalette(QPalette());
            w->update();
        }
    }
}

void TfSendeliste::panPlayer1MouseUp(int knopf)
{
    if (knopf < 0 || knopf >= PlayerKnoepfe->Anzahl())
        return;
    PlayerKnoepfe->Druecken(knopf);
    PlayerKnopfAnzeige* b = PlayerKnoepfe->Knopf(knopf);
    // Tag, not the button number, is the position in the choice. It serves as m_wahl.Index and as
    // the combo box row alike, so both lists must keep the same order. The index has to be set
    // before cmbWochenplanChange, which asks m_wahl for the chosen sender.
    m_wahl.Index = b->Tag;
    cmbWochenplan->setCurrentIndex(b->Tag);
    farbeSetzen(PanelSendePlanTop, b->Farbe, b->SchriftFarbe);
    farbeSetzen(PanelSendeStatus, b->Farbe, b->SchriftFarbe);
    cmbWochenplanChange();
    common::KavroZustand& z = common::Zustand();
    // Stored last, after the plan has been loaded, so an exception on the way leaves the former
    // player remembered. The button behind b is read once more here and must outlive
    // cmbWochenplanChange.
    if (z.iniKavroDeck)
        (void)z.iniKavroDeck->writeInteger(geraeteSektion(), "LastPlayer", b->SenderID);
}

// Brings everything that depends on the chosen sender in line with it. Player data, the manual
// start and the playing block come first, because the week is drawn from them; undo, catalogues
// and device functions follow the load.
void TfSendeliste::cmbWochenplanChange()
{
    common::KavroZustand& z = common::Zustand();
    const std::int32_t senderID = m_wahl.Gewaehlt();
    // Sender numbers start at 0 and player numbers at 1: sender 2 is player 3. If no player
    // matches, type and stopped state keep their former values.
    for (const common::RPlayer& p : z.Player)
        if (p.Nr == senderID + 1) {
            z.oKavro.PlayerTyp = p.Typ;
            z.oKavro.angehalten = exchange::Plan().PlayerEinstellung(p.Nr).Angehalten;
        }
    exchange::Rufen(exchange::Dienste().SendeListeAbJetztLaden, "PlanDienste.SendeListeAbJetztLaden");
    // Switched back on for a player's plan, or the button would stay off
    // after a channel's plan was shown once.
    exchange::Rufen(Katalog().ManuellerStartFreigeben, "KatalogDienste.ManuellerStartFreigeben",
                    !exchange::IstKanalPlan(senderID));
    if (exchange::IstKanalPlan(senderID)) {
        // An external channel's EPG plan: no manual start, nothing playing.
        exchange::PlanZustand& plan = exchange::Plan();
        plan.LaufenderBlock.BlockID = 0;
        plan.LaufenderBlock.Name.clear();
        if (lblBlockJetzt)
            lblBlockJetzt->setText(qtext(kTextSenderegister));
    }
    // What this player plays now, before its week is drawn: the running
    // block of the player shown before must not colour this one's week.
    if (m_playout && PanelAnsichten[weekplan::PanelSendeStatus]->isChecked()) {
        // A virtual device has nothing to ask, so the status is cleared instead of polled. The
        // whole step is skipped while the status view is not ticked.
        if (common::GeraetVirtuell())
            Playout().SendeStatusLoeschen();
        else {
            Playout().Status.StummVergessen();
            Playout().PlayListAnzeigen(0, true);
        }
    }
    laufendAktualisieren();
    WochenplanModell().WochenplanLaden(true, 0);
    // Reset only after the new week is in place: undo steps recorded on the plan shown before do
    // not fit this one.
    exchange::Rufen(Hauptfenster().UndoZuruecksetzen, "HauptfensterDienste.UndoZuruecksetzen");
    exchange::Rufen(Katalog().KatalogeAktualisieren, "KatalogDienste.KatalogeAktualisieren");
    GeraeteFunktionenAnzeigen();
}

}  // namespace kavro::planner::weekplan::ui
