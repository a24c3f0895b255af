/*
 * Draws a weekday header as a coloured rounded box with its name in bold: the setters store
 * colours or text and request a repaint, and paintEvent reads the stored values when Qt delivers
 * it.
 */
#include "planner/weekplan/ui/TagesKopfAnzeige.h"

#include <QPainter>

#include "common/ui/FarbWert.h"
#include "planner/weekplan/TagesKopfLage.h"

namespace kavro::planner::weekplan::ui {

TagesKopfAnzeige::TagesKopfAnzeige(int spalte, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TagesKopf%1").arg(spalte));
    setFixedHeight(kHoehe);
}

void TagesKopfAnzeige::FarbenSetzen(std::int32_t hintergrund, std::int32_t text)
{
    m_hintergrund = hintergrund;
    m_textFarbe = text;
    update();
}

void TagesKopfAnzeige::TextSetzen(const QString& text)
{
    m_text = text;
    update();
}

void TagesKopfAnzeige::paintEvent(QPaintEvent*)
{
    QPainter m(this);
    m.setPen(QPen(Qt::gray));
    m.setBrush(common::ui::FarbeAusWert(static_cast<std::uint32_t>(m_hintergrund)));
    // The outline is drawn one pixel beyond the rectangle's width and height, so without the -1
    // its right and bottom edges would be cut off.
    m.drawRoundedRect(rect().adjusted(0, 0, -1, -1), 6, 6);
    QFont schrift = font();
    schrift.setBold(true);
    m.setFont(schrift);
    m.setPen(common::ui::FarbeAusWert(static_cast<std::uint32_t>(m_textFarbe)));
    // kNamensRand in all: 5 on the left, the rest on the right.
    m.drawText(rect().adjusted(5, 0, -(kNamensRand - 5), 0), Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

}  // namespace kavro::planner::weekplan::ui
