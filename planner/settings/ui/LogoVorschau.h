#pragma once
// The preview of the logo dialog: a 16:9 television picture of 655 x 369
// pixels with the bars of SD 4:3, the dotted safe-area frame, and the logo
// (or the banner box with "EPG") where the geometry model puts it. Mouse
// and keys go to the model: drag to move, six handles to resize, arrows to
// move by a pixel, "+" and "-" for the height.
#include <QFont>
#include <QImage>
#include <QWidget>

#include <functional>

#include "planner/settings/LogoGeometrie.h"

namespace kavro::planner::settings::ui {

// The television picture behind the logo, drawn once in code.
const QImage& FernsehBild();

class LogoVorschau : public QWidget
{
    Q_OBJECT
public:
    LogoVorschau(LogoGeometrie& geometrie, QWidget* parent = nullptr);

    // The logo picture (empty: none loaded).
    QImage Logo;
    // Banner text.
    QFont BannerSchrift;
    QColor BannerFarbe = Qt::white;
    // The logo frame is shown (a click on the picture hides it).
    bool RahmenSichtbar = true;

    // The model moved or resized the logo.
    std::function<void()> Geaendert;

    // The box the handles belong to: the logo frame, one pixel larger than
    // the logo, or the banner box.
    QRect Griffrahmen() const;
    // The banner text's size in points: box height / 1.333.., rounded.
    int BannerPunkte() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void melden();

    LogoGeometrie& m_geo;
};

// The cursor of a handle.
Qt::CursorShape GriffCursor(Griff griff);

}  // namespace kavro::planner::settings::ui
