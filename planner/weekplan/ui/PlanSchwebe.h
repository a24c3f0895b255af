#pragma once
// The hover panel of the week plan (panBlock): it floats over the block row
// under the mouse, shows the cell (oGridTemp) with the "..." button, and
// takes the presses that act on a block: marking, the drag with the mouse
// inside the window (drag images as child frames, the target column, the
// time under the panel, the status texts and cursors), the release that
// moves, appends or opens the drag menu, the double click that opens the
// block, and the block menu popBlock with its entries. The decisions are
// PlanZiehen's and PlanSelektion's; this class reads the events and places
// the frames.
#include <QObject>
#include <QPoint>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "planner/weekplan/PlanZiehen.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QMouseEvent;
class QToolButton;
class QWidget;

namespace kavro::planner::weekplan::ui {

class PlanGitter;
class TagesGridAnzeige;

// The entries of the block menu that other parts of the window carry out;
// the window owns them. An unset hook leaves its entry without effect.
struct BlockMenueHaken {
  std::function<void()> popBlockloeschenClick;   // delete the marked entries
  std::function<void()> popEigenschaftenClick;   // block dialog, properties page
  std::function<void()> popZeitmarkeClick;       // time-mark dialog
  std::function<void()> popBlockStartClick;      // block-start dialog for the cell
  std::function<void()> popDateiFensterClick;    // the block's files window, placed by the window
  std::function<void()> popBlockHilfslinieClick; // marked blocks onto the helper line
  // A key on the hover panel other than Enter (Del, Up, Down ...); true
  // when taken.
  std::function<bool(int taste, Qt::KeyboardModifiers)> Taste;
};

class PlanSchwebe : public QObject
{
    Q_OBJECT
public:
    // Builds the panel, the lines and the time panel on the gitter's plan
    // area and the entries of popBlock (which the window owns).
    PlanSchwebe(PlanGitter* gitter, PlanBearbeitung& b, QMenu* popBlock, QObject* parent = nullptr);
    ~PlanSchwebe() override;

    // Set by the window.
    std::function<std::int32_t()> Zoom;
    std::function<void(int panel, const std::string& text)> Status;
    // The device's and session's part of the menu's situation.
    std::function<PopBlockLage()> GeraeteLage;
    // Opens a menu at a screen point (a test records it instead).
    std::function<void(QMenu*, QPoint)> MenueZeigen;
    // The catalogue shows block blockID (its view switched on first).
    std::function<void(std::int32_t blockID)> BlockImKatalog;
    // The main window is active (the cell takes the focus then).
    std::function<bool()> Aktiv;
    BlockMenueHaken Haken;

    PlanZiehen& Ziehen() { return m_ziehen; }

    // The panel over row object o of grid g (nullptr or a filler: hidden).
    void Zeigen(TagesGridAnzeige* g, const TabellenObjekt& o);
    // The panel over a helper-line box of day grid g: oben and hoehe are
    // the box's place in the grid.
    void HilfslinieZeigen(TagesGridAnzeige* g, const TabellenObjekt& o, int oben, int hoehe);
    void Verstecken();
    // ZiehenBeenden: drag images dropped, lines and time panel hidden,
    // default cursor.
    void ZiehenBeenden();
    // popBlockPopup: the entries shown and enabled now.
    void popBlockPopup();
    // The "..." button: the menu at its centre.
    void btnBlockBearbeitenClick();
    void popBlockbearbeitenClick();
    void imgBlockDblClick();

    // Controls, by the names the window knows them under.
    QFrame* panBlock = nullptr;
    QWidget* oGridTemp = nullptr;
    QToolButton* btnBlockBearbeiten = nullptr;
    QFrame* plHilfslinieBlockVor = nullptr;
    QFrame* plHilfslinieBlockNach = nullptr;
    // The two insertion lines are copies of the helper line: its colour and
    // thickness (pixels, at least 1).
    void LinienSetzen(const QColor& farbe, int hoehe);
    int LinienHoehe() const { return m_linienHoehe; }
    QLabel* panZeit = nullptr;
    QMenu* popBlock = nullptr;
    QAction* Eintrag(PopBlockPunkt p) const { return m_eintraege[static_cast<std::size_t>(p)]; }
    // The drag images (frame and label), in the order they follow.
    struct ZiehBoxAnzeige {
        QFrame* Box = nullptr;
        QLabel* Label = nullptr;
        TabellenObjekt Objekt;
    };
    const std::vector<ZiehBoxAnzeige>& ZiehBoxen() const { return m_boxen; }

protected:
    bool eventFilter(QObject* ziel, QEvent* ereignis) override;

private:
    int m_linienHoehe = 1;
    void druecken(QMouseEvent& e);
    void bewegen(QMouseEvent& e);
    void loslassen(QMouseEvent& e);
    void schweben(QMouseEvent& e);
    void ZiehBoxenAnlegen();
    void boxenWeg();
    void linienSetzen();
    void zeigenBei(TagesGridAnzeige* g, const TabellenObjekt& o, int oben, std::int32_t hoehe);
    void cursor(Qt::CursorShape form);
    void status(int panel, const std::string& text) const;
    void eintraegeAnlegen();
    void menueZeigen(QPoint global);
    std::int32_t zoom() const;
    TagesGridAnzeige* gridVon(const TTabellenObject& o) const;

    PlanGitter* m_gitter;
    PlanBearbeitung& m_b;
    PlanZiehen m_ziehen;
    std::vector<QAction*> m_eintraege;
    PopBlockZustand m_menue;
    std::vector<ZiehBoxAnzeige> m_boxen;
    TagesGridAnzeige* m_grid = nullptr;    // the grid of the hovered cell
    QPoint m_ursprung;                     // the press point on the panel
    bool m_gedrueckt = false;
    std::string m_zellText;                // oGridTemp's text while dragging
};

}  // namespace kavro::planner::weekplan::ui
