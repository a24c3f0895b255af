#pragma once
// The sample of a colour row on the program settings page: a box in the
// background colour with an optional label, the corner mark of an
// interrupted block, the time mark or the helper line.
#include <QColor>
#include <QWidget>

#include "planner/settings/ProgrammEinstellungen.h"

namespace kavro::planner::settings::ui {

class FarbMusterFeld : public QWidget
{
    Q_OBJECT
public:
    FarbMusterFeld(FarbMuster muster, QWidget* parent = nullptr);

    FarbMuster muster() const { return m_muster; }
    QColor hintergrund;
    QColor schrift;
    QString text;
    int groesse = 25;  // time mark: its height; helper line: its height in pixels

protected:
    void paintEvent(QPaintEvent* ereignis) override;

private:
    FarbMuster m_muster;
};

}  // namespace kavro::planner::settings::ui
