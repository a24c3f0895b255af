#pragma once
// The device memory comparison run after a plan opens and from the settings
// dialog's button "Gerätespeicherabgleich": the device memory list against
// the catalogue's content items, one proposal per difference. The comparison
// itself is a pure function over both lists; GeraetespeicherVergleichen adds
// what it does to the catalogue (orphan block items removed, "Daten.xml"
// saved) and fills the program's GeraeteSpeicherAbgleichListe, which the
// reconciliation (planner/settings/GeraeteSpeicherAbgleich.h) works off.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/Records.h"

namespace kavro::planner::weekplan {

// What the comparison reads of one catalogue item.
struct KatalogDatei {
  std::int32_t DatenID = 0;
  std::string Name;
  std::string BildNr;  // the file number as the catalogue stores it (text)
  std::int32_t Zeit = 0;  // frames at 25/s
  bool Grafik = false;
  bool Video = false;
  std::int32_t SubNr = 0;
  std::uint16_t Format = 0;
};

// Device file numbers from here on are imported pictures; catalogue items
// from kKatalogGrenze on (logos, banners) are never compared.
inline constexpr std::int32_t kBildNummernAb = 8000;
inline constexpr std::int32_t kKatalogGrenze = 65024;
// Names count as equal when their first characters after trimming agree.
inline constexpr std::size_t kNamensLaenge = 34;

// Appends one entry; without a given action it follows from Unterschied
// (0 none, 4 delete, any other take over).
void GeraeteSpeicherAbgleichAnfuegen(common::PGeraeteSpeicherAbgleichen& liste,
                                     common::RGeraeteSpeicherAbgleichen eintrag,
                                     std::optional<std::uint8_t> aktion = std::nullopt);

// Compares the device memory list with the catalogue items (in their order)
// and gives the differences in the order found. A device entry whose item
// exists takes the item's duration into its Zeit. bGeaendert is set (never
// cleared) when a clip the catalogue lacks or a renamed, re-timed or
// re-kinded clip is found.
common::PGeraeteSpeicherAbgleichen GeraeteSpeicherVergleich(common::PDatenArray& geraetespeicher,
                                                            const std::vector<KatalogDatei>& katalog,
                                                            bool& bGeaendert);

// The comparison of the open plan: the list is emptied; with the plan
// read-only nothing else happens (false). Otherwise block items whose content
// item is gone are deleted, "Daten.xml" is saved with its lock released and
// taken again, and the list is filled from the device memory list and the
// catalogue. bVorgabe true sets bGeaendert. True when the list is not empty.
bool GeraetespeicherVergleichen(bool& bGeaendert, bool bVorgabe);

}  // namespace kavro::planner::weekplan

namespace kavro::planner::weekplan {

// Gives the comparison to its callers: opening a plan (exchange/PlanDienste.h)
// and the settings dialog's button (HauptfensterDienste).
void SpeicherVergleichVerdrahten();

}  // namespace kavro::planner::weekplan
