/*
 * Paints a fixed-size column of 24 labelled hour rows with a movable marker on top, and passes
 * mouse input to two optional callbacks. The zoom factor sets the row height, from which both the
 * widget size and the painted row positions follow. Setters only store state and request a
 * repaint; all drawing happens in the paint handler.
 */
#include "planner/weekplan/ui/ZeitSpalteAnzeige.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

#include <algorithm>

#include "common/Zeitfunktionen.h"
#include "planner/weekplan/BlockTaktSchritte.h"

namespace kavro::planner::weekplan::ui {

ZeitSpalteAnzeige::ZeitSpalteAnzeige(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("grdZeit"));
    // Without tracking, Qt delivers move events only while a button is held.
    setMouseTracking(true);
    // Qt skips erasing the background, so paintEvent must fill the whole exposed area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    ZoomSetzen(1);
}

int ZeitSpalteAnzeige::Breite() const
{
    QFont schrift = font();
    schrift.setBold(true);
    return std::max(37, QFontMetrics(schrift).horizontalAdvance(QStringLiteral("00:00")) + 6);
}

void ZeitSpalteAnzeige::ZoomSetzen(int zoom)
{
    m_zoom = zoom < 1 ? 1 : zoom;
    // At zoom 1 the height is 24 * 28 + 25 = 697: 24 rows with their grid lines take 696, leaving
    // one pixel.
    setFixedSize(Breite(), GesamtHoehe());
    update();
}

void ZeitSpalteAnzeige::paintEvent(QPaintEvent* ereignis)
{
    QPainter m(this);
    const QRect bereich = ereignis->rect();
    // This grey stays visible between the cells as the grid lines.
    m.fillRect(bereich, QColor(192, 192, 192));
    QFont schrift = font();
    schrift.setBold(true);
    m.setFont(schrift);
    m.setPen(Qt::black);
    const int belegt = ZeilenHoehe() + 1;
    // Only exposed rows are drawn: at zoom 1 a top of 60 gives 60 / 29 = 2, the row starting at
    // 58.
    for (int h = std::max(0, bereich.top() / belegt); h < 24 && h * belegt <= bereich.bottom(); ++h) {
        const QRect zelle(0, h * belegt, width() - 1, ZeilenHoehe());
        m.fillRect(zelle, palette().color(QPalette::Button));
        // drawText takes the baseline, hence the added ascent.
        m.drawText(zelle.left() + 2, zelle.top() + 2 + m.fontMetrics().ascent(),
                   QString::fromStdString(common::MinutenInZeit(h * 60)));
    }
    if (m_markeZeile >= 0) {
        m.setPen(m_markeFarbe);
        for (const MarkenLinie& l : JetztMarke(0, width(), m_markeZeile, m_markeGroesse))
            m.drawLine(l.x1, l.y, l.x2, l.y);
    }
}

void ZeitSpalteAnzeige::MarkeSetzen(int zeile, const QColor& farbe, int groesse)
{
    if (zeile == m_markeZeile && farbe == m_markeFarbe && groesse == m_markeGroesse)
        return;
    // The old triangle goes with the repaint of both rows' bands.
    const int band = std::max(groesse, m_markeGroesse) + 2;
    const int alt = m_markeZeile;
    m_markeZeile = zeile;
    m_markeFarbe = farbe;
    m_markeGroesse = groesse;
    if (alt >= 0)
        update(0, alt - band, width(), 2 * band);
    if (zeile >= 0)
        update(0, zeile - band, width(), 2 * band);
}

void ZeitSpalteAnzeige::mouseMoveEvent(QMouseEvent* ereignis)
{
    // Calling an empty std::function would throw, so an unset callback is skipped.
    if (MausBewegt)
        MausBewegt(ereignis->position().toPoint().y());
}

void ZeitSpalteAnzeige::mousePressEvent(QMouseEvent* ereignis)
{
    if (Geklickt && ereignis->button() == Qt::LeftButton)
        Geklickt();
}

}  // namespace kavro::planner::weekplan::ui
