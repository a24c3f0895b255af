/*
 * Paints the logo into a transparent pixmap in layers, each covering what lies below: first the
 * plate, then the mark, then the name, with the mark and the lettering scaled from the height.
 */
#include "apps/Install/ProduktLogo.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace kavro::install {

QPixmap ProduktLogo(int breite, int hoehe, qreal pixelVerhaeltnis)
{
    // The pixmap is allocated in device pixels, while the ratio set next lets the painter work in
    // logical units: 200 x 50 at ratio 2 gives 400 x 100 real pixels.
    QPixmap bild(QSize(breite, hoehe) * pixelVerhaeltnis);
    bild.setDevicePixelRatio(pixelVerhaeltnis);
    bild.fill(Qt::transparent);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);

    // A white plate with a light edge on the wizard's blue.
    const QRectF platte(1, 1, breite - 2, hoehe - 2);
    QLinearGradient verlauf(platte.topLeft(), platte.bottomLeft());
    verlauf.setColorAt(0, QColor(255, 255, 255));
    verlauf.setColorAt(1, QColor(214, 224, 255));
    p.setPen(QPen(QColor(255, 215, 0), 2));
    p.setBrush(verlauf);
    p.drawRoundedRect(platte, 6, 6);

    // The mark: a transmitter with three waves.
    const qreal h = hoehe;
    const QPointF spitze(h * 0.55, h * 0.42);
    p.setPen(QPen(QColor(0, 0, 192), h * 0.07, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(spitze, QPointF(h * 0.40, h * 0.82));
    p.drawLine(spitze, QPointF(h * 0.70, h * 0.82));
    p.setBrush(Qt::NoBrush);
    for (int i = 1; i <= 3; ++i) {
        const qreal r = h * 0.11 * i;
        const QRectF bogen(spitze.x() - r, spitze.y() - r, 2 * r, 2 * r);
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock, so
        // each wave spans 30 to 150 degrees, centred above the tip.
        p.drawArc(bogen, 30 * 16, 120 * 16);
    }

    // The name.
    QFont schrift("Arial");
    schrift.setBold(true);
    schrift.setItalic(true);
    schrift.setPixelSize(static_cast<int>(h * 0.5));
    p.setFont(schrift);
    p.setPen(QColor(0, 0, 192));
    p.drawText(QRectF(h * 1.05, 0, breite - h * 1.15, h), Qt::AlignVCenter | Qt::AlignLeft, "Kavro");
    return bild;
}

}  // namespace kavro::install
