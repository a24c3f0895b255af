/*
 * Paints one day column and translates between pixels and its rows. Painting, ObjektAn and
 * ZeilenOben all walk the rows from the top and add up TagesGrid::Belegt, so a click lands on the
 * row that was drawn there; a change to one walk has to be made in all three. Cells appear only
 * once both GridSetzen and LageSetzen have supplied something. Wheel and button release are passed
 * to the callbacks Rad and MausLos when these are set.
 */
#include "planner/weekplan/ui/TagesGridAnzeige.h"

#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>
#include <QWheelEvent>

#include "common/ui/FarbWert.h"
#include "common/ui/FensterHelferUi.h"
#include "planner/weekplan/ui/Knopfbilder.h"

namespace kavro::planner::weekplan::ui {
namespace {

constexpr int kMarke = 11;  // start-mode and overlap triangles
// Filled under the whole area first; whatever no cell covers keeps this colour and reads as a grid
// line.
constexpr QColor kGitterlinie{192, 192, 192};

QColor farbe(std::int32_t wert) { return common::ui::FarbeAusWert(static_cast<std::uint32_t>(wert)); }

// The repeat icon: a circular arrow, 16 pixels.
void wiederholenMalen(QPainter& m, int x, int y) {
    m.save();
    m.setRenderHint(QPainter::Antialiasing);
    m.setPen(QPen(QColor(0, 0, 160), 2));
    // Qt counts angles in sixteenths of a degree: from 60 degrees over 280 to 340, which leaves
    // the gap at the right for the arrow head.
    m.drawArc(QRect(x + 2, y + 2, 12, 12), 60 * 16, 280 * 16);
    m.setBrush(QColor(0, 0, 160));
    m.drawPolygon(QPolygon({QPoint(x + 10, y), QPoint(x + 15, y + 4), QPoint(x + 9, y + 6)}));
    m.restore();
}

// The audio icon: a loudspeaker, 16 pixels.
void audioMalen(QPainter& m, int x, int y) {
    m.save();
    m.setRenderHint(QPainter::Antialiasing);
    m.setPen(Qt::black);
    m.setBrush(Qt::black);
    m.drawPolygon(QPolygon({QPoint(x + 1, y + 5), QPoint(x + 5, y + 5), QPoint(x + 10, y + 1), QPoint(x + 10, y + 15),
                            QPoint(x + 5, y + 11), QPoint(x + 1, y + 11)}));
    m.setBrush(Qt::NoBrush);
    m.drawArc(QRect(x + 8, y + 4, 6, 8), -60 * 16, 120 * 16);
    m.restore();
}

// The mark's picture at 16 pixels, made once; the drawn shape stands in
// when no picture can be had.
void markeMalen(QPainter& m, int x, int y, const char* bildName, void (*ersatz)(QPainter&, int, int)) {
    // A picture that could not be loaded is stored as a null pixmap too, so loading is tried once
    // per name and not at every repaint.
    static QHash<QString, QPixmap> bilder;
    const QString name = QString::fromLatin1(bildName);
    auto it = bilder.find(name);
    if (it == bilder.end())
        it = bilder.insert(name, Knopfbild(name).pixmap(16, 16));
    if (it->isNull())
        ersatz(m, x, y);
    else
        m.drawPixmap(x, y, *it);
}

}  // namespace

TagesGridAnzeige::TagesGridAnzeige(int spalte, QWidget* parent) : QWidget(parent), m_spalte(spalte)
{
    setObjectName(QStringLiteral("Grid%1").arg(spalte - 1));
    // Qt no longer clears the background, so paintEvent has to fill the whole area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TagesGridAnzeige::GridSetzen(std::shared_ptr<TagesGrid> grid)
{
    m_grid = std::move(grid);
    if (m_grid)
        setToolTip(QString::fromStdString(m_grid->Hint));
    update();
}

TTabellenObject* TagesGridAnzeige::ObjektAn(int y) const
{
    if (!m_grid || y < 0)
        return nullptr;
    int oben = 0;
    for (const GridZeile& z : m_grid->Zeilen) {
        const int belegt = TagesGrid::Belegt(z.Hoehe);
        // Rows taking 30, 0 and 20 pixels: y = 30 passes the first two and hits the third, as 30 <
        // 50.
        if (y < oben + belegt)
            return z.Objekt.get();
        oben += belegt;
    }
    return nullptr;
}

int TagesGridAnzeige::ZeilenOben(const TTabellenObject* objekt) const
{
    if (!m_grid)
        return -1;
    int oben = 0;
    for (const GridZeile& z : m_grid->Zeilen) {
        // Rows with a negative height are passed over; a row of height 0 still reports its
        // position.
        if (z.Objekt.get() == objekt && z.Hoehe >= 0)
            return oben;
        oben += TagesGrid::Belegt(z.Hoehe);
    }
    return -1;
}

void TagesGridAnzeige::ZelleMalen(QPainter& m, const QRect& r, const ZellenAussehen& a, int ecke)
{
    if (!a.Zeichnen)
        return;
    m.fillRect(r, farbe(a.Hintergrund));
    // Text, icons and marks stay inside the cell; the font's weight is only
    // touched when it changes (a repaint draws thousands of cells).
    m.setClipRect(r);
    if (m.font().bold() != a.Fett) {
        QFont schrift = m.font();
        schrift.setBold(a.Fett);
        m.setFont(schrift);
    }
    m.setPen(farbe(a.Schrift));
    // drawText wants the baseline: top 100 and ascent 12 give 114, which puts the text 2 pixels
    // below the edge.
    const int grundlinie = r.top() + 2 + m.fontMetrics().ascent();
    if (!a.Text.empty())
        m.drawText(r.left() + 2, grundlinie, QString::fromStdString(a.Text));
    int x = r.left() + 5;
    const int y = r.top() + 20;
    // The icons begin 20 pixels down, so a lower cell has no room for them. The audio icon moves
    // right only when the repeat icon was drawn.
    if (a.Wiederholen && r.height() > 20) {
        markeMalen(m, x, y, "imgRepeat", &wiederholenMalen);
        x += 20;
    }
    if (a.Audio && r.height() > 20)
        markeMalen(m, x, y, "imgAudio", &audioMalen);
    // Triangles drawn line by line, the same pixels at every zoom.
    if (a.Marke != StartMarke::Keine) {
        m.setPen(farbe(StartMarkeFarbe(a.Marke)));
        // The lines shrink from 11 pixels at the top edge to 1 pixel in the eleventh row.
        for (int i = 1; i <= kMarke; ++i)
            m.drawLine(r.left(), r.top() + i - 1, r.left() + kMarke - i, r.top() + i - 1);
    }
    if (a.Ecke) {
        m.setPen(farbe(ecke));
        // The mirror case: 1 pixel at first, 11 pixels along the bottom edge.
        for (int i = 1; i <= kMarke; ++i)
            m.drawLine(r.right() - i + 1, r.bottom() - kMarke + i, r.right(), r.bottom() - kMarke + i);
    }
    if (a.Rahmen)
        common::ui::RahmenZeichnen(m, r, 2);
    // Otherwise whatever the caller draws next would be cut off at this cell.
    m.setClipping(false);
}

void TagesGridAnzeige::paintEvent(QPaintEvent* ereignis)
{
    QPainter m(this);
    const QRect bereich = ereignis->rect();
    m.fillRect(bereich, kGitterlinie);
    if (!m_grid || !m_lage)
        return;
    int oben = 0;
    for (const GridZeile& z : m_grid->Zeilen) {
        const int belegt = TagesGrid::Belegt(z.Hoehe);
        // The rows run downwards, so nothing after this one can be visible.
        if (oben > bereich.bottom())
            break;
        if (belegt > 0 && oben + belegt > bereich.top() && z.Hoehe > 0) {
            const QRect zelle(0, oben, width(), z.Hoehe);
            ZelleMalen(m, zelle, ZelleBestimmen(z.Objekt.get(), *m_lage), m_lage->Farben.FarbeEcke);
        }
        oben += belegt;
    }
}

void TagesGridAnzeige::wheelEvent(QWheelEvent* ereignis)
{
    // A purely sideways turn is ignored, and Ctrl together with another key does not count as Ctrl
    // alone.
    if (Rad && ereignis->angleDelta().y() != 0)
        Rad(ereignis->angleDelta().y() > 0, ereignis->modifiers() == Qt::ControlModifier);
    // Accepted even without a callback, so the parent widget does not scroll as well.
    ereignis->accept();
}

void TagesGridAnzeige::mouseReleaseEvent(QMouseEvent* ereignis)
{
    // The object is null when the release was below the last row or no grid is set.
    if (MausLos)
        MausLos(ereignis->button(), ereignis->globalPosition().toPoint(), ObjektAn(ereignis->position().toPoint().y()));
    QWidget::mouseReleaseEvent(ereignis);
}

}  // namespace kavro::planner::weekplan::ui
