#pragma once
// Operator work that connects to the device while the program's own status
// poll talks to it: the poll lets the window draw while it holds the
// device, so a key, a click or a choice can come in just then. Such work
// is never refused as if another user held the device: it waits until the
// poll is done and then goes. The same work asked for again while it waits
// adds nothing.
#include <QElapsedTimer>
#include <QObject>

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace kavro::planner::weekplan::ui {

class AbfrageAbwarten
{
public:
    // kontext: the window whose timers carry the waiting work (none runs
    // after it is gone); abfrageLaeuft: the poll holds the device now.
    AbfrageAbwarten(QObject* kontext, std::function<bool()> abfrageLaeuft);

    // Runs arbeit now, or as soon as the poll let go. name: what the work
    // is (for the log, and to tell a repeat of waiting work).
    void Ausfuehren(const std::string& name, std::function<void()> arbeit);
    bool Wartet(const std::string& name) const { return m_wartend.count(name) > 0; }

    // How often waiting work looks whether the poll let go, and how long it
    // waits at most (a poll lasts a few device answers).
    static constexpr int kSchrittMs = 20;
    static constexpr qint64 kHoechstensMs = 30000;

private:
    struct Wartend
    {
        std::string name;
        QElapsedTimer seit;
        std::function<void()> arbeit;
    };
    void weiter(const std::shared_ptr<Wartend>& w);

    QObject* m_kontext;
    std::function<bool()> m_abfrageLaeuft;
    std::set<std::string> m_wartend;
};

}  // namespace kavro::planner::weekplan::ui
