#pragma once
// How every window program ends when it is asked to: SIGTERM, SIGINT and
// SIGHUP (a closed terminal, a logout) and a start-up that decided to stop
// end the program in order whatever shows.
// The signal handler only writes one byte into a pipe; on the GUI thread the
// request then
//   - closes every open dialog and message box as "Cancel" (reject), and
//     every box that opens afterwards as soon as it shows;
//   - runs the program's own close (its main window's close, which writes the
//     settings) and, when the program has not ended within the grace period,
//     ends its event loops; without a main window yet it ends them at once.
//     While the program says its close is still under way in order (device
//     work it lets end before it saves, its close itself), the grace period
//     starts again: loops ended under such a close would cut it off before
//     it saved, and it ends the program by itself;
//   - leaves it to the start-up code to ask Angefordert() after each box and
//     not go on (a start that stops shows no further boxes).
// A second signal while the first is pending ends the process at once; the
// signals a closed terminal or a logout sends together count as one.
// A request before the ProgrammEnde exists is held from the first line of
// main (platform::holdTerminationRequests) and taken in once it exists.
//
// With the environment variable KAVRO_FENSTER_MELDEN set, each window that
// shows is named on standard error ("Kavro: shown: <title>", a message box
// with its text), so that a test driving the built program knows which
// window or box it stands in.
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>

class QSocketNotifier;

namespace kavro::common::ui {

class ProgrammEnde : public QObject
{
public:
    // One per process, made right after the QApplication and before any box
    // can show. `frist`: how long the program's own close may take.
    explicit ProgrammEnde(std::chrono::milliseconds frist = std::chrono::seconds(10));
    ~ProgrammEnde() override;
    ProgrammEnde(const ProgrammEnde&) = delete;
    ProgrammEnde& operator=(const ProgrammEnde&) = delete;

    // The program's orderly close, once its main window exists. `imGange`,
    // when given, tells whether that close is still under way in order: a
    // grace period that ends while it is starts again.
    void SchliessenSetzen(std::function<void()> schliessen, std::function<bool()> imGange = {});

    // Asks the program to end with `code` (a start-up that decided to stop,
    // or a termination request). Only the first request counts.
    static void Anfordern(int code = 0);
    // Whether an end was asked for: the start-up stops and shows no more boxes.
    static bool Angefordert();
    // Whether a request came, also a signal the event loop has not taken in
    // yet (a run that waits without turning the event loop asks this).
    static bool Eingegangen();
    // The code the request asked for.
    static int Code();
    // Forgets a request (tests that run several starts in one process).
    static void Zuruecksetzen();

protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

private:
    void anfordernHier(int code);
    static void dialogeSchliessen();

    // The grace period, or once more while the close is under way.
    void fristAbwarten();

    std::function<void()> m_schliessen;
    std::function<bool()> m_imGange;
    std::chrono::milliseconds m_frist;
    QSocketNotifier* m_melder = nullptr;
    bool m_melden = false;
};

// What a second start tells the operator when the running instance of
// `programm` does not answer: it runs but is stuck, and must be ended. In
// German or English as the program's session is; without that, as the
// system's language is.
QString KeineAntwortText(const QString& programm, bool deutsch);
QString KeineAntwortText(const QString& programm);

}  // namespace kavro::common::ui
