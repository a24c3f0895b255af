#include "common/texts/ui/Spracheinstellung.h"

#include "common/texts/Sprache.h"
#include "common/texts/Variablen.h"
#include "common/texts/ui/TextTag.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

namespace kavro::texts::ui {

namespace {

// A tab page sits in the tab widget's stack; its caption is the tab's text.
bool tabTextSetzen(QWidget* seite, const QString& text)
{
    auto* stapel = qobject_cast<QStackedWidget*>(seite->parentWidget());
    if (!stapel)
        return false;
    auto* tabs = qobject_cast<QTabWidget*>(stapel->parentWidget());
    if (!tabs)
        return false;
    int index = tabs->indexOf(seite);
    if (index < 0)
        return false;
    tabs->setTabText(index, text);
    return true;
}

// Controls with a caption take the text, also when it is empty; any other
// kind keeps its text.
void beschriften(QObject* objekt, const QString& text)
{
    if (auto* label = qobject_cast<QLabel*>(objekt))
        label->setText(text);
    else if (auto* knopf = qobject_cast<QAbstractButton*>(objekt))
        knopf->setText(text);
    else if (auto* aktion = qobject_cast<QAction*>(objekt)) {
        // A separator's text is its number's "-": shown, it would turn the
        // line into an item.
        if (!aktion->isSeparator())
            aktion->setText(text);
    }
    else if (auto* menue = qobject_cast<QMenu*>(objekt))
        menue->setTitle(text);
    else if (auto* gruppe = qobject_cast<QGroupBox*>(objekt))
        gruppe->setTitle(text);
    else if (auto* widget = qobject_cast<QWidget*>(objekt))
        tabTextSetzen(widget, text);
}

}  // namespace

void Spracheinstellung(int offset)
{
    SprachOffsetSetzen(offset);
    for (QWidget* fenster : QApplication::topLevelWidgets()) {
        int tag = textTag(fenster);
        if (tag != 0)
            fenster->setWindowTitle(QString::fromStdString(GetTextSprache(tag)));
        // Setting a text may delete helper objects of a control (a memo's
        // document parts), so each child is checked before it is used.
        QList<QPointer<QObject>> kinder;
        for (QObject* k : fenster->findChildren<QObject*>())
            kinder << k;
        for (const QPointer<QObject>& zeiger : kinder) {
            QObject* kind = zeiger.data();
            if (!kind)
                continue;
            // Windows inside a window are captioned as windows.
            auto* widget = qobject_cast<QWidget*>(kind);
            if (widget && widget->isWindow() && !qobject_cast<QMenu*>(kind))
                continue;
            int kindTag = textTag(kind);
            if (kindTag != 0)
                beschriften(kind, QString::fromStdString(GetTextSprache(kindTag)));
        }
    }
    VariablenFuellen(PVariablen, offset);
    // Title rows that their models caption by number are asked again.
    for (QWidget* fenster : QApplication::topLevelWidgets())
        for (QHeaderView* kopf : fenster->findChildren<QHeaderView*>())
            if (QAbstractItemModel* modell = kopf->model(); modell && modell->columnCount() > 0)
                emit modell->headerDataChanged(kopf->orientation(), 0,
                                               kopf->orientation() == Qt::Horizontal ? modell->columnCount() - 1
                                                                                     : modell->rowCount() - 1);
}

}  // namespace kavro::texts::ui
