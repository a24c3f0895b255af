#include "common/texts/ui/SetLanguage.h"

#include "common/texts/Language.h"
#include "common/texts/ui/TextTag.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QComboBox>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace kavro::texts::ui {

namespace {

QString text(int nr)
{
    return QString::fromStdString(GetLangText(nr));
}

// Memo lines: the texts nr, nr + 1, ... up to the first empty one.
QStringList memoZeilen(int nr)
{
    QStringList zeilen;
    for (int n = nr; n < 10000; ++n) {
        QString zeile = text(n);
        if (zeile.isEmpty())
            break;
        zeilen << zeile;
    }
    return zeilen;
}

// A folder list shows the file system; its hint is set also when empty.
bool istOrdnerListe(QObject* objekt)
{
    auto* ansicht = qobject_cast<QAbstractItemView*>(objekt);
    return ansicht && qobject_cast<QFileSystemModel*>(ansicht->model());
}

void hinweisSetzen(QObject* objekt, const QString& hinweis)
{
    if (auto* widget = qobject_cast<QWidget*>(objekt))
        widget->setToolTip(hinweis);
    else if (auto* aktion = qobject_cast<QAction*>(objekt))
        aktion->setToolTip(hinweis);
}

void komponenteBeschriften(QObject* objekt, int nr)
{
    QString t = text(nr);
    QString h = text(nr + 2000);

    if (auto* memo = qobject_cast<QPlainTextEdit*>(objekt)) {
        memo->setPlainText(memoZeilen(nr).join('\n'));
        return;
    }
    if (auto* memo = qobject_cast<QTextEdit*>(objekt)) {
        memo->setPlainText(memoZeilen(nr).join('\n'));
        return;
    }

    // Controls with a caption and a hint.
    bool mitText = true;
    if (auto* label = qobject_cast<QLabel*>(objekt)) {
        // A label that shows a picture is an image: it keeps its picture.
        if (!t.isEmpty() && label->pixmap().isNull())
            label->setText(t);
    } else if (auto* knopf = qobject_cast<QAbstractButton*>(objekt)) {
        if (!t.isEmpty())
            knopf->setText(t);
    } else if (auto* gruppe = qobject_cast<QGroupBox*>(objekt)) {
        if (!t.isEmpty())
            gruppe->setTitle(t);
    } else if (auto* menue = qobject_cast<QMenu*>(objekt)) {
        if (!t.isEmpty())
            menue->setTitle(t);
    } else if (auto* aktion = qobject_cast<QAction*>(objekt)) {
        if (!t.isEmpty())
            aktion->setText(t);
    } else {
        mitText = false;
    }
    if (mitText) {
        if (!h.isEmpty())
            hinweisSetzen(objekt, h);
        return;
    }

    // Controls with a hint only.
    if (istOrdnerListe(objekt)) {
        hinweisSetzen(objekt, h);
        return;
    }
    auto* widget = qobject_cast<QWidget*>(objekt);
    bool nurHinweis = widget && (qobject_cast<QAbstractSlider*>(objekt) || qobject_cast<QAbstractScrollArea*>(objekt) ||
                                 qobject_cast<QLineEdit*>(objekt) || qobject_cast<QComboBox*>(objekt) ||
                                 widget->metaObject() == &QWidget::staticMetaObject ||
                                 widget->metaObject() == &QFrame::staticMetaObject);
    if (nurHinweis) {
        if (!h.isEmpty())
            widget->setToolTip(h);
        return;
    }
    // A kind of control the texts do not know.
    QApplication::beep();
}

}  // namespace

void SetLanguage(const std::filesystem::path& hilfeOrdner)
{
    QApplication::processEvents();
    if (!hilfeOrdner.empty())
        HilfeDateiWaehlen(hilfeOrdner);

    const QList<QWidget*> fenster = QApplication::topLevelWidgets();
    for (QWidget* form : fenster) {
        int tag = textTag(form);
        if (tag <= -1000) {
            QString caption = text(-tag);
            if (!caption.isEmpty())
                form->setWindowTitle(caption);
        }
    }
    for (QWidget* form : fenster) {
        // Setting a text may delete helper objects of a control (a memo's
        // document parts), so each child is checked before it is used.
        QList<QPointer<QObject>> kinder;
        for (QObject* k : form->findChildren<QObject*>())
            kinder << k;
        for (const QPointer<QObject>& zeiger : kinder) {
            QObject* kind = zeiger.data();
            if (!kind)
                continue;
            // Windows inside a window are captioned as windows above.
            auto* widget = qobject_cast<QWidget*>(kind);
            if (widget && widget->isWindow() && !qobject_cast<QMenu*>(kind))
                continue;
            int tag = textTag(kind);
            if (tag <= -999)
                komponenteBeschriften(kind, -tag);
        }
    }
    QApplication::processEvents();
}

}  // namespace kavro::texts::ui
