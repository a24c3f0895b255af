#pragma once
// The time column of the week plan (grdZeit): 24 hour rows of 29 x zoom - 1
// pixels with one pixel of grid line, each labelled "hh:mm" in bold black.
// Mouse moves report the minute under the mouse (the time line); a click
// toggles the time line's freeze.
#include <QColor>
#include <QWidget>

#include <functional>

namespace kavro::planner::weekplan::ui {

class ZeitSpalteAnzeige : public QWidget
{
    Q_OBJECT
public:
    explicit ZeitSpalteAnzeige(QWidget* parent = nullptr);

    // 37 pixels, wider when the bold hour text needs it.
    int Breite() const;
    void ZoomSetzen(int zoom);
    int Zoom() const { return m_zoom; }
    // Height of one hour row (without its grid line).
    int ZeilenHoehe() const { return 29 * m_zoom - 1; }
    // The rows and 25 pixels below them.
    int GesamtHoehe() const { return 24 * ZeilenHoehe() + 25; }

    // The now marker: a triangle at the right edge whose tip points at
    // pixel row zeile; a negative row hides it.
    void MarkeSetzen(int zeile, const QColor& farbe, int groesse);
    int MarkenZeile() const { return m_markeZeile; }

    std::function<void(int y)> MausBewegt;  // y within the column
    std::function<void()> Geklickt;

protected:
    void paintEvent(QPaintEvent* ereignis) override;
    void mouseMoveEvent(QMouseEvent* ereignis) override;
    void mousePressEvent(QMouseEvent* ereignis) override;

private:
    int m_zoom = 1;
    int m_markeZeile = -1;
    int m_markeGroesse = 25;
    QColor m_markeFarbe = Qt::red;
};

}  // namespace kavro::planner::weekplan::ui
