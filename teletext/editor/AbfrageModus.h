#pragma once
// Query mode: what a cell of the page holds, told in the status line while
// the mouse moves over the page, and its raw attribute and character for
// the insert-mode panel.
#include <string>

#include "teletext/TafelZelle.h"

namespace kavro::teletext::editor {

// Colour names by teletext colour number (texts 1530-1537).
std::string FarbName(int farbe);
// "Gelb auf Blau": the two names joined by text `aufNr` (" auf " / " on "),
// followed by " !!?" when both are the same colour.
std::string FarbPaarText(int vordergrund, int hintergrund, int aufNr);

// "Text " or "Grafik ", the cell kind ("(FDH) ", "(TSP) ", "(EOL) ",
// "(STZ) "), "gerastert " for separated mosaic, the colour pair and a blank,
// then "blink ", "groß " and "verdeckt " as they apply. UTF-8.
std::string AbfrageText(const TafelZelle& zelle);
// The attribute as four hexadecimal digits, ":" and the character as two.
std::string AbfrageCode(const TafelZelle& zelle);
// Row and column, 1-based, of a cell index.
std::string AbfragePosition(int zelle);

}  // namespace kavro::teletext::editor
