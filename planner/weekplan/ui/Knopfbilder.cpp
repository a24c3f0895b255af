/*
 * Turns a picture name into an icon and keeps a button's icon in step with its dynamic properties.
 * KnopfbildFolgen writes the name into the button and hangs a Folger on it, which filters the
 * button's events and repaints on a change of name or place. Each repaint asks Knopfbild, which
 * answers from a cache or searches the desktop theme first and the resources second.
 */
#include "planner/weekplan/ui/Knopfbilder.h"

#include <QAbstractButton>
#include <QDynamicPropertyChangeEvent>
#include <QEvent>
#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPixmap>

#include "planner/weekplan/Knopfbildwahl.h"

namespace kavro::planner::weekplan::ui {

namespace {

constexpr int kGroessen[] = {16, 22, 24, 32, 48};

// Puts the disabled look of bild into the Normal slot of a new icon, so an enabled button shows it
// grey; sizes without a pixmap are skipped.
QIcon grau(const QIcon& bild)
{
    QIcon g;
    for (int s : kGroessen) {
        const QPixmap p = bild.pixmap(QSize(s, s), QIcon::Disabled);
        if (!p.isNull())
            g.addPixmap(p, QIcon::Normal);
    }
    return g;
}

QIcon suchen(const Knopfbildwahl& w)
{
    for (const std::string& name : w.Themenamen) {
        const QIcon t = QIcon::fromTheme(QString::fromStdString(name));
        if (!t.isNull())
            return t;
    }
    if (!w.Eigenes.empty()) {
        const QString datei = QStringLiteral(":/knopfbilder/") + QString::fromStdString(w.Eigenes);
        if (QFile::exists(datei))
            return QIcon(datei);
    }
    return {};
}

// Redraws its button whenever the picture name or its place change.
class Folger : public QObject
{
public:
    // The button is the parent, so this object is deleted with it and needs no other owner.
    Folger(QAbstractButton* knopf, QSize groesse) : QObject(knopf), m_knopf(knopf), m_groesse(groesse)
    {
        setObjectName(QStringLiteral("KnopfbildFolger"));
        // The pressed look only moves the picture; this draws it.
        knopf->setProperty("BildFolgt", true);
        // Two pixels of slack: a 24 picture gets a 26 canvas, and from its usual (1, 1) it can
        // move to (2, 2) without being cut.
        knopf->setIconSize(groesse + QSize(2, 2));
        knopf->installEventFilter(this);
        zeichnen();
    }

    bool eventFilter(QObject* ziel, QEvent* e) override
    {
        if (ziel == m_knopf && e->type() == QEvent::DynamicPropertyChange) {
            const QByteArray name = static_cast<QDynamicPropertyChangeEvent*>(e)->propertyName();
            if (name == "Bild" || name == "Lage")
                zeichnen();
        }
        return false;
    }

private:
    void zeichnen()
    {
        const QIcon bild = Knopfbild(m_knopf->property("Bild").toString());
        const QVariant lage = m_knopf->property("Lage");
        const QPoint ort = lage.isValid() ? lage.toPoint() : QPoint(1, 1);
        QIcon fertig;
        for (QIcon::Mode modus : {QIcon::Normal, QIcon::Disabled}) {
            QPixmap leinwand(m_groesse + QSize(2, 2));
            leinwand.fill(Qt::transparent);
            if (!bild.isNull()) {
                QPainter maler(&leinwand);
                maler.drawPixmap(ort, bild.pixmap(m_groesse, modus));
            }
            fertig.addPixmap(leinwand, modus);
        }
        m_knopf->setIcon(fertig);
    }

    QAbstractButton* m_knopf;
    QSize m_groesse;
};

}  // namespace

QIcon Knopfbild(const QString& bildName)
{
    static QHash<QString, QIcon> schon;
    if (const auto it = schon.constFind(bildName); it != schon.constEnd())
        return *it;
    const std::optional<Knopfbildwahl> w = KnopfbildWaehlen(bildName.toStdString());
    QIcon bild;
    if (w) {
        bild = suchen(*w);
        if (w->Grau && !bild.isNull())
            bild = grau(bild);
    }
    // A null icon is stored too, so a name without a picture is searched once.
    schon.insert(bildName, bild);
    return bild;
}

void KnopfbildFolgen(QAbstractButton* knopf, const QString& bildName, QSize groesse)
{
    if (!knopf || knopf->findChild<QObject*>(QStringLiteral("KnopfbildFolger"), Qt::FindDirectChildrenOnly))
        return;
    // Set before the Folger exists, as its constructor already draws from this property.
    knopf->setProperty("Bild", bildName);
    new Folger(knopf, groesse);
}

}  // namespace kavro::planner::weekplan::ui
