#pragma once
// What a drop inside the catalogue does, once dropDecision accepted it:
// rows into blocks and folders, new blocks and folders named like the
// dragged heading (or asked for), a block copied with its properties, a
// logo set on a block or its items. The right-button drag's menu and the
// FTP file's job are handed back to the window and the FTP panel.
#include <cstdint>
#include <functional>

#include "planner/catalogue/CellLook.h"
#include "planner/catalogue/DropEntscheidung.h"

namespace kavro::planner::catalogue {

class Katalog;
class MarkierEngine;
class KatalogBlockBefehle;
class KatalogOrdner;
class KatalogZwischenablage;

// The dragged rows as the drop sees them, from the row where the drag
// started in the source grid.
ZiehQuelle ZiehQuelleAus(const Katalog& katalog, GridArt grid, int startZeile, bool rechteTaste);

// The situation now: device, plan, player INI, firmware and the source
// grid's marking record.
DropLage DropLageJetzt(const MarkierEngine& markierung, GridArt quelle);

class KatalogDrop {
 public:
  KatalogDrop(Katalog& katalog, MarkierEngine& markierung, KatalogBlockBefehle& befehle, KatalogOrdner& ordner,
              KatalogZwischenablage& ablage);

  // Carries out an accepted drop; true when rows were stored or set.
  bool Ausfuehren(const ZiehQuelle& quelle, const DropErgebnis& e);

  // A right-button drag inside the block grid: the window opens the copy or
  // move menu at the drop point (the row in the grid).
  std::function<void(int zeile)> KopierenVerschiebenMenue;
  // An FTP file dropped: the FTP panel queues it for the folder or block
  // the decision names; true when a job was queued.
  std::function<bool(const FtpZiehDaten& datei, const DropErgebnis& e)> FtpDateiAblegen;
  // An FTP file dropped closes the add-files panel first.
  std::function<void()> EinstellungenSchliessen;

 private:
  bool logoSetzen(const ZiehQuelle& q, const DropErgebnis& e);
  bool neuerBlockKopie(const ZiehQuelle& q);
  void kopfMarkieren(GridArt art, std::int32_t id);

  Katalog& katalog_;
  MarkierEngine& markierung_;
  KatalogBlockBefehle& befehle_;
  KatalogOrdner& ordner_;
  KatalogZwischenablage& ablage_;
};

}  // namespace kavro::planner::catalogue
