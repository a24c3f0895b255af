#pragma once
// The rows of the block items window (TDateien) without a window: the items
// of one plan entry of the week plan with their start, duration and end, the
// heading of the entry, and the mark of the item that plays now.
//
// Grid layout: row 0 the header row, row 1 the heading of the entry, the
// item rows from row 2 on; 10 columns:
//   0 hidden | 1 row object (plus/minus in the heading) | 2 "Datei" name |
//   3 "Nr." file number (heading: "(" + count + ")") | 4 "Beginn" |
//   5 "Dauer" | 6 "Ende" | 7, 8, 9 empty.
// Times are "hh:mm:ss:ff"; start and end at 25 frames per second, the
// duration at the item's own rate from the device memory list.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/Records.h"

namespace kavro::common {
class cDatenBlock;
}

namespace kavro::exchange {

inline constexpr int kBlockDateienSpalten = 10;
// Column widths and the UI texts of the header row (0: no text).
inline constexpr std::array<int, kBlockDateienSpalten> kBlockDateienBreiten{0, 20, 150, 40, 80, 80, 80, 20, 20, 20};
inline constexpr std::array<int, kBlockDateienSpalten> kBlockDateienTitel{0, 0, 902, 904, 905, 899, 898, 0, 0, 0};
inline constexpr int kBlockDateienKopfzeile = 1;  // the heading row
inline constexpr int kBlockDateienErsteZeile = 2;  // the first item row

struct BlockDateienZeile {
  std::array<std::string, kBlockDateienSpalten> Zellen;
  // Item rows: id = DatenBlockID, Zeile, DatenID, Name, blockid, iDauer
  // (frames of the item's rate), BildNr (file number), Beginn and iEnde
  // (frames at 25 per second), Miniatur (loaded on first use), Aktuell (the
  // playing-now mark). Heading: block set, blockid (-1 the "Autostart"
  // block), Zeit the total duration, Minus.
  common::TTabObjekt Objekt;
};

class BlockDateien {
 public:
  // Set by the opener.
  std::int32_t ID = 0;       // the plan entry
  std::int32_t BlockID = 0;  // 0: nothing to show
  std::int32_t Beginn = 0;   // start of the entry, frames at 25 per second
  std::int32_t Tag = 0;      // weekday of the plan box, 1 Monday .. 7 Sunday
  bool LaufenderBlock = false;  // the box shows the block that plays now
  // Kept: the script id of the entry (its ScriptID, else its own id).
  std::int32_t ScriptID = 0;

  // Header row, heading and item rows.
  std::vector<BlockDateienZeile> Zeilen;

  // Fills the rows for the entry; false when BlockID is 0 (the window
  // hides).
  bool Laden();
  // The rows of a plan entry from the tables.
  void BlockLaden();
  // Adds the item row of a block row at the running time and advances it;
  // false when the block row does not exist.
  bool DateiInBlock(std::int32_t datenBlockID, std::int32_t& laufzeit);

  // The number of item rows.
  int Anzahl() const { return static_cast<int>(Zeilen.size()) - kBlockDateienErsteZeile; }
  // With more than one item row the heading stays fixed while scrolling.
  bool KopfzeileFest() const { return Anzahl() > 1; }

  // The playing-now mark, given whether the window is visible: the row now
  // marked (-1 none) and whether any mark changed.
  struct Marke {
    int Zeile = -1;
    bool Geaendert = false;
  };
  Marke MarkeAktualisieren(bool sichtbar);

  // The thumbnail of an item row (JPEG bytes), read from the thumbnail table
  // on first use; empty when it has none.
  const std::string& Thumbnail(int zeile);

 private:
  void kopfzeileAnlegen(const std::string& name, std::int32_t beginn);
  void kopfzeileAbschliessen(std::int32_t gesamtDauer);
  void zeileAnhaengen(const common::cDatenBlock& zeile, std::int32_t& laufzeit);
  std::vector<std::int32_t> blockZeilen(std::int32_t blockID) const;
  void wiederholen(const std::vector<std::int32_t>& zeilen, std::int32_t bis, std::int32_t& laufzeit);
};

// Where the grid scrolls for a marked row: to the row itself when it lies
// more than 2 rows below the top row and the rows do not fit the window.
std::optional<int> BlockDateienScrollZiel(int zeile, int topRow, int sichtbareZeilen, int zeilenAnzahl);

}  // namespace kavro::exchange
