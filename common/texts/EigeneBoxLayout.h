#pragma once
// Where the parts of the own message box (TEigeneBox) go, computed from the
// sizes of its texts, so the layout is decided apart from the window.
#include <vector>

namespace kavro::texts {

struct BoxRechteck
{
    int x = 0;
    int y = 0;
    int breite = 0;
    int hoehe = 0;
    int unten() const { return y + hoehe; }
    int rechts() const { return x + breite; }
};

struct EigeneBoxMasse
{
    std::vector<int> tastenTextBreiten;  // caption widths of the visible buttons, left to right
    int tastenHoehe = 25;
    int textBreite = 0;                  // size of the message text
    int textHoehe = 0;
    bool checkSichtbar = false;
    bool check2Sichtbar = false;
    int checkHoehe = 17;
    int bildBreite = 32;                 // the picture panel
    int bildHoehe = 32;
    int titelBreite = 0;                 // the caption in the title bar's font
};

struct EigeneBoxLage
{
    int breite = 0;  // the box
    int hoehe = 0;
    BoxRechteck text;
    BoxRechteck check;
    BoxRechteck check2;
    BoxRechteck bild;
    std::vector<BoxRechteck> tasten;
};

EigeneBoxLage EigeneBoxAnordnen(const EigeneBoxMasse& m);

// How wide a box must be for its whole caption to show in its title bar:
// the caption's width and the room the title bar's icon and buttons take.
// 0 for an empty caption.
int TitelMindestBreite(int titelBreite);

}  // namespace kavro::texts
