/*
 * Paints a television picture with a logo or banner box on it and lets mouse and keys move and
 * resize that box. The box itself lives in the geometry model, which the widget holds by
 * reference: a press starts a drag there, moves and key steps change it, and paintEvent reads the
 * result back. Drag and key changes go through melden, which repaints and then tells the owner.
 * Hit testing, hover cursor and the logo's red frame share Griffrahmen, so a handle is grabbed
 * where it is drawn.
 */
#include "planner/settings/ui/LogoVorschau.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>

#include "common/ui/FensterHelferUi.h"

namespace kavro::planner::settings::ui {

const QImage& FernsehBild()
{
    // A studio backdrop of our own: sky, horizon, hills and a sun, so that
    // a logo's place against a real picture can be judged.
    static const QImage bild = [] {
        QImage b(kVorschauBreite, kVorschauHoehe, QImage::Format_RGB32);
        QPainter p(&b);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient himmel(0, 0, 0, kVorschauHoehe);
        himmel.setColorAt(0.0, QColor(40, 90, 170));
        himmel.setColorAt(0.6, QColor(150, 195, 235));
        // The stops at 0.6 and 0.61 lie about four rows apart (rows 221 and 225 of 369), so sky
        // and ground meet in a sharp horizon instead of a long blend.
        himmel.setColorAt(0.61, QColor(70, 130, 60));
        himmel.setColorAt(1.0, QColor(30, 80, 30));
        p.fillRect(b.rect(), himmel);
        QRadialGradient sonne(QPointF(480, 90), 45);
        sonne.setColorAt(0.0, QColor(255, 250, 210));
        // Alpha 0 at the rim lets the sun fade into the sky without an edge.
        sonne.setColorAt(1.0, QColor(255, 210, 90, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(sonne);
        p.drawEllipse(QPointF(480, 90), 45, 45);
        p.setBrush(QColor(60, 115, 55));
        p.drawEllipse(QRectF(-120, 190, 420, 160));
        p.setBrush(QColor(50, 100, 45));
        p.drawEllipse(QRectF(260, 200, 520, 150));
        return b;
    }();
    return bild;
}

Qt::CursorShape GriffCursor(Griff griff)
{
    switch (griff) {
    case Griff::ObenLinks:
    case Griff::UntenRechts:
        return Qt::SizeFDiagCursor;
    case Griff::ObenRechts:
    case Griff::UntenLinks:
        return Qt::SizeBDiagCursor;
    case Griff::Unten:
        return Qt::SizeVerCursor;
    case Griff::Rechts:
        return Qt::SizeHorCursor;
    case Griff::Keiner:
        break;
    }
    return Qt::ArrowCursor;
}

// Only a reference to the model is kept, so the model must outlive this widget.
LogoVorschau::LogoVorschau(LogoGeometrie& geometrie, QWidget* parent) : QWidget(parent), m_geo(geometrie)
{
    setFixedSize(kVorschauBreite, kVorschauHoehe);
    // Without tracking, move events come only while a button is held, and the hover cursor over
    // the handles would not change.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

QRect LogoVorschau::Griffrahmen() const
{
    const Rechteck& b = m_geo.Bild;
    const QRect r(b.x, b.y, b.w, b.h);
    // A logo of 100 x 50 at (10, 10) gets a frame of 102 x 52 at (9, 9); a banner box is its own
    // frame.
    return m_geo.Banner ? r : r.adjusted(-1, -1, 1, 1);
}

// A box 40 pixels high gives 30 points.
int LogoVorschau::BannerPunkte() const { return Runden(m_geo.Bild.h / 1.3333333333333333334); }

void LogoVorschau::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(rect(), FernsehBild());
    if (m_geo.BalkenSichtbar()) {
        p.fillRect(QRect(0, 0, kBalkenBreite, kVorschauHoehe), Qt::black);
        p.fillRect(QRect(kVorschauBreite - kBalkenBreite, 0, kBalkenBreite, kVorschauHoehe), Qt::black);
    }
    if (const auto s = m_geo.Schutzrahmen()) {
        p.setPen(QPen(Qt::white, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        // drawRect with a one-pixel pen covers one pixel more than the given size, hence the -1 to
        // stay inside the frame.
        p.drawRect(QRect(s->x, s->y, s->w - 1, s->h - 1));
    }
    const Rechteck& b = m_geo.Bild;
    const QRect ziel(b.x, b.y, b.w, b.h);
    if (m_geo.Banner) {
        // The box, its highlight frame and "EPG" in the chosen font.
        p.fillRect(ziel, QColor(0, 0, 0, 90));
        QFont f = BannerSchrift;
        // A very flat box can round to 0 points, which QFont refuses.
        f.setPointSize(std::max(1, BannerPunkte()));
        p.setFont(f);
        p.setPen(BannerFarbe);
        p.drawText(ziel, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("EPG"));
        p.save();
        p.translate(ziel.topLeft());
        p.setClipRect(QRect(QPoint(0, 0), ziel.size()));
        common::ui::RahmenZeichnen(p, QRect(QPoint(0, 0), ziel.size()), 1);
        p.restore();
        // The banner has its own highlight frame, so the red logo frame and RahmenSichtbar play no
        // part here.
        return;
    }
    if (!Logo.isNull())
        p.drawImage(ziel, Logo);
    if (RahmenSichtbar) {
        const bool ziehen = m_geo.ZiehtGerade();
        p.setPen(QPen(Qt::red, ziehen ? 2 : 1, ziehen ? Qt::DotLine : Qt::SolidLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(Griffrahmen().adjusted(0, 0, -1, -1));
    }
}

void LogoVorschau::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const QRect box = Griffrahmen();
    if (event->button() != Qt::LeftButton)
        return;
    if (!box.contains(pos) || (!m_geo.Banner && Logo.isNull())) {
        // A click on the picture hides the logo frame.
        RahmenSichtbar = false;
        update();
        return;
    }
    // The hit test wants coordinates relative to the box, while the drag itself starts from widget
    // coordinates.
    const Griff griff =
        GriffAn(pos.x() - box.x(), pos.y() - box.y(), box.width(), box.height(), m_geo.Banner);
    m_geo.Ziehen(griff, pos.x(), pos.y());
    RahmenSichtbar = true;
    // Inside the box but on no handle, the press moves the whole box.
    setCursor(griff == Griff::Keiner ? Qt::SizeAllCursor : GriffCursor(griff));
    setFocus();
    update();
}

void LogoVorschau::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // A running drag goes on outside the box too and keeps the cursor set at the press; a move
    // that changes nothing is not reported.
    if (m_geo.ZiehtGerade()) {
        if (m_geo.ZiehenBewegen(pos.x(), pos.y()))
            melden();
        return;
    }
    const QRect box = Griffrahmen();
    if (box.contains(pos) && (m_geo.Banner || !Logo.isNull())) {
        setCursor(GriffCursor(
            GriffAn(pos.x() - box.x(), pos.y() - box.y(), box.width(), box.height(), m_geo.Banner)));
    } else {
        unsetCursor();
    }
}

void LogoVorschau::mouseReleaseEvent(QMouseEvent*)
{
    if (!m_geo.ZiehtGerade())
        return;
    m_geo.ZiehenBeenden();
    unsetCursor();
    // Repaints because the frame turns from dotted back to solid; the moves have already reported
    // the new place.
    update();
}

void LogoVorschau::keyPressEvent(QKeyEvent* event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool block = event->modifiers() & Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Up:
        m_geo.Verschieben(0, -1);
        break;
    case Qt::Key_Down:
        m_geo.Verschieben(0, 1);
        break;
    case Qt::Key_Left:
        m_geo.Verschieben(-1, 0);
        break;
    case Qt::Key_Right:
        m_geo.Verschieben(1, 0);
        break;
    case Qt::Key_Plus:
        // With Shift held, the key counts only on the keypad; otherwise the base class gets it.
        if (!block && shift)
            return QWidget::keyPressEvent(event);
        (void)m_geo.HoeheSchritt(+1);
        break;
    case Qt::Key_Minus:
        if (!block && shift)
            return QWidget::keyPressEvent(event);
        (void)m_geo.HoeheSchritt(-1);
        break;
    default:
        // Returns before melden: the model has not changed, and the base class lets the key travel
        // on to the parent.
        return QWidget::keyPressEvent(event);
    }
    melden();
}

void LogoVorschau::melden()
{
    update();
    if (Geaendert)
        Geaendert();
}

}  // namespace kavro::planner::settings::ui
