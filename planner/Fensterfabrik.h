#pragma once
// The dialogs one room opens for another: each room registers its dialogs here at start-up, and a caller opens them without including the other room's headers.
// Members are std::function hooks wired at start-up by apps/KavroPlan; a
// member nobody wired logs "not wired: <name>" once and answers neutrally
// (exchange/NichtVerdrahtet.h). Each part adds a member when it calls across
// rooms, never before.
#include <cstdint>
#include <functional>
#include <string>

namespace kavro::planner {

struct Fensterfabrik {
  // --- Device choice with an empty device list.
  // The new-device dialog (TGeraetNeu), modal.
  std::function<void()> GeraetNeu;

  // --- Item dialogs (exchange/ui).
  // The file properties dialog (TDatei) for a catalogue row, modal: the
  // item's DatenID, whether the row is in the block grid, its DatenBlockID.
  std::function<void(std::int32_t datenID, bool ausBlockGrid, std::int32_t datenBlockID)> DateiEigenschaften;
  // The block items window (TDateien) of a plan box: plan entry, BlockID,
  // start (frames at 25/s), weekday (1 Monday .. 7 Sunday), whether the box
  // shows the running block, the box's name as caption. One window per
  // BlockID; an open one comes to the front.
  std::function<void(std::int32_t id, std::int32_t blockID, std::int32_t beginn, std::int32_t tag, bool laufend,
                     const std::string& name)>
      BlockDateienZeigen;

  // The logo dialog (TLogo) of a logo or banner row of the file catalogue,
  // modal: the picture file, the logo's picture number and its DatenID.
  std::function<void(const std::string& bildDatei, std::int32_t bildNr, std::int32_t datenID)> LogoZeigen;

  // --- Device memory reconciliation (settings room): applies the list of
  // the device memory comparison unattended; true when the catalogue changed.
  std::function<bool()> GeraeteSpeicherAbgleichen;
};

// The hooks of this process.
Fensterfabrik& Fenster();

}  // namespace kavro::planner
