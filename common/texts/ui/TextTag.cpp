/*
 * Stores a widget's text number in a dynamic property; a null object, missing property or
 * non-numeric value reads as 0.
 */
#include "common/texts/ui/TextTag.h"

#include <QVariant>

namespace kavro::texts::ui {

int textTag(const QObject* objekt)
{
    if (!objekt)
        return 0;
    bool ok = false;
    int tag = objekt->property(kTagProperty).toInt(&ok);
    return ok ? tag : 0;
}

void textTagSetzen(QObject* objekt, int tag)
{
    objekt->setProperty(kTagProperty, tag);
}

}  // namespace kavro::texts::ui
