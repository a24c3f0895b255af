#pragma once
// Finds the captions a window shows cut: labels, buttons, check and radio
// boxes and combo boxes whose text does not fit their own width, header
// sections whose title does not fit the section, tree items drawn shorter
// than their name, and tree rows whose view is so narrow that not even the
// first letters of a name are in view. Only what is visible counts; grid
// cells and the widgets in them (contents, not captions) and input fields
// named by the caller are left out. Each finding names the widget and its text.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QToolButton>
#include <QTreeView>
#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

namespace kavro::testsupport {

namespace abgeschnitten_detail {

inline std::string name(const QWidget* w)
{
    std::string n = w->metaObject()->className();
    n += " " + w->objectName().toStdString();
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (!p->objectName().isEmpty()) {
            n += " in " + p->objectName().toStdString();
            break;
        }
    return n;
}

// The widest line of a text (without mnemonic marks) in a font.
inline int textBreite(const QFontMetrics& fm, QString text)
{
    text.remove(QLatin1Char('&'));
    int breite = 0;
    for (const QString& zeile : text.split(QLatin1Char('\n')))
        breite = std::max(breite, fm.horizontalAdvance(zeile));
    return breite;
}

inline bool sichtbar(const QWidget* w, const QWidget* fenster)
{
    return w->isVisibleTo(fenster) && w->width() > 0 && w->height() > 0;
}

// A widget in a grid's cell (an editor or a choice in a row) is the grid's
// content, not a caption.
inline bool inZelle(const QWidget* w)
{
    for (const QWidget* p = w->parentWidget(); p && p->parentWidget(); p = p->parentWidget())
        if (auto* ansicht = qobject_cast<const QAbstractItemView*>(p->parentWidget()); ansicht && ansicht->viewport() == p)
            return true;
    return false;
}

}  // namespace abgeschnitten_detail

// The cut captions of every visible widget of `fenster` (itself included),
// skipping the widgets named in `ohne` (inputs whose text scrolls).
inline std::vector<std::string> AbgeschnitteneTexte(const QWidget& fenster, const std::vector<QString>& ohne = {})
{
    using namespace abgeschnitten_detail;
    std::vector<std::string> funde;
    auto melden = [&funde](const QWidget* w, const QString& text, int noetig, int da) {
        funde.push_back(name(w) + ": \"" + text.toStdString() + "\" needs " + std::to_string(noetig) + " px, has " +
                        std::to_string(da));
    };
    QList<QWidget*> alle = fenster.findChildren<QWidget*>();
    alle.prepend(const_cast<QWidget*>(&fenster));
    for (const QWidget* w : alle) {
        if (!sichtbar(w, &fenster) || inZelle(w) || std::find(ohne.begin(), ohne.end(), w->objectName()) != ohne.end())
            continue;
        if (const auto* l = qobject_cast<const QLabel*>(w)) {
            if (l->text().isEmpty() || l->textFormat() == Qt::RichText || Qt::mightBeRichText(l->text()))
                continue;
            const QRect innen = l->contentsRect().marginsRemoved(QMargins(l->margin(), l->margin(), l->margin(),
                                                                          l->margin()));
            if (l->wordWrap()) {
                if (l->heightForWidth(l->width()) > l->height())
                    melden(l, l->text(), l->heightForWidth(l->width()), l->height());
                continue;
            }
            const int noetig = textBreite(l->fontMetrics(), l->text()) + std::max(0, l->indent());
            if (noetig > innen.width())
                melden(l, l->text(), noetig, innen.width());
            continue;
        }
        if (const auto* k = qobject_cast<const QAbstractButton*>(w)) {
            if (k->text().isEmpty())
                continue;
            const auto* tk = qobject_cast<const QToolButton*>(k);
            if (tk && tk->toolButtonStyle() == Qt::ToolButtonIconOnly && !tk->icon().isNull())
                continue;
            QStyleOptionButton opt;
            opt.initFrom(k);
            opt.text = k->text();
            opt.icon = k->icon();
            opt.iconSize = k->iconSize();
            QStyle::SubElement teil = QStyle::SE_PushButtonContents;
            if (qobject_cast<const QCheckBox*>(k))
                teil = QStyle::SE_CheckBoxContents;
            else if (qobject_cast<const QRadioButton*>(k))
                teil = QStyle::SE_RadioButtonContents;
            int da = k->style()->subElementRect(teil, &opt, k).width();
            if (tk)
                da = k->width() - 4;
            int noetig = textBreite(k->fontMetrics(), k->text());
            if (!k->icon().isNull() && (teil == QStyle::SE_PushButtonContents && !tk))
                noetig += k->iconSize().width() + 4;
            if (noetig > da)
                melden(k, k->text(), noetig, da);
            continue;
        }
        if (const auto* c = qobject_cast<const QComboBox*>(w)) {
            const QString text = c->currentText();
            if (text.isEmpty())
                continue;
            int da = 0;
            if (c->lineEdit()) {
                da = c->lineEdit()->width() - 4;
            } else {
                QStyleOptionComboBox opt;
                opt.initFrom(c);
                opt.editable = false;
                da = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c).width();
            }
            const int noetig = textBreite(c->fontMetrics(), text);
            if (noetig > da)
                melden(c, text, noetig, da);
            continue;
        }
        if (const auto* h = qobject_cast<const QHeaderView*>(w)) {
            if (!h->model())
                continue;
            const int rand = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
            for (int s = 0; s < h->count(); ++s) {
                if (h->isSectionHidden(s) || h->sectionSize(s) <= 0)
                    continue;
                const QString titel = h->model()->headerData(s, h->orientation(), Qt::DisplayRole).toString();
                if (titel.isEmpty())
                    continue;
                int noetig = textBreite(h->fontMetrics(), titel) + rand;
                if (h->isSortIndicatorShown() && h->sortIndicatorSection() == s)
                    noetig += h->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, h);
                if (noetig > h->sectionSize(s))
                    melden(h, titel, noetig, h->sectionSize(s));
            }
            continue;
        }
        if (const auto* t = qobject_cast<const QTreeView*>(w)) {
            const QAbstractItemModel* m = t->model();
            const QWidget* vp = t->viewport();
            if (!m)
                continue;
            const QFontMetrics fm = t->fontMetrics();
            for (QModelIndex i = t->indexAt(QPoint(1, 1)); i.isValid(); i = t->indexBelow(i)) {
                const QRect zeile = t->visualRect(i);
                if (zeile.top() >= vp->height())
                    break;
                const QString titel = m->data(i, Qt::DisplayRole).toString();
                if (titel.isEmpty() || t->isColumnHidden(i.column()))
                    continue;
                // The name follows the item's icon.
                const int textLinks = zeile.left() + t->iconSize().width() + 8;
                const int noetig = fm.horizontalAdvance(titel);
                if (zeile.right() - textLinks < noetig)
                    melden(t, titel, noetig, zeile.right() - textLinks);
                // A row whose name lies out of view shows only its icon.
                const int anfang = fm.horizontalAdvance(titel.left(3));
                if (textLinks + anfang > vp->width())
                    melden(t, titel, textLinks + anfang, vp->width());
            }
            continue;
        }
    }
    return funde;
}

}  // namespace kavro::testsupport
