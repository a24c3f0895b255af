/*
 * Computes the rectangles of a message box from measured text sizes alone. The height follows from
 * the text and checkboxes, then the width, and last the button row, which needs both.
 */
#include "common/texts/EigeneBoxLayout.h"

#include <algorithm>
#include <numeric>

namespace kavro::texts {

namespace {
constexpr int kTextLinks = 20;
constexpr int kTextOben = 20;
constexpr int kMindestTaste = 100;
constexpr int kEinzeiligHoehe = 151;
// The title bar's window icon, its three buttons and the margins.
constexpr int kTitelleisteRand = 140;
}  // namespace

int TitelMindestBreite(int titelBreite)
{
    return titelBreite > 0 ? titelBreite + kTitelleisteRand : 0;
}

EigeneBoxLage EigeneBoxAnordnen(const EigeneBoxMasse& m)
{
    EigeneBoxLage lage;

    // Buttons: caption + 20, at least 100 wide.
    std::vector<int> breiten;
    for (int b : m.tastenTextBreiten)
        breiten.push_back(std::max(b + 20, kMindestTaste));
    int summe = std::accumulate(breiten.begin(), breiten.end(), 0);
    int anzahl = static_cast<int>(breiten.size());

    // The text; a one-line text gives the fixed height.
    lage.text = {kTextLinks, kTextOben, m.textBreite, m.textHoehe};
    lage.check = {kTextLinks, 0, 0, m.checkHoehe};
    if (m.textHoehe < 14) {
        lage.hoehe = kEinzeiligHoehe;
        lage.check.y = 40;
    } else {
        // Example with a text 40 high: the checkbox starts at 20 + 40 + 10 = 70 and ends at 87, so
        // the box is 157 high. The last 70 hold the buttons, 25 high and 10 above the edge.
        lage.check.y = lage.text.unten() + 10;
        lage.hoehe = lage.check.unten() + 70;
    }
    lage.check2 = {kTextLinks, lage.check.unten(), 0, m.checkHoehe};
    if (m.check2Sichtbar)
        lage.hoehe = lage.check2.unten() + 70;

    // Width: the buttons with their gaps, or the text beside the picture.
    int nachTasten = summe + 20 * anzahl + 20;
    // The 60 is three margins of 20: left of the text, between text and picture, and right of the
    // picture.
    int nachText = m.textBreite + m.bildBreite + 60;
    lage.breite = std::max({nachTasten, nachText, TitelMindestBreite(m.titelBreite)});
    if (m.checkSichtbar)
        lage.check.breite = lage.breite - 2 * lage.check.x;
    if (m.check2Sichtbar)
        lage.check2.breite = lage.breite - 2 * lage.check2.x;

    int abstand = 20;
    int x = 20;
    if (nachText > nachTasten) {
        // The spare width is shared evenly: two buttons of 100 in a box 392 wide get gaps of (392
        // - 200) / 3 = 64 and start at 64 and 228.
        abstand = (lage.breite - summe) / (anzahl + 1);
        x = abstand;
    }
    int y = lage.hoehe - 10 - m.tastenHoehe;
    for (int b : breiten) {
        lage.tasten.push_back({x, y, b, m.tastenHoehe});
        x += b + abstand;
    }

    lage.bild = {lage.breite - 20 - m.bildBreite, kTextOben, m.bildBreite, m.bildHoehe};
    return lage;
}

}  // namespace kavro::texts
