// The main window's timers: the 100 ms UI-state tick, the block timer (clock,
// day change, near-term changes) and the helper line's boxes, with the
// helper-line commands (Ctrl+H, the catalogue's "an Hilfslinie setzen") and
// the files-window close timer. The decisions live in SendeDatenTakt,
// NaheAenderung, HilfslinienBoxen and HilfslinieEinreihen; this file reads
// the window and the session into them and applies what they answer.
#include "planner/weekplan/ui/TfSendeliste.h"
#include "planner/weekplan/ui/PlayoutAnzeige.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <filesystem>
#include <functional>
#include <system_error>
#include <utility>

#include "common/Records.h"
#include "common/Zeitfunktionen.h"
#include "common/cBlock.h"
#include "common/texts/Sprache.h"
#include "common/texts/ui/TextTag.h"
#include "common/ui/FarbWert.h"
#include "exchange/Auftragsliste.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlanZustand.h"
#include "exchange/PlaySCR.h"
#include "exchange/SitzungsZugang.h"
#include "exchange/Uhr.h"
#include "exchange/WindowsFarbe.h"
#include "planner/Fensterfabrik.h"
#include "planner/HauptfensterDienste.h"
#include "planner/TransferDienste.h"
#include "exchange/PlanEintraege.h"
#include "planner/weekplan/BlockTaktSchritte.h"
#include "planner/weekplan/ui/PlanMaus.h"
#include "planner/weekplan/ui/PlanSchwebe.h"
#include "planner/weekplan/DateienFenster.h"
#include "planner/weekplan/HilfslinieEinreihen.h"
#include "planner/weekplan/HilfslinienBoxen.h"
#include "planner/weekplan/ManuelleStarts.h"
#include "planner/weekplan/Pixelmass.h"
#include "planner/weekplan/PlanBearbeitung.h"
#include "planner/weekplan/SendeDatenTakt.h"
#include "planner/weekplan/WochenplanTabellen.h"
#include "planner/weekplan/ui/PlanGitter.h"
#include "planner/weekplan/ui/TagesGridAnzeige.h"
#include "planner/weekplan/ui/ZeitSpalteAnzeige.h"
#include "platform/IniFile.h"

namespace kavro::planner::weekplan::ui {

namespace {

using exchange::Plan;

QColor farbe(std::int32_t wert) { return common::ui::FarbeAusWert(exchange::FarbeInRgb(wert)); }

// The transfer list's rows as the UI-state tick reads them.
std::vector<TaktAuftrag> Auftraege() {
    std::vector<TaktAuftrag> a;
    const exchange::Auftragsliste& l = exchange::Auftraege();
    for (int i = 1; i <= l.Anzahl(); ++i) {
        const common::TObj& o = l.Zeile(i).Auftrag;
        a.push_back({o.Senden != 0 && o.Erledigt == 0, o.Erledigt != 0, o.SlaveAbgleich != 0, o.SlaveIndex});
    }
    return a;
}

// Queues one job without a file: the device-data update, or a slave reconcile.
void AuftragEinreihen(const TaktNeuerAuftrag& neu) {
    exchange::Auftragsliste& l = exchange::Auftraege();
    if (neu.Slave) {
        // The slave's rows still waiting make way for the new job.
        for (int i = l.Anzahl(); i >= 1; --i)
            if (exchange::SlaveZeileWeicht(l.Zeile(i).Auftrag, neu.Slave->Sektion))
                l.ZeileLoeschen(i);
    }
    l.UebertragungZuruecksetzen();
    l.Anfrage.DateiListe = {neu.Text};
    l.Anfrage.GeraeteDatenAuftrag = neu.GeraeteDaten;
    if (neu.Slave) {
        l.Anfrage.SlaveAbgleichAuftrag = true;
        for (const common::RGeraet& g : common::Zustand().oGeraeteAlle)
            if (g.Sektion == neu.Slave->Sektion)
                l.Anfrage.SlaveGeraet = g;
    }
    (void)l.DateienLaden(0, false);
}

// The device update ("Gerätedaten aktualisieren") joins the list when the
// plan waits to be sent and no update is queued yet.
void GeraeteUpdateEinreihenWennNoetig() {
    const exchange::PlanZustand& plan = Plan();
    if (!plan.bPlanOffen || (!plan.bPlaySCRVeraltet && !plan.bDatenGeaendert && !plan.bPlanFaellig))
        return;
    const exchange::Auftragsliste& l = exchange::Auftraege();
    for (int i = 1; i <= l.Anzahl(); ++i) {
        const common::TObj& o = l.Zeile(i).Auftrag;
        if (exchange::IstGeraeteUpdate(o) && o.Erledigt == 0)
            return;
    }
    TaktNeuerAuftrag update;
    update.Text = texts::GetTextSprache(1862);
    update.GeraeteDaten = true;
    AuftragEinreihen(update);
}

}  // namespace

void TfSendeliste::timerVerdrahten()
{
    // The device clock: date and time, and the time alone.
    lblZeit = new QLabel(PanelSendePlanTop);
    lblZeit->setObjectName(QStringLiteral("lblZeit"));
    lblNurZeit = new QLabel(PanelSendePlanTop);
    lblNurZeit->setObjectName(QStringLiteral("lblNurZeit"));
    // The clock keeps the room of its longest text: a narrow window squeezes
    // the headers beside it, never the seconds away.
    for (QLabel* uhr : {lblZeit, lblNurZeit}) {
        const QString muster = uhr == lblZeit ? QStringLiteral("88.88.8888 88:88:88") : QStringLiteral("88:88:88");
        uhr->setMinimumWidth(uhr->fontMetrics().horizontalAdvance(muster) + 6);
    }
    if (QLayout* l = PanelSendePlanTop->layout()) {
        l->addWidget(lblZeit);
        l->addWidget(lblNurZeit);
    }

    HauptfensterDienste& tuer = Hauptfenster();
    tuer.HilfslinieAktualisieren = [this] { HilfslinieAktualisieren(); };
    tuer.HilfslinieLeeren = [this] { HilfslinieLeeren(); };
    tuer.BloeckeAnHilfsLinieInsert = [this](const std::vector<HilfslinienEintrag>& bloecke) {
        std::vector<HilfslinienBlock> liste;
        for (const HilfslinienEintrag& b : bloecke)
            liste.push_back({b.BlockID, b.Name, b.Audio, b.AudioNr});
        BloeckeAnHilfsLinieInsert(liste);
    };
    tuer.GridsNeuZeichnen = [this] { bGridsNeuZeichnen = true; };
    // A block's new length reaches its box on the helper line at once (the
    // next upkeep tick lays the line out from the objects again).
    WochenplanModell().HilfslinienBoxHoehe = [this](int index, std::int32_t pixel) {
        HilfslinienBoxHoeheSetzen(index, pixel);
    };

    // Ctrl+S is the window's one "start this block" action (the hidden menu
    // entry); the plan's pop-up (the hover panel's entries) offers the same
    // command as "Starten ..." without a key of its own, so no key is bound
    // twice.
    connect(Blocksofortstarten1, &QAction::triggered, this, [this] { popBlockStartClick(); });
    popBlockStart = popBlock->findChild<QAction*>(QStringLiteral("popBlockStart"), Qt::FindDirectChildrenOnly);
    Schwebe->Haken.popBlockStartClick = [this] { popBlockStartClick(); };
    Schwebe->Haken.popDateiFensterClick = [this] { DateienFensterZeigen(); };
    Planmaus->Bewegt = [this] { DateienSchliessenVormerken(); };
    // The device-update job's row shows why the update is due; the reason
    // is used up with it.
    exchange::Dienste().SendenGrundAbholen = [] { return std::exchange(Plan().sSendenGrundCaption, std::string()); };
    // The device clock was read after connecting: the offset is known.
    exchange::Dienste().GeraeteZeitAnzeigen = [this](const std::string&) { m_zeitVersatzBekannt = true; };
    // The helper line's send names the manual start it sends.
    exchange::Dienste().ManuellerStartSetzen = [](std::int32_t id, std::int32_t audio, std::int32_t beginn,
                                                  std::int32_t datum) {
        // With its block, read from its plan entry (it exists while the
        // send names it).
        common::cBlockZeiten eintrag;
        eintrag.LadenID(id);
        ManuellerStartSetzen(Plan(), id, audio, beginn, datum,
                             eintrag.ID == id && id != 0 ? std::optional<std::int32_t>(eintrag.BlockID) : std::nullopt);
    };

    // The near-term check reads the plan tables and the script writer.
    BlockPruefung.Quellen.Faellig = [](std::int32_t sender, std::int32_t tag, std::int32_t von,
                                       std::int32_t bis) -> std::optional<FaelligerEintrag> {
        common::cBlockZeiten zeiten;
        if (!zeiten.DataSet)
            return std::nullopt;
        zeiten.SetFilter(common::Filter::gleich("Tag", tag));
        zeiten.AlleLaden();
        std::optional<FaelligerEintrag> best;
        for (const auto& e : zeiten.BlockZeiten) {
            if (e->SenderID != sender || e->Farbe != 0 || e->Zeit < von || e->Zeit > bis)
                continue;
            if (!best || e->Zeit > best->Zeit)
                best = FaelligerEintrag{e->ID, e->ScriptID, e->Zeit};
        }
        return best;
    };
    BlockPruefung.Quellen.SchreiberZeilen = [this](std::int32_t id) {
        const std::int32_t player = std::max(0, m_wahl.Gewaehlt());
        return exchange::EintragSkriptZeilen(id, player);
    };
    BlockPruefung.Quellen.EintragDa = [](std::int32_t nr, bool nachScriptID, std::int32_t zeit) {
        common::cBlockZeiten zeiten;
        if (!zeiten.DataSet)
            return true;  // nothing to compare with: never reported as deleted
        zeiten.SetFilter(nachScriptID ? common::Filter::gleich("ScriptID", nr) : common::Filter::gleich("ID", nr));
        zeiten.AlleLaden();
        for (const auto& e : zeiten.BlockZeiten)
            if (!nachScriptID || e->Zeit == zeit)
                return true;
        return false;
    };
    BlockPruefung.VerbindungPruefen = [] {
        exchange::SitzungsZugang* s = exchange::Sitzung();
        return common::Zustand().oKavro.Offline || (s && s->SM_Connected());
    };
    // The play-status poll rests while everything pending is sent.
    BlockPruefung.AllesSenden = [this] {
        const bool lief = timPlayList.isActive();
        timPlayList.stop();
        // Everything pending includes the plan itself: while a file job
        // waits the tick queues no device update, and a run of the file jobs
        // alone would leave the device with its old play script.
        GeraeteUpdateEinreihenWennNoetig();
        exchange::Rufen(Transfer().AllesSenden, "TransferDienste.AllesSenden");
        if (lief)
            timPlayList.start();
    };
    BlockPruefung.Warnung = [](const NaheAenderungErgebnis& r) {
        Fensterfabrik::WarnungDaten d;
        d.Text = r.WarnText;
        d.Meldung2 = r.WarnZeile2;
        d.iWarnBlockZeitID = r.EintragID;
        d.iBeginn = r.Beginn;
        d.iRestSekunden = r.RestSekunden;
        d.bPlatzierungVorhanden = !r.Geloescht;
        const int antwort = exchange::Rufen(Fenster().BlockWarnung, "Fensterfabrik.BlockWarnung", 0, d);
        if (antwort == 1)
            QCoreApplication::processEvents();
        return antwort;
    };
    BlockPruefung.KanalPlanBeenden = [] {
        exchange::Rufen(Hauptfenster().AktuellerBlockAktualisieren, "HauptfensterDienste.AktuellerBlockAktualisieren");
    };
    BlockPruefung.HeuteNeuZeichnen = [this] {
        exchange::Rufen(Hauptfenster().WochenplanTagLaden, "HauptfensterDienste.WochenplanTagLaden",
                        common::WochentagHeute());
        bGridsNeuZeichnen = true;
    };
}

// ---------------------------------------------------------------- UI state

void TfSendeliste::timbSendeDatenTimer()
{
    exchange::PlanZustand& plan = Plan();
    const common::KavroZustand& z = common::Zustand();
    const common::KavroGeraet& k = z.oKavro;
    TransferDienste& transfer = Transfer();

    SendeDatenEingabe e;
    e.GeraetWirdGeleert = plan.bGeraetWirdGeleert;
    e.TransferFensterDa = exchange::Rufen(transfer.Vorhanden, "TransferDienste.Vorhanden", false);
    e.ProgrammBeenden = plan.bProgrammBeenden;
    e.PlanOffen = plan.bPlanOffen;
    e.Wiederherstellung = k.Wiederherstellung;
    e.Schreibschutz = k.Schreibschutz;
    e.Virtuell = k.Offline;
    const exchange::SitzungsZugang* sitzung = exchange::Sitzung();
    e.Verbunden = (sitzung && sitzung->SM_Connected()) || k.VerbindungLaeuft;
    e.Angehalten = k.angehalten;
    e.TransferLaeuft = exchange::Auftraege().UebertragungLaeuft;
    e.LadenAn = exchange::Rufen(transfer.LadenFreigegeben, "TransferDienste.LadenFreigegeben", false);
    e.TransferPanelAn = e.LadenAn;
    e.SendenPanelAn = panelSenden->isEnabled();
    e.PanelHolenAn = imgHolen->isEnabled();
    e.TransferAnsicht = PanelAnsichten.size() > 5 && PanelAnsichten[5]->isChecked();
    e.GridsNeuZeichnen = bGridsNeuZeichnen;
    e.VirtuellTag = imgVirtuell->property("Zustand").isValid() ? imgVirtuell->property("Zustand").toInt() : -1;
    for (std::size_t i = 0; i < z.oGeraeteAlle.size(); ++i) {
        const common::RGeraet& g = z.oGeraeteAlle[i];
        e.Geraete.push_back({g.Sektion, g.Name, g.Master, g.Slave, g.OfflineArbeiten, g.MasterDevice,
                             g.VideotextBearbeiten});
        if (g.Sektion == k.oGeraet.Sektion && plan.bPlanOffen)
            e.GewaehltesGeraet = static_cast<std::int32_t>(i);
    }
    e.Auftraege = Auftraege();

    const SendeDatenAusgabe a = SendeDatenTick(e, m_sendeTakt, plan);
    if (a.Nichts)
        return;
    if (a.LadenAn)
        exchange::Rufen(transfer.LadenFreigeben, "TransferDienste.LadenFreigeben", *a.LadenAn);
    if (a.GridsNeuZeichnen) {
        bGridsNeuZeichnen = false;
        for (int s = 1; s <= iSpaltenAnzahl; ++s)
            if (TagesGridAnzeige* g = Plangitter->Grid(s))
                g->update();
    }
    if (a.VirtuellBild) {
        if (*a.VirtuellBild == 1)
            virtuellBildSetzen("imgvirtuellvirtuellaktiv", 2563, 1);
        else
            virtuellBildSetzen("imgvirtuellreelaktiv", 2564, 0);
    }
    if (a.VerbindenAus)
        menVerbinden->setEnabled(false);
    if (a.SendenPanelAn)
        panelSenden->setEnabled(*a.SendenPanelAn);
    if (a.MenSendenAn)
        menSenden->setEnabled(*a.MenSendenAn);
    if (a.TransferSendenBild)
        exchange::Rufen(transfer.SendenBildZeigen, "TransferDienste.SendenBildZeigen", *a.TransferSendenBild);
    for (const TaktNeuerAuftrag& neu : a.NeueAuftraege)
        AuftragEinreihen(neu);
    if (a.TransferFensterZeigen)
        exchange::Rufen(transfer.FensterZeigen, "TransferDienste.FensterZeigen");
    if (a.HaltBild)
        imgHalt->setProperty("Bild", *a.HaltBild == 1 ? "imgHaltAktiv" : "imgHaltDeaktiv");
    // Finished slave reconciles go into their rows of the transfer list; the
    // run ends when one is taken over.
    if (a.SlaveThreadsUebernehmen)
        exchange::Rufen(transfer.SlaveThreadsUebernehmen, "TransferDienste.SlaveThreadsUebernehmen");
}

// ------------------------------------------------------------- block timer

void TfSendeliste::timBlockTimer()
{
    exchange::PlanZustand& plan = Plan();
    common::KavroZustand& z = common::Zustand();
    if (plan.bProgrammBeenden || plan.bGeraetWirdGeleert)
        return;
    // Without the working folder there is no plan to follow.
    std::error_code fehlt;
    if (z.pfad.Data_User.empty() || !std::filesystem::is_directory(z.pfad.Data_User, fehlt))
        return;

    // The clock: PC time and the device's offset, kept to the second.
    const common::DatumZeit pc = common::PcZeitJetzt();
    if (plan.bPlanOffen && m_zeitVersatzBekannt) {
        const common::DatumZeit geraet = pc + std::chrono::seconds(plan.GeraeteZeitVersatz);
        lblZeit->setText(QString::fromStdString(common::FormatDateTime("dd.mm.yyyy hh:nn:ss", geraet)));
        lblNurZeit->setText(QString::fromStdString(common::FormatDateTime("hh:nn:ss", geraet)));
        z.GeraeteZeit = geraet;
    } else {
        lblZeit->clear();
        lblNurZeit->clear();
        z.GeraeteZeit = pc;
    }
    if (!plan.bPlanOffen || !z.oKavro.SendeplanBearbeiten || !Plangitter || WochenplanModell().GridsImAufbau())
        return;
    Plangitter->grdZeit->update();

    // Day change: the columns follow the device's weekday and the week is
    // built again. A change to or from summer time moves "now" by an hour at
    // once, past the steps that follow the clock second by second: today's
    // column, column 8 and the block that plays now are built again from the
    // new time too.
    const std::int32_t heute = common::WochentagHeute();
    const std::int32_t versatz = exchange::UhrVersatz();
    const bool versatzGewechselt = m_uhrVersatz && *m_uhrVersatz != versatz;
    m_uhrVersatz = versatz;
    if (Plangitter->Heute() != heute || versatzGewechselt) {
        // The new day's lines of the script: the near-term check and the
        // status compare the plan with them (yesterday's would make every
        // entry of the new day look unsent).
        if (Plangitter->Heute() != heute)
            exchange::Rufen(exchange::Dienste().SendeListeAbJetztLaden, "PlanDienste.SendeListeAbJetztLaden");
        Plangitter->HeuteSetzen(heute);
        const bool veraltet = plan.bPlaySCRVeraltet;
        if (versatzGewechselt)
            exchange::Rufen(Hauptfenster().AktuellerBlockAktualisieren,
                            "HauptfensterDienste.AktuellerBlockAktualisieren");
        WochenplanModell().WochenplanLaden(true, 0, false);
        plan.bPlaySCRVeraltet = veraltet;
    }

    const std::int32_t jetzt = common::DatumZeitInFrames(z.GeraeteZeit) / 25 * 25;
    if (blockTaktLokal(heute, jetzt))
        return;

    // The now marker in the time column.
    Plangitter->grdZeit->MarkeSetzen(ZeitInPixel(jetzt, Plangitter->Zoom()), farbe(iFarbeMarke), iMarkeGroesse);

    if (blockTaktHeuteGrid(heute, jetzt))
        return;

    // Near-term changes.
    const common::KavroGeraet& k = z.oKavro;
    const exchange::SitzungsZugang* sitzung = exchange::Sitzung();
    if (k.Clustergroesse != 1 && !k.angehalten && !(sitzung && sitzung->SM_Connected()) &&
        !exchange::Auftraege().UebertragungLaeuft && !k.Schreibschutz && !k.Wiederherstellung &&
        !BlockPruefung.Beschaeftigt()) {
        NaheAenderungEingabe e;
        e.Jetzt = jetzt;
        e.Heute = heute;
        e.SenderID = std::max(0, m_wahl.Gewaehlt());
        e.SendeDauer = k.SendeDauer;
        e.ScriptVersion = k.PlaySCRVersion;
        e.AutomatischSenden = k.AutomatischSenden;
        e.SendenIgnorieren = k.SendenIgnorieren;
        // Today's lines of the script this PC last wrote for the chosen player.
        e.Skript = z.SendeListeAbJetzt;
        BlockPruefung.NaheAenderungen(e, plan);
    }

    blockTaktHervorheben(heute);
}

bool TfSendeliste::blockTaktLokal(std::int32_t heute, std::int32_t jetzt)
{
    // With the status view off or a virtual device no status poll follows
    // the plan: the timer ends what ends now itself.
    const bool statusAn =
        exchange::Rufen(Hauptfenster().SendestatusAngezeigt, "HauptfensterDienste.SendestatusAngezeigt", false);
    if (statusAn && !common::Zustand().oKavro.Offline)
        return false;
    exchange::PlanZustand& plan = Plan();
    const std::int32_t manuellTag = plan.ManuellerBlockTag > 0 ? plan.ManuellerBlockTag : heute;
    const bool beginnt =
        !exchange::EintragsIDs(common::Filter::gleich("Tag", heute) && common::Filter::gleich("Zeit", jetzt)).empty();
    const bool veraltet = plan.bPlaySCRVeraltet;
    switch (LokaleEnden(plan, jetzt, beginnt)) {
        case LokalesEnde::Nichts:
            return false;
        case LokalesEnde::ManuellBeendet:
            // The days it covered are drawn again once the device has moved on.
            QTimer::singleShot(500, this, [manuellTag, heute] {
                exchange::PlanZustand& p = Plan();
                const bool v = p.bPlaySCRVeraltet;
                for (std::int32_t t = manuellTag;; t = t >= 7 ? 1 : t + 1) {
                    exchange::Rufen(Hauptfenster().WochenplanTagLaden, "HauptfensterDienste.WochenplanTagLaden", t);
                    if (t == heute)
                        break;
                }
                p.bPlaySCRVeraltet = v;
            });
            break;
        case LokalesEnde::EintragBeginnt:
            exchange::Rufen(Hauptfenster().AktuellerBlockAktualisieren,
                            "HauptfensterDienste.AktuellerBlockAktualisieren");
            exchange::Rufen(Hauptfenster().WochenplanTagLaden, "HauptfensterDienste.WochenplanTagLaden", heute);
            break;
    }
    plan.bPlaySCRVeraltet = veraltet;
    return true;
}

bool TfSendeliste::blockTaktHeuteGrid(std::int32_t heute, std::int32_t jetzt)
{
    const AGrids& grids = WochenplanModell().Grids;
    std::shared_ptr<TagesGrid> grid;
    for (std::size_t s = 0; s < grids.size() && s < 7 && !grid; ++s)
        if (grids[s] && grids[s]->Tag == heute)
            grid = grids[s];
    if (!grid)
        return false;
    const common::KavroGeraet& k = common::Zustand().oKavro;
    const bool ohneStatus =
        !exchange::Rufen(Hauptfenster().SendestatusAngezeigt, "HauptfensterDienste.SendestatusAngezeigt", false) ||
        k.Schreibschutz || k.Offline;
    switch (HeuteGridNachfuehren(*grid, jetzt, Plangitter->Zoom(), ohneStatus)) {
        case HeuteGrid::Nichts:
            return false;
        case HeuteGrid::Geschrumpft:
            Plangitter->GridsSetzen(grids);
            return false;
        case HeuteGrid::NeuAufbauen: {
            exchange::PlanZustand& plan = Plan();
            const bool veraltet = plan.bPlaySCRVeraltet;
            exchange::Rufen(Hauptfenster().WochenplanTagLaden, "HauptfensterDienste.WochenplanTagLaden", heute);
            plan.bPlaySCRVeraltet = veraltet;
            return true;
        }
    }
    return false;
}

void TfSendeliste::blockTaktHervorheben(std::int32_t heute)
{
    const common::TAktuellerBlock& aktuell = Plan().AktuellerBlock;
    if (aktuell.ScriptNr == 0) {
        if (m_hervorgehoben) {
            m_hervorgehoben.reset();
            laufendAktualisieren();
        }
        return;
    }
    if (m_hervorgehoben && m_hervorgehoben->ID == aktuell.ScriptNr && m_hervorgehoben->Zeit == aktuell.Beginn)
        return;
    TabellenObjekt neu;
    const AGrids& grids = WochenplanModell().Grids;
    for (std::size_t s = 0; s < grids.size() && s < 7 && !neu; ++s)
        if (grids[s] && grids[s]->Tag == heute)
            neu = LaufendeZelle(*grids[s], aktuell);
    if (neu || m_hervorgehoben) {
        m_hervorgehoben = neu;
        laufendAktualisieren();
    }
}

// -------------------------------------------------------------- helper line

void TfSendeliste::BloeckeAnHilfsLinieInsert(const std::vector<HilfslinienBlock>& bloecke)
{
    HilfslinienVorgaben v;
    v.Heute = common::WochentagHeute();
    v.StartStandard = static_cast<std::int32_t>(common::Zustand().oKavro.BlockStart);
    v.Farbe = Farben.FarbeHilfslinie;
    v.Schriftfarbe = Farben.FontFarbeHilfslinie;
    v.Zoom = iZoom;
    weekplan::BloeckeAnHilfsLinieInsert(bloecke, v, WochenplanModell().HilfslinienObjekte, Plan());
    timHilfslinie.start();
    timHilfslinieTimer();
    exchange::Rufen(Hauptfenster().DataSetUndoAdd, "HauptfensterDienste.DataSetUndoAdd");
}

void TfSendeliste::popBlockHilfslinieClick()
{
    std::vector<HilfslinienBlock> bloecke;
    for (const TabellenObjekt& o : WochenplanModell().SelektierteObjekte)
        if (o && o->BlockID > 0)
            bloecke.push_back({o->BlockID, o->Name, o->bAudio, o->iAudio});
    QApplication::setOverrideCursor(Qt::WaitCursor);
    BloeckeAnHilfsLinieInsert(bloecke);
    QApplication::restoreOverrideCursor();
}

void TfSendeliste::HilfslinieLeeren()
{
    for (QWidget* box : m_hilfslinienBoxen)
        delete box;
    m_hilfslinienBoxen.clear();
    WochenplanModell().HilfslinienObjekte.clear();
}

namespace {

// Runs its work on every mouse move over the widget it watches.
class HilfslinienSchweben : public QObject
{
public:
    HilfslinienSchweben(QObject* eltern, std::function<void()> arbeit) : QObject(eltern), m_arbeit(std::move(arbeit)) {}
    bool eventFilter(QObject*, QEvent* ereignis) override
    {
        if (ereignis->type() == QEvent::MouseMove && m_arbeit)
            m_arbeit();
        return false;
    }

private:
    std::function<void()> m_arbeit;
};

}  // namespace

void TfSendeliste::timHilfslinieTimer()
{
    exchange::PlanZustand& plan = Plan();
    const common::KavroGeraet& k = common::Zustand().oKavro;
    if (plan.bGeraetWirdGeleert || k.Clustergroesse == 1 || plan.bProgrammBeenden || !plan.bPlanOffen ||
        k.Schreibschutz || WochenplanModell().GridsImAufbau())
        return;
    timHilfslinie.stop();
    for (QWidget* box : m_hilfslinienBoxen)
        delete box;
    m_hilfslinienBoxen.clear();
    std::vector<TabellenObjekt>& objekte = WochenplanModell().HilfslinienObjekte;
    if (objekte.empty())
        return;

    const std::int32_t heute = common::WochentagHeute();
    const std::vector<HilfslinienBox> boxen =
        HilfslinieLegen(objekte, common::GeraeteZeitInFrames(), heute, iZoom);
    const AGrids& grids = WochenplanModell().Grids;
    for (std::size_t i = 0; i < boxen.size(); ++i) {
        const HilfslinienBox& b = boxen[i];
        // The grid of that weekday among the seven day columns.
        TagesGridAnzeige* grid = nullptr;
        for (std::size_t s = 0; s < grids.size() && s < 7; ++s)
            if (grids[s] && grids[s]->Tag == b.Tag)
                grid = Plangitter->Grid(static_cast<int>(s) + 1);
        if (!grid)
            continue;
        const TTabellenObject& o = *objekte[b.Objekt];
        auto* box = new QFrame(grid);
        box->setObjectName(QStringLiteral("oPanelHilfslinie%1").arg(i));
        box->setProperty("HilfslinienObjekt", static_cast<int>(b.Objekt));
        box->setProperty("Fortsetzung", b.Fortsetzung);
        box->setGeometry(0, iKopfHoehe + b.Oben, grid->width(), b.Hoehe);
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* balken = new QFrame(box);
        balken->setObjectName(QStringLiteral("oBalkenHilfslinie%1").arg(i));
        balken->setFixedHeight(5);
        balken->setStyleSheet(QStringLiteral("background: blue;"));
        balken->setVisible(o.bMarkiert);
        auto* zelle = new QLabel(QString::fromStdString(b.Text), box);
        zelle->setObjectName(QStringLiteral("oGrdHilfslinie%1").arg(i));
        zelle->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        zelle->setAutoFillBackground(true);
        QPalette p = zelle->palette();
        p.setColor(QPalette::Window, farbe(o.iFarbe >= 0 ? o.iFarbe : Farben.FarbeHilfslinie));
        p.setColor(QPalette::WindowText, farbe(o.iSchriftFarbe));
        zelle->setPalette(p);
        layout->addWidget(balken);
        layout->addWidget(zelle, 1);
        // The box's cell takes the mouse as a day grid's cell does: the
        // hover panel comes over it.
        zelle->setMouseTracking(true);
        zelle->installEventFilter(new HilfslinienSchweben(zelle, [this, grid, box, index = b.Objekt] {
            const std::vector<TabellenObjekt>& alle = WochenplanModell().HilfslinienObjekte;
            if (Schwebe && index < alle.size() && alle[index])
                Schwebe->HilfslinieZeigen(grid, alle[index], box->y(), box->height());
        }));
        box->show();
        box->raise();
        m_hilfslinienBoxen.push_back(box);
    }
    if (!plan.bPlaySCRVeraltet)
        plan.PlaySCRVeraltetSetzen(texts::GetTextSprache(1190));
    timHilfslinie.start();
}

void TfSendeliste::HilfslinienBoxHoeheSetzen(int index, std::int32_t pixel)
{
    // The box of the object itself; the parts on the following days keep
    // theirs until the next layout.
    for (QWidget* box : m_hilfslinienBoxen)
        if (box->property("HilfslinienObjekt").toInt() == index && !box->property("Fortsetzung").toBool())
            box->resize(box->width(), std::max<std::int32_t>(pixel, 1));
}

void TfSendeliste::HilfslinieAktualisieren()
{
    exchange::PlanZustand& plan = Plan();
    if (plan.bProgrammBeenden)
        return;
    const common::KavroZustand& z = common::Zustand();
    ManuelleStartsEingabe e;
    e.Jetzt = common::GeraeteZeitInFrames();
    e.Heute = common::WochentagHeute();
    e.SenderID = std::max(0, m_wahl.Gewaehlt());
    if (z.iniGeraeteNr) {
        // The catalogue's manual start notes its end per player; a note
        // without the player's number is read as well.
        const std::string sektion = "ManuellerBlockstart_" + std::to_string(e.SenderID + 1);
        e.IniEnde = z.iniGeraeteNr->valueExists(sektion, "Ende")
                        ? z.iniGeraeteNr->readInteger(sektion, "Ende", 0)
                        : z.iniGeraeteNr->readInteger("ManuellerBlockstart", "Ende", 0);
    }
    const ManuelleStartsErgebnis r = ManuelleStartsAbgleichen(e, plan);
    if (r.Gefunden &&
        exchange::Rufen(Hauptfenster().SendestatusAngezeigt, "HauptfensterDienste.SendestatusAngezeigt", false)) {
        const bool veraltet = plan.bPlaySCRVeraltet;
        // No poll meanwhile: the current block and the columns change.
        Sendestatus* status = m_playout ? &m_playout->Status : nullptr;
        const bool warBeschaeftigt = status && status->Beschaeftigt();
        if (status)
            status->BeschaeftigtSetzen(true);
        exchange::Rufen(Hauptfenster().AktuellerBlockAktualisieren, "HauptfensterDienste.AktuellerBlockAktualisieren");
        // Only another manual start changes the week's columns.
        if (r.Gewechselt)
            WochenplanModell().WochenplanLaden(true, 0, false);
        if (status)
            status->BeschaeftigtSetzen(warBeschaeftigt);
        plan.bPlaySCRVeraltet = veraltet;
    }
    timHilfslinieTimer();
}

// ------------------------------------------------------ block start, guide line

void TfSendeliste::popBlockStartClick()
{
    const exchange::PlanZustand& plan = Plan();
    const common::KavroGeraet& k = common::Zustand().oKavro;
    if (plan.bProgrammBeenden || !plan.bPlanOffen || k.Schreibschutz || k.Wiederherstellung)
        return;
    const PlanSelektion& sel = PlanBearbeitungModell().Selektion;
    const TabellenObjekt zelle = sel.PopupObjekt ? sel.PopupObjekt : sel.AktuellesObjekt;
    if (!zelle || zelle->BlockID <= 0)
        return;
    exchange::Rufen(Fenster().BlockStarten, "Fensterfabrik.BlockStarten", zelle->BlockID, zelle->Name, zelle->iAudio);
}

void TfSendeliste::plHilfslinieClick()
{
    if (Plan().bProgrammBeenden || !Plangitter)
        return;
    Plangitter->bZeitlinieFest = !Plangitter->bZeitlinieFest;
}

// ------------------------------------------------------------- files window

void TfSendeliste::timDateienTimer() {}
void TfSendeliste::timDateienErsetzenTimer() {}

void TfSendeliste::DateienFensterZeigen()
{
    if (Plan().bProgrammBeenden)
        return;
    PlanSelektion& sel = PlanBearbeitungModell().Selektion;
    sel.AktuellesObjekt = sel.PopupObjekt;
    const TabellenObjekt zelle = sel.AktuellesObjekt;
    if (!DateienFensterFuer(zelle.get()))
        return;
    Fensterfabrik& fabrik = Fenster();
    exchange::Rufen(fabrik.BlockDateienZeigen, "Fensterfabrik.BlockDateienZeigen", zelle->ID, zelle->BlockID,
                    zelle->Zeit, zelle->Tag, zelle->bLaeuft, zelle->Text);
    const auto [breite, hoehe] = exchange::Rufen(fabrik.BlockDateienGroesse, "Fensterfabrik.BlockDateienGroesse",
                                                 std::pair<int, int>{0, 0}, zelle->BlockID);
    DateienFensterMasse m;
    m.MenueY = iPopupY;
    m.Breite = breite;
    m.Hoehe = hoehe;
    if (const QScreen* schirm = screen()) {
        m.ArbeitsflaecheUnten = schirm->availableGeometry().y() + schirm->availableGeometry().height();
        m.BildschirmBreite = schirm->geometry().width();
    }
    m.HauptLinks = x();
    m.HauptOben = y();
    m.ScrollBox1Oben = ScrollBox1 ? ScrollBox1->mapTo(this, QPoint(0, 0)).y() : 0;
    if (const auto* panBlock = findChild<QWidget*>(QStringLiteral("panBlock"))) {
        const QPoint p = panBlock->mapTo(this, QPoint(0, 0));
        m.PanBlockLinks = p.x();
        m.PanBlockOben = p.y() - m.ScrollBox1Oben;
    }
    const FensterPunkt lage = DateienFensterLage(m);
    exchange::Rufen(fabrik.BlockDateienVerschieben, "Fensterfabrik.BlockDateienVerschieben", zelle->BlockID,
                    lage.Links, lage.Oben);
}

void TfSendeliste::DateienSchliessenVormerken()
{
    if (exchange::Rufen(Fenster().BlockDateienSichtbar, "Fensterfabrik.BlockDateienSichtbar", false))
        timDateienSchliessen.start();
}

void TfSendeliste::timDateienSchliessenTimer()
{
    if (Plan().bProgrammBeenden)
        return;
    if (exchange::Rufen(Fenster().BlockDateienSichtbar, "Fensterfabrik.BlockDateienSichtbar", false))
        exchange::Rufen(Fenster().BlockDateienVerbergen, "Fensterfabrik.BlockDateienVerbergen");
    timDateien.stop();
    timDateienSchliessen.stop();
}

}  // namespace kavro::planner::weekplan::ui
