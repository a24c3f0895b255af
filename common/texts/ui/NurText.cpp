#include "common/texts/ui/NurText.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>

namespace kavro::texts::ui {

namespace {

class NurTextFilter : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* objekt, QEvent* ereignis) override
    {
        // Polish comes before a widget's first show and before its first
        // layout as part of a shown window, so no text is laid out as markup.
        if (ereignis->type() == QEvent::Polish)
            if (auto* label = qobject_cast<QLabel*>(objekt))
                NurText(*label);
        return false;
    }
};

}  // namespace

void NurText(QLabel& label)
{
    if (label.textFormat() == Qt::AutoText)
        label.setTextFormat(Qt::PlainText);
}

void NurTextInstallieren(QCoreApplication& anwendung)
{
    static const QString kName = QStringLiteral("kavroNurText");
    if (anwendung.findChild<QObject*>(kName, Qt::FindDirectChildrenOnly))
        return;
    auto* filter = new NurTextFilter(&anwendung);
    filter->setObjectName(kName);
    anwendung.installEventFilter(filter);
}

}  // namespace kavro::texts::ui
