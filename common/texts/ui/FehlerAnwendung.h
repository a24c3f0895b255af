#pragma once
// The application object of the window programs: an exception that escapes
// an event handler is caught here and handed to the exception handler
// (shown or logged), so the program goes on.
#include <QApplication>

namespace kavro::texts::ui {

class FehlerAnwendung : public QApplication
{
public:
    FehlerAnwendung(int& argc, char** argv) : QApplication(argc, argv) {}

    bool notify(QObject* empfaenger, QEvent* ereignis) override;
};

}  // namespace kavro::texts::ui
