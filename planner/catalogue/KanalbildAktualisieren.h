#pragma once
// "Kanalbilder aktualisieren" on the marked teletext page items of a
// catalogue grid: KavroLink's index of the device's pages is made afresh,
// each marked page's picture is drawn and sent again, and an item whose page
// is gone from the pages may be deleted from the device and the catalogue.
#include "exchange/Kanalbilder.h"

namespace kavro::planner::catalogue {

class Katalog;
class KatalogGrid;

// The page and sub-page of a page item's name ("p100s05 ..."): characters
// 2 to 4 and 6 to 7; false when they are no numbers.
bool KanalbildSeiteAusName(const std::string& name, int& seite, int& unterseite);

// Runs the refresh on grid (the block grid or the file grid of katalog);
// the sender sends each picture drawn. False when it did not run (no
// connection, a write-protected plan) or the operator cancelled.
bool KanalbilderAktualisieren(Katalog& katalog, KatalogGrid& grid, exchange::KanalbildSender& sender);

}  // namespace kavro::planner::catalogue
