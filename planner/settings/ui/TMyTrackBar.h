#pragma once
// The page-text track bar of the channel-picture dialog: a click on the
// handle behaves as usual; a click in the groove first jumps the handle to
// the clicked place (planner/settings/TrackBarSprung), then the usual
// handling follows, so the handle can be dragged on from there.
#include <QSlider>

namespace kavro::planner::settings::ui {

class TMyTrackBar : public QSlider
{
    Q_OBJECT
public:
    explicit TMyTrackBar(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* ev) override;
};

}  // namespace kavro::planner::settings::ui
