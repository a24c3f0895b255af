#pragma once
// The display's colour depth at the environment check: which warning page a
// depth asks for, and whether the wizard's window can be drawn at all. Qt
// draws on no display of 8 bits per pixel or fewer; there the installer
// writes the warning page's text on the terminal instead and ends.
#include <optional>
#include <string>

namespace kavro::install {

struct FarbPruefung
{
    std::optional<int> seite;       // the warning page (16 or 256 colours); none above 8 bits
    bool fensterMoeglich = true;    // the window can be drawn
};

FarbPruefung FarbtiefePruefen(int bitsProPixel);

// The warning page's text in the wizard's language as the terminal shows it:
// its caption, its lines and why the window does not show.
std::string FarbSeiteAlsText(int seite);

// The exit code of an installer that cannot show its window.
inline constexpr int kExitKeinFenster = 1;

}  // namespace kavro::install
