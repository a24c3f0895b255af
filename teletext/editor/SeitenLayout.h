#pragma once
// Where the page column's three parts sit at a window size step: the margin
// ruler on top, the page box 2 pixels below it and the FLOF panel 4 pixels
// below the page box. Every part keeps its full size, so none covers another
// and the window grows to hold them.
namespace kavro::teletext::editor {

struct Flaeche {
  int x = 0, y = 0, breite = 0, hoehe = 0;
  int unten() const { return y + hoehe; }
  friend bool operator==(const Flaeche&, const Flaeche&) = default;
};

struct SeitenLayout {
  Flaeche lineal;  // 21 cells + 2 wide, one text line + 5 high
  Flaeche seite;   // 40 cells + 2 wide, 23 rows high
  Flaeche flof;    // 40 cells + 2 wide, two rows + 6 high (empty without FLOF)
  int breite = 0;  // the whole column
  int hoehe = 0;
};

// The column for cells of `zellBreite` x `zellHoehe` pixels.
SeitenLayout SeitenLayoutFuer(int zellBreite, int zellHoehe, bool flof);

// The cell height the editor lays out for a font height: cells of 24 pixels
// are laid out 22 high (the font's last rows are blank), which keeps the
// large step on a common screen.
int EditorZellHoehe(int fontHoehe);

}  // namespace kavro::teletext::editor
