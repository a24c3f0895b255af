#include "planner/settings/ui/FarbMusterFeld.h"

#include <QPainter>

namespace kavro::planner::settings::ui {

FarbMusterFeld::FarbMusterFeld(FarbMuster muster, QWidget* parent) : QWidget(parent), m_muster(muster)
{
    setMinimumSize(160, 22);
}

void FarbMusterFeld::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect().adjusted(0, 0, -1, -1);
    switch (m_muster) {
    case FarbMuster::Box:
    case FarbMuster::BoxMitText:
        p.fillRect(r, hintergrund);
        if (m_muster == FarbMuster::BoxMitText) {
            p.setPen(schrift);
            p.drawText(r.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
        }
        break;
    case FarbMuster::Ecke:
        // Eleven diagonal lines fill the lower right corner.
        p.fillRect(r, Qt::white);
        p.setPen(hintergrund);
        for (int i = 1; i <= 11; ++i)
            p.drawLine(r.right() - i, r.bottom(), r.right(), r.bottom() - i);
        break;
    case FarbMuster::Marke: {
        // A triangle pointing left, as high as the size: each line grows by
        // one pixel up to the middle and shrinks after it.
        p.fillRect(r, Qt::white);
        p.setPen(hintergrund);
        const int mitte = r.center().y();
        const int rechts = r.left() + 2 + groesse / 2;
        for (int i = 0; i <= groesse; ++i) {
            const int laenge = i <= groesse / 2 ? i : groesse - i;
            const int y = mitte + i - groesse / 2;
            p.drawLine(rechts - laenge, y, rechts, y);
        }
        break;
    }
    case FarbMuster::Linie:
        p.fillRect(r, Qt::white);
        p.fillRect(QRect(r.left(), r.center().y() - groesse / 2, r.width(), groesse), hintergrund);
        break;
    }
}

}  // namespace kavro::planner::settings::ui
