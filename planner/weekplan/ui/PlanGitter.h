#pragma once
// The plan area of the main window: the header strip with the eight day
// headers and the week separator, below it the time column, the eight day
// grids and the separator box on PanelSendePlanRest, moved by ScrollBar1.
// It draws the week model's grids as they are and decides the layout,
// zoom, scrolling, weekday views and the time line; rebuilding the model
// for a new zoom or a shown weekday is the window's (Neuaufbau).
#include <QWidget>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "planner/weekplan/PlanFarbwerte.h"
#include "planner/weekplan/TagesGrid.h"
#include "planner/weekplan/WochentagAnsicht.h"
#include "planner/weekplan/ZellenAussehen.h"

class QFrame;
class QScrollBar;

namespace kavro::planner::weekplan::ui {

class TagesGridAnzeige;
class TagesKopfAnzeige;
class ZeitSpalteAnzeige;

class PlanGitter : public QWidget
{
    Q_OBJECT
public:
    explicit PlanGitter(QWidget* parent = nullptr);

    // --- The model's grids (index = column - 1) and what they are drawn against.
    void GridsSetzen(const AGrids& grids);
    // Plan colours: header and separator colours, the cells' colours.
    void FarbenSetzen(const PlanAnzeigeFarben& farben);
    // Today's weekday (1..7): column 8's name and colours, the headers' order.
    void HeuteSetzen(std::int32_t heuteTag);
    std::int32_t Heute() const { return m_heute; }
    // The running blocks and the manual-start setting; colours stay.
    void LaufendSetzen(std::int32_t aktuellScriptNr, std::int32_t laufendScriptNr, std::int32_t manuellerStartID,
                       bool manuellAlsHilfslinie);
    const ZellenLage& Lage() const { return m_lage; }
    // Long and short weekday names, Monday first (again after a language
    // switch).
    void TagesnamenSetzen(const std::array<QString, 7>& lang, const std::array<QString, 7>& kurz);

    // --- Layout (AGridsAnordnen): column width, headers, grids, scroll bar.
    void AGridsAnordnen();
    std::int32_t Spaltenbreite() const { return m_spaltenbreite; }
    // A day grid's width: its column less the gap to the next one (what an
    // entry of the day fills).
    std::int32_t TagesGridBreite() const { return std::max(1, m_spaltenbreite - 3); }

    // --- Zoom.
    std::int32_t Zoom() const { return m_zoom; }
    // Applies zoom z (below 1: 1) keeping the view anchored (AZoom).
    void AZoom(std::int32_t z);
    // The zoom box's text taken (edtZoomExit): a number applies, any other
    // text keeps the current zoom; the view stays centred on the selection
    // or on the minute at its middle. Returns the zoom now in force.
    std::int32_t ZoomEingabe(const QString& text);
    // The zoom pictures: the box's number +1 / -1 applied.
    std::int32_t ZoomKnopf(const QString& text, int schritt);
    // Set by every zoom change; the play-status poll reads and clears it.
    bool bZoomGeaendert = false;
    // Every zoom change, from the box, the pictures or Ctrl + wheel: the
    // zoom box shows the new number.
    std::function<void(std::int32_t zoom)> ZoomGeaendert;

    // --- Weekday views (AWochenTagVisible, "Nur Heute", "Ganze Woche").
    void AWochenTagVisible(int i, bool sichtbar, bool ohneSpalte8);
    void NurHeute();
    void GanzeWoche();
    const WochentagAnsicht& Ansicht() const { return m_ansicht; }

    // --- Scrolling.
    void ScrollenAuf(std::int32_t position);
    std::int32_t ScrollPosition() const;

    // --- Time line.
    bool bZeitlinieFest = false;
    // The helper line's colour and thickness (pixels, at least 1), as the
    // settings give them.
    void HilfslinieSetzen(const QColor& farbe, int hoehe);
    int HilfslinienHoehe() const { return m_hilfslinienHoehe; }

    // Controls, by the names the window knows them under.
    QWidget* PanelSendePlanTop = nullptr;
    QWidget* PanelSendePlanRest = nullptr;
    ZeitSpalteAnzeige* grdZeit = nullptr;
    QWidget* shpStrich = nullptr;
    QWidget* scrStrich = nullptr;
    QFrame* plHilfslinie = nullptr;
    QScrollBar* ScrollBar1 = nullptr;
    TagesGridAnzeige* Grid(int spalte) const { return m_grids[static_cast<std::size_t>(spalte - 1)]; }
    TagesKopfAnzeige* Kopf(int spalte) const { return m_koepfe[static_cast<std::size_t>(spalte - 1)]; }
    // The y of a cell object within PanelSendePlanRest, -1 when not shown.
    int ObjektOben(const TTabellenObject* objekt) const;
    // GridAnPosition: the shown day grid under screen x; nullptr left of the
    // first or right of the last, and on the week separator between them.
    TagesGridAnzeige* GridAnPosition(int x) const;

    // --- Wired by the window.
    // Rebuilds the model's grids in place for a zoom change (all columns,
    // spalte 0) or a weekday shown again (its column), without marking the
    // play script outdated; calls GridsSetzen after.
    std::function<void(std::int32_t zoom, int spalte)> Neuaufbau;
    // Starts (frames) of the selected cells; the current time of day in frames.
    std::function<std::vector<std::int32_t>()> SelektierteZeiten;
    std::function<std::int32_t()> JetztFrames;
    // A button released over a day grid (context menus).
    std::function<void(Qt::MouseButton, QPoint global, TTabellenObject*, int spalte)> MausLos;
    // The time line's hint ("Uhrzeit: hh:mm") for the status bar; the word
    // in the current language.
    std::function<void(const QString&)> ZeitHinweis;
    QString TextUhrzeit = QStringLiteral("Uhrzeit");

protected:
    void resizeEvent(QResizeEvent* ereignis) override;
    void wheelEvent(QWheelEvent* ereignis) override;
    // A click on the time line toggles its freeze, as on the time column.
    bool eventFilter(QObject* ziel, QEvent* ereignis) override;

private:
    int m_hilfslinienHoehe = 1;
    void hoehenSetzen();
    void scrollBereichSetzen();
    void koepfeFaerben();
    void sichtbarkeitAnwenden();
    void neuBauen(int spalte);
    void gridRad(bool hoch, bool nurStrg);
    void zeitMaus(int y);

    std::array<TagesGridAnzeige*, 8> m_grids{};
    std::array<TagesKopfAnzeige*, 8> m_koepfe{};
    QWidget* m_flaeche = nullptr;  // the visible part of the grid area
    ZellenLage m_lage;
    WochentagAnsicht m_ansicht;
    std::array<QString, 7> m_lang;
    std::array<QString, 7> m_kurz;
    std::int32_t m_heute = 1;
    std::int32_t m_zoom = 1;
    std::int32_t m_spaltenbreite = 1;
};

}  // namespace kavro::planner::weekplan::ui
