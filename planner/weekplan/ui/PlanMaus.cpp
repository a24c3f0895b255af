/*
 * Handles mouse and drag-and-drop over the day grids by filtering their events, and records in the
 * shared PlanSelektion which grid, entry, day and time the pointer means. Press, move and release
 * return false, so the grids still see them; drags carrying the catalogue format are consumed
 * here. A drag passes through ziehen on every move as a preview and once more on the drop, with
 * row and minute worked out anew. Catalogue blocks are inserted as they are, while other items
 * first become a new block in postenZiehen. Time, day and target have to stand in PlanSelektion
 * before BlockAusKatalogEinfuegen is called.
 */
#include "planner/weekplan/ui/PlanMaus.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QToolTip>

#include <algorithm>

#include "common/Zeitfunktionen.h"
#include "exchange/NichtVerdrahtet.h"
#include "planner/Fensterfabrik.h"
#include "planner/KatalogDienste.h"
#include "common/texts/Sprache.h"
#include "planner/weekplan/Pixelmass.h"
#include "planner/weekplan/ui/PlanGitter.h"
#include "planner/weekplan/ui/TagesGridAnzeige.h"

namespace kavro::planner::weekplan::ui {

namespace {

constexpr int kTextUhrzeit = 975;  // "Uhrzeit"
constexpr int kTextAn = 876;        // "an"
constexpr int kTextAnhaengen = 877; // "anhängen"
constexpr int kTextNeuerBlock = 2240; // "Datei(en) in neuen Block einfügen"

std::string Uhrzeit(std::int32_t minute) {
    return texts::GetTextSprache(kTextUhrzeit) + ": " + common::MinutenInZeit(minute);
}

}  // namespace

bool KatalogblockAnnehmbar(const TTabellenObject* o, std::int32_t minute, bool heute, std::int32_t jetzt)
{
    // Free time (a filler row) takes a block at the minute under the
    // pointer; the top row above the day's first minute takes none.
    if (o == nullptr || o->iGridZeile == -1)
        return false;
    // 1500 frames make a minute. Today's grid takes no minute that has begun: at 14:30:00, frame
    // 1305000, minute 870 is refused and 871 accepted.
    return !(heute && minute * 1500 <= jetzt);
}

PlanMaus::PlanMaus(PlanGitter* gitter, PlanBearbeitung& bearbeitung, QObject* parent)
    : QObject(parent), m_gitter(gitter), m_b(bearbeitung)
{
    for (int s = 1; s <= iSpaltenAnzahl; ++s) {
        TagesGridAnzeige* g = m_gitter->Grid(s);
        g->installEventFilter(this);
        g->setAcceptDrops(true);
        // Without tracking, moves would arrive only while a button is held, and the hover
        // information would stay away.
        g->setMouseTracking(true);
    }
}

void PlanMaus::status(int panel, const std::string& text) const
{
    if (Status)
        Status(panel, text);
}

// Finds the row by object identity, since the grid names the entry at y but not its index; -1 for
// no entry or no model grid.
int PlanMaus::ZeileAn(const TagesGridAnzeige& g, int y)
{
    const TTabellenObject* o = g.ObjektAn(y);
    if (!o || !g.Grid())
        return -1;
    const auto& zeilen = g.Grid()->Zeilen;
    for (std::size_t i = 0; i < zeilen.size(); ++i)
        if (zeilen[i].Objekt.get() == o)
            return static_cast<int>(i);
    return -1;
}

bool PlanMaus::eventFilter(QObject* ziel, QEvent* ereignis)
{
    auto* g = qobject_cast<TagesGridAnzeige*>(ziel);
    if (!g || !g->Grid())
        return QObject::eventFilter(ziel, ereignis);
    switch (ereignis->type()) {
    case QEvent::MouseButtonPress:
        return druecken(*g, *static_cast<QMouseEvent*>(ereignis));
    case QEvent::MouseMove:
        if (Bewegt)
            Bewegt();
        return bewegen(*g, *static_cast<QMouseEvent*>(ereignis));
    case QEvent::MouseButtonRelease:
        // Ends the band on release of any button; -1 tells bewegen that none is open.
        m_rahmenZeile = -1;
        m_b.Selektion.RahmenBeenden();
        return false;  // the grid's own handler opens the context menus
    case QEvent::DragEnter:
    case QEvent::DragMove:
        // Enter and move events derive from QDropEvent, so one cast serves all three.
        return ziehen(*g, *static_cast<QDropEvent*>(ereignis), false);
    case QEvent::Drop:
        return ziehen(*g, *static_cast<QDropEvent*>(ereignis), true);
    default:
        return QObject::eventFilter(ziel, ereignis);
    }
}

bool PlanMaus::druecken(TagesGridAnzeige& g, QMouseEvent& e)
{
    PlanSelektion& sel = m_b.Selektion;
    sel.KatalogDrop = false;
    sel.LetztesGrid = g.Grid()->Name;
    sel.AktuellesGrid = g.Grid();
    const int zeile = ZeileAn(g, e.position().toPoint().y());
    if (zeile < 0)
        return false;
    const TabellenObjekt o = PlanSelektion::ObjektIn(*g.Grid(), zeile);
    if (!o)
        return false;
    sel.AktuellesObjekt = o;
    const bool strg = e.modifiers() & Qt::ControlModifier;
    const bool umschalt = e.modifiers() & Qt::ShiftModifier;
    // A plain press on a marked entry keeps the selection, so several entries can stay marked for
    // the context menu; on an unmarked one it starts afresh.
    if (!strg && !o->bMarkiert)
        sel.SelektionAufheben();
    if (e.button() == Qt::LeftButton) {
        m_rahmenZeile = zeile;
        // Screen coordinates, as bewegen compares this with the helper-line boxes on the same
        // scale.
        m_rahmenY = g.mapToGlobal(e.position().toPoint()).y();
        sel.RahmenBeginnen();
    }
    if ((e.button() == Qt::LeftButton || e.button() == Qt::RightButton) && sel.Markierbar(*o)) {
        // Ctrl on a marked entry takes it (and with Shift its chain) back.
        const bool an = !(strg && o->bMarkiert);
        sel.BlockSelektieren(o->ID, g.Grid(), umschalt, an, o);
    }
    g.update();
    return false;
}

bool PlanMaus::bewegen(TagesGridAnzeige& g, QMouseEvent& e)
{
    PlanSelektion& sel = m_b.Selektion;
    const QPoint p = e.position().toPoint();
    if ((Aktiv && !Aktiv()) || p.x() < 0 || p.x() > g.width() || p.y() < 0)
        return false;
    sel.AktuellesGrid = g.Grid();
    const std::int32_t minute = MinutenAnPosition(false, p.y(), Zoom ? Zoom() : 1);
    // While MausZeitFest is set, time and day keep their values for this move; the flag is then
    // cleared, so the next move writes them again.
    if (!sel.MausZeitFest) {
        sel.MausZeit = minute * 1500;
        sel.MausTag = g.Grid()->Tag;
    }
    sel.MausZeitFest = false;
    status(1, Uhrzeit(minute));
    if (Wochentag)
        status(2, Wochentag(g.Grid()->Tag));
    const int zeile = ZeileAn(g, p.y());
    if (e.buttons() & Qt::LeftButton) {
        if (m_rahmenZeile >= 0 && zeile >= 0) {
            sel.RahmenZiehen(g.Grid(), m_rahmenZeile, zeile);
            g.update();
        }
        // In today's grid the band also takes the helper-line boxes it spans.
        const bool heute = g.Spalte() != iSpaltenAnzahl && g.Grid()->Tag == common::WochentagHeute();
        if (m_rahmenZeile >= 0 && heute && HilfslinienBoxen) {
            // The drag may go upwards, hence min and max. A box must lie wholly inside: a band
            // from 400 to 520 takes a box from 410 to 430, not one from 510 to 530.
            const int y1 = std::min(m_rahmenY, g.mapToGlobal(p).y());
            const int y2 = std::max(m_rahmenY, g.mapToGlobal(p).y());
            for (const auto& [h, box] : HilfslinienBoxen())
                if (h && !h->bMarkiert && box.top() >= y1 && box.bottom() <= y2)
                    sel.BlockSelektieren(h->ID, g.Grid(), false, true, h);
        }
        // The band scrolls the plan when it reaches the top or bottom edge.
        const int y = g.mapTo(m_gitter, p).y();
        // One step per mouse move within 5 pixels of the edge, so scrolling pauses while the
        // pointer rests.
        if (m_rahmenZeile >= 0 && y + 5 >= m_gitter->height())
            m_gitter->ScrollenAuf(m_gitter->ScrollPosition() + 1);
        else if (m_rahmenZeile >= 0 && y <= 5)
            m_gitter->ScrollenAuf(std::max(m_gitter->ScrollPosition() - 1, 0));
        return false;
    }
    status(0, "");
    const TabellenObjekt o = zeile >= 0 ? PlanSelektion::ObjektIn(*g.Grid(), zeile) : nullptr;
    // Rows without a name, rows flagged bLeer and those with BlockID -2 get no hover information;
    // AktuellesObjekt then keeps the entry from before.
    if (o && !o->Name.empty() && !o->bLeer && o->BlockID != -2) {
        sel.AktuellesObjekt = o;
        const std::string info = BlockInformation(*o);
        status(0, info);
        g.setToolTip(QString::fromStdString(info));
        if (Schweben)
            Schweben(g, o);
    } else {
        g.setToolTip({});
        if (Schweben)
            Schweben(g, nullptr);
    }
    return false;
}

bool PlanMaus::ziehen(TagesGridAnzeige& g, QDropEvent& e, bool ablegen)
{
    const QMimeData* daten = e.mimeData();
    if (!daten || !daten->hasFormat(QString::fromLatin1(kKatalogMimeTyp)))
        return false;
    const QByteArray roh = daten->data(QString::fromLatin1(kKatalogMimeTyp));
    // An empty zug fails every test below, so block and annehmen turn false and the drag is
    // refused.
    const auto zug = KatalogZiehenLesen(std::string_view(roh.constData(), static_cast<std::size_t>(roh.size())));
    PlanSelektion& sel = m_b.Selektion;
    sel.AktuellesGrid = g.Grid();
    const QPoint p = e.position().toPoint();
    const int zeile = ZeileAn(g, p.y());
    const TabellenObjekt o = zeile >= 0 ? PlanSelektion::ObjektIn(*g.Grid(), zeile) : nullptr;
    const std::int32_t minute = MinutenAnPosition(false, p.y(), Zoom ? Zoom() : 1);
    sel.MausTag = g.Grid()->Tag;
    if (zug && PostenZiehen(*zug))
        return postenZiehen(g, e, ablegen, *zug, o, minute);
    // Blocks (headings of the block grid) are placed as they are.
    const bool block = zug && zug->Quelle == KatalogQuelle::BlockGrid && zug->Koepfe && zug->BlockID != 0;
    // Alt counts as it was when the drag began in the catalogue.
    const bool alt = zug && zug->Alt;
    const bool heute = g.Spalte() != iSpaltenAnzahl && g.Grid()->Tag == common::WochentagHeute();
    // annehmen implies block and with it a filled zug, which the code below relies on when it
    // dereferences zug. Now is rounded down to whole seconds, 25 frames each: frame 1305037 counts
    // as 1305025.
    const bool annehmen =
        block && KatalogblockAnnehmbar(o.get(), minute, heute, common::DatumZeitInFrames(common::JetztAmGeraet()) / 25 * 25);
    if (!ablegen) {
        // A block dragged over the plan: no hover panel in its way.
        if (block && Schweben)
            Schweben(g, nullptr);
        if (annehmen) {
            sel.MausZeit = minute * 1500;
            status(1, Uhrzeit(minute));
            if (Wochentag)
                status(2, Wochentag(g.Grid()->Tag));
            // Alt over a block row appends to it.
            if (alt && o && !o->Text.empty() && o->BlockID != -2 && !o->bInaktiv) {
                status(0, "\"" + zug->Name + "\" " + texts::GetTextSprache(kTextAn) + " \"" + o->Text + "\" " +
                              texts::GetTextSprache(kTextAnhaengen));
                sel.ZielObjekt = o;
            } else {
                status(0, common::MinutenInZeit(minute) + " \"" + zug->Name + "\"");
                // A null target means placement at MausZeit; a set one means appending to that
                // entry.
                sel.ZielObjekt = nullptr;
            }
            const QPoint global = g.mapToGlobal(p);
            exchange::Rufen(Fenster().VerschiebeBoxPlatzieren, "Fensterfabrik.VerschiebeBoxPlatzieren", global.x(),
                            global.y(), common::MinutenInZeit(minute));
            e.acceptProposedAction();
        } else {
            e.ignore();
        }
        return true;
    }
    sel.LetztesGrid = g.Grid()->Name;
    sel.KatalogDrop = false;
    // annehmen was worked out afresh for this drop, as today's clock has run on since the last
    // move.
    if (!annehmen || !o) {
        e.ignore();
        return true;
    }
    // An empty block places nothing: the operator is told why.
    if (m_b.Einfuegen.LeererKatalogblock(zug->BlockID)) {
        e.ignore();
        if (Fokus)
            Fokus();
        return true;
    }
    sel.MausZeit = minute * 1500;
    // Starts from placing at the time; only the right-button menu or Alt sets a target to append
    // to.
    sel.ZielObjekt = nullptr;
    if (zug->Knopf == 2 && !o->Text.empty() && o->BlockID != -2) {
        // The right button on a block row asks: append or at the time.
        sel.KatalogDrop = true;
        // No value means the menu was left without a choice or is not set: the drop ends with
        // nothing inserted. True appends to o, false places at the time.
        const std::optional<bool> anhaengen =
            EinfuegenMenue ? EinfuegenMenue(g.mapToGlobal(p)) : std::optional<bool>{};
        if (!anhaengen) {
            sel.KatalogDrop = false;
            e.ignore();
            return true;
        }
        if (*anhaengen)
            sel.ZielObjekt = o;
    } else if (alt && !o->Text.empty() && o->BlockID != -2) {
        sel.ZielObjekt = o;
    }
    // A running or inactive entry is not appended to; the block then goes to the time under the
    // pointer.
    if (sel.ZielObjekt && (sel.ZielObjekt->bLaeuft || sel.ZielObjekt->bInaktiv))
        sel.ZielObjekt = nullptr;
    const std::int32_t id = m_b.Einfuegen.BlockAusKatalogEinfuegen(zug->BlockID, zug->Dauer);
    sel.KatalogDrop = false;
    if (id != 0)
        e.acceptProposedAction();
    else
        e.ignore();
    if (Fokus)
        Fokus();
    return true;
}

bool PostenZiehen(const KatalogZiehDaten& zug)
{
    // Anything from the DateiGrid counts as items, headings or not; from another source only what
    // is not a heading does.
    return zug.Quelle == KatalogQuelle::DateiGrid || !zug.Koepfe;
}

bool PlanMaus::postenZiehen(TagesGridAnzeige& g, QDropEvent& e, bool ablegen, const KatalogZiehDaten& zug,
                            const TabellenObjekt& o, std::int32_t minute)
{
    PlanSelektion& sel = m_b.Selektion;
    if (!ablegen) {
        if (!o) {
            e.ignore();
            return true;
        }
        // The items will make a new block at the minute under the pointer.
        if (!sel.MausZeitFest)
            sel.MausZeit = minute * 1500;
        status(0, texts::GetTextSprache(kTextNeuerBlock));
        if (Wochentag)
            status(2, Wochentag(g.Grid()->Tag));
        status(1, Uhrzeit(minute));
        e.acceptProposedAction();
        return true;
    }
    sel.LetztesGrid = g.Grid()->Name;
    sel.KatalogDrop = false;
    if (!o) {
        e.ignore();
        return true;
    }
    sel.KatalogDrop = true;
    // The name dialog is modal: the pointer moving meanwhile must not move
    // the time the block goes to.
    sel.MausZeit = minute * 1500;
    sel.MausZeitFest = true;
    const bool dateiGrid = zug.Quelle == KatalogQuelle::DateiGrid;
    // A result of 0 or less means no block was made; id then stays 0 and the drop is refused.
    const std::int32_t block =
        exchange::Rufen(Katalog().NeuerBlockAusMarkierten, "KatalogDienste.NeuerBlockAusMarkierten", std::int32_t{0},
                        dateiGrid);
    std::int32_t id = 0;
    if (block > 0) {
        sel.MausTag = g.Grid()->Tag;
        sel.ZielObjekt = nullptr;
        // The block enters the plan first, with duration 0, and its items are saved into it
        // afterwards, by the id the catalogue gave.
        id = m_b.Einfuegen.BlockAusKatalogEinfuegen(block, 0);
        sel.MausZeitFest = false;
        exchange::Rufen(Katalog().InNeuenBlockSpeichern, "KatalogDienste.InNeuenBlockSpeichern", block, dateiGrid);
    }
    // Repeated for the path without a block, where the hold must not outlast the drop.
    sel.MausZeitFest = false;
    sel.KatalogDrop = false;
    if (id != 0)
        e.acceptProposedAction();
    else
        e.ignore();
    if (Fokus)
        Fokus();
    return true;
}

}  // namespace kavro::planner::weekplan::ui
