/*
 * Copies, fills and lays out settings group boxes. A copy comes from a registered builder and is
 * moved into its container; values reach children by object name, in a form chosen by widget type;
 * the layout measures children, leaves the placing to weekplan::GruppenboxenAnordnen and applies
 * its rectangles. The functions keep no state of their own between calls.
 */
#include "planner/weekplan/ui/EinstellungsBoxen.h"

#include "common/Zeitfunktionen.h"
#include "common/texts/ui/TextTag.h"
#include "common/ui/FarbWert.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/WindowsFarbe.h"
#include "planner/EinstellungsDienste.h"
#include "planner/TransferDienste.h"
#include "planner/weekplan/Gruppenboxen.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace kavro::planner::weekplan::ui {

namespace {

bool istContainer(const QWidget* w)
{
    if (qobject_cast<const QGroupBox*>(w))
        return true;
    // The exact class name is compared because a cast to QFrame would also accept its subclasses,
    // such as QLabel.
    const char* klasse = w->metaObject()->className();
    return qstrcmp(klasse, "QWidget") == 0 || qstrcmp(klasse, "QFrame") == 0;
}

}  // namespace

QGroupBox* GroupBoxKopieren(QWidget* container, int top, int left)
{
    if (!container || !istContainer(container))
        return nullptr;
    QGroupBox* box = exchange::Rufen(Einstellungen().VorlageBauen, "EinstellungsDienste.VorlageBauen",
                                     static_cast<QGroupBox*>(nullptr), container);
    if (!box)
        return nullptr;
    if (left == -1)
        left = box->x();
    if (top == -1)
        top = box->y();
    // With left 10 and top 20 the box lands at (15, 25), and its name ends in "15_25".
    const int x = left + 5;
    const int y = top + 5;
    // setParent hides the box and resets its position, so move and show must come after it.
    box->setParent(container);
    box->move(x, y);
    box->setObjectName(container->objectName() + QStringLiteral("%1_%2").arg(x).arg(y));
    box->setEnabled(true);
    box->show();
    return box;
}

void WertInTransferSetzen(const std::string& name, int wert)
{
    WertInBoxenSetzen(exchange::Rufen(Transfer().EinstellungsFelder, "TransferDienste.EinstellungsFelder",
                                      std::vector<QWidget*>{}),
                      name, wert);
}

void WertInBoxenSetzen(const std::vector<QWidget*>& boxen, const std::string& name, int wert)
{
    const QString gesucht = QString::fromStdString(name);
    for (QWidget* box : boxen) {
        if (!box)
            continue;
        // The search goes through all levels below the box, so nested children of that name are
        // set too.
        for (QWidget* kind : box->findChildren<QWidget*>(gesucht)) {
            const QSignalBlocker still(kind);
            if (auto* haken = qobject_cast<QCheckBox*>(kind)) {
                haken->setChecked(wert == 1);
            } else if (auto* feld = qobject_cast<QLineEdit*>(kind)) {
                feld->setText(QString::fromStdString(name == "FramesEingabe1" ? common::FramesInZeit(wert, 25)
                                                                              : std::to_string(wert)));
            } else {
                QPalette p = kind->palette();
                p.setColor(QPalette::Window, common::ui::FarbeAusWert(exchange::FarbeInRgb(wert)));
                // Without auto-fill a child widget may not paint its Window colour.
                kind->setAutoFillBackground(true);
                kind->setPalette(p);
            }
        }
    }
}

int GruppenboxenAnordnen(const std::vector<QGroupBox*>& boxen, const QWidget* schrift)
{
    if (boxen.empty())
        return 0;
    const QFontMetrics mass(schrift ? schrift->font() : boxen.front()->font());
    std::vector<BoxMass> masse;
    for (QGroupBox* box : boxen) {
        BoxMass m;
        m.hoehe = box->height();
        // Only direct children count: the x of a deeper one is relative to another parent.
        for (QWidget* kind : box->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            // isHidden is true only for children hidden themselves, so boxes can be measured
            // before their window is shown.
            if (kind->isHidden())
                continue;
            QString text;
            int zugabe = 0;
            if (auto* l = qobject_cast<QLabel*>(kind)) {
                // A check box is also a QAbstractButton, so it is tested before the button case to
                // get its own allowance. A 60-pixel caption makes it 80 wide, a button 70.
                text = l->text();
            } else if (auto* c = qobject_cast<QCheckBox*>(kind)) {
                text = c->text();
                zugabe = 20;
            } else if (auto* b = qobject_cast<QAbstractButton*>(kind)) {
                text = b->text();
                zugabe = 10;
            }
            if (!text.isEmpty())
                kind->resize(mass.horizontalAdvance(text) + zugabe, kind->height());
            // Children without a caption keep their width but still count towards the right edge.
            m.kinderRechts.push_back(kind->x() + kind->width());
        }
        masse.push_back(m);
    }
    const QWidget* eltern = boxen.front()->parentWidget();
    const BoxenLage lage = weekplan::GruppenboxenAnordnen(masse, eltern ? eltern->width() : 0);
    for (std::size_t i = 0; i < boxen.size(); ++i) {
        // Places are matched to boxes by index, so masse holds one entry per box in the same
        // order.
        const Rechteck& r = lage.platz[i];
        boxen[i]->setGeometry(r.x, r.y, r.breite, r.hoehe);
    }
    return lage.benoetigteHoehe;
}

}  // namespace kavro::planner::weekplan::ui
