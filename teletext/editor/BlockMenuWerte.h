#pragma once
// What the two block menus hand to the block action: a value and a mask.
// With a mask not 0 each cell of the block gets (attribute AND mask) OR
// value; with mask 0, value 64 copies the block into the paste buffer and
// 128 cuts it; 0 and 0 do nothing.
#include <cstdint>
#include <optional>

namespace kavro::teletext::editor {

struct BlockWahl {
  std::uint16_t Wert = 0;
  std::uint16_t Maske = 0;
  bool Leer() const { return Wert == 0 && Maske == 0; }
  friend bool operator==(const BlockWahl&, const BlockWahl&) = default;
};

// The buttons and keys of the short block menu.
enum class KurzWahl {
  Normal,
  DoppelAn, BlinkAn, VerdecktAn, GetrenntAn, BoxAn,
  DoppelAus, BlinkAus, VerdecktAus, GetrenntAus, BoxAus,
  Kopieren, Ausschneiden, Abbruch
};

BlockWahl KurzErgebnis(KurzWahl wahl);
// A colour pair picked in the colour table.
BlockWahl KurzFarbe(int vordergrund, int hintergrund);

// A click into the short menu's colour table of the given size: the colour
// numbers of foreground (column) and background (row), in the order of the
// colour strip; without black foreground the table has seven columns.
struct FarbPaar {
  int Vordergrund = 0;
  int Hintergrund = 0;
};
std::optional<FarbPaar> KurzFarbKlick(int x, int y, int breite, int hoehe, bool schwarzErlaubt);

// Alt+letter of the short menu by UI language (0 German, else English); the
// separated-mosaic and subtitle letters only when those controls are enabled.
std::optional<KurzWahl> KurzAltTaste(char taste, int uiSprache, bool mosaikAktiv, bool untertitelAktiv);

// The long block menu: three-way groups and an optional colour pair.
enum class Dreiweg { An, Neutral, Aus };
struct LangAuswahl {
  Dreiweg Doppel = Dreiweg::Neutral;
  Dreiweg Blinken = Dreiweg::Neutral;
  Dreiweg Verdeckt = Dreiweg::Neutral;
  Dreiweg Getrennt = Dreiweg::Neutral;
  Dreiweg Box = Dreiweg::Neutral;
  bool FarbeSetzen = false;
  int Vordergrund = 7;
  int Hintergrund = 0;
  bool Kopieren = false;
  bool Ausschneiden = false;
};
BlockWahl LangErgebnis(const LangAuswahl& a);

}  // namespace kavro::teletext::editor
