/*
 * Points a number of the catalogue's shared hooks at lambdas that log their calls, after saving
 * the table that the destructor puts back whole.
 */
#include "support/plandienste/KatalogFake.h"

#include <string>
#include <vector>

namespace kavro::test {

KatalogFake::KatalogFake() : vorher_(planner::Katalog()) {
  planner::KatalogDienste& k = planner::Katalog();
  k.BlockKatalogAktualisieren = [this] { protokoll.merken("BlockKatalogAktualisieren"); };
  k.DateiKatalogAktualisieren = [this] { protokoll.merken("DateiKatalogAktualisieren"); };
  k.KatalogeAktualisieren = [this] { protokoll.merken("KatalogeAktualisieren"); };
  k.SonderVerzeichnisLaden = [this] { protokoll.merken("SonderVerzeichnisLaden"); };
  k.DateiNameAnzeigen = [this](std::int32_t id, const std::string& name) {
    protokoll.merken("DateiNameAnzeigen", id, name);
  };
  k.AudioMarkenLoeschen = [this](const std::vector<std::int32_t>& bloecke) {
    std::string liste;
    // The blocks are logged as one text, 4 and 7 as "4 7", and an empty list as an empty string.
    for (const std::int32_t b : bloecke) liste += (liste.empty() ? "" : " ") + std::to_string(b);
    protokoll.merken("AudioMarkenLoeschen", liste);
  };
  k.PlayerLogoEntfernen = [this] { protokoll.merken("PlayerLogoEntfernen"); };
  k.PlayerBannerOrdner = [this](bool zeigen) { protokoll.merken("PlayerBannerOrdner", zeigen); };
  k.BlockEPGBearbeiten = [this](std::int32_t blockID) {
    protokoll.merken("BlockEPGBearbeiten", blockID);
    // The entry is logged first, so calls made during the edit follow it. An unset blockDialog is
    // skipped, since calling an empty std::function throws.
    if (blockDialog) blockDialog(blockID);
  };
}

KatalogFake::~KatalogFake() { planner::Katalog() = vorher_; }

}  // namespace kavro::test
