/*
 * Computes colour parts, window positions, grid widths and frame lines from plain integers,
 * without touching a window. The functions don't call each other and keep no state; what they need
 * comes in as arguments, and the caller applies the result. Sizes and coordinates share one unit,
 * and right and bottom edges of a Rechteck are exclusive.
 */
#include "common/FensterHelfer.h"

#include <algorithm>

namespace kavro::common {

FarbRecord FarbeZerlegen(std::uint32_t farbe)
{
    FarbRecord r;
    // Red sits in the lowest byte: 0x00FF8040 gives rot 0x40, gruen 0x80, blau 0xFF. The top byte
    // survives only in wert.
    r.rot = static_cast<std::uint8_t>(farbe & 0xFF);
    r.gruen = static_cast<std::uint8_t>((farbe >> 8) & 0xFF);
    r.blau = static_cast<std::uint8_t>((farbe >> 16) & 0xFF);
    r.wert = farbe;
    return r;
}

FarbRecord FarbeAnpassen(const FarbRecord& farbe)
{
    return farbe;
}

void FensterPositionPruefen(const std::vector<Rechteck>& monitore, int breite, int hoehe, int& links, int& oben)
{
    Rechteck alle;  // empty: a union ignores it
    for (const auto& m : monitore) {
        if (m.leer())
            continue;
        // The first real monitor replaces the empty start value; min and max against its zeros
        // would stretch the union to the origin.
        if (alle.leer()) {
            alle = m;
            continue;
        }
        alle.links = std::min(alle.links, m.links);
        alle.oben = std::min(alle.oben, m.oben);
        alle.rechts = std::max(alle.rechts, m.rechts);
        alle.unten = std::max(alle.unten, m.unten);
    }
    // With a union from 0 to 1920 and a width of 800, links 2000 becomes 1120, while 1900 stays
    // although the window sticks out.
    if (links < alle.links)
        links = alle.links;
    else if (links > alle.rechts)
        links = alle.rechts - breite;
    if (oben < alle.oben)
        oben = alle.oben;
    else if (oben > alle.unten)
        oben = alle.unten - hoehe;
}

GridAnpassung GridSpaltenBerechnen(const GridMasse& g)
{
    GridAnpassung a;
    const int n = static_cast<int>(g.spaltenBreiten.size());
    if (n == 0)
        return a;
    // Widths 30, 100, 100, 50 with one fixed column, first visible column 1, line width 1 and
    // breite 400: 30 + 101 + 101 = 232, so the last column gets 168.
    int summe = 0;
    for (int c = 0; c < std::min(g.festeSpalten, n); ++c)
        summe += g.spaltenBreiten[c];
    for (int c = std::max(g.ersteSichtbareSpalte, g.festeSpalten); c < n - 1; ++c)
        summe += g.spaltenBreiten[c] + g.linienBreite;
    if (summe >= 1 && summe < g.breite)
        a.letzteSpalteBreite = g.breite - summe;

    // Counts from column 0 whatever the scroll position, so scrolling sideways can't change the
    // choice of bars.
    int alleOhneLetzte = 0;
    for (int c = 0; c < n - 1; ++c)
        alleOhneLetzte += g.spaltenBreiten[c] + g.linienBreite;
    if (alleOhneLetzte >= g.breite) {
        a.rollbalken = Rollbalken::Beide;
        return a;
    }
    int zeilen = 0;
    for (int h : g.zeilenHoehen)
        zeilen += h + g.linienBreite;
    a.rollbalken = zeilen <= g.hoehe ? Rollbalken::Keine : Rollbalken::Senkrecht;
    return a;
}

std::vector<RahmenLinie> RahmenLinien(int links, int oben, int spaltenBreite, int zeilenHoehe, int w)
{
    std::vector<RahmenLinie> linien;
    const int rechts = links + spaltenBreite - w;  // end of the horizontal edges
    const int unten = oben + zeilenHoehe - w;      // end of the vertical edges
    const int schritt = w + 8;
    for (int k = 0; k <= w; ++k) {
        const int yOben = oben + k;
        const int yUnten = oben + k + zeilenHoehe - w;
        const int xLinks = links + k;
        const int xRechts = links + spaltenBreite + k - w;
        linien.push_back({links, yOben, rechts, yOben, false});
        linien.push_back({xLinks, oben, xLinks, unten, false});
        linien.push_back({links, yUnten, rechts, yUnten, false});
        linien.push_back({xRechts, oben, xRechts, oben + zeilenHoehe - w / 2, false});
        // A dash is dropped if it would pass the edge's end. With links 0, width 80 and w 2 the
        // edge ends at 78, so dashes start at 5, 15, up to 75.
        for (int i = 0, x = links + 5; i < spaltenBreite / 8 && x + 3 <= rechts; ++i, x += schritt) {
            linien.push_back({x, yOben, x + 3, yOben, true});
            linien.push_back({x, yUnten, x + 3, yUnten, true});
        }
        for (int i = 0, y = oben + 5; i < zeilenHoehe / 8 && y + 3 <= unten; ++i, y += schritt) {
            linien.push_back({xLinks, y, xLinks, y + 3, true});
            linien.push_back({xRechts, y, xRechts, y + 3, true});
        }
    }
    return linien;
}

}  // namespace kavro::common
