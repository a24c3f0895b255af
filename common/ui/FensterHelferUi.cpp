/*
 * Connects Qt widgets to the arithmetic in common/FensterHelfer: sizes are read from a grid, a
 * cell or the screens, worked out there and applied here. Separately, an application-wide event
 * filter counts open popup menus and sends the active window a notice when the first opens and the
 * last closes. The remaining helpers append formatted text and measure a title.
 */
#include "common/ui/FensterHelferUi.h"

#include "common/FensterHelfer.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTextEdit>

namespace kavro::common::ui {
namespace {

// Watches every popup menu of the application and tells the active window
// when the first one opens and the last one closes.
class MenueBeobachter : public QObject
{
public:
    using QObject::QObject;

protected:
    // m_offen counts the menus that show. With a submenu it goes 0, 1, 2, 1, 0: the first step
    // sends kMenueSchleifeBeginn, the last sends kMenueGeschlossen and then kMenueSchleifeEnde,
    // the steps between send nothing. A Hide at count 0 is ignored, and returning false lets the
    // menus handle their events as usual.
    bool eventFilter(QObject* objekt, QEvent* ereignis) override
    {
        if (qobject_cast<QMenu*>(objekt)) {
            if (ereignis->type() == QEvent::Show && m_offen++ == 0)
                melden(kMenueSchleifeBeginn);
            else if (ereignis->type() == QEvent::Hide && m_offen > 0 && --m_offen == 0) {
                melden(kMenueGeschlossen);
                melden(kMenueSchleifeEnde);
            }
        }
        return false;
    }

private:
    static void melden(int typ)
    {
        if (QWidget* fenster = QApplication::activeWindow()) {
            QEvent hinweis(static_cast<QEvent::Type>(typ));
            QCoreApplication::sendEvent(fenster, &hinweis);
        }
    }
    int m_offen = 0;
};

}  // namespace

void MenueHinweiseInstallieren()
{
    static MenueBeobachter* beobachter = nullptr;
    // Without an application nothing is remembered, so a later call can still install the filter.
    if (beobachter || !qApp)
        return;
    beobachter = new MenueBeobachter(qApp);
    qApp->installEventFilter(beobachter);
}

void RichEditTextAnhaengen(QTextEdit* edit, const QString& text, const QColor& farbe)
{
    QTextCursor cursor = edit->textCursor();
    // Moving without keeping the anchor drops a selection, so the insert replaces no text.
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setForeground(farbe);
    format.setFontPointSize(8);
    format.setFontFamilies({QStringLiteral("Tahoma")});
    cursor.insertText(text, format);
    // textCursor gave a copy; the widget's own caret moves only here.
    edit->setTextCursor(cursor);
}

void GridSpaltenAnpassen(QTableView* grid)
{
    const auto* modell = grid->model();
    if (!modell)
        return;
    GridMasse m;
    for (int c = 0; c < modell->columnCount(); ++c)
        m.spaltenBreiten.push_back(grid->columnWidth(c));
    for (int r = 0; r < modell->rowCount(); ++r)
        m.zeilenHoehen.push_back(grid->rowHeight(r));
    // columnAt gives -1 when no column lies at the left edge.
    m.ersteSichtbareSpalte = std::max(0, grid->columnAt(0));
    m.linienBreite = grid->showGrid() ? 1 : 0;
    m.breite = grid->viewport()->width();
    m.hoehe = grid->viewport()->height();
    const GridAnpassung a = GridSpaltenBerechnen(m);
    if (a.letzteSpalteBreite > 0)
        grid->setColumnWidth(modell->columnCount() - 1, a.letzteSpalteBreite);
    // The horizontal bar can appear only for Beide, while the vertical one is off only for Keine.
    grid->setHorizontalScrollBarPolicy(a.rollbalken == Rollbalken::Beide ? Qt::ScrollBarAsNeeded
                                                                           : Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(a.rollbalken == Rollbalken::Keine ? Qt::ScrollBarAlwaysOff
                                                                        : Qt::ScrollBarAsNeeded);
}

void RahmenZeichnen(QPainter& painter, const QRect& zelle, int w)
{
    painter.save();
    for (const auto& l : RahmenLinien(zelle.left(), zelle.top(), zelle.width(), zelle.height(), w)) {
        painter.setPen(QPen(l.weiss ? Qt::white : Qt::black, 1));
        painter.drawLine(l.x1, l.y1, l.x2, l.y2);
    }
    painter.restore();
}

void RahmenZeichnenPaintBox(QPainter& painter, const QWidget* box, int w)
{
    RahmenZeichnen(painter, box->rect(), w);
}

void FensterPositionPruefen(int breite, int hoehe, int& links, int& oben)
{
    std::vector<Rechteck> monitore;
    for (const QScreen* s : QGuiApplication::screens()) {
        const QRect r = s->geometry();
        // QRect::right() is left + width - 1, so the edges are summed instead: a screen 1920 wide
        // at 0 ends at 1920, not 1919.
        monitore.push_back({r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
    }
    kavro::common::FensterPositionPruefen(monitore, breite, hoehe, links, oben);
}

int TitelMindestBreite(const QWidget* fenster)
{
    // Title bars draw their text bold, beside the icon and the buttons.
    QFont fett = QApplication::font("QMdiSubWindowTitleBar");
    fett.setBold(true);
    // A title 200 pixels wide gives 330.
    return QFontMetrics(fett).horizontalAdvance(fenster->windowTitle()) + kTitelRand;
}

}  // namespace kavro::common::ui
