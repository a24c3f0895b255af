#pragma once
// Content leaving the catalogue in its three depths: items taken out of
// their blocks (the files stay on the device), items deleted from the device
// memory and then from the whole catalogue (device file, archive copies,
// memory-list entries, block rows, folder links), and blocks taken out of the
// week plan (their placements go, the blocks stay). Also the emptying of a
// block before it is hidden or deleted.
//
// The window wires the progress box (TLoeschen) and the free-space field of
// the transfer window through LoeschBox; everything else goes through the
// tables, the device session and the main window's seam.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kavro::planner::catalogue {

class Katalog;
class MarkierEngine;

// The progress box of long removals. An unset member does nothing; an unset
// Abgebrochen reads as "not cancelled".
struct LoeschBox {
  // Shows the box in front: caption, the cancel button's text and whether
  // the button works. Showing clears the cancel flag.
  std::function<void(const std::string& caption, const std::string& knopf, bool knopfFrei)> Zeigen;
  std::function<void(const std::string& text)> Text;
  std::function<bool()> Abgebrochen;
  std::function<bool()> Sichtbar;
  // A message box is open over the box: it stays behind meanwhile.
  std::function<void(bool offen)> MeldungOffen;
  std::function<void()> Schliessen;
  // Processes window messages between items (repaint, cancel button).
  std::function<void()> Nachrichten;
  // The device's free space after a deletion (the transfer window's field).
  std::function<void(std::uint32_t frei)> FreierSpeicher;
};

class KatalogEntfernen {
 public:
  KatalogEntfernen(Katalog& katalog, MarkierEngine& markierung, LoeschBox& box);

  // Removes the marked item rows of the block grid from their blocks; with
  // ausGeraetespeicher the items are also deleted from the device memory and
  // the catalogue. The current row must be an item row.
  void BlockDateienentfernen(bool ausGeraetespeicher);

  // Removes every item of block iBlock (with ausGeraetespeicher: deletes
  // those in the device memory from the device and the catalogue; the rest
  // leave the block). True when everything went; the caller deletes the
  // block only then. The block's heading is the current row.
  bool BlockDatenLoeschen(std::int32_t iBlock, bool ausGeraetespeicher);

  // Deletes the item from the device, its archive copies and the memory
  // lists. True when the item is gone from the device (or was never on it
  // without a reason to keep it). cancel: the operator answered the error
  // box with Cancel.
  bool DateiLoeschenAusGeraetespeicher(std::int32_t datenID, bool& cancel);

  // Deletes the item from the catalogue tables with its block rows and
  // folder links, and its rows from both grids. imPlan: the item belonged to
  // a planned block; bloecke receives the BlockIDs that lost rows (each
  // once, kept over several calls).
  bool DateiAusKatalogLoeschen(std::int32_t datenID, bool& imPlan, std::vector<std::int32_t>& bloecke);

  // "aus Wochenplan ausblenden": the marked blocks leave the week plan.
  // Nothing when the first marked row is an item row.
  void BlockSendeplanEntfernen();

 private:
  void text(const std::string& t);
  bool abgebrochen() const;
  void nachrichten();
  // Deletes one block row with the renumbering of its block; true when the
  // play script must be made anew is to be noted.
  void datenBlockZeileLoeschen(std::int32_t datenBlockID, std::vector<std::int32_t>& auffrischen);
  void zeileMarkieren();

  Katalog& katalog_;
  MarkierEngine& markierung_;
  LoeschBox& box_;
};

}  // namespace kavro::planner::catalogue
