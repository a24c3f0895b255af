/*
 * Catches exceptions that leave an event handler and hands them to Fehlerhandler, so that they do
 * not unwind through Qt's event loop and end the program.
 */
#include "common/texts/ui/FehlerAnwendung.h"

#include "common/texts/MsgBox.h"
#include "common/texts/ui/NurText.h"

#include <exception>
#include <stdexcept>

namespace kavro::texts::ui {

FehlerAnwendung::FehlerAnwendung(int& argc, char** argv) : QApplication(argc, argv)
{
    NurTextInstallieren(*this);
}

bool FehlerAnwendung::notify(QObject* empfaenger, QEvent* ereignis)
{
    try {
        return QApplication::notify(empfaenger, ereignis);
    } catch (const std::exception& fehler) {
        // Calls of notify nest and the innermost one catches first, so the sender is the object
        // whose event was being handled: for a throwing click slot, the button.
        FehlerQuelle sender;
        if (empfaenger) {
            sender.klasse = empfaenger->metaObject()->className();
            sender.name = empfaenger->objectName().toStdString();
        }
        Fehlerhandler(sender, fehler);
    } catch (...) {
        // A thrown value that is no std::exception offers no message to read, so a fixed one is
        // reported.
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
