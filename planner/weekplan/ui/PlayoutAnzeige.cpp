/*
 * Keeps the play-out display of the week-plan window in step with the device and carries out start
 * and halt. The constructor connects the hooks of Status and StartHalt to the window's timers,
 * labels and messages, and offers refreshes to other parts through the service tables. A timer
 * tick passes the guards of timPlayListTimer and goes to ProcPlayListTimer, which decides whether
 * PlayListAnzeigen has to poll or gridFuellen can draw from the list at hand. PlayListAnzeigen
 * ends in anzeigen, so labels and grid follow what Status holds. Times are frames, 25 to the
 * second.
 */
#include "planner/weekplan/ui/PlayoutAnzeige.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include <exception>

#include "common/Log.h"
#include "common/Records.h"
#include "common/Zeitfunktionen.h"
#include "common/FirmwareGrenzen.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "common/ui/BildKnopfDruck.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlanZustand.h"
#include "planner/Fensterfabrik.h"
#include "planner/HauptfensterDienste.h"
#include "planner/KatalogDienste.h"
#include "planner/weekplan/AktuellerBlock.h"
#include "planner/weekplan/PlanBearbeitung.h"
#include "planner/weekplan/SendeListeAbJetzt.h"
#include "planner/weekplan/StatusAnzeige.h"
#include "planner/weekplan/TagesgridFarbe.h"
#include "planner/weekplan/WochenplanTabellen.h"
#include "planner/weekplan/ui/PlanSchwebe.h"
#include "planner/weekplan/ui/StatusGrid.h"
#include "planner/weekplan/ui/TfSendeliste.h"

namespace kavro::planner::weekplan::ui {

namespace {

// Numbers of language texts, looked up through GetTextSprache; kHandstart below is no text but the
// script number that marks a manual start.
constexpr int kSenderegister = 967;
constexpr int kAutostart = 890;
constexpr int kAngehalten = 1626;
constexpr int kClipAus = 854;
constexpr int kClip = 855;
constexpr int kClipStandBy = 777;
constexpr std::int32_t kHandstart = exchange::PlanZustand::HandstartScriptNr;

QString qtext(int nr) { return QString::fromStdString(texts::GetTextSprache(nr)); }
QString q(const std::string& s) { return QString::fromStdString(s); }

// The integer division cuts the device time down to whole seconds: 1012 frames become 1000.
// Comparisons with row times therefore change once a second.
std::int32_t JetztFrames() { return common::GeraeteZeitInFrames() / 25 * 25; }

}  // namespace

PlayoutAnzeige::PlayoutAnzeige(TfSendeliste& fenster) : f_(fenster)
{
    // The choice is looked up at each call, and -1 stands for a window without one.
    Status.Umgebung.SenderID = [] { return Hauptfenster().WochenplanWahl ? Hauptfenster().WochenplanWahl().Gewaehlt() : -1; };
    Status.Umgebung.StartHaltAktualisieren = [this] { f_.StartHaltAktualisieren(); };
    Status.Umgebung.HilfslinieAktualisieren = [] {
        exchange::Rufen(Hauptfenster().HilfslinieAktualisieren, "HauptfensterDienste.HilfslinieAktualisieren");
    };
    Status.Umgebung.Verbinden = [this] { return f_.VerbindenFuerStatus(); };
    Status.Umgebung.Trennen = [this] { f_.Trennen(); };
    Status.Umgebung.Statuszeile = [this](const std::string& t) { f_.StatusMessage(t); };
    Status.Umgebung.Fehlermeldung = [](const std::string& t) { texts::MsgBox(t); };
    Status.Umgebung.TimerIntervall = [this](int ms) { f_.timPlayList.setInterval(ms); };

    // StartHalt copies this hook, and HilfslinieAktualisieren further down, from Status.Umgebung,
    // so those have to be set before this point; a later change to them would not reach StartHalt.
    StartHalt.SenderID = Status.Umgebung.SenderID;
    StartHalt.SendestatusAn = [this] { return anzeigeAn(); };
    StartHalt.Nachricht = [this](const std::string& t) { f_.StatusMessage(t); };
    StartHalt.HaltFragen = [](const std::string& frage, const std::string& titel) {
        return texts::MsgBox(frage, titel, texts::kMbYesNo | texts::kMbIconQuestion) != texts::kIdNo;
    };
    StartHalt.Fehler = [](const std::string& t) { texts::MsgBoxFehler(t); };
    // With this object as the context, work still waiting is dropped when the object is destroyed.
    StartHalt.Spaeter = [this](std::chrono::milliseconds ms, std::function<void()> arbeit) {
        QTimer::singleShot(ms, this, std::move(arbeit));
    };
    // Other events are handled in here for up to 50 ms, so clicks and timer ticks can run in the
    // middle of a start or halt.
    StartHalt.Pumpe = [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 50); };
    StartHalt.Verbinden = [this] { return f_.Verbinden(false, true); };
    StartHalt.Trennen = [this] { f_.Trennen(); };
    StartHalt.StartHaltAktualisieren = [this] { f_.StartHaltAktualisieren(); };
    StartHalt.PlayListTimer = [this](bool an) {
        if (an)
            f_.timPlayList.start(1000);
        else
            f_.timPlayList.stop();
    };
    // grid_ is created only further down; the hook reads it when called, so it must not run before
    // the constructor has got that far.
    StartHalt.StatusGridLeeren = [this] { grid_->Leeren(); };
    StartHalt.SendeStatusAktualisieren = [this] { SendeStatusAktualisieren(); };
    StartHalt.PlayListAnzeigen = [this] { PlayListAnzeigen(0, false, true); };
    StartHalt.AktuellerBlockAktualisieren = [this] { AktuellerBlockAktualisieren(); };
    StartHalt.HilfslinieAktualisieren = Status.Umgebung.HilfslinieAktualisieren;
    // Under this name StartHalt gets only the redraw of today's column; the full load is the hook
    // after it.
    StartHalt.WochenplanLaden = [this] { heuteNeuZeichnen(); };
    StartHalt.WochenplanNeuAufbauen = [] { WochenplanModell().WochenplanLaden(true, 0); };
    StartHalt.UndoZuruecksetzen = [] { PlanBearbeitungModell().Undo.UndoZuruecksetzen(); };
    StartHalt.KatalogStartKnopf = [](bool an) {
        exchange::Rufen(planner::Katalog().StartKnopfSetzen, "KatalogDienste.StartKnopfSetzen", an);
    };

    grid_ = std::make_unique<StatusGrid>(f_.grdDateienAktuell);
    grid_->PopupAnlegen(f_.popDateienAktuell);
    grid_->Ueberfahren = [this] {
        // Whatever the plan's pointer left behind goes.
        f_.unsetCursor();
        if (f_.Schwebe && f_.Schwebe->panZeit)
            f_.Schwebe->panZeit->hide();
        if (Fenster().VerschiebeBoxBeenden)
            Fenster().VerschiebeBoxBeenden();
        // Clears at most the first three panels and stops earlier on a shorter status bar.
        for (std::size_t i = 0; i < f_.StatusBar1.size() && i < 3; ++i)
            f_.StatusBar1[i]->clear();
    };
    // Pressed, the picture sinks to 1,2; released it comes back to 2,1 and
    // shows whether a start is due (play-out halted). Read-only work and a
    // virtual device: presses do nothing.
    const auto erlaubt = [] { return !common::Zustand().oKavro.Schreibschutz && !common::GeraetVirtuell(); };
    // The picture is chosen at the moment it is needed, because the halted state can change
    // between press and release.
    const auto startBild = [] {
        return QString::fromLatin1(common::Zustand().oKavro.angehalten ? "imgStartAktiv" : "imgStartInaktiv");
    };
    common::BildKnopfDruckAnbinden(f_.imgStart, {"imgStartGedrueckt", startBild, QPoint(1, 2), QPoint(2, 1), erlaubt});
    common::BildKnopfDruckAnbinden(
        f_.imgHalt, {"imgHaltGedrueckt", [] { return QStringLiteral("imgHaltAktiv"); }, QPoint(1, 2), QPoint(2, 1), erlaubt});
    connect(f_.imgStart, &QToolButton::clicked, this, [this] { imgStartClick(); });
    connect(f_.imgHalt, &QToolButton::clicked, this, [this] { imgHaltClick(); });
    // The action is searched by its object name; if the window has none of that name, the
    // connection is left out.
    if (QAction* a = f_.findChild<QAction*>("PlayListeAktualisieren1"))
        connect(a, &QAction::triggered, this, [this] { PlayListeAktualisieren1Click(); });
    connect(f_.menSendeListe, &QAction::triggered, this,
            [] { exchange::Rufen(Fenster().AbspiellisteZeigen, "Fensterfabrik.AbspiellisteZeigen"); });
    if (QAction* a = f_.findChild<QAction*>("GridsNeuLaden1"))
        connect(a, &QAction::triggered, this, [] { WochenplanModell().WochenplanLaden(true, 0); });

    HauptfensterDienste& tuer = Hauptfenster();
    // These refreshes pass false for bVerbinden; the ones that pass true are the manual refresh,
    // the polls of the tick and SendeStatusAktualisieren.
    tuer.PlayListAnzeigen = [this] { PlayListAnzeigen(0, false, true); };
    tuer.AktuellerBlockAktualisieren = [this] { AktuellerBlockAktualisieren(); };
    tuer.SendestatusAngezeigt = [this] { return anzeigeAn(); };
    tuer.WochenplanLaden = [this] { heuteNeuZeichnen(); };
    // Only sets the flag; the ticks then consult Status.AufResetWarten and hold back their polls
    // until it lets them go on.
    tuer.ResetGeraetWarten = [this] { Status.AufResetGeraetWarten = true; };
    tuer.NachResetAktualisieren = [this] { weekplan::NachGeraeteReset(StartHalt); };
    exchange::PlanDienste& d = exchange::Dienste();
    d.SendeListeAbJetztLaden = [this] { weekplan::SendeListeAbJetztLaden(Status.Umgebung.SenderID()); };
    // The plan opening asks for it just before it counts the plan as open:
    // the poll then runs once the opening is through.
    d.PlayStatusAktualisieren = [this] {
        // A plan opened or sent: the device is asked, pause or not.
        Status.StummVergessen();
        if (exchange::Plan().bPlanOffen)
            SendeStatusAktualisieren();
        else
            QMetaObject::invokeMethod(
                this, [this] { SendeStatusAktualisieren(); }, Qt::QueuedConnection);
    };
    // A manual start was sent from the helper line: the day grids are
    // repainted by the next UI-state tick, the play status at once.
    d.PlanUndStatusAktualisieren = [this] {
        f_.bGridsNeuZeichnen = true;
        SendeStatusAktualisieren();
    };
}

PlayoutAnzeige::~PlayoutAnzeige()
{
    // These three hooks capture this object, so a call through them after its end would reach
    // freed memory.
    exchange::PlanDienste& d = exchange::Dienste();
    d.SendeListeAbJetztLaden = nullptr;
    d.PlayStatusAktualisieren = nullptr;
    d.PlanUndStatusAktualisieren = nullptr;
}

bool PlayoutAnzeige::anzeigeAn() const { return Ansicht().SendestatusAngezeigt; }

void PlayoutAnzeige::heuteNeuZeichnen()
{
    // The flag is put back after the load, so a mere redraw of today's column leaves it as it was,
    // whatever the load does to it.
    const bool veraltet = exchange::Plan().bPlaySCRVeraltet;
    WochenplanModell().WochenplanLaden(false, common::WochentagHeute(), false);
    exchange::Plan().bPlaySCRVeraltet = veraltet;
}

void PlayoutAnzeige::TagesgridFarbeUebernehmen(std::int32_t tag)
{
    // The colouring works on the model's grids and returns the numbers of those to repaint; the
    // others are left alone.
    Wochenplan& modell = WochenplanModell();
    for (const int grid : weekplan::TagesgridFarbeUebernehmen(modell.Grids, tag))
        modell.Neuzeichnen(grid);
}

void PlayoutAnzeige::anzeigen()
{
    f_.lblBlockJetzt->setText(q(Status.Kopf));
    if (Status.Geloescht || Status.Playlist.empty()) {
        // Status may supply its own text for the empty display; the general one is used only when
        // ClipLeer is empty.
        f_.lblDateiJetzt->setText(q(Status.ClipLeer.empty() ? texts::GetTextSprache(776) : Status.ClipLeer));
        f_.grdDateienAktuell->setRowCount(0);
        f_.lblDateiAnstehend->clear();
        // Forgets the last drawn row, so that the next list fills the grid even if it begins with
        // the same BildNr.
        letzteNr_ = std::numeric_limits<std::int32_t>::min();
        return;
    }
    // Forces gridFuellen to rebuild the grid although the running row may be the same as before.
    // The stand-by text is set ahead of it, because gridFuellen may replace it with the text of
    // the running clip.
    neuFuellen_ = true;
    if (Status.StandBy)
        f_.lblDateiJetzt->setText(qtext(kClipStandBy));
    gridFuellen(JetztFrames());
}

bool PlayoutAnzeige::PlayListAnzeigen(std::int32_t iZeit, bool bVerbinden, bool ohneSperre)
{
    // Stays false unless Status sets it; callers take false as the device not having been reached
    // and then skip the redraws that depend on its answer.
    bool verbunden = false;
    Status.PlayListAnzeigen(iZeit, bVerbinden, verbunden, ohneSperre);
    anzeigen();
    return verbunden;
}

void PlayoutAnzeige::SendeStatusLoeschen()
{
    Status.SendeStatusLoeschen();
    anzeigen();
}

void PlayoutAnzeige::SendeStatusAktualisieren()
{
    if (!anzeigeAn() || common::GeraetVirtuell())
        return;
    const std::int32_t jetzt = JetztFrames();
    // Rows from the first that still runs are re-timed from their records.
    weekplan::TPlaylist& l = Status.Playlist;
    // lauf is -1 until the first row still running is found; that row keeps its start and the
    // later ones are chained to it. At 1000, a row from 0 lasting 500 is passed over and one from
    // 500 lasting 750 is the first. If its record now says 800, the next row starts at 1300.
    std::int32_t lauf = -1;
    for (weekplan::PlaylistZeile& z : l) {
        if (lauf < 0 && (z.Dauer < 0 || z.Zeit + z.Dauer <= jetzt))
            continue;
        if (lauf < 0)
            lauf = z.Zeit;
        // Markers have no record to read and take only the new start time. Graphics keep their own
        // duration, and a negative duration is never overwritten.
        if (!z.IstMarke()) {
            const weekplan::PlaylistDatum d = weekplan::PlaylistDatumLesen(z.BildNr);
            if (!d.Name.empty() && d.Name != z.Name)
                z.Name = d.Name;
            if (!d.Grafik && d.Zeit > 0 && z.Dauer >= 0)
                z.Dauer = z.AktivLaenge = d.Zeit;
        }
        z.Zeit = lauf;
        z.Startzeit = common::FramesInZeit(lauf, 25);
        // A row without a positive duration takes no time, so the row after it gets the same
        // start.
        if (z.Dauer > 0)
            lauf += z.Dauer;
    }
    if (PlayListAnzeigen(0, true, true)) {
        Status.Umgebung.HilfslinieAktualisieren();
        f_.timPlayList.start();
        // Today's column shows the block the device reported: a plan just
        // opened or sent was drawn before the device was asked.
        if (exchange::Plan().bPlanOffen)
            heuteNeuZeichnen();
    }
}

void PlayoutAnzeige::AktuellerBlockAktualisieren()
{
    std::string kopf;
    // The header is changed only when the update succeeds and yields a text; otherwise the old one
    // stays.
    if (weekplan::AktuellerBlockAktualisieren(0, &kopf) && !kopf.empty())
        f_.lblBlockJetzt->setText(q(kopf));
}

void PlayoutAnzeige::PlayListeAktualisieren1Click()
{
    // Must come before the poll, so that the pause kept for a silent device does not hold back a
    // refresh the operator asked for.
    Status.StummVergessen();
    PlayListAnzeigen(0, true);
    heuteNeuZeichnen();
}

void PlayoutAnzeige::gridFuellen(std::int32_t jetzt)
{
    const weekplan::TPlaylist& l = Status.Playlist;
    const auto laufend = weekplan::LaufendeZeile(l, jetzt);
    // Without a running row the labels and the grid stay as they are.
    if (!laufend)
        return;
    const weekplan::PlaylistZeile& r = l[*laufend];
    if (r.BildNr != weekplan::kMarkeNaechsterBlock)
        f_.lblDateiJetzt->setText(q(weekplan::ClipText(texts::GetTextSprache(kClip), r, jetzt)));
    // The clip line above is renewed on each call, the grid only when another row runs or anzeigen
    // asked for it. That spares a rebuild every second.
    if (r.BildNr == letzteNr_ && !neuFuellen_)
        return;
    letzteNr_ = r.BildNr;
    neuFuellen_ = false;
    const exchange::PlanZustand& plan = exchange::Plan();
    // A manual start takes its random setting from ManuellerBlock, other blocks from
    // LaufenderBlock.
    const bool zufall = plan.LaufenderBlock.ScriptNr == kHandstart ? plan.ManuellerBlock.Zufall : plan.LaufenderBlock.Zufall;
    const auto zeilen = weekplan::StatusGridZeilen(l, *laufend, !zufall);
    const KatalogFarben farben = exchange::Rufen(Hauptfenster().Farben, "HauptfensterDienste.Farben", KatalogFarben{});
    grid_->Fuellen(zeilen, farben.Farbe1, farben.Farbe2);
    f_.lblDateiAnstehend->setText(q(weekplan::AnstehendText(l, *laufend)));
    QTableWidget* g = f_.grdDateienAktuell;
    if (g->rowCount() == 2 && r.BildNr == weekplan::kMarkeNaechsterBlock && !r.StandBy && jetzt >= r.Zeit &&
        !nachfragen_) {
        // Only the next block's marker is left: ask once what plays now.
        nachfragen_ = true;
        try {
            // An exception is swallowed here so that the flag is still reset; left set, it would
            // block this question for good.
            PlayListAnzeigen(jetzt, true, true);
        } catch (const std::exception&) {
        }
        nachfragen_ = false;
    }
}

// Works through the reasons for a poll in a fixed order and returns after the first that applies,
// so one tick does not run through several of them. Only when none applies is the grid drawn from
// the list at hand.
void PlayoutAnzeige::ProcPlayListTimer()
{
    exchange::PlanZustand& plan = exchange::Plan();
    const common::KavroGeraet& k = common::Zustand().oKavro;
    std::int32_t jetzt = JetztFrames();
    const bool veraltet = plan.bPlaySCRVeraltet;
    // Restores the flag on every way out, early returns and exceptions included, so the polls of a
    // tick leave it unchanged.
    struct Zurueck {
        exchange::PlanZustand& p;
        bool v;
        ~Zurueck() { p.bPlaySCRVeraltet = v; }
    } zurueck{plan, veraltet};

    if (!Status.AufResetWarten(jetzt)) {
        // Still restarting: the display shows what the last poll found.
        anzeigen();
        return;
    }
    if (Status.ListeNochmal) {
        // The play list could not be read last time: this tick asks again.
        PlayListAnzeigen(jetzt, true, true);
        return;
    }
    // A reference, not a copy: if a poll changes the running block, the tests after it see the new
    // values.
    common::TAktuellerBlock& laufend = plan.LaufenderBlock;
    // A manual start whose end has been reached; an Ende of 0 counts as no known end and does not
    // lead to a poll here.
    if (laufend.ScriptNr == kHandstart && jetzt >= laufend.Ende && laufend.Ende > 0) {
        if (PlayListAnzeigen(jetzt, true, true))
            Status.Umgebung.HilfslinieAktualisieren();
        return;
    }
    if (k.angehalten) {
        f_.lblBlockJetzt->setText(qtext(kSenderegister) + ": " + qtext(kAngehalten));
    } else if (laufend.ScriptNr == 0) {
        f_.lblBlockJetzt->setText(qtext(kSenderegister) + ": " + qtext(kAutostart));
    }
    common::TAktuellerBlock& anstehend = plan.AnstehenderBlock;
    if (anstehend.ScriptNr != 0 && anstehend.Beginn < jetzt) {
        // Cleared before the poll, so that a device that does not answer is not asked for the same
        // overdue block on each following tick.
        anstehend.Beginn = weekplan::kTagesEnde;
        anstehend.ScriptNr = 0;
        if (PlayListAnzeigen(jetzt, true, true))
            heuteNeuZeichnen();
        return;
    }
    // A start of today's script came due (or the clock went back): the rows
    // cannot tell, least of all a device's stand-by row, which never runs
    // out. The device is asked, and today's column shows what it plays.
    if (!k.angehalten && Status.Darf() &&
        weekplan::SkriptStartFaellig(common::Zustand().SendeListeAbJetzt, Status.PollZeit, jetzt, laufend.ScriptNr)) {
        const bool erreichtGeraet = PlayListAnzeigen(jetzt, true, true);
        AktuellerBlockAktualisieren();
        if (erreichtGeraet)
            heuteNeuZeichnen();
        return;
    }
    const weekplan::TPlaylist& l = Status.Playlist;
    if (l.empty()) {
        // A cleared display asks again on its next tick, a silent device
        // once its pause is over; what the device plays then is named, and
        // today's column draws it.
        if (Status.Geloescht && !k.angehalten) {
            if (PlayListAnzeigen(jetzt, true, true)) {
                AktuellerBlockAktualisieren();
                heuteNeuZeichnen();
            }
        } else {
            f_.timPlayList.setInterval(1000);
        }
        return;
    }
    jetzt = JetztFrames();
    const weekplan::PlaylistZeile letzte = l.back();
    // Reached means that the start of the last row has come, which for a closing marker is the end
    // of the block. With the marker at 90000 frames, ende is false at 89975 and true at 90000.
    const bool erreicht = jetzt >= letzte.Zeit;
    const bool wiederholt = plan.LaufenderBlockWiederholt();
    const bool ende = letzte.BildNr == weekplan::kMarkeBlockende && erreicht;
    // A repeated block begins again with the same content, so the list is asked anew but today's
    // column is not redrawn. The case of wiederholt below does the same.
    if (laufend.ScriptNr == kHandstart && plan.ManuellerBlock.Wiederholen && ende) {
        PlayListAnzeigen(jetzt, true, true);
        return;
    }
    // The next block should be on air now, so besides the redraw the day colours are taken over
    // too. A stand-by row is left out; a change there is found by StatusGeaendert further down.
    if (letzte.BildNr == weekplan::kMarkeNaechsterBlock && !letzte.StandBy && erreicht) {
        const bool erreichtGeraet = PlayListAnzeigen(jetzt, true, true);
        AktuellerBlockAktualisieren();
        if (erreichtGeraet) {
            heuteNeuZeichnen();
            TagesgridFarbeUebernehmen(common::WochentagHeute());
        }
        return;
    }
    if (laufend.ScriptNr != 0 && !wiederholt && ende) {
        const bool erreichtGeraet = PlayListAnzeigen(jetzt, true, true);
        AktuellerBlockAktualisieren();
        if (erreichtGeraet)
            heuteNeuZeichnen();
        return;
    }
    if (wiederholt && ende) {
        PlayListAnzeigen(jetzt, true, true);
        return;
    }
    if (laufend.ScriptNr == 0 && ende) {
        const bool erreichtGeraet = PlayListAnzeigen(jetzt, true, true);
        AktuellerBlockAktualisieren();
        // ScriptNr was 0 before the poll; a value other than 0 now means that a block was found,
        // and only then is there something new to draw.
        if (laufend.ScriptNr != 0 && erreichtGeraet)
            heuteNeuZeichnen();
        return;
    }
    // Every second the device is asked what it plays: a block or manual
    // start begun elsewhere (another PC, the device itself) shows at once,
    // also on a device standing by, whose row never runs out.
    if (!k.angehalten && Status.StatusGeaendert()) {
        const bool erreichtGeraet = PlayListAnzeigen(JetztFrames(), true, true);
        AktuellerBlockAktualisieren();
        if (erreichtGeraet)
            heuteNeuZeichnen();
        return;
    }
    if (Status.Geloescht) {
        // The look found the device silent: the panel names nothing.
        anzeigen();
        return;
    }
    // The usual second: the clip line moves on, and the grid is rebuilt only if the next row has
    // begun.
    gridFuellen(jetzt);
}

void PlayoutAnzeige::timPlayListTimer()
{
    exchange::PlanZustand& plan = exchange::Plan();
    const common::KavroZustand& z = common::Zustand();
    // These returns leave the timer running, so the tick tries again by itself once the state has
    // passed.
    if (plan.bProgrammBeenden || z.oKavro.VerbindungLaeuft || z.oKavro.Wiederherstellung || plan.bGeraetWirdGeleert)
        return;
    if (!plan.bPlanOffen)
        return;
    // Runs before the display is checked, so the block timer's work is also done while the status
    // display is off.
    f_.timBlockTimer();
    if (!anzeigeAn() || common::GeraetVirtuell()) {
        // Nothing in this tick starts the timer again; that is left to SendeStatusAktualisieren or
        // StartHalt's PlayListTimer hook.
        f_.timPlayList.stop();
        f_.lblDateiJetzt->setText(qtext(kClipAus));
        return;
    }
    f_.timPlayList.stop();
    // Both timers rest during the work, so that an event loop running meanwhile, such as that of a
    // message box, does not begin another tick from them. timBlock is started again only if it was
    // running before.
    const bool blockAn = f_.timBlock.isActive();
    f_.timBlock.stop();
    try {
        ProcPlayListTimer();
    } catch (const std::exception& e) {
        // The error ends this tick only; the restart below still happens and the next second tries
        // again.
        common::LogSchreiben(std::string("Error in timPlayListTimer; Message: ") + e.what());
    }
    // Every tick is followed by the next a second later, also after one
    // that cleared the display.
    f_.timPlayList.setInterval(1000);
    if (blockAn)
        f_.timBlock.start();
    f_.timPlayList.start();
}

void PlayoutAnzeige::imgStartClick()
{
    common::BildKnopfLoslassen(f_.imgStart);
    Status.StummVergessen();
    // The header is refreshed only when the start was really sent; after other results it stays as
    // it is.
    if (weekplan::PlayoutStarten(StartHalt) == weekplan::StartHaltErgebnis::Gesendet)
        AktuellerBlockAktualisieren();
}

void PlayoutAnzeige::imgHaltClick()
{
    common::BildKnopfLoslassen(f_.imgHalt);
    // As with a start, the pause for a silent device is forgotten first, so the operator's order
    // is not held back by it.
    Status.StummVergessen();
    // The poll a second after the halt shows the halted header.
    weekplan::PlayoutAnhalten(StartHalt);
}

}  // namespace kavro::planner::weekplan::ui
