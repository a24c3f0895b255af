#pragma once
// The channel-picture settings of the open device as the dialog "Kanalbilder"
// edits them: per range of teletext pages the standard layout or an own one
// (background colour or picture, font, font colour, place of the page text).
// The list is Zustand().Kanalbilder, which the main window loads from and
// saves to the device INI; this model edits it in place and keeps the page
// cells of the grid, which may hold text that is not (yet) a valid page.
//
// Grid rows are 1-based: row r shows entry r - 1; one empty row follows the
// entries for a new range.
#include <QRect>
#include <QSize>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Records.h"

namespace kavro::planner::settings {

// A page cell holds a page: its first three and last two characters are
// numbers and the first three give at least 100.
bool IstGueltigeTafel(std::string_view zelle);
// "150.05": page, a point and the sub-page with two digits.
std::string TafelText(std::int32_t seite, std::int32_t unterseite);

// Sizes of the dialog by the device's picture format.
struct KanalbildMasse {
  bool VierDrittel = false;    // SD 4:3 (picture format 256)
  int VorschauBreite = 354;    // preview panel width: 265 / 354
  int MaximumBeiOeffnung = 470;  // track bar maximum at opening: 0 / 470
  int StandardPosition = 242;  // page-text position when none is stored: 0 / 242
  int ReferenzBreite = 1920;   // the picture the text is measured against: 1024 x 768 / 1920 x 1080
  int ReferenzHoehe = 1080;
};
KanalbildMasse KanalbildMasseFuer(int grafikFormat);
// The sizes of the open device.
KanalbildMasse KanalbildMasseAktuell();

// The fraction of the preview width that the page text takes by the
// channel-picture sizes of the device (own or standard layout).
double TextBereichAnteil(bool eigenesLayout);
// The standard layout's page-text width in preview pixels.
inline constexpr int kStandardTextBreite = 270;
// The pixel height of the own layout's measuring font: (reference height -
// 2 x frame width) / 24.
int MessSchriftHoehe(const KanalbildMasse& m, int rahmenBreite);
// The page-text width in preview pixels: the standard layout's fixed width,
// or the measured width of 41 "M" (labelBreite, in reference pixels) scaled
// to the preview, rounded.
int TafelTextBreite(bool eigenesLayout, int labelBreite, const KanalbildMasse& m);
// The track bar maximum: the preview width less the text width, 0 when not
// positive.
int TrackBarMaximum(int textBreite, const KanalbildMasse& m);
// The track bar position of an entry: its stored page-text left when set,
// else the default by format; 0 when above the maximum.
int TrackBarPosition(std::int32_t tafelLeft, int maximum, const KanalbildMasse& m);

// Where a background picture of size `bild` lies in a preview panel of size
// `panel`: it fills the panel's height; a picture no wider than the format
// is centred at its natural width; a wider one is cut to x * 241 from the
// left edge when the device cuts wide pictures, else it takes the panel's
// width and is centred vertically.
QRect BildEinpassen(QSize bild, QSize panel, bool vierDrittel, bool breitAbschneiden);

// Background picture files: "BG" + three digits + an extension. Only such a
// bare name is ever loaded or deleted (the name comes from a device INI that
// may come from another PC).
bool IstHintergrundName(std::string_view name);
// The file of a stored background name in the picture folder; nothing when
// the name is not a background name or the file is missing.
std::optional<std::filesystem::path> HintergrundDatei(const std::filesystem::path& ordner, std::string_view name);
// The name a newly chosen picture gets for grid row `zeile`: "BG" + the first
// three-digit number from row - 1 up that is free in the folder + the chosen
// file's extension. Nothing when all numbers up to 999 are taken.
std::optional<std::string> HintergrundBildName(const std::filesystem::path& ordner, int zeile,
                                               const std::string& endung);

// A range of pages, bounds included.
struct TafelBereich {
  int VonSeite = 0, VonUnterseite = 0, BisSeite = 0, BisUnterseite = 0;
  bool Enthaelt(int seite, int unterseite) const;
};
// The preview's range from the two page cells: nothing when the first does
// not hold a page; to-page 899 and to-sub-page 99 when the second does not
// give numbers.
std::optional<TafelBereich> VorschauBereich(std::string_view von, std::string_view bis);

// What the controls of the dialog hold for the selected row.
struct KanalbildEingaben {
  bool EigenesLayout = false;
  bool BildFestlegen = false;
  std::string Bild;  // file name of the chosen picture (no folder), empty: none
  bool FarbeFestlegen = false;
  std::int32_t Hintergrundfarbe = 0;
  bool SchriftfarbeSelbst = false;  // else the page's own colours
  std::int32_t Schriftfarbe = 0;
  std::string Schrift = "Courier New";
};

class KanalbilderModell {
 public:
  // `standardFarbe`: the device's channel-picture background; `geaendert` is
  // called after every stored change (the pending-change note).
  KanalbilderModell(std::vector<common::RKanalbilder>& liste, std::int32_t standardFarbe,
                    std::function<void()> geaendert);

  // Rebuilds the rows from the list, one empty row after the entries, none
  // selected.
  void Aufbauen();
  int Zeilen() const { return static_cast<int>(m_zellen.size()); }
  // Column 1 (from) or 2 (to) of a row; "" outside.
  std::string Zelle(int zeile, int spalte) const;
  bool HatEintrag(int zeile) const;
  const common::RKanalbilder* Eintrag(int zeile) const;
  common::RKanalbilder* Eintrag(int zeile);

  int Auswahl() const { return m_auswahl; }
  // Selects a row (-1: none; a row outside the grid selects none).
  void Auswaehlen(int zeile);
  // The controls for a row: the defaults, then what its entry holds.
  KanalbildEingaben Eingaben(int zeile) const;

  // The page editor changed a cell: the text goes into the cell; a digit in
  // the last row appends an empty row; the selected row is stored.
  void ZelleAendern(int zeile, int spalte, const std::string& text, const KanalbildEingaben& e, int trackBar);
  // Stores the selected row from the controls (nothing without a selection):
  // a row without an entry gets one with the track bar position as its page
  // text left; the pages are taken when the cells hold them.
  void Speichern(const KanalbildEingaben& e, int trackBar);
  // The track bar was moved by the operator: the selected entry's page-text
  // left. False when the row has no entry.
  bool TafelLeftSpeichern(int position);
  // Deletes the selected row's entry and grid row and selects the row above
  // (none when it was the first). False when the row has no entry.
  bool Loeschen();

 private:
  void melden();

  std::vector<common::RKanalbilder>& m_liste;
  std::int32_t m_standardFarbe;
  std::function<void()> m_geaendert;
  std::vector<std::array<std::string, 2>> m_zellen;
  int m_auswahl = -1;
};

// Marks the channel-picture list for saving and sets the plan's
// pending-change note (text 1020) unless a reason is pending already.
void KanalbildAenderungMelden();

}  // namespace kavro::planner::settings
