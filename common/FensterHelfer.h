#pragma once
// The arithmetic behind the window helpers: colour parts, keeping a window
// on the monitors, fitting a grid's last column, and the lines of the
// highlight frame the plan and catalogue grids draw around a cell. The Qt
// side (common/ui/FensterHelferUi.h) applies what these compute.
#include <cstdint>
#include <vector>

namespace kavro::common {

// A colour value 0x00BBGGRR split into its parts.
struct FarbRecord
{
    std::uint8_t rot = 0;
    std::uint8_t gruen = 0;
    std::uint8_t blau = 0;
    std::uint32_t wert = 0;
};
FarbRecord FarbeZerlegen(std::uint32_t farbe);
FarbRecord FarbeAnpassen(const FarbRecord& farbe);  // the record unchanged

struct Rechteck
{
    int links = 0;
    int oben = 0;
    int rechts = 0;  // exclusive
    int unten = 0;   // exclusive
    bool leer() const { return rechts <= links || unten <= oben; }
};

// Moves a window's top-left corner back onto the union of the monitors: a
// left (top) before that union's left (top) edge goes to that edge; one
// beyond its right (bottom) edge goes to that edge less the window's width
// (height).
void FensterPositionPruefen(const std::vector<Rechteck>& monitore, int breite, int hoehe, int& links, int& oben);

// What GridSpaltenAnpassen decides for a grid.
struct GridMasse
{
    std::vector<int> spaltenBreiten;
    std::vector<int> zeilenHoehen;
    int festeSpalten = 0;
    int ersteSichtbareSpalte = 0;  // first non-fixed column shown
    int linienBreite = 0;          // 0 when no vertical lines are drawn
    int breite = 0;
    int hoehe = 0;
};
enum class Rollbalken { Keine, Senkrecht, Beide };
struct GridAnpassung
{
    int letzteSpalteBreite = -1;  // -1: the last column keeps its width
    Rollbalken rollbalken = Rollbalken::Keine;
};
GridAnpassung GridSpaltenBerechnen(const GridMasse& grid);

// One line of the highlight frame, end point included.
struct RahmenLinie
{
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    bool weiss = false;  // the white dashes over the black frame
};
// The frame around a cell of the given rectangle, frame width w: w + 1
// passes of black edges, each with white dashes 4 pixels long, the first 5
// pixels from the corner and then every w + 8 pixels.
std::vector<RahmenLinie> RahmenLinien(int links, int oben, int spaltenBreite, int zeilenHoehe, int w);

}  // namespace kavro::common
