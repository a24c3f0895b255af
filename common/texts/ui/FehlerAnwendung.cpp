#include "common/texts/ui/FehlerAnwendung.h"

#include "common/texts/MsgBox.h"

#include <exception>
#include <stdexcept>

namespace kavro::texts::ui {

bool FehlerAnwendung::notify(QObject* empfaenger, QEvent* ereignis)
{
    try {
        return QApplication::notify(empfaenger, ereignis);
    } catch (const std::exception& fehler) {
        FehlerQuelle sender;
        if (empfaenger) {
            sender.klasse = empfaenger->metaObject()->className();
            sender.name = empfaenger->objectName().toStdString();
        }
        Fehlerhandler(sender, fehler);
    } catch (...) {
        FehlerQuelle sender;
        if (empfaenger) {
            sender.klasse = empfaenger->metaObject()->className();
            sender.name = empfaenger->objectName().toStdString();
        }
        Fehlerhandler(sender, std::runtime_error("unknown exception"));
    }
    return false;
}

}  // namespace kavro::texts::ui
