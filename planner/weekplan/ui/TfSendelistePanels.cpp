// The view area of the main window: the six dockable views (the catalogue's
// three panels and the transfer panel dock into hosts of their own), the
// view modes that tick sets of them, showing and hiding one view, their
// arrangement with 6-pixel splitters, and the splitters' mouse handling.
#include "common/Log.h"
#include "common/Records.h"
#include "common/ui/FarbWert.h"
#include "exchange/BenutzerEinstellungen.h"
#include "exchange/DatenHolen.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlanZustand.h"
#include "exchange/WindowsFarbe.h"
#include "planner/HauptfensterDienste.h"
#include "planner/KatalogDienste.h"
#include "planner/TransferDienste.h"
#include "planner/weekplan/Ansichten.h"
#include "planner/weekplan/PanelAnordnung.h"
#include "planner/weekplan/WochenplanTabellen.h"
#include "planner/weekplan/ui/PlayoutAnzeige.h"
#include "planner/weekplan/ui/TfSendeliste.h"

#include <QAction>
#include <QGuiApplication>
#include <QComboBox>
#include <QFrame>
#include <QMenu>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTableWidget>
#include <QToolButton>

namespace kavro::planner::weekplan::ui {

using exchange::BenutzerEinstellungen;
namespace ini = exchange::ini;

namespace {

// A 6-pixel bar between two views; the drag is taken over when the mouse
// is released, as the offset from the bar's origin.
class PanelSplitterBalken : public QFrame
{
public:
    PanelSplitterBalken(QWidget* eltern, int eintrag, bool senkrecht, std::function<void(int, bool, int)> loslassen)
        : QFrame(eltern), m_eintrag(eintrag), m_senkrecht(senkrecht), m_loslassen(std::move(loslassen))
    {
        setObjectName(QStringLiteral("APanelSplitter%1").arg(eintrag));
        setProperty("Tag", QVariant());
        setCursor(senkrecht ? Qt::SplitHCursor : Qt::SplitVCursor);
        setAutoFillBackground(true);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* ereignis) override
    {
        if (ereignis->button() != Qt::LeftButton)
            return;
        const QPoint p = ereignis->position().toPoint();
        const int d = m_senkrecht ? p.x() : p.y();
        // The handler lays the views out again, which frees this bar.
        QMetaObject::invokeMethod(
            parentWidget(), [f = m_loslassen, e = m_eintrag, s = m_senkrecht, d] { f(e, s, d); },
            Qt::QueuedConnection);
    }

private:
    int m_eintrag;
    bool m_senkrecht;
    std::function<void(int, bool, int)> m_loslassen;
};

bool planOffen()
{
    return exchange::Plan().bPlanOffen;
}

}  // namespace

void TfSendeliste::panelsVerdrahten()
{
    const std::pair<QAction*, char> modi[] = {
        {menAnsichtRedaktion, 'R'}, {menAnsichtImport, 'I'}, {menAnsichtIndividuell, 'M'}};
    for (const auto& [aktion, buchstabe] : modi) {
        connect(aktion, &QAction::triggered, this, [this, aktion, b = buchstabe] {
            // Applying a mode never moves the tick set at start.
            if (m_startAnsicht)
                m_startAnsicht->setChecked(true);
            else
                aktion->setChecked(false);
            AnsichtAnwenden(b);
        });
    }
    for (std::size_t i = 0; i < PanelAnsichten.size(); ++i) {
        connect(PanelAnsichten[i], &QAction::triggered, this, [this, i](bool an) {
            PanelAnzeigen(static_cast<int>(i), an);
            PanelsAnordnen();
            if (static_cast<int>(i) == weekplan::PanelSendeStatus) {
                // The day grids mark the running manual start only while the
                // status list is shown: they are rebuilt in place. Showing a
                // view changes nothing the play script holds.
                weekplan::WochenplanModell().WochenplanLaden(false, 0, false);
            }
        });
    }
    Hauptfenster().PanelSchliessen = [this](const std::string& name) { PanelSchliessen(name); };
    // The catalogue builds and refreshes a grid only while its view is ticked.
    Hauptfenster().BlockKatalogAngezeigt = [this] { return PanelAnsichten[weekplan::PanelBlock]->isChecked(); };
    Hauptfenster().DateiKatalogAngezeigt = [this] { return PanelAnsichten[weekplan::PanelDatei]->isChecked(); };
    exchange::PlanDienste& d = exchange::Dienste();
    d.TransferPanelAn = [this] { return PanelAnsichten[PanelUebertragung]->isChecked(); };
    d.Dateibertragung1Click = [this] { PanelAnsichten[PanelUebertragung]->trigger(); };
    connect(Image4, &QToolButton::clicked, this, [this] { Image4Click(); });
    connect(menBlock, &QAction::triggered, this, [this] { Image4Click(); });
    // The right bar's wrench is the menu's "Einstellungen": it opens what the
    // menu entry opens, and only while the entry may be used.
    connect(Image2, &QToolButton::clicked, menGeraetKonfiguration, &QAction::trigger);
    connect(btnSendeplanClose, &QToolButton::clicked, this, [this] { btnSendeplanCloseClick(); });
    connect(btnSendeStatusClose, &QToolButton::clicked, this, [this] { btnSendeStatusCloseClick(); });
    connect(imgAnsichtSendeplan, &QToolButton::pressed, this,
            [this] { imgAnsichtSendeplanMouseDown(QGuiApplication::mouseButtons()); });
}

void TfSendeliste::Image4Click()
{
    // The catalogue's panels live docked in this window's view area (its own
    // window holds none of them): the button shows them there.
    const bool schonGedrueckt = m_blockplanGedrueckt;
    m_blockplanGedrueckt = true;
    AnsichtAnwenden(schonGedrueckt ? 'X' : 'M');
    if (planOffen())
        cmbWochenplanLaden();
}

void TfSendeliste::PanelArrayAnlegen()
{
    PanelArray.clear();
    for (int i = 0; i < PanelAnzahl; ++i) {
        RPanelArray e;
        e.Name = kPanelNamen[static_cast<std::size_t>(i)];
        e.zeile = i == PanelUebertragung ? 1 : 0;
        if (i == weekplan::PanelSendePlan || i == weekplan::PanelSendeStatus) {
            e.panel = i == weekplan::PanelSendePlan ? PanelSendePlan : PanelSendeStatus;
            e.vorhanden = true;
        } else {
            // The neighbour's panel docks into a host of its own here.
            e.panel = new QWidget(Panel123);
            e.panel->setObjectName(QString::fromStdString(e.Name + "Platz"));
            if (i == PanelUebertragung)
                exchange::Rufen(Transfer().PanelAndocken, "TransferDienste.PanelAndocken", e.panel);
            else
                exchange::Rufen(Katalog().PanelAndocken, "KatalogDienste.PanelAndocken", e.Name, e.panel);
            e.vorhanden = e.panel->findChild<QWidget*>(QString::fromStdString(e.Name)) != nullptr;
        }
        e.panel->hide();
        PanelArray.push_back(e);
    }
}

void TfSendeliste::AnsichtAnwenden(char buchstabe)
{
    AktuelleAnsicht = buchstabe;
    for (std::size_t i = 0; i < PanelAnsichten.size(); ++i)
        PanelAnsichten[i]->setChecked(static_cast<int>(i) == PanelUebertragung);
    for (RPanelArray& e : PanelArray)
        e.visible = false;

    const BenutzerEinstellungen einstellungen = BenutzerEinstellungen::Offen();
    AnsichtEinstellungen werte;
    werte.statusRedaktion = einstellungen.PanelSichtbar('R', kPanelNamen[weekplan::PanelSendeStatus]);
    werte.statusImport = einstellungen.PanelSichtbar('I', kPanelNamen[weekplan::PanelSendeStatus]);
    for (std::size_t i = 0; i < werte.individuell.size(); ++i)
        werte.individuell[i] = einstellungen.PanelSichtbar('M', kPanelNamen[i]);
    const PanelHaken haken =
        AnsichtHaken(std::string(1, buchstabe), werte, PanelAnsichten[weekplan::PanelSendePlan]->isEnabled());
    for (int i = 0; i < PanelAnzahl && i < static_cast<int>(PanelArray.size()); ++i) {
        if (!haken[static_cast<std::size_t>(i)]) {
            // A mode without the status view switches the display off.
            if (i == weekplan::PanelSendeStatus)
                weekplan::Ansicht().SendestatusAngezeigt = false;
            continue;
        }
        PanelAnsichten[static_cast<std::size_t>(i)]->setChecked(true);
        PanelArray[static_cast<std::size_t>(i)].visible = true;
        PanelAnzeigen(i, true);
    }
    PanelsAnordnen();
    if (!planOffen() && !exchange::Plan().bProgrammStart) {
        exchange::DatenHolenAuftrag auftrag;
        auftrag.geraeteIndex = cmbKundenNr->currentIndex();
        exchange::DatenHolen(auftrag);
    }
}

void TfSendeliste::PanelAnzeigen(int eintrag, bool anzeigen)
{
    if (eintrag < 0 || eintrag >= static_cast<int>(PanelArray.size()))
        return;
    try {
        RPanelArray& e = PanelArray[static_cast<std::size_t>(eintrag)];
        const bool status = eintrag == weekplan::PanelSendeStatus;
        // The status display is on exactly while its view is shown, however
        // it came to be shown (F12, a view mode, the start's view); its poll
        // runs every second meanwhile.
        if (status) {
            weekplan::Ansicht().SendestatusAngezeigt = anzeigen;
            if (anzeigen)
                timPlayList.start(1000);
        }
        // The ticked mode keeps what is shown in it.
        BenutzerEinstellungen einstellungen = BenutzerEinstellungen::Offen();
        if (menAnsichtIndividuell->isChecked() && menAnsichtIndividuell->isEnabled())
            einstellungen.PanelSichtbarSchreiben('M', e.Name, anzeigen);
        if (menAnsichtRedaktion->isChecked() && menAnsichtRedaktion->isEnabled() && status)
            einstellungen.PanelSichtbarSchreiben('R', e.Name, anzeigen);
        if (menAnsichtImport->isChecked() && menAnsichtImport->isEnabled() && status)
            einstellungen.PanelSichtbarSchreiben('I', e.Name, anzeigen);

        if (!anzeigen) {
            e.panel->hide();
            e.visible = false;
            if (status)
                grdDateienAktuell->setRowCount(0);
            if (eintrag != weekplan::PanelSendePlan && eintrag != weekplan::PanelSendeStatus && eintrag != PanelUebertragung)
                exchange::Rufen(Katalog().PanelZeigen, "KatalogDienste.PanelZeigen", e.Name, false);
            return;
        }
        e.visible = true;
        if (!e.vorhanden)
            return;
        e.panel->setGeometry(0, e.panel->y(), 376, e.panel->height());
        e.panel->show();
        if (eintrag != weekplan::PanelSendePlan && eintrag != weekplan::PanelSendeStatus && eintrag != PanelUebertragung)
            exchange::Rufen(Katalog().PanelZeigen, "KatalogDienste.PanelZeigen", e.Name, true);
        // A plan opened while this view was hidden has not filled it yet.
        const common::KavroZustand& z = common::Zustand();
        if ((exchange::Plan().bPlanOffen && z.oKavro.SendeplanBearbeiten) || z.oKavro.Wiederherstellung) {
            if (eintrag == weekplan::PanelBlock || eintrag == weekplan::PanelDatei)
                exchange::Rufen(Katalog().LeeresGridFuellen, "KatalogDienste.LeeresGridFuellen", e.Name);
            // The status list asks the device at once (its rows were emptied
            // when it was hidden; a device standing by changes nothing that
            // would make the timer ask).
            if (status && m_playout && !exchange::Plan().bProgrammStart) {
                Playout().Status.StummVergessen();
                Playout().SendeStatusAktualisieren();
            }
        }
        // A catalogue grid takes the column widths stored for this view.
        if (e.Name == "PanelKatalogBlock" || e.Name == "PanelKatalogDatei")
            exchange::Rufen(Katalog().SpaltenBreitenLaden, "KatalogDienste.SpaltenBreitenLaden", e.Name,
                            AktuelleAnsicht);
    } catch (const std::exception& fehler) {
        common::LogSchreiben(std::string("PanelAnzeigen: ") + fehler.what());
    }
}

void TfSendeliste::PanelsAnordnen()
{
    const exchange::PlanZustand& plan = exchange::Plan();
    if (plan.bProgrammStart || plan.bProgrammBeenden || PanelArray.empty())
        return;
    try {
        // The old bars go at once: a poll inside the layout's caller may paint
        // before they are deleted.
        for (QWidget* s : m_splitter) {
            s->hide();
            s->deleteLater();
        }
        m_splitter.clear();

        // The plan's title row is measured with the clock's time alone; the
        // date joins it where the plan has the room.
        if (lblZeit && lblNurZeit) {
            lblZeit->hide();
            lblNurZeit->show();
        }
        BenutzerEinstellungen einstellungen = BenutzerEinstellungen::Offen();
        std::vector<PanelEingang> eingang;
        for (std::size_t i = 0; i < PanelArray.size(); ++i) {
            const RPanelArray& e = PanelArray[i];
            const bool da = e.visible && e.vorhanden;
            eingang.push_back({e.Name, e.zeile, da, einstellungen.PanelBreite(AktuelleAnsicht, e.Name),
                               da ? PanelMindestBreite(static_cast<int>(i)) : 0});
        }
        bool obenAngehakt = false;
        for (int i = 0; i < PanelUebertragung && i < static_cast<int>(PanelAnsichten.size()); ++i)
            obenAngehakt = obenAngehakt || PanelAnsichten[static_cast<std::size_t>(i)]->isChecked();
        // The visible width: views that need more make the area scroll sideways.
        const int flaeche = ScrollBox1->viewport()->width() > 0 ? ScrollBox1->viewport()->width() : Panel123->width();
        const PanelLage lage = weekplan::PanelsAnordnen(eingang, flaeche, Panel123->height(),
                                                        einstellungen.lesen(ini::HoeheDateienUebertragen),
                                                        obenAngehakt);
        Panel123->setMinimumWidth(lage.breite > flaeche ? lage.breite : 0);

        for (std::size_t i = 0; i < PanelArray.size(); ++i) {
            QWidget* panel = PanelArray[i].panel;
            if (!lage.platz[i]) {
                panel->hide();
                continue;
            }
            const Rechteck& r = *lage.platz[i];
            panel->setGeometry(r.x, r.y, r.breite, r.hoehe);
            panel->show();
        }
        if (lblZeit && lblNurZeit && lage.platz[weekplan::PanelSendePlan]) {
            const bool mitDatum =
                UhrMitDatum(lage.platz[weekplan::PanelSendePlan]->breite, eingang[weekplan::PanelSendePlan].mindestBreite,
                            lblZeit->minimumWidth() - lblNurZeit->minimumWidth());
            lblZeit->setVisible(mitDatum);
            lblNurZeit->setVisible(!mitDatum);
        }
        const QColor farbe2 =
            common::ui::FarbeAusWert(exchange::FarbeInRgb(einstellungen.lesen(ini::Farbe2)));
        for (const Splitter& s : lage.splitter) {
            auto* balken = new PanelSplitterBalken(Panel123, s.eintrag, s.senkrecht,
                                                   [this](int e, bool senkrecht, int d) {
                                                       APanelSplitterMouseUp(e, senkrecht, d);
                                                   });
            QPalette p = balken->palette();
            p.setColor(QPalette::Window, farbe2);
            balken->setPalette(p);
            balken->setGeometry(s.platz.x, s.platz.y, s.platz.breite, s.platz.hoehe);
            balken->show();
            balken->raise();
            m_splitter.push_back(balken);
        }
        for (const auto& [name, breite] : lage.zuSchreiben)
            einstellungen.PanelBreiteSchreiben(AktuelleAnsicht, name, breite);
    } catch (const std::exception& fehler) {
        common::LogSchreiben(std::string("PanelsAnordnen: ") + fehler.what());
    }
}

int TfSendeliste::PanelMindestBreite(int eintrag) const
{
    const RPanelArray& e = PanelArray[static_cast<std::size_t>(eintrag)];
    // A neighbour's view lies in its host; its own layout says what its
    // title row and its contents need (the host's minimum is the neighbour's
    // business).
    const QString name = QString::fromStdString(e.Name);
    const QWidget* ansicht = e.panel->objectName() == name ? e.panel : e.panel->findChild<QWidget*>(name);
    if (!ansicht)
        ansicht = e.panel;
    const int inhalt = ansicht->minimumSizeHint().width();
    return std::max(inhalt, weekplan::MindestBreite(e.Name));
}

void TfSendeliste::APanelSplitterMouseUp(int eintrag, bool senkrecht, int d)
{
    if (eintrag < 0 || eintrag >= static_cast<int>(PanelArray.size()))
        return;
    try {
        BenutzerEinstellungen einstellungen = BenutzerEinstellungen::Offen();
        // The layout as it stands on the screen now.
        PanelLage lage;
        std::vector<PanelEingang> eingang;
        int vorher = -1;
        for (std::size_t i = 0; i < PanelArray.size(); ++i) {
            const RPanelArray& e = PanelArray[i];
            const bool da = e.visible && e.vorhanden && e.panel->isVisible();
            eingang.push_back({e.Name, e.zeile, da, 0});
            const QRect g = e.panel->geometry();
            lage.platz.push_back(da ? std::optional<Rechteck>(Rechteck{g.x(), g.y(), g.width(), g.height()})
                                    : std::nullopt);
            lage.vorgaenger.push_back(da && e.zeile == 0 ? vorher : -1);
            if (da && e.zeile == 0)
                vorher = static_cast<int>(i);
        }
        const SplitterErgebnis r = SplitterLoslassen(lage, eingang, {{}, senkrecht, eintrag}, d);
        for (const auto& [name, breite] : r.breiten)
            einstellungen.PanelBreiteSchreiben(AktuelleAnsicht, name, breite);
        if (r.transferHoehe)
            einstellungen.schreiben(ini::HoeheDateienUebertragen, *r.transferHoehe);
    } catch (const std::exception& fehler) {
        common::LogSchreiben(std::string("APanelSplitterMouseUp: ") + fehler.what());
    }
    PanelsAnordnen();
}

void TfSendeliste::PanelSchliessen(const std::string& name)
{
    for (std::size_t i = 0; i < PanelArray.size() && i < PanelAnsichten.size(); ++i) {
        if (PanelArray[i].Name != name)
            continue;
        PanelAnsichten[i]->setChecked(false);
        PanelAnzeigen(static_cast<int>(i), false);
        PanelsAnordnen();
    }
}

void TfSendeliste::btnSendeplanCloseClick()
{
    PanelAnsichten[weekplan::PanelSendePlan]->setChecked(false);
    PanelAnzeigen(weekplan::PanelSendePlan, false);
    PanelsAnordnen();
}

void TfSendeliste::btnSendeStatusCloseClick()
{
    PanelAnsichten[weekplan::PanelSendeStatus]->setChecked(false);
    PanelAnzeigen(weekplan::PanelSendeStatus, false);
    PanelsAnordnen();
}

QPoint TfSendeliste::imgAnsichtSendeplanPopupPunkt() const
{
    const QWidget* knopfPanel = imgAnsichtSendeplan->parentWidget();
    const QPoint knopf = knopfPanel->mapTo(PanelSendePlan, QPoint(0, 0));
    const QPoint fenster = geometry().topLeft();
    return {PanelSendePlan->x() + imgAnsichtSendeplan->x() + fenster.x(),
            knopf.y() + imgAnsichtSendeplan->y() + 2 * imgAnsichtSendeplan->height() + PanelSendePlan->y() +
                pTop->height() + fenster.y() + 20};
}

void TfSendeliste::imgAnsichtSendeplanMouseDown(Qt::MouseButtons tasten)
{
    if (tasten != Qt::LeftButton)
        return;
    popSendeplan->popup(imgAnsichtSendeplanPopupPunkt());
}

}  // namespace kavro::planner::weekplan::ui
