/*
 * Builds and lays out a horizontal row of coloured buttons of which one can stand lowered. A
 * release inside a button calls its Gedrueckt hook, which lowers that button through Druecken and
 * then reports the index through Gewaehlt. A button's Tag equals its place in m_knoepfe, so the
 * index serves both for lookup and for marking. Changes of buttons, captions or visibility end in
 * anordnen, which computes the positions anew.
 */
#include "planner/weekplan/ui/PlayerLeiste.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>

#include "common/ui/FarbWert.h"

namespace kavro::planner::weekplan::ui {
namespace {

constexpr int kHoehe = 33;
constexpr int kOben = 5;
constexpr int kAbstand = 10;

QColor farbe(std::int32_t wert) { return common::ui::FarbeAusWert(static_cast<std::uint32_t>(wert)); }

}  // namespace

PlayerKnopfAnzeige::PlayerKnopfAnzeige(int index, const PlayerKnopf& knopf, QWidget* parent)
    : QFrame(parent), Tag(index), SenderID(knopf.SenderID), Farbe(knopf.Farbe), SchriftFarbe(knopf.SchriftFarbe)
{
    setObjectName(QStringLiteral("panPlayer%1").arg(index + 1));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
    QPalette p = palette();
    p.setColor(QPalette::Window, farbe(Farbe));
    p.setColor(QPalette::WindowText, farbe(SchriftFarbe));
    setPalette(p);
    setAutoFillBackground(true);
    setToolTip(QString::fromStdString(knopf.Hinweis));
    Beschriftung = new QLabel(QString::fromStdString(knopf.Text), this);
    Beschriftung->setAlignment(Qt::AlignCenter);
    Beschriftung->setPalette(p);
    // The label covers the whole button, so mouse events pass through it and arrive in the
    // button's own coordinates.
    Beschriftung->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PlayerKnopfAnzeige::mouseReleaseEvent(QMouseEvent* ereignis)
{
    // Moving off the button before letting go cancels the press.
    if (Gedrueckt && rect().contains(ereignis->position().toPoint()))
        Gedrueckt(Tag);
}

PlayerLeiste::PlayerLeiste(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pPlayer"));
    setMinimumHeight(kOben + kHoehe + 2);
}

void PlayerLeiste::Anzeigen(const std::vector<PlayerKnopf>& knoepfe)
{
    for (PlayerKnopfAnzeige* k : m_knoepfe)
        delete k;
    m_knoepfe.clear();
    m_gedrueckt = -1;
    for (std::size_t i = 0; i < knoepfe.size(); ++i) {
        auto* k = new PlayerKnopfAnzeige(static_cast<int>(i), knoepfe[i], this);
        k->Gedrueckt = [this](int index) {
            // Lowering comes first, so Gedrueckt() already gives the new index when Gewaehlt runs.
            Druecken(index);
            if (Gewaehlt)
                Gewaehlt(index);
        };
        k->show();
        m_knoepfe.push_back(k);
    }
    anordnen();
}

void PlayerLeiste::Beschriften(const std::vector<PlayerKnopf>& knoepfe)
{
    for (std::size_t i = 0; i < knoepfe.size() && i < m_knoepfe.size(); ++i)
        m_knoepfe[i]->Beschriftung->setText(QString::fromStdString(knoepfe[i].Text));
    anordnen();
}

void PlayerLeiste::anordnen()
{
    int x = kAbstand;
    for (PlayerKnopfAnzeige* k : m_knoepfe) {
        // isHidden reports an explicit hide only, so the layout is also right before the window is
        // shown. Two buttons of width 70 sit at 10 and 90; with the first hidden, the second moves
        // to 10.
        if (k->isHidden() && k->Tag == 0 && m_knoepfe.size() > 1)
            continue;  // the hidden first button leaves no gap
        const int text = QFontMetrics(k->Beschriftung->font()).horizontalAdvance(k->Beschriftung->text());
        const int breite = KnopfBreite(text);
        k->setGeometry(x, kOben, breite, kHoehe);
        k->Beschriftung->setGeometry(k->rect());
        x += breite + kAbstand;
    }
    setMinimumWidth(x);
}

void PlayerLeiste::Druecken(int i)
{
    // An index outside the row raises all buttons and stores -1. Gewaehlt is not called, so a
    // selection set by code is not reported back.
    for (PlayerKnopfAnzeige* k : m_knoepfe)
        k->setFrameShadow(k->Tag == i ? QFrame::Sunken : QFrame::Raised);
    m_gedrueckt = i >= 0 && i < Anzahl() ? i : -1;
}

void PlayerLeiste::ErsterSichtbar(bool sichtbar)
{
    if (m_knoepfe.empty())
        return;
    m_knoepfe.front()->setVisible(sichtbar);
    anordnen();
}

}  // namespace kavro::planner::weekplan::ui
