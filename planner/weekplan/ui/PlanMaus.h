#pragma once
// The mouse on the day grids: a press marks (Ctrl adds, Shift takes the
// chain) or starts the rubber band, a move with the left button draws the
// band, a move without a button shows the block under the pointer and the
// time in the status bar, and a catalogue block dragged in under the
// catalogue's private MIME type is shown, accepted where a start is allowed
// and placed on the drop. The decisions are PlanSelektion's and
// BlockEinfuegen's; this class only reads the events.
#include <QObject>
#include <QPoint>
#include <QRect>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "planner/KatalogZiehen.h"
#include "planner/weekplan/PlanBearbeitung.h"

class QDropEvent;
class QMouseEvent;

namespace kavro::planner::weekplan::ui {

class PlanGitter;
class TagesGridAnzeige;

class PlanMaus : public QObject
{
    Q_OBJECT
public:
    PlanMaus(PlanGitter* gitter, PlanBearbeitung& bearbeitung, QObject* parent = nullptr);

    // Set by the window.
    // The plan's zoom (29 x zoom pixels an hour).
    std::function<std::int32_t()> Zoom;
    // A text in status panel 0..3.
    std::function<void(int panel, const std::string& text)> Status;
    // The long weekday name of a weekday 1..7.
    std::function<std::string(std::int32_t tag)> Wochentag;
    // A right-button drop on a block row: true appends to it, false inserts
    // at the pointer's time, nullopt cancels (the pop-up "Anhängen" /
    // "Block auf Zeitmarke einfügen" / "Abbrechen").
    std::function<std::optional<bool>(QPoint global)> EinfuegenMenue;
    // The main window takes the focus after a drop.
    std::function<void()> Fokus;
    // Mouse moves count (the main window is active, or none of the windows
    // that keep the plan still is shown).
    std::function<bool()> Aktiv;
    // A move without a button over a row object (nullptr: none, a filler or
    // the top row): the hover panel covers it.
    std::function<void(TagesGridAnzeige& grid, const TabellenObjekt& objekt)> Schweben;
    // The helper line's boxes on screen (global coordinates) with their
    // objects: the rubber band in today's grid marks those it spans.
    std::function<std::vector<std::pair<TabellenObjekt, QRect>>()> HilfslinienBoxen;
    // Every mouse move over a day grid (a shown files window then closes soon).
    std::function<void()> Bewegt;

protected:
    bool eventFilter(QObject* ziel, QEvent* ereignis) override;

private:
    bool druecken(TagesGridAnzeige& g, QMouseEvent& e);
    bool bewegen(TagesGridAnzeige& g, QMouseEvent& e);
    bool ziehen(TagesGridAnzeige& g, QDropEvent& e, bool ablegen);
    // Catalogue items (not block headings): a new block at the drop time.
    bool postenZiehen(TagesGridAnzeige& g, QDropEvent& e, bool ablegen, const KatalogZiehDaten& zug,
                      const TabellenObjekt& o, std::int32_t minute);
    // The grid row at height y; -1 when none.
    static int ZeileAn(const TagesGridAnzeige& g, int y);
    void status(int panel, const std::string& text) const;

    PlanGitter* m_gitter;
    PlanBearbeitung& m_b;
    int m_rahmenZeile = -1;  // row of the press that began the band; -1 none
    int m_rahmenY = 0;       // screen y of that press
};

// May a catalogue block be dropped on row object o (nullptr: none) at
// minute m of a day grid? heute: the grid shows today (outside column 8);
// jetzt: the device clock's time of day in frames. Block and filler rows
// take it, the top row does not; today takes only times after now.
bool KatalogblockAnnehmbar(const TTabellenObject* o, std::int32_t minute, bool heute, std::int32_t jetzt);
// A drag of catalogue items (the file grid's rows, or item rows of the block
// grid) rather than of one block: dropped, they make a new block.
bool PostenZiehen(const KatalogZiehDaten& zug);

}  // namespace kavro::planner::weekplan::ui
