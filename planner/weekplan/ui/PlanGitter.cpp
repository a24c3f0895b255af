/*
 * Builds the widgets of the plan area and keeps their geometry, colours, zoom and scroll position
 * consistent. Changes of size, weekday view, day names, today or zoom lead to AGridsAnordnen,
 * which derives scroll bar, column width and the places of headers and grids from the current
 * state. The eight grids hold a pointer to m_lage, so setters write there and then repaint. A zoom
 * runs in a fixed order: heights, the window's rebuild of the model, layout, and scrolling last,
 * because the range must already fit. The callbacks are tested before use and may be left unset.
 */
#include "planner/weekplan/ui/PlanGitter.h"

#include <QFontMetrics>
#include <QFrame>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

#include "common/Zeitfunktionen.h"
#include "common/ui/FarbWert.h"
#include "planner/weekplan/Pixelmass.h"
#include "planner/weekplan/PlanZoom.h"
#include "planner/weekplan/TagesKopfLage.h"
#include "planner/weekplan/ui/TagesGridAnzeige.h"
#include "planner/weekplan/ui/TagesKopfAnzeige.h"
#include "planner/weekplan/ui/ZeitSpalteAnzeige.h"

namespace kavro::planner::weekplan::ui {
namespace {

// A plain child widget paints no background of its own; the palette colour shows because of the
// autofill switched on here.
void flaecheFaerben(QWidget* w, std::int32_t farbe)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, common::ui::FarbeAusWert(static_cast<std::uint32_t>(farbe)));
    w->setPalette(p);
    w->setAutoFillBackground(true);
    w->update();
}

}  // namespace

PlanGitter::PlanGitter(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PanelSendePlan"));
    PanelSendePlanTop = new QWidget(this);
    PanelSendePlanTop->setObjectName(QStringLiteral("PanelSendePlanTop"));
    m_flaeche = new QWidget(this);
    m_flaeche->setObjectName(QStringLiteral("PlanFlaeche"));
    // Child of m_flaeche, which clips it: scrolling only moves this tall panel up behind the
    // header's lower edge.
    PanelSendePlanRest = new QWidget(m_flaeche);
    PanelSendePlanRest->setObjectName(QStringLiteral("PanelSendePlanRest"));
    grdZeit = new ZeitSpalteAnzeige(PanelSendePlanRest);
    grdZeit->move(0, iKopfHoehe);
    shpStrich = new QWidget(PanelSendePlanTop);
    shpStrich->setObjectName(QStringLiteral("shpStrich"));
    scrStrich = new QWidget(PanelSendePlanRest);
    scrStrich->setObjectName(QStringLiteral("scrStrich"));
    for (int k = 1; k <= 8; ++k) {
        auto* kopf = new TagesKopfAnzeige(k, PanelSendePlanTop);
        // Columns 1 to 7 are the weekdays, column 8 repeats today's; HeuteSetzen updates its Tag.
        kopf->Tag = k <= 7 ? k : m_heute;
        m_koepfe[static_cast<std::size_t>(k - 1)] = kopf;
        auto* grid = new TagesGridAnzeige(k, PanelSendePlanRest);
        grid->LageSetzen(&m_lage);
        grid->Rad = [this](bool hoch, bool nurStrg) { gridRad(hoch, nurStrg); };
        grid->MausLos = [this, k](Qt::MouseButton knopf, QPoint global, TTabellenObject* o) {
            if (MausLos)
                MausLos(knopf, global, o, k);
        };
        m_grids[static_cast<std::size_t>(k - 1)] = grid;
    }
    plHilfslinie = new QFrame(PanelSendePlanRest);
    plHilfslinie->setObjectName(QStringLiteral("plHilfslinie"));
    plHilfslinie->setFrameShape(QFrame::NoFrame);
    flaecheFaerben(plHilfslinie, 0);
    plHilfslinie->hide();
    plHilfslinie->installEventFilter(this);
    grdZeit->MausBewegt = [this](int y) { zeitMaus(y); };
    grdZeit->Geklickt = [this] { bZeitlinieFest = !bZeitlinieFest; };

    ScrollBar1 = new QScrollBar(Qt::Vertical, this);
    ScrollBar1->setObjectName(QStringLiteral("ScrollBar1"));
    ScrollBar1->hide();
    connect(ScrollBar1, &QScrollBar::valueChanged, this, [this](int pos) { PanelSendePlanRest->move(0, -pos); });

    m_lang = {QStringLiteral("Montag"),  QStringLiteral("Dienstag"), QStringLiteral("Mittwoch"),
              QStringLiteral("Donnerstag"), QStringLiteral("Freitag"), QStringLiteral("Samstag"),
              QStringLiteral("Sonntag")};
    m_kurz = {QStringLiteral("Mo"), QStringLiteral("Di"), QStringLiteral("Mi"), QStringLiteral("Do"),
              QStringLiteral("Fr"), QStringLiteral("Sa"), QStringLiteral("So")};
    // Needs the headers, grids and separators created above; the columns get their places later,
    // in AGridsAnordnen.
    FarbenSetzen(m_lage.Farben);
    hoehenSetzen();
}

void PlanGitter::GridsSetzen(const AGrids& grids)
{
    for (std::size_t k = 0; k < m_grids.size(); ++k)
        m_grids[k]->GridSetzen(k < grids.size() ? grids[k] : nullptr);
}

void PlanGitter::FarbenSetzen(const PlanAnzeigeFarben& farben)
{
    m_lage.Farben = farben;
    koepfeFaerben();
    flaecheFaerben(shpStrich, farben.Farbe1);
    flaecheFaerben(scrStrich, farben.Farbe1);
    for (TagesGridAnzeige* g : m_grids)
        g->update();
}

// Values outside 1..7 are clamped, as m_heute - 1 serves as an index into the day names.
void PlanGitter::HeuteSetzen(std::int32_t heuteTag)
{
    m_heute = std::clamp(heuteTag, 1, 7);
    m_koepfe[7]->Tag = m_heute;
    koepfeFaerben();
    AGridsAnordnen();
}

void PlanGitter::LaufendSetzen(std::int32_t aktuellScriptNr, std::int32_t laufendScriptNr,
                               std::int32_t manuellerStartID, bool manuellAlsHilfslinie)
{
    m_lage.AktuellScriptNr = aktuellScriptNr;
    m_lage.LaufendScriptNr = laufendScriptNr;
    m_lage.ManuellerStartID = manuellerStartID;
    m_lage.ManuellAlsHilfslinie = manuellAlsHilfslinie;
    for (TagesGridAnzeige* g : m_grids)
        g->update();
}

void PlanGitter::TagesnamenSetzen(const std::array<QString, 7>& lang, const std::array<QString, 7>& kurz)
{
    m_lang = lang;
    m_kurz = kurz;
    AGridsAnordnen();
}

void PlanGitter::koepfeFaerben()
{
    const auto farben = KopfFarben(m_lage.Farben, m_heute);
    for (std::size_t k = 0; k < 8; ++k)
        m_koepfe[k]->FarbenSetzen(farben[k].Hintergrund, farben[k].Text);
}

void PlanGitter::hoehenSetzen()
{
    grdZeit->ZoomSetzen(m_zoom);
    // Room for the taller of day grid and time column plus 10 pixels: with 1440 and a column
    // ending at 1460 the panel becomes 1470 high. The column has to take the zoom first, since its
    // height is read here.
    const int rest = std::max(TagesHoehe(m_zoom), grdZeit->y() + grdZeit->height()) + 10;
    PanelSendePlanRest->resize(PanelSendePlanRest->width(), rest);
    for (TagesGridAnzeige* g : m_grids)
        g->resize(g->width(), TagesHoehe(m_zoom));
    scrStrich->resize(scrStrich->width(), rest);
}

void PlanGitter::scrollBereichSetzen()
{
    const int kopf = TagesKopfAnzeige::kHoehe;
    const ScrollBereich b =
        ScrollBerechnen(PanelSendePlanRest->height(), std::max(0, height() - kopf), kopf, height(), m_zoom);
    // The old value is read before setRange, which would clamp it and emit valueChanged with the
    // bar half set up.
    const int pos = ScrollBegrenzen(ScrollBar1->value(), b);
    ScrollBar1->setVisible(b.Sichtbar);
    ScrollBar1->setRange(0, b.Maximum);
    ScrollBar1->setSingleStep(std::max(1, b.Schritt));
    ScrollBar1->setPageStep(std::max(1, b.Schritt));
    ScrollBar1->setValue(pos);
    // valueChanged stays silent when the value is unchanged, so the panel is put in place here in
    // any case.
    PanelSendePlanRest->move(0, -ScrollBar1->value());
}

void PlanGitter::AGridsAnordnen()
{
    const int kopf = TagesKopfAnzeige::kHoehe;
    // First, since whether the bar is shown decides the width left for the columns; it reads the
    // panel height that hoehenSetzen set.
    scrollBereichSetzen();
    // isHidden rather than isVisible: a child of a window not yet shown is never visible, which
    // would lose the bar's width in an early layout.
    const int balken = !ScrollBar1->isHidden() ? ScrollBar1->sizeHint().width() : 0;
    PanelSendePlanTop->setGeometry(0, 0, width(), kopf);
    m_flaeche->setGeometry(0, kopf, std::max(0, width() - balken), std::max(0, height() - kopf));
    ScrollBar1->setGeometry(width() - balken, kopf, balken, std::max(0, height() - kopf));
    PanelSendePlanRest->resize(m_flaeche->width(), PanelSendePlanRest->height());

    m_spaltenbreite = weekplan::Spaltenbreite(width(), grdZeit->Breite(), m_ansicht.SichtbareSpalten(),
                                              !ScrollBar1->isHidden(), balken);
    std::array<bool, 8> sichtbar{};
    for (int k = 1; k <= 8; ++k)
        sichtbar[static_cast<std::size_t>(k - 1)] = m_ansicht.Spalte(k);
    const KopfLage lage = KoepfeAnordnen(grdZeit->Breite(), m_spaltenbreite, sichtbar, m_heute - 1);

    // One decision for all headers: the bold widths of the seven long names and the column width
    // go in, and either all names are long or all are short.
    QFont fett = m_koepfe[0]->font();
    fett.setBold(true);
    const QFontMetrics mass(fett);
    std::array<std::int32_t, 7> breiten{};
    for (std::size_t t = 0; t < breiten.size(); ++t)
        breiten[t] = mass.horizontalAdvance(m_lang[t]);
    const bool kurz = KurzeTagesnamen(m_spaltenbreite, breiten);
    for (int k = 1; k <= 8; ++k) {
        const auto i = static_cast<std::size_t>(k - 1);
        TagesKopfAnzeige* kopfAnzeige = m_koepfe[i];
        // Column 8 borrows today's name: with m_heute 3 it takes index 2, the same as column 3.
        const auto tag = static_cast<std::size_t>((k <= 7 ? k : m_heute) - 1);
        kopfAnzeige->TextSetzen(kurz ? m_kurz[tag] : m_lang[tag]);
        // A negative left edge marks a column that is not shown; its geometry is left as it was.
        const bool zeigen = lage.Links[i] >= 0;
        kopfAnzeige->setVisible(zeigen);
        m_grids[i]->setVisible(zeigen);
        if (!zeigen)
            continue;
        kopfAnzeige->setGeometry(lage.Links[i], 0, m_spaltenbreite, kopf);
        // The grid is 3 pixels narrower than its header, which leaves the gap: column 120, grid
        // 117.
        m_grids[i]->setGeometry(lage.Links[i], 0, TagesGridBreite(), TagesHoehe(m_zoom));
    }
    shpStrich->setVisible(lage.StrichLinks >= 0);
    scrStrich->setVisible(lage.StrichLinks >= 0);
    shpStrich->setGeometry(lage.StrichLinks, 0, kStrichBreite, kopf);
    scrStrich->setGeometry(lage.StrichLinks, 0, kStrichBreite, PanelSendePlanRest->height());
}

TagesGridAnzeige* PlanGitter::GridAnPosition(int x) const
{
    // The grids' own places, not summed widths: weekdays can be hidden and
    // the week separator stands between two columns.
    for (TagesGridAnzeige* g : m_grids) {
        if (g->isHidden())
            continue;
        const int links = g->mapToGlobal(QPoint(0, 0)).x();
        // The larger width counts the gap to the column: a grid at 300, 97 wide in a column of
        // 100, answers for 300 to 399.
        if (x >= links && x < links + std::max(g->width(), m_spaltenbreite))
            return g;
    }
    return nullptr;
}

// Asks the shown grids in column order; a negative answer passes on to the next, and the first hit
// is converted from grid to panel coordinates.
int PlanGitter::ObjektOben(const TTabellenObject* objekt) const
{
    for (TagesGridAnzeige* g : m_grids) {
        if (g->isHidden())
            continue;
        const int y = g->ZeilenOben(objekt);
        if (y >= 0)
            return g->y() + y;
    }
    return -1;
}

void PlanGitter::ScrollenAuf(std::int32_t position)
{
    ScrollBar1->setValue(std::clamp(position, ScrollBar1->minimum(), ScrollBar1->maximum()));
}

std::int32_t PlanGitter::ScrollPosition() const { return !ScrollBar1->isHidden() ? ScrollBar1->value() : 0; }

void PlanGitter::AZoom(std::int32_t z)
{
    z = std::clamp(z, 1, kZoomGrenze);
    const std::vector<std::int32_t> auswahl = SelektierteZeiten ? SelektierteZeiten() : std::vector<std::int32_t>{};
    // Taken before m_zoom changes, as the anchor needs the old zoom and old scroll position along
    // with the new zoom.
    const std::int32_t anker = ZoomAnker(auswahl, ScrollPosition(), m_zoom, z, JetztFrames ? JetztFrames() : 0);
    m_zoom = z;
    // The line's y belongs to the old zoom.
    plHilfslinie->hide();
    hoehenSetzen();
    if (Neuaufbau)
        Neuaufbau(m_zoom, 0);
    AGridsAnordnen();
    if (!ScrollBar1->isHidden())
        ScrollenAuf(anker);
    bZoomGeaendert = true;
    if (ZoomGeaendert)
        ZoomGeaendert(m_zoom);
}

std::int32_t PlanGitter::ZoomEingabe(const QString& text)
{
    // Selection and middle minute are read before AZoom, which rebuilds the model and moves the
    // view. Subtracting grdZeit->y() turns the panel position into one within the time column.
    const std::vector<std::int32_t> auswahl = SelektierteZeiten ? SelektierteZeiten() : std::vector<std::int32_t>{};
    const int mitte = m_flaeche->height() / 2;
    const std::int32_t minute = MinutenAnZeitspalte(mitte + ScrollPosition() - grdZeit->y(), m_zoom);
    const std::int32_t z = ZoomAusText(text.toStdString(), m_zoom);
    if (z != m_zoom)
        AZoom(z);
    if (!ScrollBar1->isHidden()) {
        // Without a selection the minute goes back to pixels: minute 90 at 120 pixels an hour
        // gives 180. With one, the first listed start counts, held within the day.
        const std::int32_t pixel =
            auswahl.empty() ? minute * StundenPixel(m_zoom) / 60 : ZeitInPixel(std::clamp(auswahl.front(), 0, kFramesProTag), m_zoom);
        ScrollenAuf(MitteScroll(iKopfHoehe + pixel, m_flaeche->height()));
    }
    AGridsAnordnen();
    return m_zoom;
}

std::int32_t PlanGitter::ZoomKnopf(const QString& text, int schritt)
{
    // The number goes back through ZoomEingabe as text, so picture and typed entry share checks
    // and centring.
    return ZoomEingabe(QString::number(ZoomSchritt(text.toStdString(), schritt, m_zoom)));
}

void PlanGitter::neuBauen(int spalte)
{
    if (Neuaufbau)
        Neuaufbau(m_zoom, spalte);
}

void PlanGitter::sichtbarkeitAnwenden()
{
    // Columns shown again are rebuilt before the layout makes them visible.
    for (int spalte : m_ansicht.NeuZuBauen())
        neuBauen(spalte);
    AGridsAnordnen();
}

void PlanGitter::AWochenTagVisible(int i, bool sichtbar, bool ohneSpalte8)
{
    m_ansicht.TagSichtbar(i, sichtbar, ohneSpalte8, m_heute - 1);
    sichtbarkeitAnwenden();
}

void PlanGitter::NurHeute()
{
    m_ansicht.NurHeute(m_heute - 1);
    sichtbarkeitAnwenden();
}

void PlanGitter::GanzeWoche()
{
    m_ansicht.GanzeWoche(m_heute - 1);
    sichtbarkeitAnwenden();
}

void PlanGitter::gridRad(bool hoch, bool nurStrg)
{
    const RadWirkung w = RadUeberGrid(hoch, nurStrg, m_zoom);
    // At zoom 1 a step down is skipped; AZoom would clamp it back to 1 and still rebuild
    // everything.
    if (w.Zoom != 0 && m_zoom + w.Zoom >= 1)
        AZoom(m_zoom + w.Zoom);
    if (w.Scroll != 0 && !ScrollBar1->isHidden())
        ScrollenAuf(ScrollBar1->value() + w.Scroll);
}

void PlanGitter::HilfslinieSetzen(const QColor& farbe, int hoehe)
{
    QPalette p = plHilfslinie->palette();
    p.setColor(QPalette::Window, farbe);
    plHilfslinie->setPalette(p);
    m_hilfslinienHoehe = std::max(hoehe, 1);
    // A line standing now takes the thickness at once.
    plHilfslinie->resize(plHilfslinie->width(), m_hilfslinienHoehe);
    plHilfslinie->update();
}

void PlanGitter::zeitMaus(int y)
{
    // While frozen, neither the line's place nor its hint changes.
    if (bZeitlinieFest)
        return;
    // y counts from the top of the time column, the line lives on the panel, so the column's own
    // offset is added.
    plHilfslinie->setGeometry(0, grdZeit->y() + y, PanelSendePlanRest->width(), m_hilfslinienHoehe);
    plHilfslinie->show();
    plHilfslinie->raise();
    const QString hinweis = TextUhrzeit + QStringLiteral(": ") +
                            QString::fromStdString(common::MinutenInZeit(MinutenAnZeitspalte(y, m_zoom)));
    plHilfslinie->setToolTip(hinweis);
    if (ZeitHinweis)
        ZeitHinweis(hinweis);
}

bool PlanGitter::eventFilter(QObject* ziel, QEvent* ereignis)
{
    if (ziel == plHilfslinie && ereignis->type() == QEvent::MouseButtonPress) {
        bZeitlinieFest = !bZeitlinieFest;
        return true;
    }
    return QWidget::eventFilter(ziel, ereignis);
}

void PlanGitter::resizeEvent(QResizeEvent* ereignis)
{
    QWidget::resizeEvent(ereignis);
    AGridsAnordnen();
}

void PlanGitter::wheelEvent(QWheelEvent* ereignis)
{
    // Wheel anywhere in the plan: Ctrl alone zooms, otherwise it scrolls.
    const bool hoch = ereignis->angleDelta().y() > 0;
    if (ereignis->angleDelta().y() == 0)
        return;
    // Compared for equality: Ctrl with another modifier, such as Shift, scrolls.
    if (ereignis->modifiers() == Qt::ControlModifier) {
        if (hoch || m_zoom > 1)
            AZoom(m_zoom + (hoch ? 1 : -1));
    } else if (!ScrollBar1->isHidden()) {
        ScrollenAuf(ScrollBar1->value() + (hoch ? -1 : 1) * KleineAenderung(m_zoom));
    }
    ereignis->accept();
}

}  // namespace kavro::planner::weekplan::ui
