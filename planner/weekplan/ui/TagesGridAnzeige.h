#pragma once
// One day column of the week plan on screen: paints the rows of its
// TagesGrid (the model's objects, nothing else) as ZelleBestimmen says,
// only the rows inside the area being repainted. Mouse wheel and button
// releases are handed to the plan area, which scrolls, zooms and opens the
// context menus.
#include <QWidget>

#include <functional>
#include <memory>

#include "planner/weekplan/TagesGrid.h"
#include "planner/weekplan/ZellenAussehen.h"

namespace kavro::planner::weekplan::ui {

class TagesGridAnzeige : public QWidget
{
    Q_OBJECT
public:
    explicit TagesGridAnzeige(int spalte, QWidget* parent = nullptr);

    int Spalte() const { return m_spalte; }
    void GridSetzen(std::shared_ptr<TagesGrid> grid);
    const std::shared_ptr<TagesGrid>& Grid() const { return m_grid; }
    // The colours and the running blocks every cell is drawn against.
    void LageSetzen(const ZellenLage* lage) { m_lage = lage; update(); }
    // The cell at height y, or nullptr.
    TTabellenObject* ObjektAn(int y) const;
    // The top of the row that holds a cell object, -1 when it is not in this grid.
    int ZeilenOben(const TTabellenObject* objekt) const;

    // Wheel over the grid (up, Ctrl alone) and a released button.
    std::function<void(bool hoch, bool nurStrg)> Rad;
    std::function<void(Qt::MouseButton knopf, QPoint global, TTabellenObject* objekt)> MausLos;

    // Paints one cell into a rectangle; the floating block panel draws its cells this way too.
    static void ZelleMalen(QPainter& maler, const QRect& zelle, const ZellenAussehen& aussehen, int ecke);

protected:
    void paintEvent(QPaintEvent* ereignis) override;
    void wheelEvent(QWheelEvent* ereignis) override;
    void mouseReleaseEvent(QMouseEvent* ereignis) override;

private:
    int m_spalte;
    std::shared_ptr<TagesGrid> m_grid;
    const ZellenLage* m_lage = nullptr;
};

}  // namespace kavro::planner::weekplan::ui
