#pragma once
// The row of player buttons in the top strip (pPlayer): one coloured panel
// of 70 x 33 per week-plan choice, left to right from x = 10, 10 pixels
// apart, wider when its caption needs it. Pressing one lowers it, raises
// the others and reports its index (panPlayer1MouseUp).
#include <QFrame>
#include <QWidget>

#include <functional>
#include <vector>

#include "planner/weekplan/PlayerWahl.h"

class QLabel;

namespace kavro::planner::weekplan::ui {

class PlayerKnopfAnzeige : public QFrame
{
    Q_OBJECT
public:
    PlayerKnopfAnzeige(int index, const PlayerKnopf& knopf, QWidget* parent);
    int Tag;  // index of the choice
    std::int32_t SenderID;
    std::int32_t Farbe;
    std::int32_t SchriftFarbe;
    QLabel* Beschriftung;
    std::function<void(int)> Gedrueckt;

protected:
    void mouseReleaseEvent(QMouseEvent* ereignis) override;
};

class PlayerLeiste : public QWidget
{
    Q_OBJECT
public:
    explicit PlayerLeiste(QWidget* parent = nullptr);

    // Frees the old buttons and makes one per choice.
    void Anzeigen(const std::vector<PlayerKnopf>& knoepfe);
    // New captions (BannerLaden) and the layout again.
    void Beschriften(const std::vector<PlayerKnopf>& knoepfe);
    int Anzahl() const { return static_cast<int>(m_knoepfe.size()); }
    PlayerKnopfAnzeige* Knopf(int i) const { return m_knoepfe.at(static_cast<std::size_t>(i)); }
    // Lowers button i and raises the others; -1 when none is pressed.
    void Druecken(int i);
    int Gedrueckt() const { return m_gedrueckt; }
    void ErsterSichtbar(bool sichtbar);

    // A button was pressed by the operator (its index).
    std::function<void(int)> Gewaehlt;

private:
    void anordnen();

    std::vector<PlayerKnopfAnzeige*> m_knoepfe;
    int m_gedrueckt = -1;
};

}  // namespace kavro::planner::weekplan::ui
