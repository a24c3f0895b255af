#pragma once
// SIGTERM and SIGINT close the program as the window manager's close does
// (the close may be refused, and the settings are written): the signal
// handler only writes one byte into a pipe, and the event loop runs the close.
#include <QObject>

#include <functional>

class QSocketNotifier;

namespace kavro::kavroplan {

class SignalSchliessen : public QObject
{
public:
    // One per process; `schliessen` runs on the GUI thread for each signal.
    explicit SignalSchliessen(std::function<void()> schliessen);
    ~SignalSchliessen() override;

private:
    std::function<void()> m_schliessen;
    QSocketNotifier* m_melder = nullptr;
};

}  // namespace kavro::kavroplan
