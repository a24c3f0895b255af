/*
 * Moves the slider handle to a left click in the groove and then passes the press on to QSlider.
 * Handle and groove are asked from the style on each press, because their rectangles depend on the
 * current value, size and style. Other mouse buttons and clicks on the handle go straight to the
 * base class.
 */
#include "planner/settings/ui/TMyTrackBar.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>

#include "planner/settings/TrackBarSprung.h"

namespace kavro::planner::settings::ui {

TMyTrackBar::TMyTrackBar(Qt::Orientation orientation, QWidget* parent) : QSlider(orientation, parent)
{
    // A vertical bar counts from the top, as the jump does.
    if (orientation == Qt::Vertical)
        setInvertedAppearance(true);
}

void TMyTrackBar::mousePressEvent(QMouseEvent* ev)
{
    if (ev->button() != Qt::LeftButton) {
        QSlider::mousePressEvent(ev);
        return;
    }
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    const QRect griff = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
    const QRect rinne = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, this);
    const QPoint p = ev->position().toPoint();
    if (griff.contains(p)) {
        QSlider::mousePressEvent(ev);
        return;
    }
    const bool waagrecht = orientation() == Qt::Horizontal;
    // The groove across the bar as wide as the handle, so a click beside a
    // thin groove still counts.
    QRect kanal = rinne;
    if (waagrecht) {
        kanal.setTop(std::min(rinne.top(), griff.top()));
        kanal.setBottom(std::max(rinne.bottom(), griff.bottom()));
    } else {
        kanal.setLeft(std::min(rinne.left(), griff.left()));
        kanal.setRight(std::max(rinne.right(), griff.right()));
    }
    if (kanal.contains(p)) {
        // The handle's centre cannot reach the groove's ends, so half a handle is cut off at both
        // sides: a groove from 0 to 199 with a handle 20 wide gives halb 10, links 10 and rechts
        // 189.
        const int halb = (waagrecht ? griff.width() : griff.height()) / 2;
        const int links = (waagrecht ? kanal.left() : kanal.top()) + halb;
        const int rechts = (waagrecht ? kanal.right() : kanal.bottom()) - halb;
        const int klick = waagrecht ? p.x() : p.y();
        setValue(TrackBarSprung(klick, links, rechts, maximum()));
    }
    // Runs after setValue(), so the base class works with the handle's new position.
    QSlider::mousePressEvent(ev);
}

}  // namespace kavro::planner::settings::ui
