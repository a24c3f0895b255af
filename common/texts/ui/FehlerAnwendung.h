#pragma once
// The application object of the window programs: an exception that escapes
// an event handler is caught here and handed to the exception handler
// (shown or logged), so the program goes on; and no label takes a text
// from outside for markup.
#include <QApplication>

namespace kavro::texts::ui {

class FehlerAnwendung : public QApplication
{
public:
    // Its labels show their texts as written (see NurText.h).
    FehlerAnwendung(int& argc, char** argv);

    bool notify(QObject* empfaenger, QEvent* ereignis) override;
};

}  // namespace kavro::texts::ui
