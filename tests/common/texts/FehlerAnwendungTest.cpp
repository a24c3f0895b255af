// An exception from an event handler reaches the exception handler instead of
// ending the program.
#include "common/texts/MsgBox.h"
#include "common/texts/ui/FehlerAnwendung.h"

#include <QEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace kavro::texts;

namespace {

// Throws from event() for QEvent::User and hands other events to QWidget, so the test decides when
// the exception occurs.
class WerfendesWidget : public QWidget
{
protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User)
            throw std::out_of_range("Zeile -1");
        return QWidget::event(e);
    }
};

TEST(FehlerAnwendung, ExceptionInAHandlerIsReported)
{
    std::vector<std::string> log;
    // The sink holds a reference to the local log, so it has to be removed before the test ends.
    LogSenkeSetzen([&](const std::string& s) { log.push_back(s); });
    LetzteAktionSetzen("DrawCellBegin bei Zeile: -1 Spalte: 2");
    WerfendesWidget w;
    w.setObjectName("grdSendeplan");
    QEvent e(QEvent::User);
    // sendEvent dispatches through the application object's notify, where the exception has to be
    // caught. It must not leave this call, and the event counts as not handled.
    EXPECT_FALSE(QApplication::sendEvent(&w, &e));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].rfind("Exception: Zeile -1 Parent: std::exception durch Typ: std::out_of_range bei ", 0), 0u)
        << log[0];
    // The report ends with the widget's object name and, on a new line, the last action set above.
    EXPECT_NE(log[0].find(" Name grdSendeplan\nDrawCellBegin bei Zeile: -1 Spalte: 2"), std::string::npos) << log[0];
    LogSenkeSetzen(nullptr);
    LetzteAktionSetzen("");
}

}  // namespace
