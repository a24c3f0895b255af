#include "planner/weekplan/ui/AbfrageAbwarten.h"

#include <QTimer>

#include "common/Log.h"

namespace kavro::planner::weekplan::ui {

AbfrageAbwarten::AbfrageAbwarten(QObject* kontext, std::function<bool()> abfrageLaeuft)
    : m_kontext(kontext), m_abfrageLaeuft(std::move(abfrageLaeuft))
{
}

void AbfrageAbwarten::Ausfuehren(const std::string& name, std::function<void()> arbeit)
{
    if (Wartet(name))
        return;
    m_wartend.insert(name);
    auto w = std::make_shared<Wartend>();
    w->name = name;
    w->seit.start();
    w->arbeit = std::move(arbeit);
    weiter(w);
}

void AbfrageAbwarten::weiter(const std::shared_ptr<Wartend>& w)
{
    const bool laeuft = m_abfrageLaeuft && m_abfrageLaeuft();
    if (laeuft && w->seit.elapsed() < kHoechstensMs) {
        // The work came in while the poll let the window draw: the poll
        // holds the device and goes on with it once this returns.
        QTimer::singleShot(kSchrittMs, m_kontext, [this, w] { weiter(w); });
        return;
    }
    if (laeuft)
        common::LogSchreiben(w->name + ": the status poll did not let go of the device");
    m_wartend.erase(w->name);
    w->arbeit();
}

}  // namespace kavro::planner::weekplan::ui
